#pragma once

// The sio_* calls on the machine's serial devices through Qt Serial Port.
//
// Each COM number 1..12 stands for the device path it is mapped to (a /dev/ttyUSB0, a
// pseudo-terminal /dev/pts/N, ...): a fixed map, or the run's COM assignment as it is at
// each open (SerialPorts.h). An open port keeps the device it opened. Results, per call (codes from
// SerialLibrary.h):
//   open(port)              0; kSioOpenFail when no device is mapped, or it is missing or
//                           busy; kSioBadPort when it fails otherwise. An open port is
//                           closed and opened again, so a vanished device can recover.
//   close(port)             0 when it was open, else kSioBadPort.
//   baud(port, speed)       0 and the speed is set; kSioBadPort when not open, kSioBadParam
//                           for an unknown speed code, kSioLineRefused when refused
//                           (kSioSystemFail once the device vanished).
//   ioctl(port, speed, mode) 0 once speed, data bits, stop bits and parity are set (flow
//                           control off; framing a device cannot take, such as parity on a
//                           pseudo-terminal, counts as set); kSioBadPort when not open,
//                           kSioBadParam for an invalid code or mode, kSioLineRefused when
//                           refused (kSioSystemFail once the device vanished).
//   write(port, buf, len)   len once every byte reached the device; kSioBadPort when not
//                           open, kSioBadParam when len < 0, kSioSystemFail when the device
//                           vanished, kSioWriteTimeout (output discarded) when the device
//                           takes no more within kWriteBoundMs.
//   iqueue(port)            bytes waiting, gathered without the event loop and without
//                           blocking; kSioBadPort when not open; kSioSystemFail once the
//                           device vanished and everything received before has been read.
//   read(port, buf, len)    moves up to len waiting bytes in order of arrival and returns
//                           how many (0 when none); kSioBadPort when not open, kSioBadParam
//                           when len < 0, kSioSystemFail when the device vanished and
//                           nothing is left.
//   watchInput(port, f)     true for an open port: f runs from the event loop after bytes
//                           arrive (Qt's readyRead) or the device vanishes, once for all
//                           that came before it runs, until the port is closed or opened
//                           again; false when the port is not open.
// A vanished device is let go as soon as Qt notices, also inside the event loop (which
// would otherwise spin on the hung-up descriptor); its port stays open for these calls,
// holding what had been received, until close() or open(). Out-of-range port numbers
// answer as unmapped (open) or not open (the rest). No call throws.

#include <QMap>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "serial/SerialLibrary.h"

class QSerialPort;
class SerialPorts;

class QtSerialBackend : public SerialBackend {
 public:
  static constexpr int kWriteBoundMs = 200;

  explicit QtSerialBackend(QMap<int, QString> devices);
  ~QtSerialBackend() override;

  // From now on each open takes the path the run's COM assignment gives the port at that
  // moment, in place of the fixed map; ports must outlive the backend.
  void resolveThrough(SerialPorts& ports);

  // Maps port to path in the fixed map; an empty path removes the mapping.
  void setDevice(int port, const QString& path);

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
  void notify(int port);

  QObject notifier_;  // the receiver of queued notifications, alive as long as the backend
  QMap<int, QString> devices_;
  std::function<QString(int)> deviceFor_;
  std::array<std::unique_ptr<Line>, 12> lines_;
};
