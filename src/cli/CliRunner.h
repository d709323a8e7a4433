#pragma once

// Runs one session command on every port at once, in one event loop, and gathers the
// results.
//   CliRunner            a ModemSession per resolved port; finished() once all are done;
//                        interrupt() ends every session still running (a stop request)
//   combinedStatus()     0 when every port succeeded, else the largest status among them
//   resultText/Json()    one port's result as a line for stdout (text or JSON object)
//   failureText()        a failed port's line for stderr; printResults() all of them
//   progressLine()       the progress of one port, or of several summed up

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "line/ModemSession.h"
#include "line/PortTarget.h"

namespace cli {

using production::PortResult;
using production::PortTarget;

class CliRunner {
 public:
  CliRunner(TimerFactory& timers, production::SessionOptions options,
            std::vector<PortTarget> targets);
  ~CliRunner();

  void start();
  void interrupt();
  bool finished() const;
  std::vector<PortResult> results() const;
  std::string progressLine() const;

  std::function<void()> onFinished;
  std::function<void()> onProgress;

 private:
  void sessionFinished();

  production::SessionOptions options_;
  std::vector<PortTarget> targets_;
  std::vector<std::unique_ptr<production::ModemSession>> sessions_;  // null when unresolved
  bool reported_ = false;
};

int combinedStatus(const std::vector<PortResult>& results);
// Text result line for stdout; empty when the port failed (its message goes to stderr).
std::string resultText(const PortResult& result);
std::string resultJson(const PortResult& result);
// The message for stderr of a failed port: "PORT: message (status N)".
std::string failureText(const PortResult& result);
// Every port's result as the program prints it: its line on stdout (the JSON object with
// json, else the text line of a port that succeeded), and a failed port's line on stderr.
void printResults(const std::vector<PortResult>& results, bool json, std::ostream& out,
                  std::ostream& err);

}  // namespace cli
