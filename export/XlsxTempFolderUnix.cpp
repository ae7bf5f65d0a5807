#include "export/XlsxTempFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>

// libxlsxwriter's temporary files are deleted as soon as they are made, and
// held open. Those it left open show in /proc/self/fd as links into the
// folder; closing them frees their space. Their streams are flushed first,
// so that the program's end, which flushes every stream, has nothing left to
// write through their numbers, which other files may have taken by then.
void XlsxTempFolder::release()
{
    if (path_.isEmpty()) return;
    const int saved = errno;  // the library's reason may still be read
    std::fflush(nullptr);
    const QByteArray inside = QFile::encodeName(path_) + '/';
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(fds);
        while (const dirent* entry = ::readdir(fds)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0' || fd == own) continue;
            char target[4096];
            const ssize_t n = ::readlinkat(own, entry->d_name, target, sizeof target - 1);
            if (n > 0 && QByteArray::fromRawData(target, n).startsWith(inside)) ::close(static_cast<int>(fd));
        }
        ::closedir(fds);
    }
    QDir(path_).removeRecursively();
    path_.clear();
    errno = saved;
}
