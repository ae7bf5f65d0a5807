#include "meter/PortMap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <QSerialPortInfo>
#endif

#include <algorithm>
#include <tuple>

namespace {

// ttyS2 before ttyS10: the name's stem, then its trailing number.
std::tuple<QStringView, qulonglong, QStringView> naturalKey(const QString& path)
{
    qsizetype digits = path.size();
    while (digits > 0 && path.at(digits - 1).isDigit()) --digits;
    const QStringView stem = QStringView(path).first(digits);
    return {stem, QStringView(path).sliced(digits).toULongLong(), path};
}

}  // namespace

std::vector<SerialDevice> presentDevices()
{
    std::vector<SerialDevice> devices;
#ifndef Q_OS_WIN
    // The by-id names are links the system makes for USB serial adapters only.
    QHash<QString, QString> idOf;
    const QDir byId(u"/dev/serial/by-id"_qs);
    for (const QFileInfo& link : byId.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty()) idOf.insert(target, link.fileName());
    }
    // QSerialPortInfo leaves out the phantom /dev/ttyS ports that have no UART behind them.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        devices.push_back({path, idOf.take(path)});
    }
    for (auto it = idOf.cbegin(); it != idOf.cend(); ++it) devices.push_back({it.key(), it.value()});
#endif
    return devices;
}

QString nthDevice(int n, std::vector<SerialDevice> present)
{
    std::sort(present.begin(), present.end(), [](const SerialDevice& a, const SerialDevice& b) {
        const bool usbA = !a.byId.isEmpty();
        const bool usbB = !b.byId.isEmpty();
        if (usbA != usbB) return usbA;
        if (usbA) return a.byId < b.byId;
        return naturalKey(a.path) < naturalKey(b.path);
    });
    if (n < 1 || static_cast<std::size_t>(n) > present.size()) return {};
    return present[static_cast<std::size_t>(n - 1)].path;
}

QString devicePath(int n, const DeviceList& present)
{
    const QByteArray variable = "VARNEL_COM" + QByteArray::number(n);
    const QString configured = qEnvironmentVariable(variable.constData());
    if (!configured.isEmpty()) return configured;
#ifdef Q_OS_WIN
    Q_UNUSED(present);
    return u"COM"_qs + QString::number(n);
#else
    return nthDevice(n, present());
#endif
}
