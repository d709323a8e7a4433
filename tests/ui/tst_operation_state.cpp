/*
 * Checks the rules that keep operations from running into each other, using the window's real
 * handlers and a simulated modem. The global WorkMode decides: a start is refused while a mode is
 * held, a handler meant for one mode refuses in another, and timers switch off when the mode or
 * step does not fit them. MsgBoxCount likewise keeps a second guarded box from opening over the
 * first. Tests set these globals directly or begin a read, then move the virtual clock and check
 * what was sent.
 */
#include "RadioFixture.h"

namespace {

using Handler = void (MainWindow::*)();

struct Named {
  const char* name;
  Handler handler;
};

// The handlers that begin an operation. Two tests below run through the whole table, so a new
// start belongs here too.
const Named kStarts[] = {
    {"read", &MainWindow::onReadClicked},
    {"write", &MainWindow::onWriteClicked},
    {"detect", &MainWindow::onDetectClicked},
    {"tx test", &MainWindow::onTxTestClicked},
    {"rx test", &MainWindow::onRxTestClicked},
    {"oas on", &MainWindow::onOasOnClicked},
    {"oas off", &MainWindow::onOasOffClicked},
    {"air channel", &MainWindow::onChannelBroadcastStartClicked},
    {"air power", &MainWindow::onPowerBroadcastStartClicked},
};

class OperationState : public RadioFixture {};

TEST_F(OperationState, EveryStartIsRefusedWhileAnyModeIsHeld) {
  // Without an answer the scan goes on, which keeps the mode at Read throughout the test.
  modem.setFault(sim::Fault::NoAnswer, true);
  window->onReadClicked();  // a read that keeps scanning
  ASSERT_EQ(WorkMode, Mode::Read);
  clock.advance(100);
  const size_t sentBefore = sent().size();
  for (const Named& start : kStarts) {
    SCOPED_TRACE(start.name);
    // A marker: a refused start must not overwrite the status of the operation under way.
    window->statusPanels->setPanelText(2, "unchanged");
    expectWarning("请先停止其他设置模式!");
    (window.get()->*start.handler)();
    EXPECT_EQ(WorkMode, Mode::Read);
    EXPECT_EQ(PendingAction, kActionRead);
    EXPECT_EQ(panel(2), "unchanged");
  }
  // The menu items obey the same rule.
  for (QAction* item : {window->detectAction, window->readAction, window->writeAction}) {
    expectWarning("请先停止其他设置模式!");
    item->trigger();
  }
  EXPECT_EQ(sent().size(), sentBefore);
  // The read goes on undisturbed.
  clock.advance(800);
  // The scan timer has an interval of 800 ms, so one more probe falls in this stretch.
  EXPECT_EQ(sent().size(), sentBefore + 1);
}

TEST_F(OperationState, EveryStartWithThePortClosedFailsAtOnceAndStaysIdle) {
  dialog->onCloseClicked();
  for (const Named& start : kStarts) {
    SCOPED_TRACE(start.name);
    // A broadcast sends at once; every other start first sets the line for its probe.
    const bool broadcast = start.handler == &MainWindow::onChannelBroadcastStartClicked ||
                           start.handler == &MainWindow::onPowerBroadcastStartClicked;
    // A broadcast reports the failed send and then the failed setting, so it needs two boxes where
    // the others need one.
    if (broadcast) {
      expectWarning("发送信息用到的端口先前还未打开！");
      expectWarning("设置失败!");
    } else {
      expectWarning("此端口先前还未打开！");
    }
    (window.get()->*start.handler)();
    EXPECT_EQ(panel(2),
              broadcast ? u8("空中设置失败!") : u8("检测出错，可能是串口未打开或打开出错！"));
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(window->scanTimer->enabled());
    EXPECT_FALSE(window->stepTimer->enabled());
    // Long enough for the 800 ms and 1000 ms timers to tick, so one left running would show
    // itself.
    clock.advance(3000);
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(window->channelBroadcastTimer->enabled());
    EXPECT_FALSE(window->powerBroadcastTimer->enabled()) << "it stops at its first idle tick";
    EXPECT_EQ(boxes.outstanding(), 0);
    EXPECT_TRUE(sent().empty());
  }
}

TEST_F(OperationState, HandlersInTheWrongModeShowTheirGuardTextAndDoNothing) {
  struct Case {
    Handler handler;
    int wrongMode;
    const char* text;
  };
  const Case cases[] = {
      {&MainWindow::onReadChannelClicked, Mode::Write, "请先进入读电台模式!"},
      {&MainWindow::onReadPowerClicked, Mode::Idle, "请先进入读电台模式!"},
      {&MainWindow::onReadAirRateClicked, Mode::Idle, "请先进入读电台模式!"},
      {&MainWindow::onReadSerialClicked, Mode::Idle, "请先进入读电台模式!"},
      {&MainWindow::onWriteChannelClicked, Mode::Read, "请先进入写电台模式!"},
      {&MainWindow::onWritePowerClicked, Mode::Idle, "请先进入写电台模式!"},
      {&MainWindow::onWriteAirRateClicked, Mode::Idle, "请先进入写电台模式!"},
      {&MainWindow::onWriteSerialClicked, Mode::Idle, "请先进入写电台模式!"},
      {&MainWindow::onExitTestClicked, Mode::Idle, "请先进入发射或接收状态!"},
      {&MainWindow::onFrequencyUpClicked, Mode::RxTest, "请先进入发射状态!"},
      {&MainWindow::onFrequencyDownClicked, Mode::Idle, "请先进入发射状态!"},
      {&MainWindow::onChannelBroadcastStopClicked, Mode::AirPower, "请先启动信道与频率空中设置!"},
      {&MainWindow::onPowerBroadcastStopClicked, Mode::AirChannel, "请先启动发射功率空中设置!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set directly, with no operation behind it. Several rows use a mode other than Idle, which
    // shows that a guard asks for its own mode and not merely for one being held.
    WorkMode = c.wrongMode;
    // Differs from the default, so a handler that cleared the list before reaching its guard would
    // be caught.
    window->channelList->setCurrentIndex(3);
    window->statusPanels->setPanelText(2, "unchanged");
    expectWarning(c.text);
    (window.get()->*c.handler)();
    EXPECT_EQ(WorkMode, c.wrongMode);
    EXPECT_EQ(panel(2), "unchanged");
    EXPECT_EQ(window->channelList->currentIndex(), 3) << "nothing is cleared";
    EXPECT_FALSE(window->stepTimer->enabled());
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(OperationState, RepeatTimersSwitchThemselvesOffOutsideTheirMode) {
  // Switched on by hand while the mode is Idle; both have an interval of 1000 ms, so one tick each
  // is enough to turn them off.
  window->channelBroadcastTimer->setEnabled(true);
  window->powerBroadcastTimer->setEnabled(true);
  clock.advance(1000);
  EXPECT_FALSE(window->channelBroadcastTimer->enabled());
  EXPECT_FALSE(window->powerBroadcastTimer->enabled());
  EXPECT_TRUE(sent().empty());
}

TEST_F(OperationState, TwoGuardedBoxesDueAtOnceShowOnlyTheFirst) {
  PendingAction = kActionOasOn;
  // The box stays open for 1000 ms, so the timer below fires inside it at 300 ms.
  expectInformation("空中设置功能开启成功!", 1000);
  // Inside the open box another guarded box falls due: it finds the count at 1.
  auto nested = clock.createTimer();
  nested->setInterval(300);
  nested->setOnTick([&] {
    // Switched off first, so that it does not fire again while the box is still open.
    nested->setEnabled(false);
    window->interpretReply("OK\r\n");
    // The suppressed box has already put the count back to 0 while the first is still open. When
    // that one closes, the count must be 0 again and not below.
    EXPECT_EQ(MsgBoxCount, 0);
  });
  nested->setEnabled(true);
  window->interpretReply("OK\r\n");
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(MsgBoxCount, 0);
  // With the count at 0 the guard lets the next box through, which brings the total to 2.
  expectInformation("空中设置功能开启成功!");
  window->interpretReply("OK\r\n");
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(OperationState, ASequencerTickWithAStepOutOfRangeEndsTheOperation) {
  // The neighbours of the valid steps 1 to 4, one on either side.
  for (int step : {0, 5}) {
    WorkMode = Mode::Write;
    PendingAction = kActionWrite;
    ActionStep = step;
    window->stepTimer->setEnabled(true);
    // One tick of the step timer. It finds no such step, so it goes back to Idle and stops without
    // sending.
    clock.advance(800);
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(window->stepTimer->enabled());
  }
  EXPECT_TRUE(sent().empty());
}

}  // namespace
