#include "ScopedHome.h"

#ifdef Q_OS_WIN
#include "support/UnixHost.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#ifdef Q_OS_WIN
// Windows has no variable for the Documents folder: under Wine it is the scratch
// prefix's own, emptied for each test. A real user's is never touched.
namespace {
void empty(const QString& folder)
{
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}
}  // namespace

ScopedHome::ScopedHome()
{
    if (!unixhost::underWine())
        throw std::runtime_error("the export's tests empty the Documents folder: Wine only");
    empty(documents());
}

ScopedHome::~ScopedHome()
{
    empty(documents());
}

QString ScopedHome::path() const
{
    return QFileInfo(documents()).path();
}

QString ScopedHome::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
#else
ScopedHome::ScopedHome()
    : home_("HOME", QFile::encodeName(dir_.path())),
      config_("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(u".config"_qs)))
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for HOME");
}

QString ScopedHome::path() const
{
    return dir_.path();
}

QString ScopedHome::documents() const
{
    return dir_.filePath(u"Documents"_qs);
}
#endif

void ScopedHome::makeDocuments() const
{
    if (!QDir().mkpath(documents())) throw std::runtime_error("cannot make the Documents folder");
}
