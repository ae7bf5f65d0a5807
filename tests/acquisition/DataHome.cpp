#include "DataHome.h"

#include "acquisition/JournalFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_WIN
// Windows keeps no variable for the data folder: the tests' main puts it in the
// test mode's own (QStandardPaths), which each test empties before and after.
DataHome::DataHome() : dataHome_("XDG_DATA_HOME", std::nullopt)
{
    if (!QStandardPaths::isTestModeEnabled())
        throw std::runtime_error("the test mode's data folder is not in use");
    QDir(path()).removeRecursively();
    if (!QDir().mkpath(path())) throw std::runtime_error("no data folder");
}

DataHome::~DataHome()
{
    QDir(path()).removeRecursively();
}

QString DataHome::path() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
#else
DataHome::DataHome() : dataHome_("XDG_DATA_HOME", QFile::encodeName(dir_.path()))
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary directory");
}

DataHome::DataHome(const QString& parent)
    : dir_(parent + u"/varnel-data-XXXXXX"_qs), dataHome_("XDG_DATA_HOME", QFile::encodeName(dir_.path()))
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary directory");
}

QString DataHome::path() const
{
    return dir_.path();
}
#endif

QStringList DataHome::journals() const
{
    return csvFiles(false);
}

QStringList DataHome::eventFiles() const
{
    return csvFiles(true);
}

QStringList DataHome::csvFiles(bool events) const
{
    QStringList found;
    QDirIterator it(path(), {u"*.csv"_qs}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (journal::isEventsFile(file) == events) found.append(file);
    }
    found.sort();
    return found;
}

QStringList eventsOf(const QStringList& journals)
{
    QStringList events;
    for (const QString& j : journals) events.append(journal::eventsPath(j));
    return events;
}

void DataHome::blockFolder() const
{
    const QString folder = journal::folder();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << blocker.errorString().toStdString();
}

void DataHome::unblockFolder() const
{
    ASSERT_TRUE(QFile::remove(journal::folder()));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

#ifdef Q_OS_WIN
bool heldOpen(const QString& path)
{
    // The journal is held sharing everything; a handle that shares nothing is
    // refused exactly while someone holds the file.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}
#else
bool heldOpen(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(u"/proc/self/fd"_qs);
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) return true;
    }
    return false;
}
#endif
