#pragma once
// What Varnel is asked to do on its command line: log (with the Runs window
// open, and a journal in it), print its help or its version, or run a task of
// its own that needs no window. Varnel's options are spelt --name; the
// single-dash options are Qt's own (-platform, -style, ...), which the
// application takes and which are passed over here.

#include <QString>
#include <QStringList>

#include <span>

class CommandLine {
public:
    // A job done from the command line without the window, with the exit code
    // it gives: `varnel --NAME VALUE...`.
    struct Task {
        const char16_t* name;    // the option without its dashes
        const char16_t* values;  // what follows it, for the help: u"FILE OUT"
        const char16_t* help;
        bool paints;  // it draws (fonts, pictures): it runs on an offscreen window system
        int (*run)(const QStringList& values);
    };
    // The tasks the command line knows, in the order the help lists them.
    static std::span<const Task> tasks();

    enum class Action {
        Log,      // the window, logging; `runs` and `journal` say what else to open
        Help,     // print help() and exit 0
        Version,  // print the version and exit 0
        RunTask,  // run `task` on `values`
        Error,    // print `error` and the usage line, exit non-zero
    };

    // The arguments after the program's name. A journal named by a relative
    // path or a file: URL is made absolute against `workingFolder`.
    static CommandLine parse(const QStringList& arguments, const QString& workingFolder);

    static QString usage();
    static QString help();

    Action action = Action::Log;
    bool runs = false;  // --runs: the Runs window too
    QString journal;    // a journal to open in the Runs window
    const Task* task = nullptr;
    QStringList values;
    QString error;
};
