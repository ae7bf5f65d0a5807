// varnel-meter: a virtual pH/mV bench meter on a pseudo-terminal, for running
// and testing Varnel without the real meter.

#include "tools/meter/ChildCommand.h"
#include "tools/meter/MeterOptions.h"
#include "tools/meter/SignalPipe.h"
#include "tools/meter/VirtualMeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>
#include <random>

namespace {

void print(std::FILE* to, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

std::uint64_t freshSeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// How long a command gets to end after it has been asked to.
constexpr int graceMs = 5000;

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"varnel-meter"_qs);

    const ParsedOptions parsed = parseMeterOptions(QCoreApplication::arguments());
    if (!parsed.options) {
        print(parsed.exitCode == 0 ? stdout : stderr, parsed.message);
        return parsed.exitCode;
    }
    MeterOptions options = *parsed.options;

    // A command on a line that comes and goes needs one name for it.
    std::optional<QTemporaryDir> linkDir;
    if (!options.command.isEmpty() && options.pullAfter > 0 && options.link.isEmpty() &&
        options.device.isEmpty()) {
        linkDir.emplace(QDir::temp().filePath(u"varnel-meter-XXXXXX"_qs));
        if (!linkDir->isValid()) {
            print(stderr, u"varnel-meter: cannot make a folder for the line's link\n"_qs);
            return 1;
        }
        options.link = linkDir->filePath(u"COM1"_qs);
    }

    // Caught before anything starts, so no end of the command goes unseen.
    SignalPipe signals({SIGINT, SIGTERM, SIGHUP, SIGCHLD});
    VirtualMeter meter(options, options.seed.value_or(freshSeed()));
    ChildCommand child;
    QTimer grace;
    grace.setSingleShot(true);

    if (const std::optional<Error> refused = meter.start()) {
        print(stderr, u"varnel-meter: "_qs + refused->reason + u"\n"_qs);
        return 1;
    }
    if (!options.command.isEmpty()) {
        if (const std::optional<Error> refused = child.start(options.command, meter.lineName())) {
            print(stderr, u"varnel-meter: "_qs + refused->reason + u"\n"_qs);
            return 127;
        }
    }

    const auto finish = [&meter](int code) {
        meter.stop();
        QCoreApplication::exit(code);
    };
    // The command is asked to end; if it does not within the grace time, it is made to.
    const auto endCommand = [&child, &grace](int signo) {
        if (grace.isActive()) {
            child.signal(SIGKILL);
            return;
        }
        child.signal(signo);
        grace.start(graceMs);
    };
    QObject::connect(&grace, &QTimer::timeout, [&child] { child.signal(SIGKILL); });
    QObject::connect(&signals, &SignalPipe::caught, [&](int signo) {
        if (signo == SIGCHLD) {
            if (const auto status = child.reap()) finish(*status);
            return;
        }
        if (child.running())
            endCommand(signo == SIGHUP ? SIGTERM : signo);
        else
            finish(0);
    });
    // Queued: the last frame may go out before the event loop runs.
    QObject::connect(
        &meter, &VirtualMeter::finished, &app,
        [&](int code) {
            if (child.running())
                endCommand(SIGTERM);
            else
                finish(code);
        },
        Qt::QueuedConnection);
    return QCoreApplication::exec();
}
