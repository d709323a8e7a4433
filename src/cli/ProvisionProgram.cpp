#include "cli/ProvisionProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/ProvisionRun.h"

namespace cli {

namespace {

// Written to by the signal handler, read on the event loop: one byte per Ctrl-C or SIGTERM.
int g_stopSignalPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_stopSignalPipe[1], &byte, 1);
}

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
  ProvisionReporter reporter(std::cout, std::cerr, log, invocation.json, isatty(STDERR_FILENO));
  run.onUnit = [&reporter](const UnitRecord& record) { reporter.report(record); };
  run.onFinished = [] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  };

  if (pipe2(g_stopSignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    std::cerr << "dravlin-cli: cannot set up the stop signals\n";
    return kBadUsage;
  }
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  int stopSignals = 0;
  bool interrupted = false;
  QSocketNotifier notifier(g_stopSignalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char bytes[16];
    while (::read(g_stopSignalPipe[0], bytes, sizeof bytes) > 0) {
      if (++stopSignals == 1) {
        run.requestStop();
      } else if (!interrupted) {
        interrupted = true;
        for (const UnitRecord& record : run.abandon()) reporter.report(record);
        QCoreApplication::exit(130);
      }
    }
  });

  if (isatty(STDERR_FILENO)) {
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
