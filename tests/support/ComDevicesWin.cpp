#include "support/ComDevices.h"

#include "support/UnixHost.h"

#include <QFile>

#include <stdexcept>

// Under Wine, COM1..COM9 are mapped through the registry to links in the folder
// VARNEL_WINE_PORTS names (tools/win/sandbox makes the mapping): a COMn leads
// to whatever its link points at, and nowhere without one.
namespace {

QString link(int n)
{
    const QString ports = qEnvironmentVariable("VARNEL_WINE_PORTS");
    if (ports.isEmpty()) throw std::runtime_error("VARNEL_WINE_PORTS does not name the folder of COM1..COM9");
    return ports + u"/com"_qs + QString::number(n);
}

void removeLink(int n)
{
    QFile::remove(unixhost::windowsPath(link(n)));
}

}  // namespace

ComDevices::ComDevices()
{
    for (int n = 1; n <= count; ++n) removeLink(n);
}

ComDevices::~ComDevices()
{
    for (int n = 1; n <= count; ++n) removeLink(n);
}

void ComDevices::set(int n, const QString& path)
{
    const auto made = unixhost::run({u"/bin/ln"_qs, u"-sfn"_qs, path, link(n)});
    if (!made.finished || made.status != 0)
        throw std::runtime_error("COM" + std::to_string(n) + " cannot be mapped: " + made.err.toStdString());
}

void ComDevices::unset(int n)
{
    removeLink(n);
}

QString ComDevices::absentPath(int n)
{
    return u"/nonexistent/varnel/ttyCOM"_qs + QString::number(n);
}
