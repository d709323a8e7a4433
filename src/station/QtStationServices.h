#pragma once

// The station's services on this machine: the listing on a thread of its own, the system's
// serial backend, the desktop's bell and Qt's question box.

#include <QObject>
#include <memory>
#include <vector>

#include "serial/SerialLibrary.h"
#include "station/StationServices.h"

namespace station {

class BackgroundPortLister : public QObject, public PortLister {
 public:
  explicit BackgroundPortLister(SerialDeviceSource& source) : source_(source) {}
  ~BackgroundPortLister() override;
  void list(std::function<void(const QList<SerialDevice>&)> done) override;
  bool exists(const QString& path) override { return source_.exists(path); }

 private:
  SerialDeviceSource& source_;
  std::vector<std::function<void(const QList<SerialDevice>&)>> waiting_;
  class QThread* thread_ = nullptr;
};

// The sio_* backend of the station: each run's devices through a system backend of their
// own, made at serve(); install it (or a trace over it) with sio_set_backend.
class SystemStationSerial : public StationSerial, public SerialBackend {
 public:
  SystemStationSerial();
  ~SystemStationSerial() override;
  void serve(const QMap<int, QString>& devices) override;
  std::string openFailureReason(const QString& path) override;
  std::string adapterSerial(const QString& path) override;

  int open(int port) override { return backend_->open(port); }
  int close(int port) override { return backend_->close(port); }
  int baud(int port, int speedCode) override { return backend_->baud(port, speedCode); }
  int ioctl(int port, int speedCode, int mode) override {
    return backend_->ioctl(port, speedCode, mode);
  }
  int write(int port, const char* buf, int len) override { return backend_->write(port, buf, len); }
  int read(int port, char* buf, int len) override { return backend_->read(port, buf, len); }
  int iqueue(int port) override { return backend_->iqueue(port); }
  bool watchInput(int port, std::function<void()> onInput) override {
    return backend_->watchInput(port, std::move(onInput));
  }

 private:
  std::unique_ptr<SerialBackend> backend_;
};

class QtBell : public Bell {
 public:
  void ring() override;
};

class QtQuestions : public Questions {
 public:
  bool confirm(const QString& text) override;
};

}  // namespace station
