/*
 * Runs the provision command on the Qt event loop and prints what it does. ProvisionRun drives the
 * ports and hands each unit's record to ProvisionReporter, which logs it first and prints it
 * second. A log fault flows back the other way, from the reporter to the run as a stop request.
 * All callbacks are connected before run.start(), since the run may already finish inside that
 * call.
 */
#include "cli/ProvisionProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <iostream>

#include "cli/CliRunner.h"
#include "cli/StopRequests.h"
#include "cli/WriteFailure.h"
#include "cli/WriteFile.h"
#include "line/ProvisionRun.h"
#include "line/RecordTime.h"

namespace cli {

using production::kDone;
using production::ProvisionRun;
using production::UnitRecord;

namespace {

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string settingsJson(const production::ReadValues& v) {
  return "{" + settings::writtenSettingsMembers(settingsOf(v)) + "}";
}

}  // namespace

std::string unitJson(const UnitRecord& r) {
  return "{\"time\": " + jsonString(r.time) + ", \"port\": " + jsonString(r.port) +
         ", \"unit\": " + std::to_string(r.unit) + ", \"status\": " + std::to_string(r.status) +
         ", \"message\": " + jsonString(r.message) + ", \"before\": " + settingsJson(r.before) +
         ", \"after\": " + settingsJson(r.after) + "}";
}

std::string unitText(const UnitRecord& r) {
  char took[32];
  // Two decimals of a second: 1234 ms reads "1.23 s".
  std::snprintf(took, sizeof took, "%.2f s", static_cast<double>(r.tookMs) / 1000.0);
  const std::string head = r.port + ": unit " + std::to_string(r.unit) + ": ";
  if (r.alreadySet) return head + "already set (" + took + ")";
  if (r.status == kDone) return head + "done in " + took + ": " + r.message;
  return head + "FAILED (status " + std::to_string(r.status) + ") after " + took + ": " + r.message;
}

std::string summaryText(const production::ProvisionTally& t, int notLogged) {
  const int units = t.done + t.alreadySet + t.failed;
  return std::to_string(units) + (units == 1 ? " unit: " : " units: ") + std::to_string(t.done) +
         " done, " + std::to_string(t.alreadySet) + " already set, " + std::to_string(t.failed) +
         " failed" + (notLogged > 0 ? "; " + std::to_string(notLogged) + " not in the log" : "");
}

ProvisionReporter::ProvisionReporter(std::ostream& out, std::ostream& err,
                                     production::ProvisionLog* log, bool json, bool bell)
    : out_(out), err_(err), log_(log), json_(json), bell_(bell) {}

void ProvisionReporter::report(const UnitRecord& record) {
  const std::string row = production::csvRow(record);
  std::string error;
  // Without --log there is no log to fail.
  const bool logging = log_ && (logFailed_ || log_->isOpen());
  // After the first fault append() is not tried again; a later row would otherwise land in the log
  // behind a gap.
  if (logging && (logFailed_ || !log_->append(row, &error))) {
    if (!logFailed_) {
      logFailed_ = true;
      err_ << "dravlin-cli: the log could not be written: " << error
           << "; no more units are taken, and the row of each unit not in the log follows "
              "on a line of its own"
           << std::endl;
      if (onLogFailed) onLogFailed();
    }
    ++unitsNotLogged_;
    err_ << row << std::endl;
  }
  out_ << (json_ ? unitJson(record) : unitText(record)) << '\n';
  if (!stdoutFailed_) {
    // The stream is checked after each record until the first failure, so a lost stdout is
    // announced once and not per unit.
    if (const auto failure = writeFailure(out_)) {
      stdoutFailed_ = true;
      err_ << "dravlin-cli: stdout could not be written: " << *failure
           << (logging ? "; the units' lines there are lost, their rows are in the log"
                       : "; the units' lines there are lost")
           << std::endl;
    }
  }
  if (bell_ && record.status != kDone) err_ << '\a' << std::flush;
}

int runProvisionProgram(TimerFactory& timers, const Invocation& invocation,
                        const WriteFields& wanted, std::vector<production::PortTarget> targets,
                        production::ProvisionLog* log) {
  // Declared before run, whose time source refers to it, so it is destroyed after run.
  QElapsedTimer clock;
  clock.start();
  ProvisionRun run(
      timers, [&clock] { return clock.elapsed(); }, production::recordTimeNow,
      lineOptionsOf(invocation, wanted), std::move(targets));
  ProvisionReporter reporter(std::cout, std::cerr, log, invocation.json, stderrIsConsole());
  run.onUnit = [&reporter](const UnitRecord& record) { reporter.report(record); };
  // This does not count in stopRequests: after a log fault, abandoning the run still takes two
  // stop requests from the user.
  reporter.onLogFailed = [&run] { run.requestStop(); };
  run.onPortUnavailable = [](const production::PortResult& failure, bool waiting) {
    std::cerr << "dravlin-cli: " << failureText(failure)
              << (waiting ? "; waiting for the device" : "") << std::endl;
  };
  run.onPortJoined = [](const std::string& port) {
    std::cerr << "dravlin-cli: " << port << ": opened; waiting for units" << std::endl;
  };
  run.onFinished = [] {
    // Queued, so that quit() runs from the event loop once the run's own call has returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  };

  int stopRequests = 0;
  bool interrupted = false;
  std::string error;
  const auto stopWatch = watchStopRequests(
      [&] {
        // The first request lets the run wind down, the second abandons it, and a third does
        // nothing because interrupted is already set.
        if (++stopRequests == 1) {
          run.requestStop();
        } else if (!interrupted) {
          interrupted = true;
          // The abandoned units' records go through the same reporter, so they are logged and
          // printed before the loop ends.
          for (const UnitRecord& record : run.abandon()) reporter.report(record);
          // The code given here is not read, as the result of exec() is dropped; interrupted
          // decides the exit status below.
          QCoreApplication::exit(130);
        }
      },
      &error);
  if (!stopWatch) {
    std::cerr << "dravlin-cli: cannot set up the stop signals: " << error << "\n";
    // Leaves before run.start(), so no unit is begun when stop requests cannot be watched.
    return production::kBadUsage;
  }

  if (stderrIsConsole()) {
    std::cerr << "dravlin-cli: waiting for units; Ctrl-C ends the run" << std::endl;
  }
  run.start();
  // A run that finished inside start() must not enter the loop.
  if (!run.finished()) QCoreApplication::exec();

  for (const production::PortResult& failure : run.portFailures()) {
    std::cerr << "dravlin-cli: " << failureText(failure) << "\n";
  }
  std::cerr << "dravlin-cli: " << summaryText(run.tally(), reporter.unitsNotLogged()) << std::endl;
  std::cout.flush();
  // Interruption outranks a log fault, and a log fault outranks the run's own status: a second
  // Ctrl-C after a failed log write still returns kInterrupted.
  if (interrupted) return production::kInterrupted;
  return reporter.logFailed() || reporter.recordLost() ? production::kLogNotWritten
                                                       : run.exitStatus();
}

}  // namespace cli
