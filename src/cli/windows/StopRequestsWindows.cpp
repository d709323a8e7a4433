#include <windows.h>

#include <QObject>
#include <mutex>

#include "cli/StopRequests.h"

namespace cli {

namespace {

// Windows runs a console control handler on a thread of its own; the request is handed to
// the event loop through a queued call on an object that lives there.
class WindowsStopRequestWatch;
std::mutex g_watchMutex;
WindowsStopRequestWatch* g_watch = nullptr;
// Set once the run has ended, so a closing console window waits for the last records.
HANDLE g_runEnded = nullptr;

// Windows ends the process once the handler of a closing console window returns, and at
// the latest about five seconds after the close.
constexpr DWORD kCloseGraceMs = 4500;

class WindowsStopRequestWatch final : public StopRequestWatch {
 public:
  explicit WindowsStopRequestWatch(std::function<void()> onStop) : onStop_(std::move(onStop)) {}

  ~WindowsStopRequestWatch() override {
    {
      std::lock_guard<std::mutex> lock(g_watchMutex);
      g_watch = nullptr;
    }
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    SetEvent(g_runEnded);
  }

  void post() {
    QMetaObject::invokeMethod(
        &receiver_, [this] { onStop_(); }, Qt::QueuedConnection);
  }

  static BOOL WINAPI onConsoleControl(DWORD event) {
    switch (event) {
      case CTRL_C_EVENT:
      case CTRL_BREAK_EVENT:
      case CTRL_CLOSE_EVENT:
      case CTRL_LOGOFF_EVENT:
      case CTRL_SHUTDOWN_EVENT:
        break;
      default:
        return FALSE;
    }
    {
      std::lock_guard<std::mutex> lock(g_watchMutex);
      if (!g_watch) return FALSE;
      g_watch->post();
    }
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
      WaitForSingleObject(g_runEnded, kCloseGraceMs);
    }
    return TRUE;
  }

 private:
  std::function<void()> onStop_;
  QObject receiver_;
};

}  // namespace

std::unique_ptr<StopRequestWatch> watchStopRequests(std::function<void()> onStop,
                                                    std::string* error) {
  if (!g_runEnded) g_runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!g_runEnded) {
    *error = "cannot create an event (system error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  ResetEvent(g_runEnded);
  auto watch = std::make_unique<WindowsStopRequestWatch>(std::move(onStop));
  {
    std::lock_guard<std::mutex> lock(g_watchMutex);
    g_watch = watch.get();
  }
  if (!SetConsoleCtrlHandler(WindowsStopRequestWatch::onConsoleControl, TRUE)) {
    *error = "cannot watch Ctrl-C (system error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  return watch;
}

bool stderrIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Consoles that take the virtual-terminal mode do not all act on it (Wine's accepts it and
// still shows an ESC as a glyph), so the progress line goes without escapes on every console.
bool stderrTakesEscapes() {
  return false;
}

}  // namespace cli
