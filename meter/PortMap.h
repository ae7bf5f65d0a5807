#pragma once
// Which device COMn stands for: the environment variable VARNEL_COM<n> when it
// is set (a path such as /dev/ttyUSB0 or a pseudo-terminal), else the
// platform's own name (/dev/ttyS<n-1> on Linux, COM<n> on Windows).

#include <QString>

QString devicePath(int n);
