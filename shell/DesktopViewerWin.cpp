#include "shell/DesktopViewer.h"

#include <QDesktopServices>
#include <QUrl>

DesktopViewer::~DesktopViewer() = default;

void DesktopViewer::show(const QString& path, Failed failed)
{
    // The shell answers at once: false when no program is associated with it.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && failed)
        failed(Error{Error::Code::Other, u"Windows has no program set to open it"_qs});
}
