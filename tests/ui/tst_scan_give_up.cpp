/*
 * Runs a scan that no modem answers up to its give-up warning and feeds the detection reply from
 * the callback that fires as that warning opens. One pass starts from a plain detection, the other
 * from a read. Both must show the radio as found and end idle, while the read must not go on to
 * its own commands.
 */
#include "RadioFixture.h"

namespace {

// Nothing answers the 18 probes; the detection reply comes only once the give-up warning
// is open, and is interpreted inside it.
class ScanGivingUp : public ScriptedPortFixture {};

TEST_F(ScanGivingUp, ADetectionAnswerInsideTheWarningIsShownButHandsNothingOver) {
  struct Case {
    const char* name;
    void (MainWindow::*start)();
    int mode;
    bool detectionBox;
  };
  const Case cases[] = {
      {"detection alone", &MainWindow::onDetectClicked, Mode::Detect, true},
      {"before a read", &MainWindow::onReadClicked, Mode::Read, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial->log.clear();
    int modeInWarning = -1;
    QString panelInWarning;
    boxes.onOpen = [&](const FakeMessageBoxes::Box& box) {
      if (box.text == u8("未检测到电台，请检查电源或数据接线是否正常！")) {
        modeInWarning = WorkMode;
        serial->feed(1, "COMISOK\r\n");
      } else {
        panelInWarning = panel(2);
      }
    };
    const int64_t start = clock.now();
    (window.get()->*c.start)();
    expectWarning("未检测到电台，请检查电源或数据接线是否正常！", 2000);
    if (c.detectionBox) expectInformation("成功检测到电台！");
    // 18 probes at 800 ms each make 14400 ms; the further 2000 ms is how long the warning stays
    // open.
    clock.advanceTo(start + 14400 + 2000);
    // The callback refers to locals of this pass, so it is dropped before they go out of scope.
    boxes.onOpen = nullptr;
    EXPECT_EQ(modeInWarning, c.mode) << "the mode holds while the warning is open";
    const auto& shown = boxes.shown();
    if (c.detectionBox) {
      ASSERT_GE(shown.size(), 2u);
      const auto& warning = shown[shown.size() - 2];
      EXPECT_GT(shown.back().openedAt, warning.openedAt);
      EXPECT_LT(shown.back().openedAt, warning.openedAt + 2000) << "opened over the warning";
      EXPECT_EQ(panelInWarning, u8("成功检测到电台！"));
    }
    EXPECT_EQ(panel(2), u8("成功检测到电台！"));
    EXPECT_TRUE(RadioFound);
    EXPECT_EQ(ActionStep, 1);
    EXPECT_EQ(WorkMode, Mode::Idle);
    clock.advance(3000);
    EXPECT_EQ(calls("write").size(), 18u) << "the 18 probes, and no step after them";
    for (Timer* t : {window->stepTimer.get(), window->scanTimer.get()}) EXPECT_FALSE(t->enabled());
    EXPECT_EQ(WorkMode, Mode::Idle);
  }
}

}  // namespace
