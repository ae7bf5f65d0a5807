#include "meter/PortNotice.h"

namespace portnotice {

QString portName(int number, const QString&, const QString& description)
{
    return u"COM%1 (%2)"_qs.arg(number).arg(description.isEmpty() ? u"no device"_qs : description);
}

QString boxName(int number, const QString&, const QString& description)
{
    return u"COM%1: %2"_qs.arg(number).arg(description.isEmpty() ? u"no device"_qs : description);
}

QString advice(Error::Code code)
{
    switch (code) {
        case Error::Code::NoDevice:
            return u"Check the meter's cable, and that its USB adapter is plugged in (ls /dev/serial/by-id/ "
                   "lists the adapters), or choose another port."_qs;
        case Error::Code::DeviceGone:
            return u"Plug the meter's cable or adapter back in: its device is read again as soon as it is "
                   "back."_qs;
        case Error::Code::Busy:
            return u"Close the other program that has the port open (a terminal program, the meter's own "
                   "software), or choose another port."_qs;
        case Error::Code::NoAccess:
            return u"Your user may not open serial devices: add it to the dialout group once (sudo adduser "
                   "$USER dialout) and log in again, or choose another port."_qs;
        case Error::Code::NotSerial:
            return u"Check that the port names the meter's serial device (VARNEL_COM1 and the others), or "
                   "choose another port."_qs;
        default:
            return u"Check the meter's cable and adapter, or choose another port."_qs;
    }
}

}  // namespace portnotice
