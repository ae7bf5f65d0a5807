#pragma once
// A symbolic link in a temporary folder that stands for a device name, such
// as /dev/ttyUSB0, which can vanish and come back pointing at a new device.

#include <QString>
#include <QTemporaryDir>

class DeviceLink {
public:
    DeviceLink();

    QString path() const { return path_; }
    // The name now leads to target; false when the link cannot be made.
    bool pointAt(const QString& target);
    // The name leads nowhere, as when the device is unplugged.
    void remove();

private:
    QTemporaryDir dir_;
    QString path_;
};
