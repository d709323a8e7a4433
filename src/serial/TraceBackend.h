#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTextStream>

#include "serial/SerialLibrary.h"

// Whether a trace may be written to path without destroying anything but a trace: it is
// missing, empty, not a regular file (a terminal, a pipe), or begins as every trace does,
// with the line of a port's opening.
bool replaceableByTrace(const QString& path);

// Passes every call on to another backend and writes each byte sent and received to a
// trace file, with the milliseconds since the trace began, the port and its line settings,
// CR and LF made visible: what a technician attaches to a support request.
class TraceBackend : public SerialBackend {
 public:
  explicit TraceBackend(SerialBackend& inner) : inner_(inner) { clock_.start(); }

  // Opens (truncates) the trace file; false with a reason when it cannot be written.
  bool openFile(const QString& path, QString* error);

  int open(int port) override;
  int close(int port) override;
  int baud(int port, int speedCode) override { return inner_.baud(port, speedCode); }
  int ioctl(int port, int speedCode, int mode) override;
  int write(int port, const char* buf, int len) override;
  int read(int port, char* buf, int len) override;
  int iqueue(int port) override { return inner_.iqueue(port); }
  bool watchInput(int port, std::function<void()> onInput) override {
    return inner_.watchInput(port, std::move(onInput));
  }

 private:
  void line(int port, const QString& what);
  QString settings(int port) const;

  SerialBackend& inner_;
  QElapsedTimer clock_;
  QFile file_;
  QTextStream out_;
  QMap<int, QString> lineText_;  // the line settings each port was last set to
};
