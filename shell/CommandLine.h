#pragma once
// The commands Varnel runs from its command line without its window: each an
// option, the arguments it takes, and the function that does it. main() asks
// here first; nothing here means the window starts.

#include <optional>

namespace commandline {
// The exit status of the command the arguments name, once it ran; nothing when they name none.
std::optional<int> run(int argc, char* argv[]);
}  // namespace commandline
