#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "engine/ModemEngine.h"
#include "engine/ProductionLine.h"
#include "pty/PtyModemServer.h"
#include "serial/QtSerialBackend.h"

using sim::ModemEngine;
using sim::ModemSettings;
using sim::ObservedLine;
using sim::PtyModemServer;
using sim::PtyServerOptions;

namespace {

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
  tio.c_cflag |= CLOCAL | CREAD | extraFlags;
  return tio;
}

int openSlave(const std::string& path, speed_t speed, tcflag_t extraFlags = 0) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fd;
  const termios tio = rawTermios(speed, extraFlags);
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

void setLine(int fd, speed_t speed, tcflag_t extraFlags = 0) {
  const termios tio = rawTermios(speed, extraFlags);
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
    if (got.size() >= until.size() &&
        got.compare(got.size() - until.size(), until.size(), until) == 0) {
      break;
    }
    pollfd pfd{fd, POLLIN, 0};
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

TEST(ObservedLineTest, EvenAndNoneAreOneCaseOddAndSpeedAreTold) {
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
    modem = std::make_unique<ModemEngine>(settings);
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

  std::ostringstream log;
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
  EXPECT_NE(log.str().find("9600,even/none,8,1  heard  \"%^CTS\\r\\n\""), std::string::npos)
      << log.str();
  EXPECT_NE(log.str().find("sent \"COMISOK\\r\\n\""), std::string::npos) << log.str();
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
  const std::string text = log.str();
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
  writeAll(slave, "CK\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 2; }));
  setLine(slave, B38400, PARODD);
  writeAll(slave, "CK\r\n");
  EXPECT_EQ(readUntil(slave, "\r\n"), "CK:38400O\r\n");
}

TEST_F(PtyServerTest, SlaveClosedAndReopenedIsServedAgain) {
  PtyServerOptions options;
  options.answerDelayMs = 100;
  startServer({}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "%^CTS\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 1; }));
  ::close(slave);
  ASSERT_TRUE(waitFor([&] { return server->repliesDropped() == 1; }));
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "GL\r\n");
  EXPECT_EQ(readUntil(slave, "GL:8\r\n"), "GL:8\r\n");
}

TEST_F(PtyServerTest, SymlinkPointsToTheSlaveAndIsRemovedOnStop) {
  const std::string link = ::testing::TempDir() + "dravlin-sim-link-" + std::to_string(getpid());
  ::unlink(link.c_str());
  PtyServerOptions options;
  options.linkPath = link;
  startServer({}, options);
  char target[256] = {};
  ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(server->slavePath(), target);
  slave = openSlave(link, B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "%^CTS\r\n");
  EXPECT_EQ(readUntil(slave, "COMISOK\r\n"), "COMISOK\r\n");
  stopServer();
  server.reset();
  struct stat st;
  EXPECT_NE(lstat(link.c_str(), &st), 0);

  // A path that is not a symlink is never replaced.
  FILE* f = std::fopen(link.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ModemEngine other;
  PtyModemServer refused(other, options);
  std::string error;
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
  EXPECT_NE(log.str().find("device unplugged"), std::string::npos);
}

TEST_F(PtyServerTest, RoundTripThroughTheQtSerialBackend) {
  ModemSettings settings;
  settings.serialBaud = 19200;
  settings.parity = 'O';
  startServer(settings);
  QtSerialBackend backend({{1, QString::fromStdString(server->slavePath())}});
  ASSERT_EQ(backend.open(1), kSioOk);
  ASSERT_EQ(backend.baud(1, kB19200), kSioOk);
  ASSERT_EQ(backend.ioctl(1, kB19200, kBits8 | kStop1 | kParityOdd), kSioOk);
  ASSERT_EQ(backend.write(1, "CK\r\n", 4), 4);
  std::string got;
  const int64_t deadline = steadyMs() + kBoundMs;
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
  options.log = &log;
  server = std::make_unique<PtyModemServer>(*modem, options);
  std::string error;
  ASSERT_TRUE(server->start(&error)) << error;
  const int64_t started = steadyMs();
  thread = std::thread([this] { server->runUntil(stopFlag); });
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "XD:12\r\n");
  EXPECT_EQ(readUntil(slave, "OK\r\n"), "OK\r\n");
  ASSERT_LT(steadyMs() - started, 400) << "too slow a machine for this test's timeline";
  std::this_thread::sleep_for(std::chrono::milliseconds(450 - (steadyMs() - started)));
  writeAll(slave, "XD\r\n");  // between the units: nobody answers
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  char buffer[64];
  EXPECT_LT(::read(slave, buffer, sizeof buffer), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(750 - (steadyMs() - started)));
  writeAll(slave, "XD\r\n");
  EXPECT_EQ(readUntil(slave, "\r\n"), "XD:9[490.07MHz]\r\n");
  stopServer();
  const std::string text = log.str();
  EXPECT_NE(text.find("unit 1 arrives {\"channel\": 4,"), std::string::npos) << text;
  EXPECT_NE(text.find("unit 1 leaves {\"channel\": 12,"), std::string::npos) << text;
  EXPECT_NE(text.find("ignored (no unit on the line)  \"XD\\r\\n\""), std::string::npos) << text;
  EXPECT_NE(text.find("unit 2 arrives {\"channel\": 9,"), std::string::npos) << text;
}

}  // namespace

TEST(WireTimeTest, TenBitsAByteWithoutParityElevenWithIt) {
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
  writeAll(slave, "XD\r\nXD\r\n");
  EXPECT_EQ(readUntil(slave, "XD:1[485.88MHz]\r\n"), "XD:1[485.88MHz]\r\n");
  // 17 bytes of 10 bits at 1200 Bd: 141.7 ms.
  EXPECT_GE(steadyMs() - sentAt, 141);
  EXPECT_EQ(readUntil(slave, "XD:1[485.88MHz]\r\n"), "XD:1[485.88MHz]\r\n");
  EXPECT_GE(steadyMs() - sentAt, 283) << "the second reply waits behind the first";
}

TEST_F(PtyServerTest, WithWireTimeAReplyLeavingWhileThePcIsAtAnotherSpeedArrivesAsFramingErrors) {
  PtyServerOptions options;
  options.answerDelayMs = 300;
  options.wireTime = true;
  startServer(ModemSettings{}, options);
  slave = openSlave(server->slavePath(), B9600);
  ASSERT_GE(slave, 0);
  writeAll(slave, "%^CTS\r\n");
  ASSERT_TRUE(waitFor([&] { return server->linesReceived() == 1; }));
  setLine(slave, B19200);  // the PC stopped waiting and probes elsewhere
  EXPECT_EQ(readUntil(slave, std::string(9, '\0')), std::string(9, '\0'));
  setLine(slave, B9600);
  writeAll(slave, "%^CTS\r\n");
  EXPECT_EQ(readUntil(slave, "COMISOK\r\n"), "COMISOK\r\n") << "at its own settings, whole";
}
