/*
 * Runs a simulated serial link, with a modem engine behind it, on a virtual clock and checks which
 * bytes are where at which millisecond. A test opens port 1, sends text, moves the clock and looks
 * at the input queue; the command needs its wire time to reach the modem, and the reply needs an
 * answer delay and its own wire time to come back. The link takes the time from a callback, so
 * nothing moves until a test advances the clock. Faults set on the engine alter the replies or
 * take the port away.
 */
#include <gtest/gtest.h>

#include "engine/ModemEngine.h"
#include "link/SimulatedModemLink.h"
#include "support/VirtualClock.h"

using sim::Fault;
using sim::ModemEngine;
using sim::ModemSettings;
using sim::SimulatedModemLink;

namespace {

constexpr int k8N1 = kBits8 | kStop1 | kParityNone;

// Leaves the other settings at their defaults, so a test changes the serial speed and parity
// alone.
ModemSettings at(int baud, char parity) {
  ModemSettings s;
  s.serialBaud = baud;
  s.parity = parity;
  return s;
}

class LinkTest : public ::testing::Test {
 protected:
  explicit LinkTest(ModemSettings settings = {}) : modem(settings) {}

  // A failed ASSERT returns from this helper only; the calling test records the failure and runs
  // on.
  void openAt(int speedCode, int mode) {
    ASSERT_EQ(link.open(1), kSioOk);
    ASSERT_EQ(link.ioctl(1, speedCode, mode), kSioOk);
  }
  // Checks that the whole text was accepted, not that it arrived: the bytes are still on the wire
  // until the clock moves.
  void send(const std::string& text) {
    ASSERT_EQ(link.write(1, text.data(), static_cast<int>(text.size())),
              static_cast<int>(text.size()));
  }
  // An error code and an empty queue both come back as an empty string; tests that must tell them
  // apart call iqueue. The explicit length keeps zero bytes in the result.
  std::string readAll() {
    char buf[8192];
    const int n = link.read(1, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  }
  std::string sendAndCollect(const std::string& text, int64_t waitMs = 500) {
    send(text);
    clock.advance(waitMs);
    return readAll();
  }

  // The order of these members matters: the link's initializer uses the clock and the modem, so
  // both are declared, and thus constructed, before it.
  VirtualClock clock;
  ModemEngine modem;
  SimulatedModemLink link{[this] { return clock.now(); }, modem};
};

TEST_F(LinkTest, SerialCallsAnswerWithTheLibraryCodes) {
  char buf[4] = {};
  EXPECT_EQ(link.baud(1, kB9600), kSioBadPort);
  EXPECT_EQ(link.ioctl(1, kB9600, k8N1), kSioBadPort);
  EXPECT_EQ(link.write(1, "X", 1), kSioBadPort);
  EXPECT_EQ(link.read(1, buf, 4), kSioBadPort);
  EXPECT_EQ(link.iqueue(1), kSioBadPort);
  EXPECT_EQ(link.close(1), kSioBadPort);
  // Ports 2 and 12 fail to open, while 13 is refused as a port number.
  EXPECT_EQ(link.open(2), kSioOpenFail);
  EXPECT_EQ(link.open(12), kSioOpenFail);
  EXPECT_EQ(link.open(13), kSioBadPort);
  EXPECT_FALSE(link.isOpen());

  EXPECT_EQ(link.open(1), kSioOk);
  // Opening twice is accepted but not counted: the first close below shuts the port and the second
  // gets kSioBadPort.
  EXPECT_EQ(link.open(1), kSioOk);
  EXPECT_TRUE(link.isOpen());
  EXPECT_EQ(link.baud(1, 11), kSioBadParam);
  EXPECT_EQ(link.baud(2, kB9600), kSioBadPort);
  EXPECT_EQ(link.baud(1, kB19200), kSioOk);
  EXPECT_EQ(link.pcLine().baudRate, 19200);
  EXPECT_EQ(link.ioctl(1, kB9600, 0x10), kSioBadParam);
  EXPECT_EQ(link.ioctl(1, 99, k8N1), kSioBadParam);
  EXPECT_EQ(link.ioctl(1, kB38400, kBits7 | kStop2 | kParityEven), kSioOk);
  EXPECT_EQ(link.pcLine(), (LineConfig{38400, 7, 2, Parity::Even}));
  // A negative length is an error, but a write of no bytes and a read from an empty queue both
  // return 0.
  EXPECT_EQ(link.write(1, "X", -1), kSioBadParam);
  EXPECT_EQ(link.write(1, "", 0), 0);
  EXPECT_EQ(link.read(1, buf, -1), kSioBadParam);
  EXPECT_EQ(link.read(1, buf, 4), 0);
  EXPECT_EQ(link.iqueue(1), 0);
  EXPECT_EQ(link.close(1), kSioOk);
  EXPECT_EQ(link.close(1), kSioBadPort);

  link.setDevicePresent(false);
  EXPECT_EQ(link.open(1), kSioOpenFail);
  link.setDevicePresent(true);
  EXPECT_EQ(link.open(1), kSioOk);
}

TEST_F(LinkTest, ProbeAndReplyTakeTheirWireTimeAndTheAnswerDelay) {
  openAt(kB9600, k8N1);
  send("%^CTS\r\n");
  // 7 characters of 10 bits at 9600 baud: the LF arrives after 7.29 ms.
  clock.advanceTo(7);
  EXPECT_TRUE(link.received().empty());
  clock.advanceTo(8);
  ASSERT_EQ(link.received().size(), 1u);
  // The arrival at 7.29 ms is recorded as 8, the first whole millisecond at which the line is
  // complete.
  EXPECT_EQ(link.received()[0].at, 8);
  EXPECT_EQ(link.received()[0].bytes, "%^CTS\r\n");
  EXPECT_TRUE(link.received()[0].heard);
  EXPECT_EQ(link.received()[0].line, (LineConfig{9600, 8, 1, Parity::None}));

  // The reply starts 20 ms later; its first byte lands at 28.33 ms, its last at 36.67 ms.
  clock.advanceTo(28);
  EXPECT_EQ(link.iqueue(1), 0);
  clock.advanceTo(29);
  EXPECT_EQ(link.iqueue(1), 1);
  clock.advanceTo(36);
  // The reply starts at 27.29 ms and a byte takes 1.04 ms: (36 - 27.29) / 1.04 = 8.36, so eight of
  // the nine bytes are in.
  EXPECT_EQ(link.iqueue(1), 8);
  clock.advanceTo(37);
  EXPECT_EQ(link.iqueue(1), 9);
  EXPECT_EQ(readAll(), "COMISOK\r\n");
  EXPECT_EQ(link.iqueue(1), 0);
}

TEST_F(LinkTest, AWatchedPortIsToldOfEachArrivalAtItsMillisecondAndOfAnUnplug) {
  openAt(kB9600, k8N1);
  EXPECT_FALSE(link.watchInput(1, [] {})) << "without timers the link cannot tell";
  link.notifyThrough(clock);
  EXPECT_FALSE(link.watchInput(2, [] {}));
  std::vector<int64_t> calls;
  std::vector<int> queued;
  // The callback reads the queue itself, which shows that a byte can already be read when its
  // arrival is told.
  ASSERT_TRUE(link.watchInput(1, [&] {
    calls.push_back(clock.now());
    queued.push_back(link.iqueue(1));
  }));
  clock.advance(20);
  EXPECT_TRUE(calls.empty()) << "nothing arrived";

  // The reply to a probe sent at 20 lands byte by byte from 48.33 ms to 56.67 ms.
  send("%^CTS\r\n");
  clock.advanceTo(100);
  // Each arrival is told at the next whole millisecond, 48.33 at 49 and 56.67 at 57. Bytes are
  // 1.04 ms apart, so here no two share a call.
  EXPECT_EQ(calls, (std::vector<int64_t>{49, 50, 51, 52, 53, 54, 55, 56, 57}));
  EXPECT_EQ(queued, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Bytes already read by the time the timer fires raise no call.
  calls.clear();
  send("%^CTS\r\n");
  clock.advanceTo(200);
  EXPECT_EQ(readAll(), "COMISOK\r\nCOMISOK\r\n");
  calls.clear();
  link.inject("OK\r\n");
  EXPECT_EQ(readAll(), "OK\r\n");
  clock.advance(5);
  EXPECT_TRUE(calls.empty());

  link.inject("OK\r\n");
  clock.advance(5);
  // The four bytes were injected together at 205, so they make one call rather than four.
  EXPECT_EQ(calls, (std::vector<int64_t>{206})) << "an injected line is told at the next ms";
  readAll();

  link.unplug();
  clock.advance(5);
  EXPECT_EQ(calls.size(), 2u) << "an unplug is told";
  EXPECT_EQ(link.iqueue(1), kSioSystemFail);

  link.setDevicePresent(true);
  ASSERT_EQ(link.open(1), kSioOk);
  EXPECT_EQ(link.ioctl(1, kB9600, k8N1), kSioOk);
  send("%^CTS\r\n");
  clock.advance(100);
  EXPECT_EQ(calls.size(), 2u) << "opening the port again ends the watch";
}

TEST_F(LinkTest, CharacterTimeFollowsSpeedAndParity) {
  const struct {
    int baud;
    char parity;
    int speedCode;
    int mode;
    int delayMs;
  } cases[] = {
      {1200, 'N', kB1200, k8N1, 20},
      {9600, 'E', kB9600, kBits8 | kParityEven, 0},
      {38400, 'O', kB38400, kBits8 | kParityOdd, 100},
  };
  for (const auto& c : cases) {
    // These hide the fixture's members of the same names, so each case starts at time 0 with a
    // modem at its own speed and parity.
    VirtualClock clock;
    ModemEngine modem(at(c.baud, c.parity));
    SimulatedModemLink link([&] { return clock.now(); }, modem);
    link.setAnswerDelayMs(c.delayMs);
    ASSERT_EQ(link.open(1), kSioOk);
    ASSERT_EQ(link.ioctl(1, c.speedCode, c.mode), kSioOk);
    ASSERT_EQ(link.write(1, "%^CTS\r\n", 7), 7);
    // A start bit, eight data bits and a stop bit make 10; a parity bit adds one.
    const int bits = c.parity == 'N' ? 10 : 11;
    // Seven command and nine reply characters plus the delay. At 1200 baud that is 16 * 10 * 1000
    // / 1200 + 20 = 153.33 ms, so the queue is still short at 153 and full at 154.
    const double doneMs = (7.0 + 9.0) * bits * 1000.0 / c.baud + c.delayMs;
    clock.advanceTo(static_cast<int64_t>(doneMs));
    EXPECT_GT(link.iqueue(1), 0) << c.baud;
    EXPECT_LT(link.iqueue(1), 9) << c.baud;
    clock.advanceTo(static_cast<int64_t>(doneMs) + 1);
    EXPECT_EQ(link.iqueue(1), 9) << c.baud;
  }
}

TEST_F(LinkTest, WritesQueueBehindBytesOnTheWireAndRepliesBehindReplies) {
  openAt(kB9600, k8N1);
  send("XD\r\n");
  send("GL\r\n");
  // Four bytes take 4.17 ms, so the first line is in by 5. The second starts behind it and ends at
  // 8.33 ms, recorded as 9.
  clock.advance(5);
  ASSERT_EQ(link.received().size(), 1u);
  clock.advance(4);
  ASSERT_EQ(link.received().size(), 2u);
  EXPECT_EQ(link.received()[1].at, 9);
  // The GL reply waits until the 17 bytes of the XD reply are out: done at 48.1 ms.
  clock.advanceTo(48);
  // All 17 bytes of the first reply and five of the six of the second.
  EXPECT_EQ(link.iqueue(1), 22);
  clock.advanceTo(49);
  EXPECT_EQ(readAll(), "XD:1[485.88MHz]\r\nGL:8\r\n");
}

TEST_F(LinkTest, ReceivedRecordsEachLineOfAWriteAndItsRest) {
  openAt(kB9600, k8N1);
  send("XD\r\nGL\r\nAB");
  clock.advance(100);
  const auto& r = link.received();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].bytes, "XD\r\n");
  EXPECT_EQ(r[1].bytes, "GL\r\n");
  // Bytes without a line end still get a record of their own.
  EXPECT_EQ(r[2].bytes, "AB");
  EXPECT_LT(r[0].at, r[1].at);
  EXPECT_LT(r[1].at, r[2].at);
}

// Gives the modem even parity, so that a PC without parity is one of the mismatches.
class LineMatchTest : public LinkTest {
 protected:
  LineMatchTest() : LinkTest(at(9600, 'E')) {}
};

TEST_F(LineMatchTest, ModemHearsOnlyItsOwnSpeedAndParity) {
  // The first row matches the modem; each other row differs from it in one property, be it parity,
  // speed, stop bits or data bits.
  const struct {
    int speedCode;
    int mode;
    bool heard;
  } cases[] = {
      {kB9600, kBits8 | kParityEven, true},           {kB9600, kBits8 | kParityNone, false},
      {kB9600, kBits8 | kParityOdd, false},           {kB9600, kBits8 | kParityMark, false},
      {kB19200, kBits8 | kParityEven, false},         {kB4800, kBits8 | kParityEven, false},
      {kB9600, kBits8 | kStop2 | kParityEven, false}, {kB9600, kBits7 | kParityEven, false},
  };
  ASSERT_EQ(link.open(1), kSioOk);
  for (const auto& c : cases) {
    ASSERT_EQ(link.ioctl(1, c.speedCode, c.mode), kSioOk);
    EXPECT_EQ(sendAndCollect("%^CTS\r\n"), c.heard ? "COMISOK\r\n" : "") << c.mode;
    // A line the modem could not make out is recorded too, with heard false.
    EXPECT_EQ(link.received().back().heard, c.heard) << c.mode;
  }
}

TEST_F(LineMatchTest, ReplyIsLostWhenThePcChangesSettingsBeforeItArrives) {
  openAt(kB9600, kBits8 | kParityEven);
  send("%^CTS\r\n");
  // With parity the probe takes 7 * 11 / 9.6 = 8.02 ms, so by 10 the modem has heard it, but its
  // reply has not started.
  clock.advance(10);
  ASSERT_EQ(link.ioctl(1, kB19200, kBits8 | kParityEven), kSioOk);
  clock.advance(100);
  // Going back to the matching settings must not bring the lost reply back.
  ASSERT_EQ(link.ioctl(1, kB9600, kBits8 | kParityEven), kSioOk);
  clock.advance(100);
  EXPECT_EQ(link.iqueue(1), 0);
}

TEST_F(LinkTest, SerialSwitchHappensAfterTheAcknowledgementHasArrived) {
  openAt(kB9600, k8N1);
  send("CKSULV:19200O\r\n");
  // 15 bytes arrive at 15.6 ms; the OK goes out from 35.6 ms and ends at 39.8 ms.
  clock.advanceTo(39);
  EXPECT_EQ(link.iqueue(1), 3);
  EXPECT_EQ(modem.settings().serialBaud, 9600);
  // The modem keeps its old settings until the last byte of the OK is out; switching sooner would
  // put the rest of it on the wire at settings the PC does not use.
  EXPECT_EQ(link.modemLine(), (LineConfig{9600, 8, 1, Parity::None}));
  clock.advanceTo(40);
  EXPECT_EQ(readAll(), "OK\r\n");
  EXPECT_EQ(link.modemLine(), (LineConfig{19200, 8, 1, Parity::Odd}));

  EXPECT_EQ(sendAndCollect("%^CTS\r\n"), "");
  ASSERT_EQ(link.ioctl(1, kB19200, kBits8 | kParityOdd), kSioOk);
  EXPECT_EQ(sendAndCollect("CK\r\n"), "CK:19200O\r\n");
}

// A modem that reconfigures its own port: deaf at its new settings until the pause is over.
TEST_F(LinkTest, DeafAfterSerialSwitchHearsNothingUntilThePauseIsOver) {
  modem.deafAfterSwitchMs = 300;
  modem.setFault(Fault::DeafAfterSerialSwitch, true);
  openAt(kB9600, k8N1);
  send("CKSULV:19200O\r\n");
  clock.advanceTo(40);  // the OK ends at 39.8 ms: deaf until 339.8 ms
  EXPECT_EQ(readAll(), "OK\r\n");
  ASSERT_EQ(link.ioctl(1, kB19200, kBits8 | kParityOdd), kSioOk);
  // CK at 19200 odd takes 2.3 ms; its answer would be there 23 ms after it was sent.
  const struct {
    int64_t sendAt;
    int64_t lookAt;
    bool heard;
  } cases[] = {{40, 300, false}, {337, 340, false}, {340, 400, true}};
  // The second CK arrives at 337 + 2.3 = 339.3 ms, just before the pause ends at 339.8, and is
  // lost. The third arrives at 342.3 and is answered.
  for (const auto& c : cases) {
    clock.advanceTo(c.sendAt);
    link.clearReceived();
    send("CK\r\n");
    clock.advanceTo(c.lookAt);
    ASSERT_EQ(link.received().size(), 1u);
    EXPECT_EQ(link.received()[0].heard, c.heard) << c.sendAt;
    EXPECT_EQ(readAll(), c.heard ? "CK:19200O\r\n" : "") << c.sendAt;
  }
}

TEST_F(LinkTest, RepeatedAnswerArrivesAgainAfterThePause) {
  modem.repeatPauseMs = 25;
  modem.setFault(Fault::RepeatedAnswer, true);
  openAt(kB9600, k8N1);
  send("GL\r\n");  // arrives at 4.2 ms; the answer ends at 30.4 ms, its repeat at 61.7 ms
  clock.advanceTo(31);
  EXPECT_EQ(readAll(), "GL:8\r\n");
  // The pause counts from the end of the first answer: 30.4 + 25 = 55.4 ms, so nothing of the
  // repeat is in yet.
  clock.advanceTo(55);
  EXPECT_EQ(link.iqueue(1), 0);
  clock.advanceTo(62);
  EXPECT_EQ(readAll(), "GL:8\r\n");
}

TEST_F(LinkTest, SlowAnswerArrivesAfterTheSlowDelay) {
  modem.slowAnswerDelayMs = 900;
  modem.setFault(Fault::SlowAnswer, true);
  openAt(kB9600, k8N1);
  send("GL\r\n");
  clock.advance(900);
  EXPECT_EQ(link.iqueue(1), 0);
  // The slow delay replaces the usual 20 ms: 4.2 + 900 + 6.2 = 910.4 ms is in time for 920, while
  // another 20 ms would end too late.
  clock.advance(20);
  EXPECT_EQ(readAll(), "GL:8\r\n");
}

TEST_F(LinkTest, SplitReplyArrivesInTwoPartsWithThePauseBetween) {
  modem.splitPauseMs = 300;
  modem.setFault(Fault::SplitReply, true);
  openAt(kB9600, k8N1);
  send("OASON\r\n");
  clock.advance(40);
  EXPECT_EQ(readAll(), "OK");
  clock.advance(250);
  EXPECT_EQ(link.iqueue(1), 0);
  // The OK ends at 29.4 ms and the rest at 29.4 + 300 + 2.1 = 331.5, between the looks at 290 and
  // 350.
  clock.advance(60);
  EXPECT_EQ(readAll(), "\r\n");
}

TEST_F(LinkTest, NoAnswerLeavesTheLineSilentThoughTheCommandWasHeard) {
  modem.setFault(Fault::NoAnswer, true);
  // Limits the fault to XD, so the GL below is still answered.
  modem.setFaultCommands({"XD"});
  openAt(kB9600, k8N1);
  EXPECT_EQ(sendAndCollect("XD\r\n"), "");
  EXPECT_TRUE(link.received().back().heard);
  EXPECT_EQ(sendAndCollect("GL\r\n"), "GL:8\r\n");
}

TEST_F(LinkTest, NoiseBytesReachThePcIntactZeroIncluded) {
  modem.setFault(Fault::NoiseBeforeReply, true);
  openAt(kB9600, k8N1);
  EXPECT_EQ(sendAndCollect("%^CTS\r\n"), modem.noise + "COMISOK\r\n");
  // Without a zero byte in the noise, the comparison above would prove nothing about zeros.
  EXPECT_NE(modem.noise.find('\0'), std::string::npos);
}

TEST_F(LinkTest, BurstArrivesAtEveryPeriodWhileTheFaultIsOn) {
  modem.burstPeriodMs = 1000;
  openAt(kB9600, k8N1);
  clock.advanceTo(1500);
  EXPECT_EQ(link.iqueue(1), 0);
  // Bursts fall on multiples of the period, not one period after the fault is set: switched on at
  // 1500, the first comes at 2000 and not at 2500.
  modem.setFault(Fault::UnsolicitedBurst, true);
  clock.advanceTo(1999);
  EXPECT_EQ(link.iqueue(1), 0);
  clock.advanceTo(2100);
  EXPECT_EQ(readAll(), modem.burst);
  clock.advanceTo(3100);
  EXPECT_EQ(readAll(), modem.burst);
  modem.setFault(Fault::UnsolicitedBurst, false);
  clock.advanceTo(6100);
  EXPECT_EQ(link.iqueue(1), 0);

  // A burst at other line settings than the PC's never reaches it.
  modem.setFault(Fault::UnsolicitedBurst, true);
  ASSERT_EQ(link.ioctl(1, kB4800, k8N1), kSioOk);
  clock.advanceTo(8100);
  EXPECT_EQ(link.iqueue(1), 0);
}

TEST_F(LinkTest, UnplugBreaksTheOpenPortUntilItIsReopened) {
  openAt(kB9600, k8N1);
  send("%^CTS\r\n");
  clock.advance(30);  // the reply is on its way
  link.unplug();
  char buf[16];
  EXPECT_EQ(link.write(1, "XD\r\n", 4), kSioSystemFail);
  EXPECT_EQ(link.iqueue(1), kSioSystemFail);
  // Two bytes of the reply had landed by 30 ms, yet the read returns the failure code instead of
  // them.
  EXPECT_EQ(link.read(1, buf, 16), kSioSystemFail);
  EXPECT_EQ(link.ioctl(1, kB9600, k8N1), kSioSystemFail);
  EXPECT_EQ(link.open(1), kSioOpenFail);

  link.setDevicePresent(true);
  // The device coming back does not mend the port that was open when it went.
  EXPECT_EQ(link.write(1, "XD\r\n", 4), kSioSystemFail);
  EXPECT_EQ(link.close(1), kSioOk);
  openAt(kB9600, k8N1);
  // Exactly one reply: nothing left from the interrupted probe turns up in the reopened port.
  EXPECT_EQ(sendAndCollect("%^CTS\r\n"), "COMISOK\r\n");
}

TEST_F(LinkTest, EngineFaultUnplugsTheLinkToo) {
  openAt(kB9600, k8N1);
  // The link's own unplug is not called; the engine's fault alone must break the open port and
  // refuse a new open.
  modem.setFault(Fault::Unplugged, true);
  EXPECT_EQ(link.iqueue(1), kSioSystemFail);
  EXPECT_EQ(link.open(1), kSioOpenFail);
}

TEST_F(LinkTest, InjectedBytesArriveAtOnceAtTheModemsSettings) {
  openAt(kB9600, k8N1);
  link.inject("OK\r\n");
  // Read without moving the clock, since injected bytes take no wire time.
  EXPECT_EQ(readAll(), "OK\r\n");
  ASSERT_EQ(link.ioctl(1, kB9600, kBits8 | kParityOdd), kSioOk);
  link.inject("OK\r\n");
  EXPECT_EQ(link.iqueue(1), 0);
}

TEST_F(LinkTest, InputQueueIsBounded) {
  openAt(kB9600, k8N1);
  // The 100 bytes beyond the capacity are not queued.
  link.inject(std::string(SimulatedModemLink::kInputCapacity + 100, 'x'));
  EXPECT_EQ(link.iqueue(1), static_cast<int>(SimulatedModemLink::kInputCapacity));
}

TEST_F(LinkTest, BroadcastsGoOutAtThePcSettingsAndReachRemotesOnlyWhenHeard) {
  openAt(kB19200, k8N1);
  EXPECT_EQ(sendAndCollect("YCXD:4\r\n"), "");
  // The broadcast gets no answer whether heard or not, so the remote's channel is what shows if it
  // got through: still 1 after the wrong speed, 4 after the right one.
  EXPECT_EQ(modem.remotes()[0].channel, 1);
  ASSERT_EQ(link.ioctl(1, kB9600, k8N1), kSioOk);
  EXPECT_EQ(sendAndCollect("YCXD:4\r\n"), "");
  EXPECT_EQ(modem.remotes()[0].channel, 4);
}

}  // namespace
