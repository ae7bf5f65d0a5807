#include "support/ComDevices.h"
#include "support/UnixHost.h"

#include <QStringList>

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

// Through the host: Wine does not delete a link that leads to a device.
void removeLinks(const QStringList& links)
{
    const auto removed = unixhost::run(QStringList{u"/bin/rm"_qs, u"-f"_qs} + links);
    if (!removed.finished || removed.status != 0)
        throw std::runtime_error("the COMn links cannot be removed: " + removed.err.toStdString());
}

QStringList allLinks()
{
    QStringList links;
    for (int n = 1; n <= ComDevices::count; ++n) links.append(link(n));
    return links;
}

}  // namespace

ComDevices::ComDevices()
{
    removeLinks(allLinks());
}

ComDevices::~ComDevices()
{
    removeLinks(allLinks());
}

void ComDevices::set(int n, const QString& path)
{
    const auto made = unixhost::run({u"/bin/ln"_qs, u"-sfn"_qs, path, link(n)});
    if (!made.finished || made.status != 0)
        throw std::runtime_error("COM" + std::to_string(n) + " cannot be mapped: " + made.err.toStdString());
}

void ComDevices::unset(int n)
{
    removeLinks({link(n)});
}

QString ComDevices::absentPath(int n)
{
    return u"/nonexistent/varnel/ttyCOM"_qs + QString::number(n);
}
