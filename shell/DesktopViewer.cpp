#include "shell/DesktopViewer.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopViewer::show(const QString& path)
{
    // Where no program is installed for the file nothing opens; the file is saved all the same.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
