#pragma once

// Runs one command on every port at once, in one event loop, and gathers the results.
//   PortTarget           a port as named, with its sio number (0 when it could not be
//                        resolved, with the reason: status 2 without any sending, a
//                        write's settings all not sent)
//   CliRunner            a ModemSession per resolved port; finished() once all are done
//   combinedStatus()     0 when every port succeeded, else the largest status among them
//   resultText/Json()    one port's result as a line for stdout (text or JSON object)
//   progressLine()       the progress of one port, or of several summed up

#include <memory>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ModemSession.h"

namespace cli {

struct PortTarget {
  std::string name;
  int sioPort = 0;
  std::string unresolved;  // why the name stands for no device
  std::function<std::string()> openFailureReason;
};

class CliRunner {
 public:
  CliRunner(TimerFactory& timers, Invocation invocation, WriteFields fields,
            std::vector<PortTarget> targets);
  ~CliRunner();

  void start();
  bool finished() const;
  std::vector<PortResult> results() const;
  std::string progressLine() const;

  std::function<void()> onFinished;
  std::function<void()> onProgress;

 private:
  void sessionFinished();

  Invocation invocation_;
  WriteFields fields_;
  std::vector<PortTarget> targets_;
  std::vector<std::unique_ptr<ModemSession>> sessions_;  // null for an unresolved target
  bool reported_ = false;
};

int combinedStatus(const std::vector<PortResult>& results);
// Text result line for stdout; empty when the port failed (its message goes to stderr).
std::string resultText(Command command, const PortResult& result);
std::string resultJson(Command command, const PortResult& result);
// The message for stderr of a failed port: "PORT: message (status N)".
std::string failureText(const PortResult& result);

}  // namespace cli
