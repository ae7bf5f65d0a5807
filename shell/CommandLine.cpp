#include "shell/CommandLine.h"

#include "shell/RunCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
struct Command {
    const char* option;
    const char* usage;
    int arguments;
    bool drawing;  // it draws (fonts, pages): it needs a GUI application, never a screen
    int (*run)(const QStringList& arguments);
};

constexpr std::array<Command, 2> commands{{
    {"--verify", "varnel --verify FILE.csv", 1, false, verifyCommand},
    {"--report", "varnel --report FILE.csv OUT.pdf", 2, true, reportCommand},
}};

const Command* named(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const Command& c : commands)
            if (std::strcmp(argv[i], c.option) == 0) return &c;
    return nullptr;
}
}  // namespace

namespace commandline {
std::optional<int> run(int argc, char* argv[])
{
    const Command* command = named(argc, argv);
    if (!command) return std::nullopt;
    std::unique_ptr<QCoreApplication> app;
    if (command->drawing) {
#ifndef Q_OS_WIN
        // Pages need fonts, not a display: the same output over ssh, in a script, under cron.
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(u"Varnel"_qs);
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QString::fromLatin1(command->option));
    const QStringList given = args.mid(at + 1, command->arguments);
    if (given.size() < command->arguments || args.size() > at + 1 + command->arguments) {
        std::fprintf(stderr, "Usage: %s\n", command->usage);
        return 2;
    }
    return command->run(given);
}
}  // namespace commandline
