#pragma once
// The command the virtual meter runs on its line: started with VARNEL_COM1
// naming the line (COM2..COM9 leading nowhere unless their variables are set),
// watched until it ends, its status passed on as a shell would give it.

#include "base/Error.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

class ChildCommand {
public:
    ChildCommand() = default;
    ~ChildCommand();
    ChildCommand(const ChildCommand&) = delete;
    ChildCommand& operator=(const ChildCommand&) = delete;

    // Starts argv[0] (searched on PATH) with VARNEL_COM1 = line; why not when it cannot.
    std::optional<Error> start(const QStringList& argv, const QString& line);
    bool running() const { return pid_ > 0; }
    // The exit status once it has ended (128 + n after signal n); nothing while it runs.
    std::optional<int> reap();
    void signal(int signo) const;

private:
    pid_t pid_ = -1;
};
