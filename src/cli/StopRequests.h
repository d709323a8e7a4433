#pragma once

// How a provision run is ended from outside, one implementation per system, chosen by the
// build (posix/StopRequestsPosix.cpp, windows/StopRequestsWindows.cpp).
//   watchStopRequests()  from its call until the watch is destroyed, each request runs
//                        onStop on the event loop: Ctrl-C, SIGTERM and a hang-up (SIGHUP,
//                        an ssh session dropping) on POSIX systems; Ctrl-C, Ctrl-Break and
//                        closing the console window on Windows. Null with the reason when
//                        the system refuses.
//   letWritesFail()      a broken pipe (SIGPIPE: a reader of stdout went away) and a file
//                        size limit (SIGXFSZ) no longer end the process: the write fails
//                        with its reason instead, to be reported; nothing to do on Windows.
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

void letWritesFail();

bool stderrIsConsole();
bool stderrTakesEscapes();

}  // namespace cli
