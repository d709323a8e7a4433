#include "serial/QtSerialBackend.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <algorithm>
#include <cstring>
#include <limits>

#include "serial/SerialPorts.h"

// One open COM. The device is declared last so that it goes first, while the state its
// error handler writes is still alive.
struct QtSerialBackend::Line {
  QByteArray leftover;  // what the device had received when it vanished
  bool vanished = false;
  std::function<void()> onInput;
  bool notificationQueued = false;
  std::unique_ptr<QSerialPort> serial;
};

namespace {

bool validPort(int port) {
  return port >= 1 && port <= 12;
}

bool deviceLost(QSerialPort::SerialPortError error) {
  return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
         error == QSerialPort::WriteError;
}

QSerialPort::Parity qtParity(Parity parity) {
  switch (parity) {
    case Parity::None:
      return QSerialPort::NoParity;
    case Parity::Odd:
      return QSerialPort::OddParity;
    case Parity::Even:
      return QSerialPort::EvenParity;
    case Parity::Mark:
      return QSerialPort::MarkParity;
    case Parity::Space:
      return QSerialPort::SpaceParity;
  }
  return QSerialPort::NoParity;
}

// A device that keeps its own framing (a pseudo-terminal stays at 8 bits without parity)
// takes the rest of the setting and reports EINVAL, which glibc derives from reading the
// settings back; only other refusals count as failures.
bool settled(QSerialPort& serial, bool ok) {
  const bool adjusted = serial.error() == QSerialPort::UnsupportedOperationError;
  serial.clearError();
  return ok || adjusted;
}

// Moves what the device has received into the port's buffer without the event loop.
void pullReceived(QSerialPort& serial) {
  serial.clearError();
  serial.waitForReadyRead(0);
  serial.clearError();
}

int clampToInt(qint64 n) {
  return static_cast<int>(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

}  // namespace

QtSerialBackend::QtSerialBackend(QMap<int, QString> devices)
    : devices_(std::move(devices)), deviceFor_([this](int port) { return devices_.value(port); }) {}

void QtSerialBackend::resolveThrough(SerialPorts& ports) {
  deviceFor_ = [&ports](int port) { return ports.pathFor(port); };
}

QtSerialBackend::~QtSerialBackend() = default;

void QtSerialBackend::setDevice(int port, const QString& path) {
  if (path.isEmpty())
    devices_.remove(port);
  else
    devices_.insert(port, path);
}

QtSerialBackend::Line* QtSerialBackend::line(int port) const {
  return validPort(port) ? lines_[port - 1].get() : nullptr;
}

int QtSerialBackend::open(int port) {
  if (!validPort(port)) return kSioOpenFail;
  lines_[port - 1].reset();
  const QString path = deviceFor_(port);
  if (path.isEmpty()) return kSioOpenFail;

  auto fresh = std::make_unique<Line>();
  fresh->serial = std::make_unique<QSerialPort>(path);
  QSerialPort& serial = *fresh->serial;
  serial.setFlowControl(QSerialPort::NoFlowControl);
  if (!serial.open(QIODevice::ReadWrite)) {
    const auto error = serial.error();
    return error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError
               ? kSioOpenFail
               : kSioBadPort;
  }
  Line* l = fresh.get();
  QObject::connect(&serial, &QSerialPort::readyRead, &serial, [this, port] { notify(port); });
  QObject::connect(&serial, &QSerialPort::errorOccurred, &serial,
                   [this, l, port](QSerialPort::SerialPortError error) {
                     if (!deviceLost(error) || l->vanished) return;
                     l->vanished = true;
                     l->leftover = l->serial->readAll();
                     l->serial->close();
                     notify(port);
                   });
  lines_[port - 1] = std::move(fresh);
  return kSioOk;
}

bool QtSerialBackend::watchInput(int port, std::function<void()> onInput) {
  Line* l = line(port);
  if (!l) return false;
  l->onInput = std::move(onInput);
  return true;
}

// readyRead also comes from inside iqueue() and read(), which pull what the device holds;
// the watcher hears of it from the event loop instead, once for however many came, so it is
// never called back inside its own serial call.
void QtSerialBackend::notify(int port) {
  Line* l = line(port);
  if (!l || !l->onInput || l->notificationQueued) return;
  l->notificationQueued = true;
  QMetaObject::invokeMethod(
      &notifier_,
      [this, port, serial = l->serial.get()] {
        Line* now = line(port);
        // The port may have been closed or opened again on another device meanwhile.
        if (!now || now->serial.get() != serial) return;
        now->notificationQueued = false;
        if (const std::function<void()> onInput = now->onInput) onInput();
      },
      Qt::QueuedConnection);
}

int QtSerialBackend::close(int port) {
  if (!line(port)) return kSioBadPort;
  lines_[port - 1].reset();
  return kSioOk;
}

int QtSerialBackend::baud(int port, int speedCode) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  const auto rate = baudRateForCode(speedCode);
  if (!rate) return kSioBadParam;
  if (l->vanished) return kSioSystemFail;
  if (settled(*l->serial, l->serial->setBaudRate(*rate))) return kSioOk;
  return l->vanished ? kSioSystemFail : kSioLineRefused;
}

// Qt leaves PARODD set when switching from odd to no parity; harmless on a UART, but a
// pseudo-terminal shows the flag to the other side, so pass through even parity first.
static bool clearOddFlagForNoParity(QSerialPort& serial, Parity parity) {
  return parity != Parity::None || serial.setParity(QSerialPort::EvenParity);
}

int QtSerialBackend::ioctl(int port, int speedCode, int mode) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  const auto config = lineConfigFor(speedCode, mode);
  if (!config) return kSioBadParam;
  if (l->vanished) return kSioSystemFail;
  QSerialPort& serial = *l->serial;
  serial.clearError();
  const bool applied =
      settled(serial, serial.setBaudRate(config->baudRate)) &&
      settled(serial, serial.setDataBits(static_cast<QSerialPort::DataBits>(config->dataBits))) &&
      settled(serial, serial.setStopBits(config->stopBits == 2 ? QSerialPort::TwoStop
                                                               : QSerialPort::OneStop)) &&
      settled(serial, clearOddFlagForNoParity(serial, config->parity)) &&
      settled(serial, serial.setParity(qtParity(config->parity))) &&
      settled(serial, serial.setFlowControl(QSerialPort::NoFlowControl));
  if (l->vanished) return kSioSystemFail;
  return applied ? kSioOk : kSioLineRefused;
}

