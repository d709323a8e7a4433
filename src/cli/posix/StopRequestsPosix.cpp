/*
 * Turns stop signals into calls of onStop on the event loop. The handler only writes a byte into a
 * pipe, and a socket notifier on the other end reads it and makes the call, since very little may
 * be called from a signal handler itself. The pipe is global because the handler gets no context,
 * so one watch can exist at a time.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "cli/StopRequests.h"

namespace cli {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written to by the signal handler, read on the event loop: one byte per signal.
int g_stopPipe[2] = {-1, -1};

void onStopSignal(int) {
  // write() may change errno under the code the signal interrupted, so it is put back.
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
  errno = savedErrno;
}

class PosixStopRequestWatch final : public StopRequestWatch {
 public:
  explicit PosixStopRequestWatch(std::function<void()> onStop)
      : onStop_(std::move(onStop)), notifier_(g_stopPipe[0], QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
      char bytes[16];
      ssize_t n;
      while ((n = ::read(g_stopPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i) onStop_();
      }
    });
  }

  ~PosixStopRequestWatch() override {
    // Handlers go first, so none writes to a descriptor that is being closed; the notifier stops
    // before its descriptor goes.
    for (const int signal : kStopSignals) ::signal(signal, SIG_DFL);
    notifier_.setEnabled(false);
    ::close(g_stopPipe[0]);
    ::close(g_stopPipe[1]);
    g_stopPipe[0] = g_stopPipe[1] = -1;
  }

 private:
  std::function<void()> onStop_;
  QSocketNotifier notifier_;
};

}  // namespace

std::unique_ptr<StopRequestWatch> watchStopRequests(std::function<void()> onStop,
                                                    std::string* error) {
  if (pipe2(g_stopPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    *error = strerror(errno);
    return nullptr;
  }
  auto watch = std::make_unique<PosixStopRequestWatch>(std::move(onStop));
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  return watch;
}

bool stderrIsConsole() {
  return isatty(STDERR_FILENO) == 1;
}

bool stderrTakesEscapes() {
  return stderrIsConsole();
}

}  // namespace cli
