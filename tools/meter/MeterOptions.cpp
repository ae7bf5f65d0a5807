#include "tools/meter/MeterOptions.h"

#include <QCommandLineParser>

#include <cmath>

namespace {

const QString description =
    uR"(A virtual pH/mV bench meter on a serial line, for trying Varnel without a meter.

It opens a pseudo-terminal pair and sends the meter's ten-character frames
"<" + reading word + temperature word + ">" unprompted, one per second by
default, to the slave side, whose path it prints (or it writes to --device).
Frames sent while nobody has the line open are lost, as on a real line.

By default it measures a sample whose pH drifts slowly from 7.00 with realistic
noise, at about 25 deg C with automatic temperature compensation (ATC), shown
in deg C with 0.01 pH resolution. The options below change the scenario.

With a command after "--", it starts the command with VARNEL_COM1 set to the
line (to the link when there is one) and VARNEL_COM2..VARNEL_COM9, unless set,
to paths that do not exist, ends the line when the command ends and exits with
the command's status. SIGINT or SIGTERM stop the meter cleanly (and
are passed on to the command).

Examples:
  varnel-meter -- build/varnel
  varnel-meter --mode mv --switch-mode 60 --pull-cable 30:10 -- build/varnel
  varnel-meter --link /tmp/meter &  VARNEL_COM1=/tmp/meter build/varnel)"_qs;

std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

