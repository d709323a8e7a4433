#pragma once

// The provision command of the dravlin-cli program: its reports and its run.
//   ProvisionReporter       one unit's record: a line on stdout (a JSON object with
//                           --json), the bell on stderr for a failed unit when stderr is a
//                           terminal, and the log's row, synced before the next unit
//   runProvisionProgram()   runs the station on the Qt event loop until --count units or
//                           a stop request (StopRequests.h), then prints the summary on stderr;
//                           returns the exit status (130 after a second Ctrl-C)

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

 private:
  std::ostream& out_;
  std::ostream& err_;
  ProvisionLog* log_;
  bool json_;
  bool bell_;
};

int runProvisionProgram(TimerFactory& timers, const Invocation& invocation,
                        const WriteFields& wanted, std::vector<PortTarget> targets,
                        ProvisionLog* log);

}  // namespace cli
