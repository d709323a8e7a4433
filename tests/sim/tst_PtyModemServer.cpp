#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <thread>

#include "engine/ModemEngine.h"
#include "engine/ProductionLine.h"
#include "pty/PtyModemServer.h"
#include "serial/QtSerialBackend.h"

using sim::Fault;
using sim::ModemEngine;
using sim::ModemSettings;
using sim::ObservedLine;
using sim::PtyModemServer;
using sim::PtyServerOptions;

namespace {

// The longest a wait may last. A wait that succeeds ends as soon as its condition holds, so a
// generous bound costs nothing in a passing run.
constexpr int kBoundMs = 3000;

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

termios rawTermios(speed_t speed, tcflag_t extraFlags = 0) {
  termios tio{};
  cfmakeraw(&tio);
  cfsetspeed(&tio, speed);
  // The flags go in after cfmakeraw, which clears the parity bit and would undo them. CLOCAL
  // ignores the modem control lines and CREAD turns the receiver on.
  tio.c_cflag |= CLOCAL | CREAD | extraFlags;
  return tio;
}

int openSlave(const std::string& path, speed_t speed, tcflag_t extraFlags = 0) {
  // O_NOCTTY keeps the slave from becoming the test's controlling terminal. O_NONBLOCK makes a
  // read return at once when there is nothing to read.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fd;
  const termios tio = rawTermios(speed, extraFlags);
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

void setLine(int fd, speed_t speed, tcflag_t extraFlags = 0) {
  const termios tio = rawTermios(speed, extraFlags);
  // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
}

void writeAll(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Reads from fd until the text read ends with `until`, or the bound has passed.
std::string readUntil(int fd, const std::string& until) {
  std::string got;
  const int64_t deadline = steadyMs() + kBoundMs;
  while (steadyMs() < deadline) {
    // Looks at the end of the text only between reads. Bytes that arrive in the same read behind
    // `until` are therefore returned too, and an exact comparison by the caller exposes them.
    if (got.size() >= until.size() &&
        got.compare(got.size() - until.size(), until.size(), until) == 0) {
      break;
    }
    pollfd pfd{fd, POLLIN, 0};
    // Waits in slices of 20 ms, so the deadline is checked even when nothing arrives.
    if (poll(&pfd, 1, 20) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

template <typename Predicate>
bool waitFor(Predicate done) {
  const int64_t deadline = steadyMs() + kBoundMs;
  while (!done()) {
    if (steadyMs() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The server's log as it is written, which a test can wait on instead of sleeping.
class WaitableLog : public std::streambuf {
 public:
  // True once the log holds text, false when the bound passes first.
  bool waitFor(const std::string& text) {
    std::unique_lock<std::mutex> lock(mutex_);
    return written_.wait_for(lock, std::chrono::milliseconds(kBoundMs),
                             [&] { return text_.find(text) != std::string::npos; });
  }
  std::string text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char byte = static_cast<char>(c);
    xsputn(&byte, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      text_.append(s, static_cast<std::size_t>(n));
    }
    written_.notify_all();
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable written_;
  std::string text_;
};

TEST(ObservedLineTest, EvenAndNoneAreOneCaseOddAndSpeedAreTold) {
  // A Linux pty drops PARENB from its slave's settings but keeps PARODD. Odd parity is therefore
  // told by PARODD alone, and even cannot be told from none, so a modem at 'E' or 'N' hears both.
  // Two stop bits or CMSPAR are never heard.
  const struct {
    speed_t speed;
    tcflag_t flags;
    int modemBaud;
    char modemParity;
    bool heard;
  } cases[] = {
      {B9600, 0, 9600, 'N', true},
      {B9600, 0, 9600, 'E', true},
      {B9600, PARENB, 9600, 'E', true},
      {B9600, 0, 9600, 'O', false},
      {B9600, PARODD, 9600, 'O', true},
      {B9600, PARENB | PARODD, 9600, 'O', true},
      {B9600, PARODD, 9600, 'N', false},
      {B9600, PARODD, 9600, 'E', false},
      {B19200, 0, 9600, 'N', false},
      {B1200, 0, 1200, 'N', true},
      {B38400, PARODD, 38400, 'O', true},
      {B9600, CSTOPB, 9600, 'N', false},
      {B9600, PARENB | CMSPAR, 9600, 'E', false},
      {B9600, PARENB | CMSPAR | PARODD, 9600, 'O', false},
  };
  for (const auto& c : cases) {
    const ObservedLine line = ObservedLine::from(rawTermios(c.speed, c.flags));
    EXPECT_EQ(line.matches(c.modemBaud, c.modemParity), c.heard)
        << line.text() << " vs " << c.modemBaud << c.modemParity;
  }
  EXPECT_EQ(ObservedLine::from(rawTermios(B9600, PARENB | PARODD)).text(), "9600,odd,8,1");
  EXPECT_EQ(ObservedLine::from(rawTermios(B4800, CSTOPB)).text(), "4800,even/none,8,2");
}

class PtyServerTest : public ::testing::Test {
 protected:
  void startServer(const ModemSettings& settings = {}, PtyServerOptions options = {}) {
    if (!modem) modem = std::make_unique<ModemEngine>(settings);
    options.log = &log;
    server = std::make_unique<PtyModemServer>(*modem, options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    thread = std::thread([this] { server->runUntil(stopFlag); });
  }
  void stopServer() {
    stopFlag = true;
    if (thread.joinable()) thread.join();
  }
  void TearDown() override {
    stopServer();
    if (slave >= 0) ::close(slave);
  }

  // The server runs on this clock from 0; it moves only when the test says.
  void useTestClock(PtyServerOptions& options) {
    options.clockMs = [this] { return clockNow.load(); };
  }
  void advanceClockTo(int64_t ms) {
    clockNow = ms;
    server->wake();
  }

  WaitableLog logBuffer;
  std::ostream log{&logBuffer};
  std::atomic<int64_t> clockNow{0};
  std::unique_ptr<ModemEngine> modem;
  std::unique_ptr<PtyModemServer> server;
  std::atomic<bool> stopFlag{false};
  std::thread thread;
  int slave = -1;
};

TEST_F(PtyServerTest, ProbeRoundTripThroughTheSlave) {
  startServer();
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "%^CTS\r\n");
  EXPECT_EQ(readUntil(slave, "COMISOK\r\n"), "COMISOK\r\n");
  writeAll(slave, "XD\r\n");
  EXPECT_EQ(readUntil(slave, "\r\n"), "XD:1[485.88MHz]\r\n");
  stopServer();
  EXPECT_NE(logBuffer.text().find("9600,even/none,8,1  heard  \"%^CTS\\r\\n\""), std::string::npos)
      << logBuffer.text();
  EXPECT_NE(logBuffer.text().find("sent \"COMISOK\\r\\n\""), std::string::npos) << logBuffer.text();
}

TEST_F(PtyServerTest, LinesAtOtherSettingsOrWhileEchoingAreNotHeard) {
  ModemSettings settings;
  settings.parity = 'O';
  PtyServerOptions options;
  options.answerDelayMs = 0;
  startServer(settings, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "XD\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 1; }));
  setLine(slave, B19200, PARODD);
  writeAll(slave, "GL\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 2; }));
  termios echoing = rawTermios(B9600, PARODD);
  echoing.c_lflag |= ECHO;
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &echoing), 0);
  writeAll(slave, "KZ\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 3; }));
  setLine(slave, B9600, PARODD);
  // Replies are written in order, so an answer to an earlier line would come first.
  writeAll(slave, "%^CTS\r\n");
  EXPECT_EQ(readUntil(slave, "COMISOK\r\n"), "COMISOK\r\n");
  stopServer();
  const std::string text = logBuffer.text();
  EXPECT_NE(text.find("9600,even/none,8,1  ignored (speed or parity differ)  \"XD\\r\\n\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("19200,odd,8,1  ignored (speed or parity differ)  \"GL\\r\\n\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ignored (the slave still echoes: not raw)  \"KZ\\r\\n\""), std::string::npos)
      << text;
}

TEST_F(PtyServerTest, SerialSwitchAppliesAfterTheAcknowledgement) {
  PtyServerOptions options;
  options.answerDelayMs = 0;
  startServer({}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "CKSULV:38400O\r\n");
  EXPECT_EQ(readUntil(slave, "OK\r\n"), "OK\r\n");
  // Still sent at the old 9600 without parity, so the modem, now at 38400 odd, must not hear it. A
  // reply to it would appear in the read below.
  writeAll(slave, "CK\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 2; }));
  setLine(slave, B38400, PARODD);
  writeAll(slave, "CK\r\n");
  EXPECT_EQ(readUntil(slave, "\r\n"), "CK:38400O\r\n");
}

TEST_F(PtyServerTest, SlaveClosedAndReopenedIsServedAgain) {
  PtyServerOptions options;
  // Leaves time to close the slave between the receipt of the line and its reply.
  options.answerDelayMs = 100;
  startServer({}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "%^CTS\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 1; }));
  ::close(slave);
  // The reply that is due with no slave open is dropped, not kept for the next program that opens
  // it.
  ASSERT_TRUE(waitFor([&] { return server->repliesDropped() == 1; }));
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "GL\r\n");
  EXPECT_EQ(readUntil(slave, "GL:8\r\n"), "GL:8\r\n");
}

TEST_F(PtyServerTest, SymlinkPointsToTheSlaveAndIsRemovedOnStop) {
  // The process number keeps test runs at the same time from using one another's link.
  const std::string link = ::testing::TempDir() + "dravlin-sim-link-" + std::to_string(getpid());
  ::unlink(link.c_str());
  PtyServerOptions options;
  options.linkPath = link;
  startServer({}, options);
  char target[256] = {};
  // readlink adds no terminating zero, so the buffer starts zeroed and its last byte is held back.
  ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(server->slavePath(), target);
  slave = openSlave(link, B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "%^CTS\r\n");
  EXPECT_EQ(readUntil(slave, "COMISOK\r\n"), "COMISOK\r\n");
  stopServer();
  server.reset();
  struct stat st;
  // lstat looks at the link itself; stat would also fail on a link that was left behind but points
  // nowhere.
  EXPECT_NE(lstat(link.c_str(), &st), 0);

  // A path that is not a symlink is never replaced.
  FILE* f = std::fopen(link.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ModemEngine other;
  PtyModemServer refused(other, options);
  std::string error;
  // With an ordinary file at the link path, the start must fail and the error must name the path.
  EXPECT_FALSE(refused.start(&error));
  EXPECT_NE(error.find(link), std::string::npos);
  ::unlink(link.c_str());
}

TEST_F(PtyServerTest, UnplugEndsServingAndHangsUpTheSlave) {
  PtyServerOptions options;
  options.unplugAfterMs = 150;
  startServer({}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  ASSERT_TRUE(waitFor([&] { return server->unplugged(); }));
  thread.join();
  pollfd pfd{slave, POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, kBoundMs), 1);
  EXPECT_TRUE(pfd.revents & POLLHUP);
  EXPECT_NE(logBuffer.text().find("device unplugged"), std::string::npos);
}

TEST_F(PtyServerTest, RoundTripThroughTheQtSerialBackend) {
  ModemSettings settings;
  settings.serialBaud = 19200;
  settings.parity = 'O';
  startServer(settings);
  // Maps port number 1 to the slave path; the calls below use that number.
  QtSerialBackend backend({{1, QString::fromStdString(server->slavePath())}});
  ASSERT_EQ(backend.open(1), kSioOk);
  ASSERT_EQ(backend.baud(1, kB19200), kSioOk);
  // The backend has to be set to the modem's 19200 odd, or the server would ignore the command.
  ASSERT_EQ(backend.ioctl(1, kB19200, kBits8 | kStop1 | kParityOdd), kSioOk);
  ASSERT_EQ(backend.write(1, "CK\r\n", 4), 4);
  std::string got;
  const int64_t deadline = steadyMs() + kBoundMs;
  // The full reply "CK:19200O\r\n" is 11 bytes long and may arrive in pieces.
  while (got.size() < 11 && steadyMs() < deadline) {
    char buf[64];
    if (backend.iqueue(1) > 0) {
      const int n = backend.read(1, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, "CK:19200O\r\n");
  EXPECT_EQ(backend.close(1), kSioOk);
}

// A long idle wait must not delay the end: wake() makes the server see the flag at once.
TEST_F(PtyServerTest, WakeEndsALongIdleWaitAtOnce) {
  PtyServerOptions options;
  options.idleWaitMs = 60000;
  startServer({}, options);
  // With the slave held and its reply written, the server has nothing due: it is past its
  // look at the flag and bound for the idle wait, which only wake() can cut short.
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "%^CTS\r\n");
  ASSERT_EQ(readUntil(slave, "COMISOK\r\n"), "COMISOK\r\n");
  const auto before = std::chrono::steady_clock::now();
  // The flag is set before the wake. The other way round, the server could wake, find the flag
  // still clear and go back to its long wait.
  stopFlag = true;
  server->wake();
  thread.join();
  const auto waited = std::chrono::steady_clock::now() - before;
  // Without the wake the idle wait would run its full minute; load delays a wake far less.
  EXPECT_LT(waited, std::chrono::seconds(30));
}

// Units in turn: answered while present, silent while the line is empty, and each
// departure logged with the settings the unit leaves with.
TEST_F(PtyServerTest, ProductionLineUnitsComeAndGoWithTheirSettingsLogged) {
  modem = std::make_unique<ModemEngine>();
  ModemSettings first, second;
  first.channel = 4;
  second.channel = 9;
  sim::ProductionLine line(*modem, {first, second}, 400, 300);
  PtyServerOptions options;
  options.productionLine = &line;
  useTestClock(options);
  startServer({}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "XD:12\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 1; }));
  advanceClockTo(20);
  EXPECT_EQ(readUntil(slave, "OK\r\n"), "OK\r\n");

  advanceClockTo(450);
  ASSERT_TRUE(logBuffer.waitFor("unit 1 leaves")) << logBuffer.text();
  writeAll(slave, "XD\r\n");  // between the units: nobody answers
  ASSERT_TRUE(logBuffer.waitFor("ignored (no unit on the line)  \"XD\\r\\n\"")) << logBuffer.text();

  advanceClockTo(700);
  ASSERT_TRUE(logBuffer.waitFor("unit 2 arrives")) << logBuffer.text();
  writeAll(slave, "XD\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 3; }));
  advanceClockTo(720);
  // Replies are written in order, so an answer to the line between the units would come first.
  EXPECT_EQ(readUntil(slave, "\r\n"), "XD:9[490.07MHz]\r\n");
  stopServer();
  const std::string text = logBuffer.text();
  EXPECT_NE(text.find("unit 1 arrives {\"channel\": 4,"), std::string::npos) << text;
  EXPECT_NE(text.find("unit 1 leaves {\"channel\": 12,"), std::string::npos) << text;
  EXPECT_NE(text.find("unit 2 arrives {\"channel\": 9,"), std::string::npos) << text;
}

// An adapter's line noise does not wait for a unit: the burst comes on an empty line too.
TEST_F(PtyServerTest, BurstComesWhileNoUnitIsOnTheLine) {
  modem = std::make_unique<ModemEngine>();
  modem->burstPeriodMs = 500;
  modem->setFault(Fault::UnsolicitedBurst, true);
  sim::ProductionLine line(*modem, {ModemSettings{}}, 100, 1000);
  PtyServerOptions options;
  options.productionLine = &line;
  useTestClock(options);
  startServer({}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  advanceClockTo(200);
  ASSERT_TRUE(logBuffer.waitFor("unit 1 leaves")) << logBuffer.text();
  advanceClockTo(600);  // the unit left at 100 ms; the next arrives at 1100 ms
  EXPECT_EQ(readUntil(slave, modem->burst), modem->burst);
}

// The deafness starts when the new settings apply and ends after its time, at those settings.
TEST_F(PtyServerTest, DeafAfterSerialSwitchIgnoresLinesUntilThePauseIsOver) {
  modem = std::make_unique<ModemEngine>();
  modem->deafAfterSwitchMs = 300;
  modem->setFault(Fault::DeafAfterSerialSwitch, true);
  PtyServerOptions options;
  useTestClock(options);
  startServer({}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "CKSULV:19200O\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 1; }));
  advanceClockTo(20);
  EXPECT_EQ(readUntil(slave, "OK\r\n"), "OK\r\n");
  ASSERT_TRUE(logBuffer.waitFor("serial settings now 19200O, deaf for 300 ms")) << logBuffer.text();
  setLine(slave, B19200, PARODD);
  writeAll(slave, "CK\r\n");
  ASSERT_TRUE(logBuffer.waitFor("ignored (deaf after a serial change)  \"CK\\r\\n\""))
      << logBuffer.text();
  advanceClockTo(320);
  writeAll(slave, "CK\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 3; }));
  advanceClockTo(340);
  EXPECT_EQ(readUntil(slave, "\r\n"), "CK:19200O\r\n");
}

// A USB adapter that drops out: the holder of the port is hung up, the link is missing for
// the time, then leads to a new slave where the same modem answers at the settings it had.
TEST_F(PtyServerTest, DropoutHangsUpRemovesTheLinkAndBringsTheSameModemBackThere) {
  const std::string link = ::testing::TempDir() + "dravlin-sim-dropout-" + std::to_string(getpid());
  ::unlink(link.c_str());
  ModemSettings settings;
  settings.serialBaud = 19200;
  settings.parity = 'O';
  PtyServerOptions options;
  options.linkPath = link;
  options.dropouts = {{100, 200}};
  useTestClock(options);
  startServer(settings, options);
  slave = openSlave(link, B19200, PARODD);
  ASSERT_GE(slave, 0);
  writeAll(slave, "XD:9\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 1; }));
  advanceClockTo(20);
  EXPECT_EQ(readUntil(slave, "OK\r\n"), "OK\r\n");
  advanceClockTo(90);
  writeAll(slave, "GL\r\n");  // its answer falls due at 110 ms, in the dropout
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 2; }));

  advanceClockTo(100);
  ASSERT_TRUE(logBuffer.waitFor("device gone for 200 ms (dropout)")) << logBuffer.text();
  pollfd pfd{slave, POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, kBoundMs), 1);
  EXPECT_TRUE(pfd.revents & POLLHUP);
  struct stat st;
  EXPECT_NE(lstat(link.c_str(), &st), 0) << "the path is missing while the device is gone";
  EXPECT_LT(openSlave(link, B19200, PARODD), 0);
  ::close(slave);

  advanceClockTo(300);
  ASSERT_TRUE(logBuffer.waitFor("device back at /dev/pts/")) << logBuffer.text();
  slave = openSlave(link, B19200, PARODD);
  ASSERT_GE(slave, 0);
  writeAll(slave, "XD\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 3; }));
  advanceClockTo(320);
  EXPECT_EQ(readUntil(slave, "\r\n"), "XD:9[490.07MHz]\r\n")
      << "the same modem, and no answer left over from before the dropout";
  stopServer();
  server.reset();
  EXPECT_NE(lstat(link.c_str(), &st), 0);
}

}  // namespace

TEST(WireTimeTest, TenBitsAByteWithoutParityElevenWithIt) {
  // 9 bytes of 10 bits are 90 bits, which take 9375 us at 9600 Bd. With parity it is 99 bits and
  // 10312.5 us, rounded up to 10313.
  EXPECT_EQ(sim::wireTimeUs(9, 9600, 'N'), 9375);     // "COMISOK\r\n"
  EXPECT_EQ(sim::wireTimeUs(9, 9600, 'O'), 10313);    // rounded up
  EXPECT_EQ(sim::wireTimeUs(17, 1200, 'E'), 155834);  // "XD:1[485.88MHz]\r\n"
  EXPECT_EQ(sim::wireTimeUs(4, 38400, 'N'), 1042);
  EXPECT_EQ(sim::wireTimeUs(0, 9600, 'N'), 0);
}

TEST_F(PtyServerTest, WithWireTimeEachReplyLeavesAfterItsBytesTimeBehindTheOneBefore) {
  ModemSettings settings;
  settings.serialBaud = 1200;
  PtyServerOptions options;
  options.answerDelayMs = 0;
  options.wireTime = true;
  startServer(settings, options);
  slave = openSlave(server->slavePath(), B1200);
  ASSERT_GE(slave, 0);
  const int64_t sentAt = steadyMs();
  // Both commands go out in one write, so the second reply is ready while the first is still on
  // the wire.
  writeAll(slave, "XD\r\nXD\r\n");
  EXPECT_EQ(readUntil(slave, "XD:1[485.88MHz]\r\n"), "XD:1[485.88MHz]\r\n");
  // 17 bytes of 10 bits at 1200 Bd: 141.7 ms.
  EXPECT_GE(steadyMs() - sentAt, 141);
  EXPECT_EQ(readUntil(slave, "XD:1[485.88MHz]\r\n"), "XD:1[485.88MHz]\r\n");
  // Two replies of 141.7 ms one after the other make 283.3 ms; sent side by side, both would be
  // out after about 142 ms.
  EXPECT_GE(steadyMs() - sentAt, 283) << "the second reply waits behind the first";
}
