#include "tools/meter/ChildCommand.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

ChildCommand::~ChildCommand()
{
    // Never leave the command behind: it would hold a line that is gone.
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::optional<Error> ChildCommand::start(const QStringList& argv, const QString& line)
{
    std::vector<QByteArray> args;
    for (const QString& a : argv) args.push_back(QFile::encodeName(a));
    std::vector<char*> pointers;
    for (QByteArray& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    // Set here, so the command inherits it with everything else of ours. The
    // other ports lead nowhere unless named: the run stays on this line and
    // never looks for the machine's own ports.
    qputenv("VARNEL_COM1", QFile::encodeName(line));
    for (int n = 2; n <= 9; ++n) {
        const QByteArray name = "VARNEL_COM" + QByteArray::number(n);
        if (qEnvironmentVariableIsEmpty(name.constData()))
            qputenv(name.constData(), "/nonexistent/varnel-meter/COM" + QByteArray::number(n));
    }
    const int failed = posix_spawnp(&pid_, pointers.front(), nullptr, nullptr, pointers.data(), environ);
    if (failed != 0) {
        pid_ = -1;
        const Error::Code code = failed == ENOENT   ? Error::Code::NoFile
                                 : failed == EACCES ? Error::Code::NoAccess
                                                    : Error::Code::Other;
        return Error{
            code, u"cannot start %1: %2"_qs.arg(argv.front(), QString::fromLocal8Bit(std::strerror(failed)))};
    }
    return std::nullopt;
}

std::optional<int> ChildCommand::reap()
{
    if (!running()) return std::nullopt;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

void ChildCommand::signal(int signo) const
{
    if (running()) ::kill(pid_, signo);
}
