#pragma once

// The sio_* calls on Windows' own COM ports through Win32, in the model of the serial library
// the calls stand for: CreateFile, SetCommState, SetCommTimeouts, ClearCommError,
// ReadFile/WriteFile, and WaitCommEvent for the input watch. Qt Serial Port is not used
// here: under Wine it never reports received bytes (it waits on an I/O completion port that
// Wine does not post to), while these calls work there as on Windows.
//
// Each COM number 1..kMaxWindowsCom stands for the port it is mapped to ("COM5", "\\.\COM15",
// another device path): a fixed map, or the run's COM assignment as it is at each open
// (SerialPorts.h). A name COMn is opened as \\.\COMn, so COM10 and above work like the rest.
// The device is opened for this program alone, with overlapped I/O, no flow control, DTR and
// RTS raised, and reads that return at once with what has arrived. Results, per call (codes
// from SerialLibrary.h):
//   open(port)              0; kSioOpenFail when no device is mapped, or Windows says it is
//                           missing, held by another program or not allowed
//                           (WindowsComPorts.h); kSioBadPort when it fails otherwise. An
//                           open port is closed and opened again, so a vanished device can
//                           recover.
//   close(port)             0 when it was open, else kSioBadPort.
//   baud(port, speed)       0 and the speed is set; kSioBadPort when not open, kSioBadParam
//                           for an unknown speed code, kSioLineRefused when refused.
//   ioctl(port, speed, mode) 0 once speed, data bits, stop bits and parity are set (flow
//                           control off); kSioBadPort when not open, kSioBadParam for an
//                           invalid code or mode, kSioLineRefused when refused.
//                           A setting the port already has, as last applied here, is not
//                           sent again: Wine refuses SetCommState on a pseudo-terminal
//                           whose parity stays as it is, and its GetCommState reports odd
//                           parity as none, so the port's own state cannot be compared.
//   write(port, buf, len)   len once every byte reached the driver; kSioBadPort when not
//                           open, kSioBadParam when len < 0, kSioSystemFail when the device
//                           vanished, kSioWriteTimeout (output discarded) when the device
//                           takes no more within kWriteBoundMs.
//   iqueue(port)            bytes in the driver's input queue (ClearCommError), without
//                           blocking; kSioBadPort when not open; kSioSystemFail once the
//                           device vanished.
//   read(port, buf, len)    moves up to len waiting bytes in order of arrival and returns
//                           how many (0 when none); kSioBadPort when not open, kSioBadParam
//                           when len < 0, kSioSystemFail when the device vanished.
//   watchInput(port, f)     true once a WaitCommEvent for arriving characters and line
//                           errors is pending on the port, its event handle watched by a
//                           QWinEventNotifier: f then runs from the event loop after each
//                           arrival (and when the device fails), until the port closes or
//                           the watch is replaced; an empty f stops it. Bytes that arrive
//                           while f runs call it again; f is not called while nothing is
//                           waiting. Every kInputRecheckMs the input queue is looked at as
//                           well, as under Wine the end of a wait is now and then lost.
//                           False when the port is not open.
// A call that fails because the device went away (an unplugged adapter) lets the device go;
// its port stays open for these calls, answering kSioSystemFail, until close() or open().
// Out-of-range port numbers answer as unmapped (open) or not open (the rest). No call throws.

#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "serial/SerialLibrary.h"
#include "serial/WindowsComPorts.h"

class SerialPorts;

class WindowsSerialBackend : public SerialBackend {
 public:
  static constexpr int kWriteBoundMs = 200;
  static constexpr int kInputRecheckMs = 50;

  explicit WindowsSerialBackend(QMap<int, QString> devices);
  ~WindowsSerialBackend() override;

  // From now on each open takes the path the run's COM assignment gives the port at that
  // moment, in place of the fixed map; ports must outlive the backend.
  void resolveThrough(SerialPorts& ports);

  int open(int port) override;
  int close(int port) override;
  int baud(int port, int speedCode) override;
  int ioctl(int port, int speedCode, int mode) override;
  int write(int port, const char* buf, int len) override;
  int read(int port, char* buf, int len) override;
  int iqueue(int port) override;
  bool watchInput(int port, std::function<void()> onInput) override;

 private:
  struct Line;
  Line* line(int port) const;
  void armWatch(int port, quint64 watch);
  void deliverInput(int port, quint64 watch);

  QMap<int, QString> devices_;
  std::function<QString(int)> deviceFor_;
  std::array<std::unique_ptr<Line>, kMaxWindowsCom> lines_;
  quint64 lastWatch_ = 0;
};
