#pragma once
// A shutdown, a logout, Ctrl+C or a closed terminal (SIGTERM, SIGINT, SIGHUP)
// ends the program the way Exit does: the signal only wakes the event loop,
// which then runs `close`, so the journal gets its last try at the rows the
// disk refused. A second such signal ends the program at once. Unix only.

#include <functional>

class QObject;

// `owner` keeps the wake-up alive; `close` runs on its thread.
void closeOnEndSignals(QObject& owner, std::function<void()> close);
