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

namespace {

// "2024-05-06T08:00:00.123+02:00": the offset is written out, also "+00:00" for UTC.
std::string timeNowText() {
  const QDateTime now = QDateTime::currentDateTime();
  const int offsetMinutes = now.offsetFromUtc() / 60;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+',
                std::abs(offsetMinutes) / 60, std::abs(offsetMinutes) % 60);
  return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString() + offset;
}

}  // namespace

ProvisionReporter::ProvisionReporter(std::ostream& out, std::ostream& err, ProvisionLog* log,
                                     bool json, bool bell)
    : out_(out), err_(err), log_(log), json_(json), bell_(bell) {}

void ProvisionReporter::report(const UnitRecord& record) {
  out_ << (json_ ? unitJson(record) : unitText(record)) << std::endl;
  if (bell_ && record.status != kDone) err_ << '\a' << std::flush;
  std::string error;
  if (log_ && log_->isOpen() && !log_->append(csvRow(record), &error)) {
    err_ << "dravlin-cli: the log lost unit " << record.unit << ": " << error << std::endl;
  }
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
  std::cerr << "dravlin-cli: " << summaryText(run.tally()) << std::endl;
  std::cout.flush();
  return interrupted ? 130 : run.exitStatus();
}

}  // namespace cli
