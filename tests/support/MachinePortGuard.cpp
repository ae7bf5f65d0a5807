// The system's open calls, interposed: the test binary's own definitions come
// before the C library's for every caller, Qt's included.

#include "support/MachinePortGuard.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#ifdef __USE_FILE_OFFSET64
#error "open is renamed to open64 here: the guard would define the wrong function"
#endif

namespace {

std::atomic<int> refusedCount{0};
std::atomic<int> expectedDepth{0};

// The path as the system would reach it: links followed (also dangling ones,
// so a link to a port that does not exist is still seen for what it names).
std::string resolved(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) break;
        target[n] = '\0';
        path = target[0] == '/' ? std::string(target) : path.substr(0, path.rfind('/') + 1) + target;
    }
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) return real;
    // A name that does not exist: its folder may still be reached a roundabout way.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return path;
    if (::realpath(path.substr(0, slash).c_str(), real)) return real + path.substr(slash);
    return path;
}

bool namesMachinePort(const std::string& path)
{
    static constexpr char prefix[] = "/dev/ttyS";
    if (path.compare(0, sizeof prefix - 1, prefix) != 0) return false;
    const std::string number = path.substr(sizeof prefix - 1);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
}

// The path relative to an open folder, as openat takes it.
std::string inFolder(int dirfd, const char* path)
{
    if (path[0] == '/' || dirfd == AT_FDCWD) return path;
    char folder[PATH_MAX];
    const std::string fdLink = "/proc/self/fd/" + std::to_string(dirfd);
    const ssize_t n = ::readlink(fdLink.c_str(), folder, sizeof folder - 1);
    if (n < 0) return path;
    folder[n] = '\0';
    return std::string(folder) + '/' + path;
}

// True when the open must not go on; the test that tried then fails.
bool refuse(const std::string& path)
{
    if (!machineportguard::isMachinePort(path.c_str())) return false;
    ++refusedCount;
    if (expectedDepth == 0)
        ADD_FAILURE() << "a test opened " << path << ", one of the machine's own serial ports";
    errno = EACCES;
    return true;
}

bool takesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

template <class Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

}  // namespace

namespace machineportguard {

bool isMachinePort(const char* path)
{
    return path && (namesMachinePort(path) || namesMachinePort(resolved(path)));
}

int refused()
{
    return refusedCount;
}

Expected::Expected()
{
    ++expectedDepth;
}

Expected::~Expected()
{
    --expectedDepth;
}

}  // namespace machineportguard

// The mode comes as a third argument only with the flags that create a file.
#define VARNEL_GUARD_MODE(flags)     \
    mode_t mode = 0;                 \
    if (takesMode(flags)) {          \
        va_list args;                \
        va_start(args, flags);       \
        mode = va_arg(args, mode_t); \
        va_end(args);                \
    }

#define VARNEL_GUARD_OPEN(name)                           \
    extern "C" int name(const char* path, int flags, ...) \
    {                                                     \
        VARNEL_GUARD_MODE(flags)                          \
        if (refuse(path)) return -1;                      \
        static const auto next = real<OpenFn>(#name);     \
        return next(path, flags, mode);                   \
    }

#define VARNEL_GUARD_OPENAT(name)                                    \
    extern "C" int name(int dirfd, const char* path, int flags, ...) \
    {                                                                \
        VARNEL_GUARD_MODE(flags)                                     \
        if (refuse(inFolder(dirfd, path))) return -1;                \
        static const auto next = real<OpenAtFn>(#name);              \
        return next(dirfd, path, flags, mode);                       \
    }

VARNEL_GUARD_OPEN(open)
VARNEL_GUARD_OPEN(open64)
VARNEL_GUARD_OPENAT(openat)
VARNEL_GUARD_OPENAT(openat64)

// What fortified callers reach instead.
extern "C" int __open_2(const char* path, int flags)
{
    return open(path, flags);
}
extern "C" int __open64_2(const char* path, int flags)
{
    return open64(path, flags);
}
extern "C" int __openat_2(int dirfd, const char* path, int flags)
{
    return openat(dirfd, path, flags);
}
extern "C" int __openat64_2(int dirfd, const char* path, int flags)
{
    return openat64(dirfd, path, flags);
}
