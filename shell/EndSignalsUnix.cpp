#include "shell/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Written by the handler, read by the event loop: all a handler may safely do.
int wakeFd = -1;

extern "C" void wake(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &byte, 1);
    errno = saved;
}
}  // namespace

void closeOnEndSignals(QObject& owner, std::function<void()> close)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeFd = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, close = std::move(close)] {
        char bytes[16];
        while (::read(static_cast<int>(notifier->socket()), bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        close();
    });

    struct sigaction action {};
    action.sa_handler = wake;
    sigemptyset(&action.sa_mask);
    // Once: a program that does not end on the first signal ends on the second.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &action, nullptr);
    // With the terminal gone, a pipe on the error output may be closed too: the
    // last words to it must fail, not end the program before the journal's turn.
    std::signal(SIGPIPE, SIG_IGN);
}
