#pragma once

// The provision command of the dravlin-cli program: its reports and its run.
//   ProvisionReporter       one unit's record: first the log's row, written and synced,
//                           then a line on stdout (a JSON object with --json) and the bell
//                           on stderr for a failed unit when stderr is a terminal. Once the
//                           log could not be written, it says so on stderr, onLogFailed
//                           runs (the run takes no more units), and this unit's row and
//                           every later one go to stderr instead, each on a line of its
//                           own, ready to be pasted into the log.
//   runProvisionProgram()   runs the station on the Qt event loop until --count units or
//                           a stop request (StopRequests.h), then prints the summary on stderr;
//                           returns the exit status (7 when the log could not be
//                           written, 130 after a second Ctrl-C)

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "cli/ProvisionLog.h"
#include "cli/ProvisionReport.h"

namespace cli {

class ProvisionReporter {
 public:
  ProvisionReporter(std::ostream& out, std::ostream& err, ProvisionLog* log, bool json, bool bell);
  void report(const UnitRecord& record);
  bool logFailed() const { return logFailed_; }
  int unitsNotLogged() const { return unitsNotLogged_; }

  std::function<void()> onLogFailed;

 private:
  std::ostream& out_;
  std::ostream& err_;
  ProvisionLog* log_;
  bool json_;
  bool bell_;
  bool logFailed_ = false;
  int unitsNotLogged_ = 0;
};

// The time of a unit's record, now: "2024-05-06T08:00:00.123+02:00".
std::string timeNowText();

int runProvisionProgram(TimerFactory& timers, const Invocation& invocation,
                        const WriteFields& wanted, std::vector<PortTarget> targets,
                        ProvisionLog* log);

}  // namespace cli
