#pragma once

// The provision command of the dravlin-cli program: a front end of the production line
// (line/ProvisionRun.h) that prints.
//   unitText(), unitJson()  one unit's record as a line for stdout, in text or JSON
//   summaryText()           "4 units: 3 done, 1 already set, 0 failed", and "; 2 not in the
//                           log" when units are missing from it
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

#include "cli/CliOptions.h"
#include "line/PortTarget.h"
#include "line/ProvisionLog.h"
#include "line/ProvisionReport.h"
#include "platform/Timer.h"

namespace cli {

std::string unitText(const production::UnitRecord& record);
std::string unitJson(const production::UnitRecord& record);
std::string summaryText(const production::ProvisionTally& tally, int notLogged = 0);

class ProvisionReporter {
 public:
  ProvisionReporter(std::ostream& out, std::ostream& err, production::ProvisionLog* log, bool json,
                    bool bell);
  void report(const production::UnitRecord& record);
  bool logFailed() const { return logFailed_; }
  int unitsNotLogged() const { return unitsNotLogged_; }

  std::function<void()> onLogFailed;

 private:
  std::ostream& out_;
  std::ostream& err_;
  production::ProvisionLog* log_;
  bool json_;
  bool bell_;
  bool logFailed_ = false;
  int unitsNotLogged_ = 0;
};

int runProvisionProgram(TimerFactory& timers, const Invocation& invocation,
                        const WriteFields& wanted, std::vector<production::PortTarget> targets,
                        production::ProvisionLog* log);

}  // namespace cli
