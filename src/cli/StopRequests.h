#pragma once

// How a provision run is ended from outside, one implementation per system, chosen by the
// build (posix/StopRequestsPosix.cpp, windows/StopRequestsWindows.cpp).
//   watchStopRequests()  from its call until the watch is destroyed, each request runs
//                        onStop on the event loop: Ctrl-C, SIGTERM and a hang-up (SIGHUP,
//                        an ssh session dropping) on POSIX systems; Ctrl-C, Ctrl-Break and
//                        closing the console window on Windows. A broken pipe (SIGPIPE) is
//                        ignored there, so a reader of stdout that went away never ends the
//                        run: the writes to stdout fail instead. Null with the reason when
//                        the system refuses.
//   stderrIsConsole()    whether stderr is a terminal or console, where the bell and the
//                        progress line are seen.
//   stderrTakesEscapes() whether that terminal or console acts on terminal escapes: a POSIX
//                        terminal does; on Windows, false: a console's virtual-terminal mode
//                        can be set where it is not acted on.

#include <functional>
#include <memory>
#include <string>

namespace cli {

class StopRequestWatch {
 public:
  virtual ~StopRequestWatch() = default;
};

std::unique_ptr<StopRequestWatch> watchStopRequests(std::function<void()> onStop,
                                                    std::string* error);

bool stderrIsConsole();
bool stderrTakesEscapes();

}  // namespace cli
