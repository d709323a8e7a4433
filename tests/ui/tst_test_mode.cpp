/*
 * Drives the window through constant transmit and constant receive against a simulated modem, on a
 * clock moved by hand. A click sets WorkMode at once, the %^CTS probe goes out, and the test
 * command follows about 1600 ms after the click. A frequency step shares that sending slot, so it
 * replaces a command still waiting there. Expected boxes are announced before the action that
 * opens them.
 */
#include "RadioFixture.h"

namespace {

class TestMode : public RadioFixture {
 protected:
  // Enters the constant-transmit state and waits until the sequencer has sent TXTEST.
  void enterTransmitTest() {
    window->onTxTestClicked();
    clock.advance(2000);
    ASSERT_EQ(WorkMode, Mode::TxTest);
    link.clearReceived();
  }
};

TEST_F(TestMode, TransmitTestIsEnteredThroughTheScanAndHeldUntilLeft) {
  window->onTxTestClicked();
  EXPECT_EQ(WorkMode, Mode::TxTest);
  clock.advanceTo(1601);
  EXPECT_EQ(panel(2), u8("设置发射状态......"));
  clock.advance(1000);
  EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", "TXTEST\r\n"}));
  EXPECT_EQ(panel(2), u8("常发测试成功!"));
  EXPECT_EQ(WorkMode, Mode::TxTest);
  EXPECT_EQ(modem.testState(), sim::TestState::Transmit);

  window->onExitTestClicked();
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_EQ(panel(2), u8("退出调试......"));
  EXPECT_EQ(LastAirCommand, "RESET\r\n");
  clock.advance(500);
  EXPECT_EQ(modem.testState(), sim::TestState::Normal);
  // The first exit has already put WorkMode back to Idle, so a second click has no test state to
  // leave and only warns.
  expectWarning("请先进入发射或接收状态!");
  window->onExitTestClicked();
}

TEST_F(TestMode, ReceiveTestHasNoFrequencySteps) {
  window->onRxTestClicked();
  clock.advance(2000);
  EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", "RXTEST\r\n"}));
  EXPECT_EQ(panel(2), u8("常收测试成功!"));
  EXPECT_EQ(WorkMode, Mode::RxTest);
  expectWarning("请先进入发射状态!");
  window->onFrequencyUpClicked();
  expectWarning("请先进入发射状态!");
  window->onFrequencyDownClicked();
  // A frequency step waits 800 ms before it is sent, so 2000 ms would show a third command if
  // either click had queued one.
  clock.advance(2000);
  EXPECT_EQ(heard().size(), 2u);
}

TEST_F(TestMode, FrequencyStepsWithinOneTickSendOnlyTheLastRequest) {
  struct Case {
    std::vector<void (MainWindow::*)()> presses;
    const char* sent;
    const char* done;
  };
  const Case cases[] = {
      {{&MainWindow::onFrequencyUpClicked, &MainWindow::onFrequencyUpClicked},
       "LCAPDEC\r\n",
       "调高频点成功!"},
      {{&MainWindow::onFrequencyUpClicked, &MainWindow::onFrequencyDownClicked},
       "LCAPINC\r\n",
       "调低频点成功!"},
  };
  enterTransmitTest();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    link.clearReceived();
    const int64_t first = clock.now();
    (window.get()->*c.presses[0])();
    clock.advance(500);
    (window.get()->*c.presses[1])();
    // The second click, 500 ms in, changes the request but does not restart the wait: with first
    // at 2000 the command leaves at 2800, not 3300.
    clock.advanceTo(first + 799);
    EXPECT_TRUE(sent().empty());
    clock.advanceTo(first + 1500);
    EXPECT_EQ(sent(), std::vector<std::string>{c.sent});
    EXPECT_EQ(sentAt(link.received()[0]), first + 800);
    EXPECT_EQ(panel(2), u8(c.done));
    EXPECT_EQ(WorkMode, Mode::TxTest);
  }
}

TEST_F(TestMode, AFailedTestCommandKeepsTheStateAndResetStillLeavesIt) {
  window->onTxTestClicked();
  clock.advance(1000);
  // At 1000 ms the probe has gone out and the test command has not, so it is the test command's
  // send that fails.
  link.unplug();
  expectWarning("设置失败!");
  clock.advance(1000);
  EXPECT_EQ(panel(2), u8("设置发射状态失败!"));
  EXPECT_EQ(WorkMode, Mode::TxTest);
  expectWarning("退出失败!");
  window->onExitTestClicked();
  EXPECT_EQ(panel(2), u8("退出调试失败!"));
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(TestMode, AFrequencyStepDuringTheScanReplacesTheTestCommand) {
  modem.setFault(sim::Fault::NoAnswer, true);
  window->onTxTestClicked();
  clock.advance(300);
  window->onFrequencyUpClicked();
  // Clicked at 300, the step goes out at 1100 while the unanswered scan is still probing.
  clock.advance(900);
  EXPECT_EQ(sent(), (std::vector<std::string>{"%^CTS\r\n", "%^CTS\r\n", "LCAPDEC\r\n"}));
  EXPECT_EQ(WorkMode, Mode::TxTest);
  expectWarning("未检测到电台，请检查电源或数据接线是否正常！");
  clock.advance(20000);
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(TestMode, TheFrequencyStepThatReplacedTheTestCommandReportsItsOwnSuccess) {
  window->onTxTestClicked();
  clock.advance(300);
  window->onFrequencyUpClicked();
  clock.advance(2000);
  EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", "LCAPDEC\r\n"}));
  EXPECT_EQ(panel(2), u8("调高频点成功!"));
  EXPECT_EQ(WorkMode, Mode::TxTest);
}

}  // namespace
