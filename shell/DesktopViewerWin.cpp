#include "shell/DesktopViewer.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopViewer::show(const QString& path, const Failed& failed)
{
    // The shell answers at once: no program is associated with such files.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && failed)
        failed(u"Windows has no program set to open it"_qs);
}
