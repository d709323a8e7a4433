#include "RadioFixture.h"

namespace {

const char* const kProbe = "%^CTS\r\n";

// The PC's line settings of probes 1..18, written out.
const LineConfig kProbeLines[18] = {
    {1200, 8, 1, Parity::Even},  {1200, 8, 1, Parity::Odd},  {1200, 8, 1, Parity::None},
    {2400, 8, 1, Parity::Even},  {2400, 8, 1, Parity::Odd},  {2400, 8, 1, Parity::None},
    {4800, 8, 1, Parity::Even},  {4800, 8, 1, Parity::Odd},  {4800, 8, 1, Parity::None},
    {9600, 8, 1, Parity::Even},  {9600, 8, 1, Parity::Odd},  {9600, 8, 1, Parity::None},
    {19200, 8, 1, Parity::Even}, {19200, 8, 1, Parity::Odd}, {19200, 8, 1, Parity::None},
    {38400, 8, 1, Parity::Even}, {38400, 8, 1, Parity::Odd}, {38400, 8, 1, Parity::None},
};

// The serial-library call that sets each probe's line: speed code, then mode word.
const char* const kProbeIoctls[18] = {
    "ioctl 1 7 27",  "ioctl 1 7 11",  "ioctl 1 7 3",   "ioctl 1 9 27",  "ioctl 1 9 11",
    "ioctl 1 9 3",   "ioctl 1 10 27", "ioctl 1 10 11", "ioctl 1 10 3",  "ioctl 1 12 27",
    "ioctl 1 12 11", "ioctl 1 12 3",  "ioctl 1 13 27", "ioctl 1 13 11", "ioctl 1 13 3",
    "ioctl 1 14 27", "ioctl 1 14 11", "ioctl 1 14 3",
};

// A modem that never answers: every probe goes unanswered.
class SilentScan : public RadioFixture {
 protected:
  void SetUp() override {
    RadioFixture::SetUp();
    modem.setFault(sim::Fault::NoAnswer, true);
  }

  // The probe index each detection command was sent at, from the PC's line settings.
  std::vector<int> probeOrder() const {
    std::vector<int> order;
    for (const auto& r : link.received()) {
      EXPECT_EQ(r.bytes, kProbe);
      for (int i = 1; i <= 18; ++i)
        if (kProbeLines[i - 1] == r.line) order.push_back(i);
    }
    return order;
  }
};

struct ScanStart {
  int speedItem;
  int parityItem;
  std::vector<int> order;
};

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SilentScan, TriesEachCombinationOnceFromTheDialogSelectionThenGivesUp) {
  const ScanStart cases[] = {
      {3, 2, concat(range(12, 18), range(1, 11))},  // 9600, none
      {0, 0, range(1, 18)},                         // 1200, even
      {5, 2, concat({18}, range(1, 17))},           // 38400, none
  };
  int64_t start = 0;
  for (const ScanStart& c : cases) {
    SCOPED_TRACE(c.order.front());
    link.clearReceived();
    dialog->speedList->setCurrentIndex(c.speedItem);
    dialog->parityList->setCurrentIndex(c.parityItem);
    start = clock.now();
    window->onDetectClicked();
    EXPECT_EQ(WorkMode, Mode::Detect);
    clock.advanceTo(start + 17 * 800 + 50);
    EXPECT_EQ(probeOrder(), c.order);
    for (size_t i = 0; i < link.received().size(); ++i)
      EXPECT_NEAR(sentAt(link.received()[i]), start + 800 * int64_t(i), 1) << "probe " << i;

    // The 18th tick gives up; the mode stays busy until the warning is closed.
    expectWarning("未检测到电台，请检查电源或数据接线是否正常！", 3000);
    clock.advanceTo(start + 18 * 800 - 1);
    EXPECT_EQ(boxes.shown().size(), 0u);
    bool busyWhileOpen = false;
    boxes.onOpen = [&](const FakeMessageBoxes::Box& box) {
      busyWhileOpen = box.openedAt == start + 18 * 800 && WorkMode == Mode::Detect;
    };
    clock.advanceTo(start + 18 * 800);
    boxes.onOpen = nullptr;
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_EQ(link.received().size(), 18u);
    EXPECT_FALSE(window->scanTimer->enabled());
    clock.advance(2000);
    EXPECT_EQ(link.received().size(), 18u) << "nothing is sent after giving up";
    const_cast<std::vector<FakeMessageBoxes::Box>&>(boxes.shown()).clear();
  }
}

