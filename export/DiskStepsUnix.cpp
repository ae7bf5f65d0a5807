#include "export/DiskSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

std::optional<Error> syncToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{Error::Code::Disk,
                     u"the written file could not be opened again: "_qs + file.errorString()};
    if (::fsync(file.handle()) != 0)
        return Error{Error::Code::Disk, u"the file could not be written to the disk: "_qs +
                                            QString::fromLocal8Bit(std::strerror(errno))};
    return std::nullopt;
}

std::optional<Error> moveIntoPlace(const QString& from, const QString& to)
{
    std::error_code code;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), code);
    if (code)
        return Error{Error::Code::Target,
                     quoted(to) + u" could not be replaced: "_qs + QString::fromStdString(code.message())};
    return std::nullopt;
}

void hide(const QString&)
{
    // A name beginning with a dot is hidden already.
}
