#include "acquisition/Logger.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"

Logger::Logger(const Clock& clock, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      clock_(clock),
      dialogs_(dialogs),
      log_(state_, grid_),
      journal_(grid_, clock, dialogs),
      acquisition_(state_, port_, log_, journal_, clock)
{
    // While the port cannot be read the operator must know, without anything
    // holding up the tick that keeps trying it; once it can, the notice goes.
    connect(&port_, &SerialPort::deviceLost, this, &Logger::tellNoReadings);
    connect(&port_, &SerialPort::troubleChanged, this, &Logger::tellNoReadings);
    connect(&port_, &SerialPort::deviceRevived, this, [this] {
        dialogs_.closePortNotice();
        silence_.restart();
        showPortState();
    });
}

Logger::~Logger()
{
    finish();
}

void Logger::start()
{
    acquisition_.start();
    port_.setPortNumber(1);
    // No meter yet, or another program has it: told, and tried every tick.
    if (!port_.open()) tellNoReadings();
    showPortState();
    grid_.setTopRow(1);
    acquisition_.announceRun(clock_.now(), false);
}

void Logger::tick()
{
    const std::int64_t seconds = ticks_.fired(clock_.steadyMilliseconds());
    acquisition_.tick(seconds);
    watchSilence(seconds);
    showPortState();
}

bool Logger::choosePort(int n)
{
    if (port_.isOpen()) port_.close();
    port_.setPortNumber(n);
    silence_.restart();
    bool opened = port_.open();
    if (opened) {
        dialogs_.closePortNotice();
    } else {
        // Back on COM1 before the operator is told, so the tick runs meanwhile.
        // When COM1 fails too it is tried every tick, as after start-up.
        port_.setPortNumber(1);
        if (port_.open())
            dialogs_.closePortNotice();
        else
            tellNoReadings();
    }
    showPortState();
    return opened;
}

void Logger::setInterval(double seconds)
{
    state_.intervalSeconds = seconds;
}

QString Logger::portDevice() const
{
    return port_.device().isEmpty() ? u"no device"_qs : port_.description();
}

QString Logger::portState() const
{
    const QString open = silence_.silent() ? u"open, nothing arrives"_qs : u"open"_qs;
    return u"COM%1: %2, %3"_qs.arg(port_.portNumber())
        .arg(portDevice(), port_.isOpen() ? open : u"closed"_qs);
}

void Logger::showPortState()
{
    QString now = portState();
    if (now == shownState_) return;
    shownState_ = std::move(now);
    Q_EMIT portStateChanged();
}

void Logger::tellNoReadings()
{
    dialogs_.portNotice(u"No readings from COM%1 (%2): %3.\n"_qs.arg(port_.portNumber())
                            .arg(portDevice(), port_.lastError().reason) +
                        u"Check the meter's cable, that your user is in the dialout group, or choose another "
                        "port. Readings resume by themselves as soon as the port can be read."_qs);
    showPortState();
}

void Logger::tellSilence()
{
    dialogs_.portNotice(
        u"No readings from COM%1 (%2): the port is open, but nothing arrives from it "
        "(no frame of the meter for %3 s).\n"_qs.arg(port_.portNumber())
            .arg(portDevice())
            .arg(silence_.quietTicks()) +
        u"Check that the meter is switched on and set to send, that its cable is plugged in, "
        "and that it is wired to this port, or choose another port. Readings resume by "
        "themselves as soon as its frames arrive."_qs);
}

void Logger::watchSilence(std::int64_t seconds)
{
    switch (silence_.tick(port_.framesReceived(), port_.isOpen(), state_.intervalSeconds, seconds)) {
        case PortSilence::Change::Began:
            tellSilence();
            break;
        case PortSilence::Change::Ended:
            dialogs_.closePortNotice();
            break;
        case PortSilence::Change::None:
            break;
    }
}
