#include "meter/PortNotice.h"

namespace portnotice {

QString portName(int number, const QString& device, const QString& description)
{
    const QString com = u"COM%1"_qs.arg(number);
    if (device.isEmpty()) return com + u" (no device)"_qs;
    // Windows' own name carries the port's: "USB Serial Port (COM3)".
    if (description.contains(u'(' + device + u')', Qt::CaseInsensitive)) return description;
    if (description.compare(com, Qt::CaseInsensitive) == 0) return com;
    return com + u" ("_qs + description + u')';
}

QString boxName(int number, const QString& device, const QString& description)
{
    return portName(number, device, description);
}

QString advice(Error::Code code)
{
    switch (code) {
        case Error::Code::NoDevice:
            return u"Check that the meter's adapter is plugged in, and which COM number Device Manager gives "
                   "it (under Ports (COM & LPT)), or choose another port."_qs;
        case Error::Code::DeviceGone:
            return u"Plug the adapter back in, into the same USB socket if you can (another socket may give "
                   u"it "
                   "another COM number, which Device Manager shows): it is read again as soon as it is back."_qs;
        case Error::Code::Busy:
            return u"Close the other program that uses the port (a terminal program, the meter's own "
                   "software), or choose another port."_qs;
        case Error::Code::NoAccess:
            return u"Windows does not let your user open the port: ask whoever looks after this PC, or "
                   u"choose "
                   "another port."_qs;
        case Error::Code::NotSerial:
            return u"Check in Device Manager (under Ports (COM & LPT)) that this COM number is the meter's "
                   "adapter, or choose another port."_qs;
        case Error::Code::NoAnswer:
            return u"Switch the meter's Bluetooth adapter on and bring it in reach, or choose another port."_qs;
        default:
            return u"Check the meter's adapter in Device Manager (under Ports (COM & LPT)), or choose "
                   u"another "
                   "port."_qs;
    }
}

}  // namespace portnotice
