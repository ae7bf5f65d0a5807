#include "meter/LinuxDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// The kernel's "type" of a port of the serial core; an entry without one (a
// USB adapter, a modem) is a device of its own driver.
bool hasUart(const QString& entry)
{
    QFile type(entry + u"/type"_qs);
    if (!type.exists()) return true;
    if (!type.open(QIODevice::ReadOnly)) return false;
    return type.readAll().trimmed() != "0";
}

}  // namespace

std::vector<SerialDevice> serialDevicesIn(const DeviceFolders& folders)
{
    // The by-id names are links the system makes for USB serial adapters only.
    QHash<QString, QString> idOf;
    const QDir byId(folders.byId);
    for (const QFileInfo& link : byId.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty()) idOf.insert(target, link.fileName());
    }
    std::vector<SerialDevice> devices;
    const QDir sys(folders.sysTty);
    const QDir dev(folders.dev);
    for (const QString& name : sys.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString entry = sys.filePath(name);
        // Consoles, pseudo-terminals and the like have no device behind them.
        if (!QFileInfo::exists(entry + u"/device"_qs) || !hasUart(entry)) continue;
        const QFileInfo node(dev.filePath(name));
        if (!node.exists()) continue;
        const QString path = node.absoluteFilePath();
        devices.push_back({path, idOf.take(node.canonicalFilePath())});
    }
    for (auto it = idOf.cbegin(); it != idOf.cend(); ++it) devices.push_back({it.key(), it.value()});
    return devices;
}

QStringList watchedFolders(const DeviceFolders& folders)
{
    return {folders.dev, QFileInfo(folders.byId).path(), folders.byId};
}
