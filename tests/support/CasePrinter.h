#pragma once
// A table's case as ctest and failure messages show it: by its name. Bring it
// into a test's own namespace with `using caseprint::PrintTo;`, where the
// tests' printer finds it for every case struct that has a `name`.

#include <ostream>

namespace caseprint {
template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}
}  // namespace caseprint
