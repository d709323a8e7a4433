#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include "station/QtStationServices.h"
#include "support/FakeSerialDevices.h"

namespace {

// A device source whose listing takes as long as the test says, as Windows' can.
class SlowDevices : public FakeSerialDevices {
 public:
  QList<SerialDevice> devices() override {
    listedOn = QThread::currentThread();
    // A listing on the event loop's thread would block the test; it gives up after a while.
    release.tryAcquire(1, 5000);
    return FakeSerialDevices::devices();
  }
  QSemaphore release;
  QThread* listedOn = nullptr;
};

bool processEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

}  // namespace

TEST(BackgroundPortLister, ListsOnAThreadOfItsOwnAndAnswersOnTheEventLoop) {
  SlowDevices devices;
  devices.plug(SerialDevice{"/dev/ttyUSB0", "usb-a", "FT232R USB UART", 0x0403, 0x6001});
  station::BackgroundPortLister lister(devices);
  int answers = 0;
  QList<SerialDevice> listed;
  QThread* answeredOn = nullptr;
  const auto done = [&](const QList<SerialDevice>& found) {
    ++answers;
    listed = found;
    answeredOn = QThread::currentThread();
  };
  lister.list(done);
  // A second ask while the first listing runs is answered by it, without a listing of its own.
  lister.list(done);
  // The event loop keeps running while the system takes its time.
  bool ticked = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&ticked] { ticked = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(processEventsUntil([&] { return ticked; }));
  EXPECT_EQ(answers, 0);
  devices.release.release();
  ASSERT_TRUE(processEventsUntil([&] { return answers == 2; }));
  EXPECT_NE(devices.listedOn, QThread::currentThread()) << "listed on the event loop's thread";
  EXPECT_EQ(answeredOn, QThread::currentThread());
  EXPECT_EQ(devices.listings, 1);
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed.front().description, "FT232R USB UART");
}
