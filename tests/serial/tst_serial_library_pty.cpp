/*
 * Runs the sio_ functions over QtSerialBackend against pseudo-terminals, so that bytes, line
 * settings and hang-ups pass through the kernel. A test opens the slave path as a COM port and
 * plays the modem on the master side through Pty. The sio_ functions share one installed backend:
 * a test puts its own in place with sio_set_backend before the first call and restores the former
 * one at the end. Bytes may take a moment to cross, so arrivals are awaited against deadlines. The
 * last two tests add SerialPorts and the port diagnosis, which settle or explain what device a COM
 * number reaches.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#include "serial/QtSerialBackend.h"
#include "serial/SerialLibrary.h"
#include "serial/SerialPorts.h"
#include "support/FakeSerialDevices.h"

namespace {

// The far side of a pseudo-terminal, standing where the modem would be. Its settings are
// only read: setting them on the master would change the slave under test.
class Pty {
 public:
  // The path is filled in after the master was opened, granted and unlocked, in that order,
  // because a slave cannot be opened before unlockpt. If a step fails the path stays empty, which
  // is what ok() tests. O_NOCTTY keeps the terminal from becoming the controlling one of the test
  // process.
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
      path_ = QString::fromLocal8Bit(ptsname(master_));
  }
  ~Pty() { hangUp(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return !path_.isEmpty(); }
  const QString& path() const { return path_; }

  // Closing the master is what the slave sees as a vanished device. Setting master_ to -1 makes a
  // second call harmless, which matters because the destructor calls this again after a test has
  // hung up.
  void hangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // A partial write counts as failure: the master does not block, so a full terminal takes fewer
  // bytes than asked or none. Tests send a few bytes at a time and assert the result.
  bool send(const QByteArray& bytes) {
    return ::write(master_, bytes.constData(), bytes.size()) == bytes.size();
  }

  // Reads until count bytes came or nothing more came for timeoutMs.
  QByteArray receive(int count, int timeoutMs = 1000) {
    QByteArray got;
    // The deadline is set once and covers the whole call; arriving bytes do not extend it. After
    // it has passed, poll gets 0 and still picks up bytes that are already there.
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < count) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
      char buf[4096];
      // One read takes up to 4096 bytes whatever count says, so the result can be longer than
      // count. Comparing it with the exact expected bytes therefore also catches surplus output.
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<int>(n));
    }
    return got;
  }

  // Everything the slave has written so far: reads until the line is quiet for 50 ms.
  QByteArray drain() {
    QByteArray all;
    for (;;) {
      // The count of 1 MiB is set high so that a round normally ends by its 50 ms deadline. A
      // round that brought something is followed by another; an empty one ends the loop.
      const QByteArray more = receive(1 << 20, 50);
      if (more.isEmpty()) return all;
      all += more;
    }
  }

  // On Linux, tcgetattr on the master reports the settings of the slave, so this shows what the
  // library applied to its port. If the call fails, the zeroed structure is returned.
  termios settings() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

 private:
  int master_ = -1;
  QString path_;
};

// Asks sio_iqueue until at least count bytes wait or a second has passed.
int waitForQueue(int port, int count) {
  QDeadlineTimer deadline(1000);
  int n = sio_iqueue(port);
  // A negative code ends the wait at once and is returned, so a failed port does not cost the full
  // second. On a timeout the last count comes back, and the caller's comparison shows how many
  // bytes were there.
  while (n >= 0 && n < count && !deadline.hasExpired()) {
    QThread::msleep(2);
    n = sio_iqueue(port);
  }
  return n;
}

// Reads until the library answers 0 or an error. The code itself is dropped, so a test that cares
// about the failure has to call sio_read again.
QByteArray readAll(int port) {
  char buf[1025];
  QByteArray got;
  int n;
  while ((n = sio_read(port, buf, sizeof buf)) > 0) got.append(buf, n);
  return got;
}

// Maps COM1 to a fresh pseudo-terminal for each test, without opening it. Since pty is declared
// before backend, it is destroyed after it: a port that a test left open goes away while its far
// side still exists.
class PtySerial : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    backend.setDevice(1, pty.path());
    previous = sio_set_backend(&backend);
  }
  void TearDown() override { sio_set_backend(previous); }

  // Returns the first nonzero code of the two calls, so 0 means that the port is open and also set
  // to 9600 baud, 8 data bits, 1 stop bit and no parity.
  int openConfigured() {
    const int r = sio_open(1);
    return r != 0 ? r : sio_ioctl(1, kB9600, kBits8 | kStop1 | kParityNone);
  }

  Pty pty;
  QtSerialBackend backend{{}};
  SerialBackend* previous = nullptr;
};

TEST_F(PtySerial, WritesAndReadsBytesInOrder) {
  ASSERT_EQ(openConfigured(), 0);

  const QByteArray command("%^CTS\r\n");
  EXPECT_EQ(sio_write(1, command.constData(), command.size()), command.size());
  EXPECT_EQ(pty.receive(command.size()), command);

  const QByteArray reply("COMISOK\r\n");
  ASSERT_TRUE(pty.send(reply));
  EXPECT_EQ(waitForQueue(1, reply.size()), reply.size());
  // The buffer is smaller than the 9 byte reply, so the read is split: "COMI" comes first and
  // "SOK\r\n" has to stay queued for readAll. Afterwards an empty queue reads as 0, not as an
  // error.
  char buf[4];
  ASSERT_EQ(sio_read(1, buf, sizeof buf), 4);
  EXPECT_EQ(QByteArray(buf, 4), reply.left(4));
  EXPECT_EQ(readAll(1), reply.mid(4));
  EXPECT_EQ(sio_iqueue(1), 0);
  EXPECT_EQ(sio_read(1, buf, sizeof buf), 0);

  // A new pseudo-terminal echoes its input by default. Had opening the port left that on, the
  // reply sent above would come back to the master here.
  EXPECT_EQ(pty.receive(1, 50), QByteArray()) << "the port echoed received bytes";
  EXPECT_EQ(sio_write(1, buf, 0), 0);
  EXPECT_EQ(sio_write(1, buf, -1), kSioBadParam);
  EXPECT_EQ(sio_read(1, buf, -1), kSioBadParam);
}

TEST_F(PtySerial, FlowControlBytesPassBothWays) {
  // The bytes 0x11 and 0x13 are XON and XOFF, which a line with software flow control would
  // swallow or obey. The literal is split before "a" because that letter is a hex digit and would
  // be read as part of the \x13 escape. The length 5 counts 11 13 61 13 11.
  const QByteArray bytes(
      "\x11\x13"
      "a\x13\x11",
      5);
  ASSERT_EQ(sio_open(1), 0);
  // Both states are tried because sio_ioctl writes the line settings anew and could bring flow
  // control back after a correct open.
  for (const bool configured : {false, true}) {
    SCOPED_TRACE(configured ? "after ioctl" : "right after open");
    if (configured) {
      ASSERT_EQ(sio_ioctl(1, kB19200, kBits8 | kParityOdd), 0);
    }
    EXPECT_EQ(sio_write(1, bytes.constData(), bytes.size()), bytes.size());
    EXPECT_EQ(pty.receive(bytes.size()), bytes);
    ASSERT_TRUE(pty.send(bytes));
    EXPECT_EQ(waitForQueue(1, bytes.size()), bytes.size());
    EXPECT_EQ(readAll(1), bytes);
  }
}

TEST_F(PtySerial, AWatchedPortReportsArrivalsAndHangUpFromTheEventLoopOnly) {
  EXPECT_FALSE(sio_watch_input(1, [] {})) << "a port not open cannot be watched";
  ASSERT_EQ(openConfigured(), 0);
  int calls = 0;
  int insideSerialCall = 0;
  bool inCall = false;
  QByteArray seen;
  QEventLoop loop;
  ASSERT_TRUE(sio_watch_input(1, [&] {
    ++calls;
    // The callback reads the port itself. If that read raised a notification directly, the
    // callback would be entered again while inCall is still true, and the counter would show it.
    if (inCall) ++insideSerialCall;
    inCall = true;
    seen += readAll(1);
    inCall = false;
    loop.quit();
  }));
  const auto waitForCall = [&] {
    // The callback normally ends the loop. The 2 second timer ends it when no notification comes,
    // so that the test fails on its expectations instead of hanging.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
  };

  ASSERT_TRUE(pty.send("OK\r\n"));
  waitForCall();
  EXPECT_EQ(seen, "OK\r\n");
  // The number of calls is left open, since the terminal may deliver the four bytes in more than
  // one piece.
  EXPECT_GE(calls, 1);

  // Nothing arrives: no call, however long the loop runs.
  const int before = calls;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(calls, before);

  // Bytes pulled by a serial call raise their notification afterwards, not inside it.
  ASSERT_TRUE(pty.send("GL:8\r\n"));
  EXPECT_EQ(waitForQueue(1, 6), 6);
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(seen, "OK\r\nGL:8\r\n");
  EXPECT_EQ(insideSerialCall, 0);

  // After the hang-up the callback's readAll gets nothing, so the report shows in the call count
  // and not in seen. The error code is then fetched by a direct sio_read.
  pty.hangUp();
  const int beforeHangUp = calls;
  waitForCall();
  EXPECT_GT(calls, beforeHangUp) << "a vanished device is reported too";
  char buf[8];
  EXPECT_EQ(sio_read(1, buf, sizeof buf), kSioSystemFail);

  ASSERT_EQ(sio_close(1), 0);
  EXPECT_FALSE(sio_watch_input(1, [] {}));
}

TEST_F(PtySerial, IoctlSetsSpeedStopBitsAndOddParity) {
  // A pty shows speed, PARODD and CSTOPB to the master; data bits and PARENB it hides.
  struct Case {
    int speedCode;
    int mode;
    speed_t speed;
    bool odd;
    bool twoStops;
  };
  // The rows run on one open port, so each starts from the settings of the row before. That is why
  // the odd 4800 row is followed by one with the same speed and no parity: it fails if the flag is
  // merely set and not cleared. Mark parity shows as PARODD set, space parity as PARODD clear.
  const Case cases[] = {
      {kB9600, kBits8 | kStop1 | kParityNone, B9600, false, false},
      {kB1200, kBits8 | kStop1 | kParityOdd, B1200, true, false},
      {kB2400, kBits7 | kStop2 | kParityEven, B2400, false, true},
      {kB4800, kBits8 | kStop2 | kParityOdd, B4800, true, true},
      {kB4800, kBits8 | kStop1 | kParityNone, B4800, false, false},  // odd flag cleared
      {kB19200, kBits8 | kStop1 | kParityEven, B19200, false, false},
      {kB38400, kBits5 | kStop1 | kParityMark, B38400, true, false},
      {kB9600, kBits6 | kStop1 | kParitySpace, B9600, false, false},
  };
  ASSERT_EQ(sio_open(1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed code " << c.speedCode << ", mode " << c.mode);
    ASSERT_EQ(sio_ioctl(1, c.speedCode, c.mode), 0);
    const termios t = pty.settings();
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
  }
  // The last row left the line at 9600, so reading 4800 afterwards proves that sio_baud changes
  // the speed without an ioctl.
  ASSERT_EQ(sio_baud(1, kB4800), 0);
  const termios t = pty.settings();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
}

TEST_F(PtySerial, InvalidCodesAreRefusedAndLeaveTheLine) {
  ASSERT_EQ(openConfigured(), 0);
  // Speeds are passed as codes, not as rates, so the plain number 9600 is refused like any other
  // unknown code.
  for (const int code : {0, 8, 11, 15, 9600, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(sio_baud(1, code), kSioBadParam);
    EXPECT_EQ(sio_ioctl(1, code, kBits8), kSioBadParam);
  }
  for (const int mode : {0x10, 0x30, 0x40, -1}) {
    SCOPED_TRACE(mode);
    // The speed code is valid here and only the mode is bad. An ioctl that applied the speed
    // before checking the mode would leave 38400 on the line, which the 9600 check at the end
    // would reveal.
    EXPECT_EQ(sio_ioctl(1, kB38400, mode), kSioBadParam);
  }
  const termios t = pty.settings();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
}

TEST_F(PtySerial, CallsOnAPortNotOpenAnswerBadPort) {
  char buf[8] = {};
  // COM1 has a device mapped and the others have none, yet the answer is the same: these calls
  // depend on whether the port is open, not on whether it could be opened.
  for (const int port : {1, 2, 0, 13}) {
    SCOPED_TRACE(port);
    EXPECT_EQ(sio_close(port), kSioBadPort);
    EXPECT_EQ(sio_baud(port, kB9600), kSioBadPort);
    EXPECT_EQ(sio_ioctl(port, kB9600, kBits8), kSioBadPort);
    EXPECT_EQ(sio_write(port, "x", 1), kSioBadPort);
    EXPECT_EQ(sio_read(port, buf, sizeof buf), kSioBadPort);
    EXPECT_EQ(sio_iqueue(port), kSioBadPort);
  }
  ASSERT_EQ(sio_open(1), 0);
  EXPECT_EQ(sio_close(1), 0);
  EXPECT_EQ(sio_close(1), kSioBadPort);
  EXPECT_EQ(sio_write(1, "x", 1), kSioBadPort);
  EXPECT_EQ(sio_iqueue(1), kSioBadPort);
}

TEST_F(PtySerial, OpenFailuresTellMissingOrBusyFromBroken) {
  struct Case {
    int port;
    const char* device;  // nullptr: nothing mapped
    int expected;
  };
  // No mapping and a missing path give kSioOpenFail. A path that exists but is no serial line,
  // such as /dev/null or a directory, gives kSioBadPort.
  const Case cases[] = {
      {5, nullptr, kSioOpenFail},    {0, nullptr, kSioOpenFail},
      {13, nullptr, kSioOpenFail},   {3, "/dev/dravlin-no-such-device", kSioOpenFail},
      {4, "/dev/null", kSioBadPort}, {6, "/tmp", kSioBadPort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "COM" << c.port << " " << (c.device ? c.device : "-"));
    if (c.device) backend.setDevice(c.port, QString::fromLatin1(c.device));
    EXPECT_EQ(sio_open(c.port), c.expected);
    EXPECT_EQ(sio_write(c.port, "x", 1), kSioBadPort) << "a failed open left the port open";
  }

  // Two COM numbers now lead to one device. COM2 is refused while COM1 holds it and succeeds once
  // COM1 is closed, with no new mapping in between.
  backend.setDevice(2, pty.path());
  ASSERT_EQ(sio_open(1), 0);
  EXPECT_EQ(sio_open(2), kSioOpenFail) << "the device is busy on COM1";
  EXPECT_EQ(sio_close(1), 0);
  EXPECT_EQ(sio_open(2), 0);
}

TEST_F(PtySerial, OpeningAnOpenPortReopensIt) {
  ASSERT_EQ(openConfigured(), 0);
  // The first opening has to be released before the device is opened again, or the port would find
  // its own device busy, as COM2 does in the test above.
  ASSERT_EQ(sio_open(1), 0);
  EXPECT_EQ(sio_write(1, "ok", 2), 2);
  EXPECT_EQ(pty.receive(2), QByteArray("ok"));
}

// How often this thread has gone to sleep waiting for something (not counting preemption).
long voluntaryWaits() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

// CPU time this thread spent while the event loop ran for ms milliseconds.
qint64 cpuMsDuringEventLoop(int ms) {
  const auto cpuMs = [] {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    // The microseconds of user and system time are added before the division, so 900000 and 200000
    // give 1100 ms. A loop that sleeps adds almost nothing here, while a spinning one adds close
    // to ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
  };
  const qint64 before = cpuMs();
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return cpuMs() - before;
}

TEST_F(PtySerial, HangUpKeepsWhatCameAndThenFailsWithoutBlocking) {
  for (const bool eventLoopRuns : {false, true}) {
    SCOPED_TRACE(eventLoopRuns ? "the event loop notices" : "a call notices");
    // Each pass needs its own terminal, because a master that was hung up cannot be used again.
    // COM1 is mapped to it in place of the fixture's pty.
    Pty far;
    ASSERT_TRUE(far.ok());
    backend.setDevice(1, far.path());
    ASSERT_EQ(openConfigured(), 0);
    ASSERT_TRUE(far.send("ab"));
    // Waiting here makes sure the library has seen both bytes before the far side goes; otherwise
    // the test would depend on what the kernel keeps after a hang-up.
    ASSERT_EQ(waitForQueue(1, 2), 2);
    far.hangUp();
    if (eventLoopRuns) {
      EXPECT_LT(cpuMsDuringEventLoop(300), 150) << "the event loop spins on the dead device";
    }

    // Sampled after the event loop has run, since the sleeps of the loop would count as voluntary
    // waits too.
    const long waitsBefore = voluntaryWaits();
    EXPECT_EQ(sio_iqueue(1), 2) << "bytes received before the hang-up are kept";
    EXPECT_EQ(readAll(1), QByteArray("ab"));
    EXPECT_LT(sio_iqueue(1), 0);
    char buf[8];
    EXPECT_LT(sio_read(1, buf, sizeof buf), 0);
    EXPECT_LT(sio_write(1, "%^CTS\r\n", 7), 0);
    EXPECT_LT(sio_write(1, "%^CTS\r\n", 7), 0);
    EXPECT_LT(sio_ioctl(1, kB9600, kBits8), 0);
    EXPECT_LT(sio_baud(1, kB9600), 0);
    // Closing the vanished device, in whichever call notices it, may sleep once. A call that
    // waited for the dead device would add a sleep per write, so two at least. Being
    // descheduled by a busy machine does not count as a voluntary wait.
    EXPECT_LE(voluntaryWaits() - waitsBefore, 1) << "a call waited on the vanished device";
    // The pty's number may already serve another test, so its path is not probed again.
    EXPECT_EQ(sio_close(1), kSioOk) << "a vanished port stays open until closed";
  }
}

TEST_F(PtySerial, AVanishedPortIsStillOpenUntilClosedAndANewDeviceRecovers) {
  ASSERT_EQ(openConfigured(), 0);
  pty.hangUp();
  // No event loop runs between the hang-up and this write, so the write itself has to discover
  // that the device is gone.
  EXPECT_LT(sio_write(1, "x", 1), 0);
  EXPECT_EQ(sio_close(1), 0);

  Pty fresh;
  ASSERT_TRUE(fresh.ok());
  backend.setDevice(1, fresh.path());
  ASSERT_EQ(openConfigured(), 0);
  ASSERT_EQ(sio_open(1), 0) << "opening the open port again";
  EXPECT_EQ(sio_write(1, "XD\r\n", 4), 4);
  EXPECT_EQ(fresh.receive(4), QByteArray("XD\r\n"));
  ASSERT_TRUE(fresh.send("OK"));
  EXPECT_EQ(waitForQueue(1, 2), 2);
  EXPECT_EQ(readAll(1), QByteArray("OK"));
}

TEST_F(PtySerial, WriteToADeviceThatTakesNothingMoreTimesOut) {
  ASSERT_EQ(openConfigured(), 0);
  const QByteArray flood(1 << 20, 'x');
  QElapsedTimer elapsed;
  elapsed.start();
  // Nobody reads the master, so the terminal's buffer fills long before the 1 MiB is through and
  // the write has to give up.
  EXPECT_EQ(sio_write(1, flood.constData(), flood.size()), kSioWriteTimeout);
  // The bound is 200 ms; without it Qt would wait 30 s. A loaded machine only adds its delay
  // in waking the thread, far less than the difference.
  EXPECT_LT(elapsed.elapsed(), 5000);

  // Draining comes first because the bytes already taken would otherwise stand before the next
  // command. If the library still held the rest of the flood, receive would return "x" bytes
  // instead of "OK\r\n".
  const QByteArray taken = pty.drain();
  EXPECT_LT(taken.size(), flood.size()) << "the rest was discarded";
  EXPECT_EQ(sio_write(1, "OK\r\n", 4), 4);
  EXPECT_EQ(pty.receive(4), QByteArray("OK\r\n"));
}

// An adapter identified by its by-id link, standing on a pseudo-terminal.
SerialDevice adapterOn(const Pty& pty) {
  return {pty.path(), "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0", "FT232R USB UART",
          0x0403, 0x6001};
}

TEST(PtyComAssignment, AReplugUnderANewNameKeepsTheComAndItsNextOpenReachesTheNewName) {
  Pty first;
  Pty second;
  ASSERT_TRUE(first.ok() && second.ok());
  FakeSerialDevices devices;
  devices.plug(adapterOn(first));
  SerialPorts ports(devices, {});
  QtSerialBackend backend({});
  backend.resolveThrough(ports);
  SerialBackend* previous = sio_set_backend(&backend);

  ASSERT_EQ(sio_open(1), 0);
  EXPECT_EQ(sio_write(1, "a", 1), 1);
  EXPECT_EQ(first.receive(1), QByteArray("a"));

  first.hangUp();
  devices.unplug(first.path());
  // The foreign port is plugged in before the adapter returns and while COM1 has no device.
  // Handing out the lowest number without a device would give it COM1; it must get COM2 instead.
  devices.plug(SerialDevice::atPath("/dev/ttyS0"));
  devices.plug(adapterOn(second));
  ports.refresh();
  EXPECT_EQ(ports.pathFor(1), second.path());
  EXPECT_EQ(ports.pathFor(2), "/dev/ttyS0");
  EXPECT_LT(sio_write(1, "b", 1), 0) << "the open port still stands for the gone device";

  // Opening without closing first is enough: the path is looked up again at this open, so COM1 now
  // reaches the second terminal.
  ASSERT_EQ(sio_open(1), 0);
  EXPECT_EQ(sio_write(1, "c", 1), 1);
  EXPECT_EQ(second.receive(1), QByteArray("c"));
  EXPECT_EQ(sio_close(1), 0);
  sio_set_backend(previous);
}

// Qt Serial Port leaves a lock file while it holds a device, so a second open is told
// apart from a refused permission.
TEST(PtyComAssignment, ADeviceThisProcessHoldsIsDiagnosedAsInUseHere) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  QtSerialBackend backend({{1, pty.path()}, {2, pty.path()}});
  SerialBackend* previous = sio_set_backend(&backend);
  ASSERT_EQ(sio_open(1), 0);
  EXPECT_EQ(sio_open(2), kSioOpenFail);
  const PortFacts facts = inspectPort(pty.path());
  EXPECT_EQ(diagnosePort(pty.path(), facts).problem, PortProblem::InUseHere)
      << facts.lockFile.toStdString();
  EXPECT_EQ(sio_close(1), 0);
  // The port is inspected anew because facts was taken while the device was held. With the lock
  // file gone, the same path is no longer diagnosed as in use here.
  EXPECT_EQ(diagnosePort(pty.path(), inspectPort(pty.path())).problem, PortProblem::Refused)
      << "the lock went with the port";
  sio_set_backend(previous);
}

}  // namespace