int QtSerialBackend::write(int port, const char* buf, int len) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  if (len < 0 || (len > 0 && !buf)) return kSioBadParam;
  if (l->vanished) return kSioSystemFail;
  if (len == 0) return 0;

  QSerialPort& serial = *l->serial;
  serial.clearError();
  if (serial.write(buf, len) != len) {
    serial.clear(QSerialPort::Output);
    return kSioSystemFail;
  }
  // waitForBytesWritten returns after each piece the device takes, so loop to the bound.
  QDeadlineTimer deadline(kWriteBoundMs);
  while (!l->vanished && serial.bytesToWrite() > 0 && !deadline.hasExpired() &&
         serial.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
  }
  if (l->vanished) return kSioSystemFail;
  serial.clearError();
  if (serial.bytesToWrite() > 0) {
    serial.clear(QSerialPort::Output);
    return kSioWriteTimeout;
  }
  return len;
}

int QtSerialBackend::read(int port, char* buf, int len) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  if (len < 0 || (len > 0 && !buf)) return kSioBadParam;
  if (!l->vanished && l->serial->bytesAvailable() < len) pullReceived(*l->serial);
  if (!l->vanished) return clampToInt(std::max<qint64>(0, l->serial->read(buf, len)));

  const int n = std::min(len, clampToInt(l->leftover.size()));
  if (n == 0) return len > 0 ? kSioSystemFail : 0;
  std::memcpy(buf, l->leftover.constData(), n);
  l->leftover.remove(0, n);
  return n;
}

int QtSerialBackend::iqueue(int port) {
  Line* l = line(port);
  if (!l) return kSioBadPort;
  if (!l->vanished) pullReceived(*l->serial);
  if (!l->vanished) return clampToInt(l->serial->bytesAvailable());
  return l->leftover.isEmpty() ? kSioSystemFail : clampToInt(l->leftover.size());
}