TEST_F(SilentScan, AStartIsRefusedWhileTheGiveUpWarningIsOpen) {
  window->onDetectClicked();
  clock.advance(18 * 800 - 10);
  expectWarning("未检测到电台，请检查电源或数据接线是否正常！", 1000);
  int modeDuringBox = -1;
  // A second timer, firing inside the open box, presses the read button.
  auto presser = clock.createTimer();
  presser->setInterval(500);
  presser->setOnTick([&] {
    presser->setEnabled(false);
    modeDuringBox = WorkMode;
    expectWarning("请先停止其他设置模式!");
    window->onReadClicked();
  });
  presser->setEnabled(true);
  clock.advance(2000);
  EXPECT_EQ(modeDuringBox, Mode::Detect);
  EXPECT_EQ(WorkMode, Mode::Idle);
}

class ModemAt2400Odd : public RadioFixture {
 protected:
  ModemAt2400Odd() : RadioFixture(settings()) {}
  static sim::ModemSettings settings() {
    sim::ModemSettings s;
    s.serialBaud = 2400;
    s.parity = 'O';
    return s;
  }
};

TEST_F(ModemAt2400Odd, FoundAtProbeFiveLeavesDialogAndPanelAtItsSettings) {
  window->onDetectClicked();
  // Probes 12..18 then 1..5: probe 5 is the 12th probe, sent at 11 x 800 ms.
  const int64_t probe5At = 11 * 800;
  expectInformation("成功检测到电台！");
  clock.advanceTo(probe5At + 800);
  EXPECT_EQ(heard(), std::vector<std::string>{kProbe});
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_FALSE(window->scanTimer->enabled());
  EXPECT_FALSE(window->stepTimer->enabled());
  EXPECT_EQ(dialog->speedList->currentText(), "2400");
  EXPECT_EQ(dialog->parityList->currentText(), u8("ODD(奇校验)"));
  EXPECT_EQ(panel(1), u8("2400,ODD(奇校验),8,1,1"));
  EXPECT_EQ(panel(2), u8("成功检测到电台！"));
  EXPECT_EQ(lineSettings::speedCode, kB2400);
  EXPECT_EQ(lineSettings::parityCode, kParityOdd);

  // The next detection starts where the modem was found and ends at its first tick.
  link.clearReceived();
  const int64_t again = clock.now();
  expectInformation("成功检测到电台！");
  window->onDetectChosen();
  clock.advanceTo(again + 800);
  ASSERT_EQ(link.received().size(), 1u);
  EXPECT_TRUE(link.received()[0].heard);
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(RadioFixture, DetectionWithThePortClosedFailsAtOnceAndStaysIdle) {
  dialog->onCloseClicked();
  expectWarning("此端口先前还未打开！");
  window->onDetectClicked();
  EXPECT_EQ(panel(2), u8("检测出错，可能是串口未打开或打开出错！"));
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_FALSE(window->scanTimer->enabled());
  EXPECT_TRUE(sent().empty());
  // The button works again at once.
  expectWarning("此端口先前还未打开！");
  window->onDetectClicked();
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(RadioFixture, TheDetectionBoxOpensOnceForRepeatedAnswers) {
  expectInformation("成功检测到电台！", 500);
  window->onDetectClicked();
  clock.advance(400);
  link.inject("COMISOK\r\n");
  clock.advance(2000);
  link.inject("COMISOK\r\nCOMISOK\r\n");
  clock.advance(2000);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(RadioFound);
  EXPECT_EQ(ActionStep, 1);
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(RadioFixture, AScanTickDuringAProbesWarningIsHeldBackAndEveryProbeRunsOnce) {
  modem.setFault(sim::Fault::NoAnswer, true);
  window->onDetectClicked();
  clock.advance(1000);
  // The port is closed underneath the scan: every later probe fails with a warning; the
  // first stays open for 2.5 s, across three scan ticks.
  sio_close(1);
  expectWarning("此端口先前还未打开！", 2500);
  for (int i = 0; i < 15; ++i) expectWarning("此端口先前还未打开！");
  expectWarning("未检测到电台，请检查电源或数据接线是否正常！");
  clock.advance(30000);
  EXPECT_EQ(ProbeCount, 18);
  EXPECT_EQ(WorkMode, Mode::Idle);
  // Probes 1 and 2 at 0 and 800 ms, probe 3's box open 1600..4100, probes 4..18 from 4800.
  ASSERT_EQ(boxes.shown().size(), 17u);
  EXPECT_EQ(boxes.shown()[0].openedAt, 1600);
  EXPECT_EQ(boxes.shown()[1].openedAt, 4800);
  EXPECT_EQ(boxes.shown()[15].openedAt, 16000);
  EXPECT_EQ(boxes.shown()[16].openedAt, 16800);
}

// A probe whose line settings were set but whose detection command could not be written,
// for each way a write fails: the serial layer's box if it has one, then the scan's text.
struct FailedWrite {
  int code;
  std::optional<std::pair<BoxKind, const char*>> box;
};

const FailedWrite kFailedWrites[] = {
    {kSioBadPort, {{BoxKind::Warning, "发送信息用到的端口先前还未打开！"}}},
    {kSioBadParam, {{BoxKind::Error, "发送信息的指令的参数出错！"}}},
    {kSioAbortWrite, {{BoxKind::Warning, "发送信息的指令的参数出错！"}}},
    {kSioWriteTimeout, std::nullopt},
};

class ScanOnScriptedPort : public ScriptedPortFixture {
 protected:
  void expectWriteBox(const FailedWrite& w) {
    if (w.box) boxes.expect(w.box->first, u8(w.box->second));
  }
};

TEST_F(ScanOnScriptedPort, AFirstProbeThatCannotBeWrittenLeavesTheModeIdle) {
  for (const FailedWrite& w : kFailedWrites) {
    SCOPED_TRACE(w.code);
    serial->log.clear();
    serial->writeResult[1] = w.code;
    expectWriteBox(w);
    window->onDetectClicked();
    EXPECT_EQ(serial->log,
              (std::vector<std::string>{"baud 1 12", "ioctl 1 12 3", "write 1 %^CTS\r\n"}));
    EXPECT_EQ(ProbeCount, 1);
    EXPECT_EQ(panel(2), u8("检测出错，可能是串口未打开或打开出错！"));
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(window->scanTimer->enabled());
    clock.advance(2000);
    EXPECT_EQ(serial->log.size(), 3u) << "no further probe";
  }
}

TEST_F(ScanOnScriptedPort, ProbesThatCannotBeWrittenAreCountedAndTheScanGoesOn) {
  const std::vector<int> order = concat(range(12, 18), range(1, 11));
  for (const FailedWrite& w : kFailedWrites) {
    SCOPED_TRACE(w.code);
    serial->log.clear();
    serial->writeResult.erase(1);
    dialog->speedList->setCurrentIndex(3);
    dialog->parityList->setCurrentIndex(2);
    const int64_t start = clock.now();
    window->onDetectClicked();
    serial->writeResult[1] = w.code;  // every later probe's write fails
    for (int probe = 2; probe <= 18; ++probe) expectWriteBox(w);
    expectWarning("未检测到电台，请检查电源或数据接线是否正常！");
    clock.advanceTo(start + 17 * 800);
    EXPECT_EQ(ProbeCount, 18);
    EXPECT_EQ(WorkMode, Mode::Detect) << "the scan goes on to its last tick";
    clock.advanceTo(start + 18 * 800);
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(window->scanTimer->enabled());

    std::vector<std::string> expected;
    for (int index : order) expected.push_back(kProbeIoctls[index - 1]);
    EXPECT_EQ(calls("ioctl"), expected) << "each probe set its line settings";
    EXPECT_EQ(calls("write").size(), 18u);
  }
}

// A detection answer that reaches the interpreter only after the next probe went out is
// still success: the operation runs at that later probe's settings.
TEST_F(ModemAt2400Odd, AnAnswerInterpretedAfterTheNextProbeRunsTheReadAtThatProbesSettings) {
  modem.setFault(sim::Fault::SlowAnswer, true);
  modem.slowAnswerDelayMs = 650;           // the answer to probe 5 is in before probe 6 at 800 ms
  dialog->speedList->setCurrentIndex(1);   // "2400"
  dialog->parityList->setCurrentIndex(1);  // "ODD(奇校验)": probe 5
  window->onReadClicked();
  clock.advanceTo(850);  // probe 6 has left and is on the wire
  EXPECT_FALSE(RadioFound);
  ASSERT_EQ(wire().size(), 2u);
  EXPECT_EQ(wire()[1], (std::pair<std::string, int64_t>{kProbe, 800}));
  clock.advanceTo(1599);
  EXPECT_TRUE(RadioFound) << "the answer was interpreted between probe 6 and the next tick";
  EXPECT_EQ(panel(2), u8("成功检测到电台！"));

  clock.advanceTo(5000);
  const auto probe6 = lineConfigFor(kB2400, kBits8 | kStop1 | kParityNone);
  std::vector<std::pair<std::string, int64_t>> steps;
  for (const auto& r : link.received()) {
    if (r.bytes == kProbe) continue;
    steps.push_back({r.bytes, sentAt(r)});
    EXPECT_EQ(r.line, *probe6) << r.bytes;
  }
  EXPECT_EQ(steps, (std::vector<std::pair<std::string, int64_t>>{
                       {"XD\r\n", 2400}, {"GL\r\n", 3200}, {"KZ\r\n", 4000}, {"CK\r\n", 4800}}));
  EXPECT_EQ(dialog->speedList->currentText(), "2400");
  EXPECT_EQ(dialog->parityList->currentText(), u8("NONE(无校验)"));
  EXPECT_EQ(lineSettings::parityCode, kParityNone);
  EXPECT_EQ(WorkMode, Mode::Idle);
}

// A serial-settings reply the dialog's lists cannot show leaves a list without a selection;
// the next scan then starts from the port's current settings and still tries all 18.
TEST_F(SilentScan, AfterAReplyEmptiedADialogListTheScanStartsFromThePortsSettings) {
  struct Case {
    const char* reply;
    bool parityEmptiedBefore;  // as a read's last step leaves the window's parity list
    int speedItem;             // the dialog's lists after the reply
    int parityItem;
  };
  const Case cases[] = {
      {"CK:57600N\r\n", false, -1, 2},  // a speed the lists do not have
      {"CK\r\n", false, -1, 2},         // cut: no speed, no parity letter
      {"CK:96\r\n", false, -1, 2},      // cut inside the speed
      {"CK:57600x\r\n", true, -1, -1},  // neither list keeps a selection
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // The port runs at 19200 odd, probe 14.
    dialog->speedList->setCurrentIndex(4);
    dialog->parityList->setCurrentIndex(1);
    dialog->onOpenClicked();
    window->serialParityList->setCurrentIndex(c.parityEmptiedBefore ? -1 : 2);
    window->interpretReply(c.reply);
    ASSERT_EQ(dialog->speedList->currentIndex(), c.speedItem);
    ASSERT_EQ(dialog->parityList->currentIndex(), c.parityItem);

    link.clearReceived();
    const int64_t start = clock.now();
    window->onDetectClicked();
    EXPECT_EQ(WorkMode, Mode::Detect);
    expectWarning("未检测到电台，请检查电源或数据接线是否正常！");
    clock.advanceTo(start + 18 * 800);
    EXPECT_EQ(probeOrder(), concat(range(14, 18), range(1, 13)));
    EXPECT_EQ(ProbeCount, 18);
    EXPECT_EQ(WorkMode, Mode::Idle);
  }
}

}  // namespace
