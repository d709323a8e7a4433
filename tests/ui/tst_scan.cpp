#include "RadioFixture.h"
#include "protocol/ProbeTable.h"

namespace {

const char* const kProbe = "%^CTS\r\n";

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
      for (int i = 1; i <= 18; ++i) {
        const auto p = protocol::probeByIndex(i);
        const auto config = lineConfigFor(p->baudCode, kBits8 | kStop1 | p->parityCode);
        if (*config == r.line) order.push_back(i);
      }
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
    clock.advanceTo(start + 18 * 800);
    busyWhileOpen = boxes.shown().back().openedAt == start + 18 * 800;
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

}  // namespace
