#include "serial/windows/WindowsSerialBackend.h"

#include <windows.h>

#include <QMetaObject>
#include <QTimer>
#include <QWinEventNotifier>
#include <algorithm>
#include <optional>

#include "serial/SerialPorts.h"
#include "serial/WindowsComPorts.h"

static_assert(win32::kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(win32::kErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(win32::kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(win32::kErrorBadUnit == ERROR_BAD_UNIT);
static_assert(win32::kErrorNotReady == ERROR_NOT_READY);
static_assert(win32::kErrorGenFailure == ERROR_GEN_FAILURE);
static_assert(win32::kErrorSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(win32::kErrorDevNotExist == ERROR_DEV_NOT_EXIST);
static_assert(win32::kErrorInvalidName == ERROR_INVALID_NAME);
static_assert(win32::kErrorBusy == ERROR_BUSY);
static_assert(win32::kErrorPrivilegeNotHeld == ERROR_PRIVILEGE_NOT_HELD);

namespace {

BYTE parityByte(Parity parity) {
  switch (parity) {
    case Parity::None:
      return NOPARITY;
    case Parity::Odd:
      return ODDPARITY;
    case Parity::Even:
      return EVENPARITY;
    case Parity::Mark:
      return MARKPARITY;
    case Parity::Space:
      return SPACEPARITY;
  }
  return NOPARITY;
}

// Finishes an overlapped read or write started with result `started`; waits at most
// timeoutMs for it and cancels it after that. False when the I/O failed or was cancelled.
bool finishIo(HANDLE handle, OVERLAPPED& overlapped, BOOL started, DWORD timeoutMs,
              DWORD* transferred) {
  *transferred = 0;
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  if (!started && WaitForSingleObject(overlapped.hEvent, timeoutMs) != WAIT_OBJECT_0) {
    CancelIoEx(handle, &overlapped);
    GetOverlappedResult(handle, &overlapped, transferred, TRUE);
    return false;
  }
  return GetOverlappedResult(handle, &overlapped, transferred, FALSE);
}

}  // namespace

// One open COM with its device handle, the event its reads and writes complete on, and
// the input watch: a WaitCommEvent whose OVERLAPPED lives here while it is pending.
struct WindowsSerialBackend::Line {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE ioEvent = nullptr;
  bool vanished = false;
  std::optional<LineConfig> applied;  // the line as last set here; none until the first set

  HANDLE watchEvent = nullptr;
  OVERLAPPED watchOverlapped{};
  DWORD eventMask = 0;
  bool waiting = false;
  bool watchFailed = false;  // a wait could not start: onInput hears of it once, then no more
  quint64 watch = 0;         // which watchInput() call the watch serves; 0 when none
  std::function<void()> onInput;
  QWinEventNotifier* notifier = nullptr;
  QTimer* recheck = nullptr;

  ~Line() {
    stopWatch();
    letGo();
    if (ioEvent) CloseHandle(ioEvent);
    if (watchEvent) CloseHandle(watchEvent);
  }

  // Ends the pending wait before its OVERLAPPED goes. The notifier may be the sender of the
  // signal that runs this, so it goes once the event loop is back.
  void stopWatch() {
    watch = 0;
    watchFailed = false;
    onInput = nullptr;
    if (waiting) {
      SetCommMask(handle, 0);
      CancelIoEx(handle, &watchOverlapped);
      DWORD unused = 0;
      GetOverlappedResult(handle, &watchOverlapped, &unused, TRUE);
      waiting = false;
    }
    if (notifier) {
      notifier->setEnabled(false);
      notifier->deleteLater();
      notifier = nullptr;
    }
    if (recheck) {
      recheck->stop();
      recheck->deleteLater();
      recheck = nullptr;
    }
  }

  // The device went away: nothing more can be read or written on it.
  void letGo() {
    if (handle == INVALID_HANDLE_VALUE) return;
    stopWatch();
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    vanished = true;
  }

  // Whether the input queue holds bytes; true as well when the device cannot tell, so the
  // caller hears of the failure.
  bool inputWaiting() const {
    DWORD errors = 0;
    COMSTAT status{};
    return !ClearCommError(handle, &errors, &status) || status.cbInQue > 0;
  }

  // Sets the whole line, or with speedOnly its speed; a speed alone keeps the framing last
  // set here rather than the one GetCommState reports.
  int setLine(LineConfig config, bool speedOnly) {
    if (speedOnly && applied) {
      const int baudRate = config.baudRate;
      config = *applied;
      config.baudRate = baudRate;
      speedOnly = false;
    }
    if (!speedOnly && applied == config) return kSioOk;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) return kSioSystemFail;
    dcb.BaudRate = static_cast<DWORD>(config.baudRate);
    if (!speedOnly) {
      dcb.ByteSize = static_cast<BYTE>(config.dataBits);
      dcb.StopBits = config.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
      dcb.Parity = parityByte(config.parity);
      dcb.fParity = config.parity != Parity::None;
    }
    if (!SetCommState(handle, &dcb)) {
      // What the port holds after a refusal is not known, so the next setting goes out whole.
      applied.reset();
      return kSioLineRefused;
    }
    if (!speedOnly) applied = config;
    return kSioOk;
  }
};

WindowsSerialBackend::WindowsSerialBackend(QMap<int, QString> devices)
    : devices_(std::move(devices)), deviceFor_([this](int port) { return devices_.value(port); }) {}

WindowsSerialBackend::~WindowsSerialBackend() = default;

void WindowsSerialBackend::resolveThrough(SerialPorts& ports) {
  deviceFor_ = [&ports](int port) { return ports.pathFor(port); };
}

WindowsSerialBackend::Line* WindowsSerialBackend::line(int port) const {
  return isWindowsComNumber(port) ? lines_[port - 1].get() : nullptr;
}

int WindowsSerialBackend::open(int port) {
  if (!isWindowsComNumber(port)) return kSioOpenFail;
  lines_[port - 1].reset();
  const QString path = deviceFor_(port);
  if (path.isEmpty()) return kSioOpenFail;

  const std::wstring device = windowsDevicePath(path).toStdWString();
  HANDLE handle = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return sioResultForOpenError(GetLastError());

  auto fresh = std::make_unique<Line>();
  fresh->handle = handle;
  fresh->ioEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetupComm(handle, 4096, 4096);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, static_cast<DWORD>(kWriteBoundMs)};
  bool ready = fresh->ioEvent && GetCommState(handle, &dcb);
  if (ready) {
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    ready = SetCommState(handle, &dcb) && SetCommTimeouts(handle, &timeouts);
  }
  if (!ready) return kSioBadPort;
  PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
  lines_[port - 1] = std::move(fresh);
  return kSioOk;
}

int WindowsSerialBackend::close(int port) {
  if (!line(port)) return kSioBadPort;
  lines_[port - 1].reset();
  return kSioOk;
}

int WindowsSerialBackend::baud(int port, int speedCode) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  const auto rate = baudRateForCode(speedCode);
  if (!rate) return kSioBadParam;
  if (l->vanished) return kSioSystemFail;
  LineConfig speed;
  speed.baudRate = *rate;
  return l->setLine(speed, true);
}

int WindowsSerialBackend::ioctl(int port, int speedCode, int mode) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  const auto config = lineConfigFor(speedCode, mode);
  if (!config) return kSioBadParam;
  if (l->vanished) return kSioSystemFail;
  return l->setLine(*config, false);
}

