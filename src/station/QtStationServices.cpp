/*
 * Lists serial devices off the event loop and ties serial access, bell and questions to the system
 * and Qt. A listing runs on one thread at a time; its result comes back as a queued call on the
 * lister's own thread, which answers all the waiting callbacks. serve() replaces the backend that
 * the sio calls go through.
 */
#include "station/QtStationServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "cli/PortProblemText.h"
#include "serial/PortDiagnosis.h"
#include "serial/SystemSerialBackend.h"

namespace station {

BackgroundPortLister::~BackgroundPortLister() {
  if (thread_) {
    // The thread uses source_ through this object, so it must end first. A result still queued is
    // then dropped with the object, and its callbacks are not called.
    thread_->wait();
    delete thread_;
  }
}

void BackgroundPortLister::list(std::function<void(const QList<SerialDevice>&)> done) {
  waiting_.push_back(std::move(done));
  if (thread_) return;
  thread_ = QThread::create([this] {
    QList<SerialDevice> devices = source_.devices();
    QMetaObject::invokeMethod(
        this,
        [this, devices] {
          thread_->wait();
          delete thread_;
          thread_ = nullptr;
          // Taken out only after thread_ is null, so a callback that calls list() again starts a
          // new listing instead of joining this finished one.
          const auto waiting = std::move(waiting_);
          waiting_.clear();
          for (const auto& done : waiting) done(devices);
        },
        Qt::QueuedConnection);
  });
  thread_->start();
}

SystemStationSerial::SystemStationSerial() : backend_(makeSystemSerialBackend({})) {}

SystemStationSerial::~SystemStationSerial() = default;

void SystemStationSerial::serve(const QMap<int, QString>& devices) {
  backend_ = makeSystemSerialBackend(devices);
}

std::string SystemStationSerial::openFailureReason(const QString& path) {
  return cli::portProblemText(diagnosePort(path, inspectPort(path)));
}

std::string SystemStationSerial::adapterSerial(const QString& path) {
  SystemSerialDevices devices;
  return adapterSerialAt(devices, path).toStdString();
}

void QtBell::ring() {
  QApplication::beep();
}

bool QtQuestions::confirm(const QString& text) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  // Enter or Escape leaves the answer at No.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace station