ParsedOptions parseMeterOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({u"h"_qs, u"help"_qs}, u"Show this help and exit."_qs);
    const QCommandLineOption device(u"device"_qs,
                                    u"Send to this serial device (set to 9600 8N1) instead of a new "
                                    "pseudo-terminal. A pulled cable then only silences it."_qs,
                                    u"path"_qs);
    const QCommandLineOption link(u"link"_qs,
                                  u"Make <path> a symlink to the current line and point it at the new "
                                  "line after a pulled cable, so a program can keep one name for it. "
                                  "Removed at exit."_qs,
                                  u"path"_qs);
    const QCommandLineOption rate(u"rate"_qs, u"Frames per second (default 1; up to 1000)."_qs, u"hz"_qs);
    const QCommandLineOption count(u"count"_qs, u"Stop after <n> frames (default: run until stopped)."_qs,
                                   u"n"_qs);
    const QCommandLineOption seed(u"seed"_qs,
                                  u"Seed of the noise and the damage; the same seed gives the same "
                                  "frames (default: a fresh seed, printed at the start)."_qs,
                                  u"n"_qs);
    const QCommandLineOption mode(u"mode"_qs, u"Measuring mode at the start: ph or mv (default ph)."_qs,
                                  u"mode"_qs);
    const QCommandLineOption switchMode(u"switch-mode"_qs,
                                        u"Switch between pH and mV mode every <seconds>, as when the "
                                        "operator presses the meter's mode key."_qs,
                                        u"seconds"_qs);
    const QCommandLineOption tenths(u"tenths"_qs, u"pH resolution 0.1 instead of 0.01."_qs);
    const QCommandLineOption fahrenheit(u"fahrenheit"_qs,
                                        u"The meter shows deg F (the frame still carries deg C)."_qs);
    const QCommandLineOption manual(u"manual"_qs,
                                    u"Manual temperature compensation (MTC): the temperature is the set "
                                    "one (--temp), without noise."_qs);
    const QCommandLineOption ph(u"ph"_qs, u"pH at the start, -2 to 16 (default 7.00)."_qs, u"pH"_qs);
    const QCommandLineOption drift(u"drift"_qs, u"pH drift per hour (default -0.5)."_qs, u"pH"_qs);
    const QCommandLineOption mv(u"mv"_qs,
                                u"Millivolts at the start, -1999 to 1999 (default: the electrode's "
                                "potential at the start pH, about -59 mV per pH above 7)."_qs,
                                u"mV"_qs);
    const QCommandLineOption temp(
        u"temp"_qs, u"Temperature at the start in deg C, 0 to 100 (default 25.0)."_qs, u"celsius"_qs);
    const QCommandLineOption noise(u"noise"_qs,
                                   u"Scale of the noise and of the slow wander of pH, mV and temperature "
                                   "(default 1; 0: the values exactly as given)."_qs,
                                   u"scale"_qs);
    const QCommandLineOption garble(u"garble"_qs,
                                    u"Damage this fraction of the frames, 0 to 1: a wrong or missing "
                                    "character, a flipped bit, line noise, a frame cut short."_qs,
                                    u"fraction"_qs);
    const QCommandLineOption pull(u"pull-cable"_qs,
                                  u"Pull the cable every <after> seconds on the line, for <for> seconds "
                                  "(default 10): the pseudo-terminal goes away and a new one comes back "
                                  "(re-pointing --link)."_qs,
                                  u"after[:for]"_qs);
    const QCommandLineOption trace(u"trace"_qs,
                                   u"Print every frame, the values it carries and what became of it on "
                                   "standard output."_qs);
    const QCommandLineOption quiet({u"q"_qs, u"quiet"_qs}, u"No status messages on standard error."_qs);
    parser.addOptions({help,   device, link,  rate, count, seed,  mode,   switchMode, tenths, fahrenheit,
                       manual, ph,     drift, mv,   temp,  noise, garble, pull,       trace,  quiet});
    parser.addPositionalArgument(u"command"_qs,
                                 u"After \"--\": a command to start with VARNEL_COM1 naming the line."_qs,
                                 u"[-- command [args...]]"_qs);

    ParsedOptions out;
    const auto fail = [&out](const QString& message) {
        out.options.reset();
        out.message = u"varnel-meter: "_qs + message + u"\nTry 'varnel-meter --help'.\n"_qs;
        out.exitCode = 2;
        return out;
    };
    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (parser.isSet(help)) {
        out.message = parser.helpText();
        return out;
    }

    MeterOptions o;
    // A number option within [lo, hi]; false when it is given but unusable.
    const auto read = [&parser](const QCommandLineOption& option, double lo, double hi, double& into) {
        if (!parser.isSet(option)) return true;
        const auto v = number(parser.value(option));
        if (!v || *v < lo || *v > hi) return false;
        into = *v;
        return true;
    };
    const auto range = [](const QCommandLineOption& option, double lo, double hi) {
        return u"--%1 needs a number from %2 to %3"_qs.arg(option.names().constFirst()).arg(lo).arg(hi);
    };
    o.device = parser.value(device);
    o.link = parser.value(link);
    if (!read(rate, 0.001, 1000, o.rate) || o.rate <= 0) return fail(range(rate, 0.001, 1000));
    if (parser.isSet(count)) {
        bool ok = false;
        o.count = parser.value(count).toLongLong(&ok);
        if (!ok || o.count < 1) return fail(u"--count needs a whole number of frames, at least 1"_qs);
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        o.seed = parser.value(seed).toULongLong(&ok);
        if (!ok) return fail(u"--seed needs a whole number from 0 up"_qs);
    }
    if (parser.isSet(mode)) {
        const QString m = parser.value(mode).toLower();
        if (m != u"ph"_qs && m != u"mv"_qs) return fail(u"--mode is ph or mv"_qs);
        o.startMode = m == u"ph"_qs ? MeasureMode::Ph : MeasureMode::Mv;
    }
    if (!read(switchMode, 0.001, 1e9, o.switchEvery)) return fail(range(switchMode, 0.001, 1e9));
    o.tenths = parser.isSet(tenths);
    o.fahrenheit = parser.isSet(fahrenheit);
    o.manualComp = parser.isSet(manual);
    if (!read(ph, -2, 16, o.ph)) return fail(range(ph, -2, 16));
    if (!read(drift, -100, 100, o.drift)) return fail(range(drift, -100, 100));
    if (parser.isSet(mv)) {
        double v = 0;
        if (!read(mv, -1999, 1999, v)) return fail(range(mv, -1999, 1999));
        o.mv = v;
    }
    if (!read(temp, 0, 100, o.tempC)) return fail(range(temp, 0, 100));
    if (!read(noise, 0, 100, o.noise)) return fail(range(noise, 0, 100));
    if (!read(garble, 0, 1, o.garble)) return fail(range(garble, 0, 1));
    if (parser.isSet(pull)) {
        const QStringList parts = parser.value(pull).split(u':');
        const auto after = number(parts.value(0));
        const auto away = parts.size() > 1 ? number(parts.value(1)) : std::optional<double>(o.pullFor);
        if (parts.size() > 2 || !after || !away || *after <= 0 || *away <= 0)
            return fail(u"--pull-cable needs <after>[:<for>], both seconds above 0"_qs);
        o.pullAfter = *after;
        o.pullFor = *away;
    }
    o.trace = parser.isSet(trace);
    o.quiet = parser.isSet(quiet);
    o.command = parser.positionalArguments();
    out.options = o;
    return out;
}