int WindowsSerialBackend::write(int port, const char* buf, int len) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  if (len < 0 || (len > 0 && !buf)) return kSioBadParam;
  if (l->vanished) return kSioSystemFail;
  if (len == 0) return 0;

  OVERLAPPED overlapped{};
  overlapped.hEvent = l->ioEvent;
  ResetEvent(l->ioEvent);
  const BOOL started = WriteFile(l->handle, buf, static_cast<DWORD>(len), nullptr, &overlapped);
  DWORD written = 0;
  const bool done = finishIo(l->handle, overlapped, started, kWriteBoundMs, &written);
  if (done && written == static_cast<DWORD>(len)) return len;
  // A write the driver ended at its timeout, or one cancelled here, leaves the device in place.
  const DWORD error = GetLastError();
  if (done || error == ERROR_OPERATION_ABORTED || error == ERROR_SEM_TIMEOUT) {
    PurgeComm(l->handle, PURGE_TXABORT | PURGE_TXCLEAR);
    return kSioWriteTimeout;
  }
  l->letGo();
  return kSioSystemFail;
}

int WindowsSerialBackend::read(int port, char* buf, int len) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  if (len < 0 || (len > 0 && !buf)) return kSioBadParam;
  if (l->vanished) return kSioSystemFail;
  if (len == 0) return 0;
  // Only what the input queue holds is asked for: under Wine a read of an empty queue stays
  // pending despite the timeouts that make it return at once on Windows.
  const int waiting = iqueue(port);
  if (waiting <= 0) return waiting;
  OVERLAPPED overlapped{};
  overlapped.hEvent = l->ioEvent;
  ResetEvent(l->ioEvent);
  const DWORD wanted = static_cast<DWORD>(std::min(len, waiting));
  const BOOL started = ReadFile(l->handle, buf, wanted, nullptr, &overlapped);
  DWORD received = 0;
  if (finishIo(l->handle, overlapped, started, kWriteBoundMs, &received))
    return static_cast<int>(received);
  if (GetLastError() == ERROR_OPERATION_ABORTED) return 0;
  l->letGo();
  return kSioSystemFail;
}

