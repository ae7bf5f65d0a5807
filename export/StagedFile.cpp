#include "export/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
constexpr int nameAttempts = 16;

QString quoted(const QString& path)
{
    return u"\""_qs + QDir::toNativeSeparators(path) + u"\""_qs;
}

// Writes what the system still buffers for the file to the disk, where a full
// disk or a failing network share shows itself at the latest.
std::optional<ExportError> syncToDisk(const QString& path)
{
#ifdef Q_OS_UNIX
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ExportError{ExportError::Kind::Disk,
                           u"the written file could not be opened again: "_qs + file.errorString()};
    if (::fsync(file.handle()) != 0)
        return ExportError{ExportError::Kind::Disk, u"the file could not be written to the disk: "_qs +
                                                        QString::fromLocal8Bit(std::strerror(errno))};
#else
    Q_UNUSED(path);
#endif
    return std::nullopt;
}
}  // namespace

StagedFile::StagedFile(QString target) : target_(std::move(target)) {}

StagedFile::~StagedFile()
{
    if (!committed_ && !staging_.isEmpty()) QFile::remove(staging_);
}

QString StagedFile::folder() const
{
    return QFileInfo(target_).absolutePath();
}

std::optional<ExportError> StagedFile::create()
{
    const QFileInfo target(target_);
    if (target.isDir()) return ExportError{ExportError::Kind::Target, quoted(target_) + u" is a folder"_qs};
    if (target.exists() && !target.isWritable())
        return ExportError{ExportError::Kind::Target, quoted(target_) + u" is read-only"_qs};

    // A short name of its own, whatever the target is called, and hidden: it
    // only lives for the time of one export.
    const QDir dir(folder());
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString name =
            u".varnel-%1.xlsx.part"_qs.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            staging_ = file.fileName();
            // A replaced file keeps who may read it.
            if (target.exists()) file.setPermissions(target.permissions());
            return std::nullopt;
        }
        if (!file.exists())
            return ExportError{ExportError::Kind::Folder, u"no file can be made in the folder "_qs +
                                                              quoted(dir.path()) + u": "_qs +
                                                              file.errorString()};
    }
    return ExportError{ExportError::Kind::Folder,
                       u"no free temporary name in the folder "_qs + quoted(dir.path())};
}

std::optional<ExportError> StagedFile::commit()
{
    if (staging_.isEmpty()) return ExportError{ExportError::Kind::Folder, u"nothing was written"_qs};
    if (auto error = syncToDisk(staging_)) return error;
    std::error_code code;
    // Replaces an existing target in one step (MoveFileEx with replace on Windows).
    std::filesystem::rename(QFileInfo(staging_).filesystemFilePath(), QFileInfo(target_).filesystemFilePath(),
                            code);
    if (code)
        return ExportError{ExportError::Kind::Target, quoted(target_) + u" could not be replaced: "_qs +
                                                          QString::fromStdString(code.message())};
    committed_ = true;
    return std::nullopt;
}
