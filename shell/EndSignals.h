#pragma once
// The ways the system ends the program, taken as Exit: `close` runs on the
// owner's thread, and the program ends once the owner is gone, so the journal
// gets its last try at the rows the disk refused. One source per platform.
// - Unix: a shutdown, a logout, Ctrl+C or a closed terminal (SIGTERM, SIGINT,
//   SIGHUP). The signal only wakes the event loop; a second such signal ends
//   the program at once.
// - Windows: the end of the session (logoff, shutdown, a restart: the
//   WM_QUERYENDSESSION and WM_ENDSESSION every top-level window gets) and the
//   console's events (Ctrl+C, Ctrl+Break, its window closed). Windows ends the
//   process as soon as these are answered, so they are answered once the
//   owner is gone, or after a few seconds at the latest. A second Ctrl+C while
//   the first is being taken care of ends the program at once.

#include <functional>

class QObject;

// `owner` keeps the wake-up alive, and is what must be gone before the
// program ends; `close` runs on its thread. Once that owner is gone, another
// may take its place.
void closeOnEndSignals(QObject& owner, std::function<void()> close);
