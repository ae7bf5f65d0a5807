#include "acquisition/Logger.h"

#include "acquisition/JournalFormat.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Guarded.h"
#include "meter/PortNotice.h"

namespace {
// The computer's login name, the operator until someone says otherwise.
QString loginName()
{
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty()) return name;
    return {};
}

QString intervalText(double seconds)
{
    return QString::number(seconds, 'g', 12) + u" s"_qs;
}
}  // namespace

Logger::Logger(const Clock& clock, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      clock_(clock),
      dialogs_(dialogs),
      log_(state_, grid_),
      journal_(grid_, clock, dialogs),
      acquisition_(state_, port_, log_, clock, journal_, *this)
{
    details_.operatorName = loginName();
    // While the port cannot be read the operator must know, without anything
    // holding up the tick that keeps trying it; once it can, the notice goes.
    connect(&port_, &SerialPort::deviceLost, this, [this] {
        record(RunEvent::Kind::DeviceLost, portText());
        tellNoReadings();
    });
    connect(&port_, &SerialPort::troubleChanged, this, &Logger::tellNoReadings);
    connect(&port_, &SerialPort::deviceRevived, this, [this] {
        dialogs_.closePortNotice();
        silence_.restart();
        showPortState();
        record(RunEvent::Kind::DeviceBack, portText());
    });
}

Logger::~Logger()
{
    finish();
}

void Logger::finish()
{
    if (finished_) return;
    finished_ = true;
    journal_.finish();
}

void Logger::start()
{
    acquisition_.start();
    port_.setPortNumber(1);
    // No meter yet, or another program has it: told, and tried every tick.
    if (port_.open().has_value()) tellNoReadings();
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

std::optional<Error> Logger::choosePort(int n)
{
    if (port_.isOpen()) port_.close();
    port_.setPortNumber(n);
    silence_.restart();
    const std::optional<Error> refused = port_.open();
    const QString chosen = portText();
    if (!refused) {
        dialogs_.closePortNotice();
        record(RunEvent::Kind::Port, chosen);
    } else {
        // Back on COM1 before the operator is told, so the tick runs meanwhile.
        // When COM1 fails too it is tried every tick, as after start-up.
        port_.setPortNumber(1);
        if (!port_.open().has_value())
            dialogs_.closePortNotice();
        else
            tellNoReadings();
        record(RunEvent::Kind::Port, chosen + u"; back on "_qs + portText());
    }
    showPortState();
    return refused;
}

void Logger::setInterval(double seconds)
{
    if (seconds == state_.intervalSeconds) return;
    state_.intervalSeconds = seconds;
    record(RunEvent::Kind::Interval, intervalText(seconds));
}

void Logger::setDetails(const RunDetails& details)
{
    if (details == details_) return;
    const RunDetails before = std::exchange(details_, details);
    // Each change is an entry of its own; nothing recorded before is overwritten.
    for (const RunEvent& entry : detailChanges(before, details, modeOf(state_.lastMode), clock_.now()))
        acquisition_.record(entry);
    Q_EMIT detailsChanged();
}

void Logger::record(RunEvent::Kind kind, const QString& details)
{
    acquisition_.record({kind, clock_.now(), details});
}

void Logger::runStarted(const RunStart& start)
{
    if (start.modeChanged) {
        // The sample, the operator and the calibration go on; the note and the
        // limits (in the run's unit) begin empty.
        details_.note.clear();
        details_.lowerLimit.reset();
        details_.upperLimit.reset();
        if (outside_) dialogs_.withdraw(outsideNotice_);
        outside_ = false;
        Q_EMIT detailsChanged();
    }
    record(RunEvent::Kind::Start, portText() + u", interval "_qs + intervalText(state_.intervalSeconds));
    if (!details_.sample.isEmpty()) record(RunEvent::Kind::Sample, details_.sample);
    if (!details_.operatorName.isEmpty()) record(RunEvent::Kind::Operator, details_.operatorName);
    if (!details_.calibration.isEmpty()) record(RunEvent::Kind::Calibration, details_.calibration);
}

void Logger::readingLogged(const LoggedReading& logged)
{
    watchLimits(logged.reading);
}

void Logger::watchLimits(const Reading& reading)
{
    const double value = reading.measure();
    const QString shown =
        QString::number(value, 'f', reading.decimals()) + (reading.isPh() ? u" pH"_qs : u" mV"_qs);
    QString outside;
    if (details_.upperLimit && value > *details_.upperLimit)
        outside = shown + u", above the upper limit "_qs + limitText(details_.upperLimit);
    else if (details_.lowerLimit && value < *details_.lowerLimit)
        outside = shown + u", below the lower limit "_qs + limitText(details_.lowerLimit);
    if (!outside.isEmpty() && !outside_) {
        outside_ = true;
        record(RunEvent::Kind::OutsideLimit, outside);
        outsideNotice_ =
            dialogs_.notify(u"The reading is outside this run's limits: "_qs + outside + u".\n\n"_qs +
                            u"This notice closes by itself once a reading is back within them."_qs);
    } else if (outside.isEmpty() && outside_) {
        outside_ = false;
        record(RunEvent::Kind::InsideLimit, shown);
        dialogs_.withdraw(outsideNotice_);
    }
}

QString Logger::limitText(const std::optional<double>& limit) const
{
    return journal::limitText(limit, modeOf(state_.lastMode));
}

QString Logger::portText() const
{
    const QString port = portnotice::nameOf(port_);
    return port_.isOpen() ? port : port + u", not open: "_qs + port_.trouble().value_or(Error{}).reason;
}

QString Logger::portDevice() const
{
    return port_.device().isEmpty() ? u"no device"_qs : port_.description();
}

QString Logger::portState() const
{
    const QString open = silence_.silent() ? u"open, nothing arrives"_qs : u"open"_qs;
    const QString name = portnotice::boxName(port_.portNumber(), port_.device(),
                                             port_.device().isEmpty() ? QString() : port_.description());
    return name + u", "_qs + (port_.isOpen() ? open : u"closed"_qs);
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
    dialogs_.portNotice(portnotice::noReadings(port_));
    showPortState();
}

void Logger::tellSilence()
{
    dialogs_.portNotice(portnotice::silence(port_, silence_.quietTicks()));
}

void Logger::watchSilence(std::int64_t seconds)
{
    switch (silence_.tick(port_.framesReceived(), port_.isOpen(), state_.intervalSeconds, seconds)) {
        case PortSilence::Change::Began:
            // A device the system no longer names (a pulled adapter the driver
            // keeps open) is told as gone, and read again once it is back.
            if (!port_.stillThere()) break;
            tellSilence();
            record(RunEvent::Kind::Silent, portText() + u": no frame of the meter for "_qs +
                                               QString::number(silence_.quietTicks()) + u" s"_qs);
            break;
        case PortSilence::Change::Ended:
            dialogs_.closePortNotice();
            record(RunEvent::Kind::Heard, portText());
            break;
        case PortSilence::Change::None:
            break;
    }
}
