#include "tools/meter/VirtualMeter.h"

#include "meter/MeasureMode.h"

#include <cmath>
#include <cstdio>

namespace {

// Bytes as a C string literal would show them, so damage is visible in the trace.
QString escaped(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\')
            out += QChar(char16_t(u));
        else
            out += u"\\x%1"_qs.arg(u, 2, 16, QChar(u'0'));
    }
    return out;
}

// The reading as the meter's display shows it.
QString shown(const Reading& r)
{
    QString value = r.isPh() ? QString::number(r.measure(), 'f', r.decimals()) + u" pH"_qs
                             : QString::number(r.value) + u" mV"_qs;
    QString temp = QString::number(r.tempValue / 10.0, 'f', 1) + u" \u00B0C"_qs;
    if (!r.inCelsius()) temp += u" (shown %1 \u00B0F)"_qs.arg(r.tempValue * 0.18 + 32, 0, 'f', 1);
    return value + u", "_qs + temp + (r.manual() ? u", MTC"_qs : u", ATC"_qs);
}

void printLine(std::FILE* to, const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

}  // namespace

VirtualMeter::VirtualMeter(const MeterOptions& options, std::uint64_t seed, QObject* parent)
    : QObject(parent),
      options_(options),
      seed_(seed),
      scenario_(options, seed),
      // Its own stream, so damage does not change the values of the run.
      garbler_(options.garble, seed ^ 0x9E3779B97F4A7C15ull),
      line_(options.device, options.link)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VirtualMeter::beat);
}

std::optional<Error> VirtualMeter::start()
{
    if (std::optional<Error> refused = line_.open()) return refused;
    const QString linked = line_.name() != line_.path() ? u" (as %1)"_qs.arg(line_.name()) : QString();
    status(u"sending on %1%2 at %3 frame(s) per second, seed %4"_qs.arg(line_.path(), linked)
               .arg(options_.rate)
               .arg(seed_));
    clock_.start();
    beat();
    return std::nullopt;
}

void VirtualMeter::stop()
{
    timer_.stop();
    line_.pull();
}

bool VirtualMeter::cableIn(double t) const
{
    if (options_.pullAfter <= 0) return true;
    // A beat that falls on a boundary belongs to the phase it starts, whatever
    // the rounding of the frame's time.
    return std::fmod(t + 1e-9, options_.pullAfter + options_.pullFor) < options_.pullAfter;
}

void VirtualMeter::beat()
{
    const std::int64_t k = frame_++;
    const double t = scenario_.timeOf(k);
    const MeterValues values = scenario_.next();

    if (!cableIn(t) && !pulled_) {
        pulled_ = true;
        line_.pull();
        status(u"cable pulled for %1 s"_qs.arg(options_.pullFor));
    } else if (cableIn(t) && pulled_) {
        if (const std::optional<Error> refused = line_.open()) {
            status(u"cable back, but "_qs + refused->reason + u"; trying again with the next frame"_qs);
        } else {
            pulled_ = false;
            const QString linked =
                line_.name() != line_.path() ? u" (as %1)"_qs.arg(line_.name()) : QString();
            status(u"cable back, sending on %1%2"_qs.arg(line_.path(), linked));
        }
    }

    // The scenario keeps its values within what a frame carries.
    const Reading reading = readingOf(values).value_or(Reading{});
    const QByteArray frame = encodeFrame(reading).value_or(QByteArray());
    const QByteArray wire = garbler_.pass(frame);
    QString fate;
    if (pulled_) {
        fate = u"not sent: cable pulled"_qs;
    } else {
        switch (line_.send(wire)) {
            case Line::Sent::Yes:
                if (wire != frame) fate = u"garbled as \"%1\""_qs.arg(escaped(wire));
                break;
            case Line::Sent::NobodyListening:
                fate = u"not sent: nobody on the line"_qs;
                break;
            case Line::Sent::Full:
                fate = u"not sent: line full"_qs;
                break;
            case Line::Sent::Failed:
                fate = u"not sent: line failed"_qs;
                break;
        }
    }
    if (options_.trace) trace(k, t, reading, frame, fate);

    if (options_.count > 0 && frame_ >= options_.count) {
        stop();
        Q_EMIT finished(0);
        return;
    }
    scheduleNext();
}

void VirtualMeter::scheduleNext()
{
    // Beats keep to the start's grid rather than piling up each delay.
    const double due = scenario_.timeOf(frame_) * 1000;
    const auto wait = static_cast<int>(std::max(0.0, std::ceil(due - static_cast<double>(clock_.elapsed()))));
    timer_.start(wait);
}

void VirtualMeter::status(const QString& text) const
{
    if (!options_.quiet) printLine(stderr, u"varnel-meter: "_qs + text);
}

void VirtualMeter::trace(std::int64_t k, double t, const Reading& reading, const QByteArray& frame,
                         const QString& fate) const
{
    QString text = u"frame %1 at %2 s: %3 -> %4"_qs.arg(k)
                       .arg(t, 0, 'f', 3)
                       .arg(shown(reading), QString::fromLatin1(frame));
    if (!fate.isEmpty()) text += u" "_qs + fate;
    printLine(stdout, text);
}
