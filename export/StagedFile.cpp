#include "export/StagedFile.h"

#include "export/DiskSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {
constexpr int nameAttempts = 16;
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

std::optional<Error> StagedFile::create()
{
    const QFileInfo target(target_);
    if (target.isDir()) return Error{Error::Code::Target, quoted(target_) + u" is a folder"_qs};
    if (target.exists() && !target.isWritable())
        return Error{Error::Code::Target, quoted(target_) + u" is read-only"_qs};

    // A short name of its own, whatever the target is called, and hidden: it
    // only lives for the time of one export.
    const QDir dir(folder());
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QString name =
            u".varnel-%1.xlsx.part"_qs.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            staging_ = file.fileName();
            hide(staging_);
            // A replaced file keeps who may read it.
            if (target.exists()) file.setPermissions(target.permissions());
            return std::nullopt;
        }
        if (!file.exists())
            return Error{Error::Code::Folder, u"no file can be made in the folder "_qs + quoted(dir.path()) +
                                                  u": "_qs + file.errorString()};
    }
    return Error{Error::Code::Folder, u"no free temporary name in the folder "_qs + quoted(dir.path())};
}

std::optional<Error> StagedFile::commit()
{
    if (staging_.isEmpty()) return Error{Error::Code::Folder, u"nothing was written"_qs};
    if (auto error = syncToDisk(staging_)) return error;
    if (auto error = moveIntoPlace(staging_, target_)) return error;
    committed_ = true;
    return std::nullopt;
}
