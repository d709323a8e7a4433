#include "cli/ProvisionProgram.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/ProvisionRun.h"
#include "cli/StopRequests.h"

namespace cli {

// The offset is written out, also "+00:00" for UTC.
std::string timeNowText() {
  const QDateTime now = QDateTime::currentDateTime();
  const int offsetMinutes = now.offsetFromUtc() / 60;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+',
                std::abs(offsetMinutes) / 60, std::abs(offsetMinutes) % 60);
  return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString() + offset;
}

ProvisionReporter::ProvisionReporter(std::ostream& out, std::ostream& err, ProvisionLog* log,
                                     bool json, bool bell)
    : out_(out), err_(err), log_(log), json_(json), bell_(bell) {}

void ProvisionReporter::report(const UnitRecord& record) {
  const std::string row = csvRow(record);
  std::string error;
  // Without --log there is no log to fail.
  const bool logging = log_ && (logFailed_ || log_->isOpen());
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
  out_ << (json_ ? unitJson(record) : unitText(record)) << std::endl;
  if (bell_ && record.status != kDone) err_ << '\a' << std::flush;
}

int runProvisionProgram(TimerFactory& timers, const Invocation& invocation,
                        const WriteFields& wanted, std::vector<PortTarget> targets,
                        ProvisionLog* log) {
  QElapsedTimer clock;
  clock.start();
  ProvisionRun run(
      timers, [&clock] { return clock.elapsed(); }, timeNowText, invocation, wanted,
      std::move(targets));
  ProvisionReporter reporter(std::cout, std::cerr, log, invocation.json, stderrIsConsole());
  run.onUnit = [&reporter](const UnitRecord& record) { reporter.report(record); };
  reporter.onLogFailed = [&run] { run.requestStop(); };
  run.onPortUnavailable = [](const PortResult& failure, bool waiting) {
    std::cerr << "dravlin-cli: " << failureText(failure)
              << (waiting ? "; waiting for the device" : "") << std::endl;
  };
  run.onPortJoined = [](const std::string& port) {
    std::cerr << "dravlin-cli: " << port << ": opened; waiting for units" << std::endl;
  };
  run.onFinished = [] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  };

  int stopRequests = 0;
  bool interrupted = false;
  std::string error;
  const auto stopWatch = watchStopRequests(
      [&] {
        if (++stopRequests == 1) {
          run.requestStop();
        } else if (!interrupted) {
          interrupted = true;
          for (const UnitRecord& record : run.abandon()) reporter.report(record);
          QCoreApplication::exit(130);
        }
      },
      &error);
  if (!stopWatch) {
    std::cerr << "dravlin-cli: cannot set up the stop signals: " << error << "\n";
    return kBadUsage;
  }

  if (stderrIsConsole()) {
    std::cerr << "dravlin-cli: waiting for units; Ctrl-C ends the run" << std::endl;
  }
  run.start();
  if (!run.finished()) QCoreApplication::exec();

  for (const PortResult& failure : run.portFailures()) {
    std::cerr << "dravlin-cli: " << failureText(failure) << "\n";
  }
  std::cerr << "dravlin-cli: " << summaryText(run.tally(), reporter.unitsNotLogged()) << std::endl;
  std::cout.flush();
  if (interrupted) return 130;
  return reporter.logFailed() ? kLogNotWritten : run.exitStatus();
}

}  // namespace cli
