#include "base/Guarded.h"

Q_LOGGING_CATEGORY(failureLog, "varnel.failure")