int WindowsSerialBackend::iqueue(int port) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  if (l->vanished) return kSioSystemFail;
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(l->handle, &errors, &status)) {
    l->letGo();
    return kSioSystemFail;
  }
  return static_cast<int>(std::min<DWORD>(status.cbInQue, 0x7fffffff));
}

bool WindowsSerialBackend::watchInput(int port, std::function<void()> onInput) {
  Line* l = line(port);
  if (!l || l->vanished) return false;
  l->stopWatch();
  if (!onInput) return true;
  if (!l->watchEvent) l->watchEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!l->watchEvent || !SetCommMask(l->handle, EV_RXCHAR | EV_ERR)) return false;

  const quint64 watch = ++lastWatch_;
  l->watch = watch;
  l->onInput = std::move(onInput);
  l->notifier = new QWinEventNotifier(l->watchEvent);
  QObject::connect(l->notifier, &QWinEventNotifier::activated, l->notifier, [this, port, watch] {
    Line* watched = line(port);
    if (!watched || watched->watch != watch || !watched->waiting) return;
    DWORD unused = 0;
    if (!GetOverlappedResult(watched->handle, &watched->watchOverlapped, &unused, FALSE) &&
        GetLastError() == ERROR_IO_INCOMPLETE)
      return;
    watched->waiting = false;
    deliverInput(port, watch);
  });
  // Under Wine an arrival's wait end is now and then lost between the wait and the notifier;
  // a slow look at the input queue bounds what that costs.
  l->recheck = new QTimer;
  l->recheck->setInterval(kInputRecheckMs);
  QObject::connect(l->recheck, &QTimer::timeout, l->recheck, [this, port, watch] {
    Line* watched = line(port);
    if (watched && watched->watch == watch && watched->inputWaiting()) deliverInput(port, watch);
  });
  l->recheck->start();
  armWatch(port, watch);
  return true;
}

// Starts the next wait. One that completes at once, or cannot start because the device
// failed, is reported from the event loop, as a pending one would be.
void WindowsSerialBackend::armWatch(int port, quint64 watch) {
  Line* l = line(port);
  if (!l || l->watch != watch || l->waiting || l->watchFailed) return;
  ResetEvent(l->watchEvent);
  l->watchOverlapped = OVERLAPPED{};
  l->watchOverlapped.hEvent = l->watchEvent;
  if (!WaitCommEvent(l->handle, &l->eventMask, &l->watchOverlapped)) {
    if (GetLastError() == ERROR_IO_PENDING) {
      l->waiting = true;
      return;
    }
    l->watchFailed = true;
  }
  QMetaObject::invokeMethod(
      l->notifier, [this, port, watch] { deliverInput(port, watch); }, Qt::QueuedConnection);
}

// Arms the next wait before onInput reads, so nothing that arrives meanwhile goes unseen;
// what arrived between the last read and the new wait calls onInput once more. A wait that
// ended with nothing to read is not passed on: Wine ends one on a pseudo-terminal every few
// milliseconds with no event in it, and a wait armed while bytes were still waiting ends at
// once for bytes onInput then reads.
void WindowsSerialBackend::deliverInput(int port, quint64 watch) {
  Line* l = line(port);
  if (!l || l->watch != watch) return;
  const bool failed = l->watchFailed;
  armWatch(port, watch);
  if (!failed && !l->inputWaiting()) return;
  const std::function<void()> onInput = l->onInput;
  if (onInput) onInput();
  l = line(port);
  if (!l || l->watch != watch || l->vanished || l->watchFailed) return;
  if (l->inputWaiting())
    QMetaObject::invokeMethod(
        l->notifier, [this, port, watch] { deliverInput(port, watch); }, Qt::QueuedConnection);
}
