#pragma once
// Readable failure messages for a refusal: its code and its reason.

#include "base/Error.h"

#include <ostream>

inline void PrintTo(const Error& e, std::ostream* os)
{
    *os << "Error " << static_cast<int>(e.code) << " \"" << e.reason.toStdString() << '"';
}
