#include "meter/PortMap.h"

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

std::optional<QString> configuredDevice(int n)
{
    const QByteArray variable = "VARNEL_COM" + QByteArray::number(n);
    if (!qEnvironmentVariableIsSet(variable.constData())) return std::nullopt;
    return qEnvironmentVariable(variable.constData());
}

QString devicePath(int n, const DeviceList& present)
{
    if (const auto configured = configuredDevice(n)) return *configured;
    return systemDevice(n, present);
}
