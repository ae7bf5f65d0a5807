#include "meter/PortNotice.h"

#include "meter/SerialPort.h"

namespace portnotice {

QString nameOf(const SerialPort& port)
{
    return portName(port.portNumber(), port.device(),
                    port.device().isEmpty() ? QString() : port.description());
}

QString noReadings(SerialPort& port)
{
    const Error trouble = port.trouble().value_or(Error{});
    return u"No readings from %1: %2.\n%3 Readings resume by themselves as soon as the port can be read."_qs
        .arg(nameOf(port), trouble.reason, advice(trouble.code));
}

QString silence(SerialPort& port, std::int64_t quietSeconds)
{
    if (const std::uint64_t errors = port.lineErrors(); errors > 0)
        return u"No readings from %1: the port is open and characters arrive, but they come in wrong "
               "(%2 line errors: framing, overrun, parity or break). The meter most likely sends at another "
               "speed than 9600 baud with 8 data bits, no parity and 1 stop bit, or its cable is wired "
               "wrongly.\nSet the meter to those settings and check its cable (the meter's TxD to the "
               "computer's RxD, ground to ground), or choose another port. Readings resume by themselves as "
               "soon as its frames arrive."_qs.arg(nameOf(port))
                   .arg(errors);
    return u"No readings from %1: the port is open, but nothing arrives from it (no frame of the meter for "
           u"%2 s).\n"
           "Check that the meter is switched on and set to send, that its cable is plugged in, and that it "
           "is "
           "wired to this port, or choose another port. Readings resume by themselves as soon as its frames "
           "arrive."_qs.arg(nameOf(port))
               .arg(quietSeconds);
}

}  // namespace portnotice
