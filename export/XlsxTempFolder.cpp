#include "export/XlsxTempFolder.h"

#include "export/DiskSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {
constexpr int nameAttempts = 16;
}  // namespace

// Shared by both platforms: making the folder. Letting go of it is each one's own.
std::optional<Error> XlsxTempFolder::create(const QString& parent)
{
    release();
    const QDir dir(parent);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        // A short ASCII name, whatever the folder around it is called.
        const QString name =
            u".varnel-%1.tmp"_qs.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        if (dir.mkdir(name)) {
            // As the system names it, which is how the files in it show.
            path_ = QFileInfo(dir.filePath(name)).canonicalFilePath();
            hide(path_);
            return std::nullopt;
        }
        if (!dir.exists())
            return Error{Error::Code::Folder, u"the folder "_qs + quoted(parent) + u" does not exist"_qs};
        if (!dir.exists(name))
            return Error{Error::Code::Folder,
                         u"no folder for the temporary files can be made in "_qs + quoted(parent)};
    }
    return Error{Error::Code::Folder, u"no free temporary name in the folder "_qs + quoted(parent)};
}
