#include "support/DeviceLink.h"

#include <QFile>

DeviceLink::DeviceLink() : path_(dir_.filePath(u"ttyMeter"_qs)) {}

bool DeviceLink::pointAt(const QString& target)
{
    remove();
    return dir_.isValid() && QFile::link(target, path_);
}

void DeviceLink::remove()
{
    QFile::remove(path_);
}
