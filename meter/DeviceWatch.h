#pragma once
// Tells when the system's serial devices may have changed: an entry of one of
// the watched folders came or went. A folder that does not exist yet (the
// by-id folder before the first adapter) is watched once it appears.

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

class DeviceWatch : public QObject {
    Q_OBJECT
public:
    explicit DeviceWatch(QStringList folders, QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void watchThoseThere();

    QStringList folders_;
    QFileSystemWatcher watcher_{this};
};
