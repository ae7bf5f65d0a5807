#include "meter/DeviceWatch.h"

#include <QFileInfo>

DeviceWatch::DeviceWatch(QStringList folders, QObject* parent) : QObject(parent), folders_(std::move(folders))
{
    watchThoseThere();
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchThoseThere();
        Q_EMIT changed();
    });
}

void DeviceWatch::watchThoseThere()
{
    // A folder that went is dropped by the watcher itself, and taken up again
    // when it comes back.
    const QStringList watched = watcher_.directories();
    for (const QString& folder : folders_)
        if (!watched.contains(folder) && QFileInfo(folder).isDir()) watcher_.addPath(folder);
}
