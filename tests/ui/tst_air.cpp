/*
 * Calls the window's over-the-air handlers directly and checks the mode, the status text and the
 * commands on the port against the virtual clock. Channel and power broadcasts repeat each second
 * until they are stopped or a send fails. A channel stop goes on to a probe and a local write,
 * while a power stop sends nothing. Boxes are announced before the step that opens them, and most
 * broadcasts start after 1000 ms, when the power timer has had its start-up tick.
 */
#include "RadioFixture.h"

namespace {

class AirSettings : public RadioFixture {};

TEST_F(AirSettings, OverTheAirFeatureSwitchesOnAndOff) {
  struct Case {
    void (MainWindow::*press)();
    const char* command;
    const char* sending;
    const char* done;
    bool on;
  };
  const Case cases[] = {
      {&MainWindow::onOasOnClicked, "OASON\r\n", "开启空中设置功能......", "空中设置功能开启成功!",
       true},
      {&MainWindow::onOasOffClicked, "OASOFF\r\n", "关闭空中设置功能......",
       "空中设置功能关闭成功!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    link.clearReceived();
    const int64_t start = clock.now();
    (window.get()->*c.press)();
    EXPECT_EQ(WorkMode, Mode::OasSwitch);
    // By now the command has gone out and the mode is Idle again, though the result is still to
    // come. The box is announced only after these checks, so one that opened earlier would fail
    // the test.
    clock.advanceTo(start + 1601);
    EXPECT_EQ(panel(2), u8(c.sending));
    EXPECT_EQ(WorkMode, Mode::Idle);
    expectInformation(c.done);
    clock.advance(1000);
    EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", c.command}));
    EXPECT_EQ(panel(2), u8(c.done));
    EXPECT_EQ(modem.settings().oasOn, c.on);
  }
}

TEST_F(AirSettings, SwitchingWithThePortClosedNeverSendsTheCommand) {
  dialog->onCloseClicked();
  expectWarning("此端口先前还未打开！");
  window->onOasOnClicked();
  EXPECT_EQ(panel(2), u8("检测出错，可能是串口未打开或打开出错！"));
  EXPECT_EQ(WorkMode, Mode::Idle);
  // Gives a timer left running by the failed attempt time to send something.
  clock.advance(3000);
  EXPECT_TRUE(sent().empty());
}

TEST_F(AirSettings, ChannelBroadcastRepeatsFollowsTheListAndStopSetsTheLocalChannel) {
  window->broadcastChannelList->setCurrentIndex(15);  // "16"
  clock.advanceTo(1100);                              // after powerBroadcastTimer's start-up tick
  window->onChannelBroadcastStartClicked();
  EXPECT_EQ(WorkMode, Mode::AirChannel);
  EXPECT_EQ(panel(2), u8("信道与频率空中设置......"));
  EXPECT_EQ(LastAirCommand, "YCXD:16\r\n");
  clock.advanceTo(3500);
  window->broadcastChannelList->setCurrentIndex(2);  // "3", goes out from the next repeat
  clock.advanceTo(4500);
  window->onChannelBroadcastStopClicked();  // stop: one probe, then the local channel 800 ms later
  EXPECT_EQ(WorkMode, Mode::Write);
  EXPECT_EQ(PendingAction, kActionAirWriteChannel);
  expectWarning("请先启动信道与频率空中设置!");
  // The mode is Write by now, so the second press is answered as if no broadcast were running. The
  // local step already under way is not disturbed: XD:3 still leaves at 5300.
  window->onChannelBroadcastStopClicked();  // pressed again during the local step
  expectInformation("信道与频率本地设置成功!");
  clock.advanceTo(7000);
  // Repeats run at 1000 ms from the start at 1100. The list changes at 3500, between the repeats
  // at 3100 and 4100, so 4100 is the first to carry channel 3. The stop at 4500 comes before the
  // repeat due at 5100, which therefore never goes out.
  EXPECT_EQ(wire(), (std::vector<std::pair<std::string, int64_t>>{{"YCXD:16\r\n", 1100},
                                                                  {"YCXD:16\r\n", 2100},
                                                                  {"YCXD:16\r\n", 3100},
                                                                  {"YCXD:3\r\n", 4100},
                                                                  {"%^CTS\r\n", 4500},
                                                                  {"XD:3\r\n", 5300}}));
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_EQ(modem.settings().channel, 3);
  EXPECT_EQ(panel(2), u8("信道与频率本地设置成功!"));
}

TEST_F(AirSettings, AChannelStopWhoseProbeIsUnansweredStillSendsTheLocalChannelAtItsSettings) {
  clock.advanceTo(1100);
  window->broadcastChannelList->setCurrentIndex(8);  // "9"
  window->onChannelBroadcastStartClicked();
  clock.advanceTo(1500);
  // The dialog names 19200 odd, where the modem (at 9600 none) hears nothing.
  dialog->speedList->setCurrentIndex(4);
  dialog->parityList->setCurrentIndex(1);
  window->onChannelBroadcastStopClicked();
  EXPECT_EQ(panel(1), u8("19200,ODD(奇校验),8,1,1"));
  clock.advanceTo(4000);
  const auto& received = link.received();
  ASSERT_EQ(received.size(), 3u);
  // The stop came at 1500 and the local channel follows 800 ms later, just as it does after an
  // answered probe.
  EXPECT_EQ(wire().back(), (std::pair<std::string, int64_t>{"XD:9\r\n", 2300}));
  // Starts at 1 because the first command is the broadcast itself, sent before the dialog's lists
  // were changed.
  for (std::size_t i = 1; i < received.size(); ++i) {
    EXPECT_EQ(received[i].line.baudRate, 19200) << received[i].bytes;
    EXPECT_EQ(received[i].line.parity, Parity::Odd) << received[i].bytes;
    EXPECT_FALSE(received[i].heard) << received[i].bytes;
  }
  EXPECT_EQ(received[1].bytes, "%^CTS\r\n");
  // Without an answer the text stays at the sending message and no result box opens, yet the mode
  // is back to Idle.
  EXPECT_EQ(panel(2), u8("信道与频率本地设置......"));
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_EQ(modem.settings().channel, 1) << "the modem never heard the local channel";
}

// The port is closed in the dialog while a broadcast repeats: the next repeat's send fails
// with the serial layer's warning, and only after it the broadcast's own box.
TEST_F(AirSettings, ARepeatOnAPortClosedInTheDialogWarnsTwiceInOrderAndEndsTheBroadcast) {
  struct Case {
    void (MainWindow::*start)();
    Timer* repeat;
    const char* command;
  };
  const Case cases[] = {
      {&MainWindow::onChannelBroadcastStartClicked, window->channelBroadcastTimer.get(),
       "YCXD:1\r\n"},
      {&MainWindow::onPowerBroadcastStartClicked, window->powerBroadcastTimer.get(), "YCGL:8\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The round before left the port closed.
    if (lineSettings::portOpened[0] == 0) dialog->onOpenClicked();
    link.clearReceived();
    // The next whole second plus 100 ms: a clock at 0 gives 1100 and one at 6600 gives 7100. The
    // first round thus starts after the power timer's tick at 1000.
    const int64_t start = (clock.now() / 1000 + 1) * 1000 + 100;
    clock.advanceTo(start);
    (window.get()->*c.start)();
    clock.advanceTo(start + 300);
    dialog->onCloseClicked();
    // The layer's warning is held open across the next repeat's time: no second send runs.
    expectWarning("发送信息用到的端口先前还未打开！", 1500);
    expectWarning("设置失败!");
    // The repeat fires at start + 1000 and its first box holds the clock until start + 2500. The
    // tick due at start + 2000 falls inside that time and is dropped, because the timer's own
    // handler is still running.
    clock.advanceTo(start + 1000);
    EXPECT_EQ(boxes.outstanding(), 0);
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(c.repeat->enabled());
    EXPECT_EQ(panel(2), u8("空中设置失败!"));
    clock.advance(3000);
    EXPECT_EQ(sent(), std::vector<std::string>{c.command}) << "only the first send went out";
  }
}

TEST_F(AirSettings, BroadcastsChangeRemoteModemsThatListenOnTheSendersChannel) {
  auto& remotes = modem.remotes();
  ASSERT_GE(remotes.size(), 2u);
  // Both remotes are put on the sender's channel with opposite oasOn values, so the results show
  // that only the one with the feature switched on obeys.
  remotes[0].channel = 1;
  remotes[0].oasOn = true;
  remotes[1].channel = 1;
  remotes[1].oasOn = false;
  window->broadcastChannelList->setCurrentIndex(4);
  window->onChannelBroadcastStartClicked();
  clock.advance(100);
  EXPECT_EQ(remotes[0].channel, 5);
  EXPECT_EQ(remotes[1].channel, 1);
}

TEST_F(AirSettings, PowerBroadcastRepeatsUntilStoppedAndTheStopSendsNothing) {
  clock.advanceTo(1500);
  window->broadcastPowerList->setCurrentIndex(1);
  window->onPowerBroadcastStartClicked();
  EXPECT_EQ(WorkMode, Mode::AirPower);
  EXPECT_EQ(panel(2), u8("发射功率空中设置......"));
  clock.advanceTo(2700);
  window->broadcastPowerList->setCurrentIndex(2);
  clock.advanceTo(3700);
  window->onPowerBroadcastStopClicked();
  EXPECT_EQ(panel(2), u8("发射功率空中设置停止"));
  EXPECT_EQ(WorkMode, Mode::Idle);
  clock.advance(3000);
  // The list change at 2700 is first carried by the repeat at 3500. After the stop at 3700 nothing
  // leaves at 4500, and no probe or local write follows as it would for the channel.
  EXPECT_EQ(wire(), (std::vector<std::pair<std::string, int64_t>>{
                        {"YCGL:5\r\n", 1500}, {"YCGL:5\r\n", 2500}, {"YCGL:1\r\n", 3500}}));
  // The first stop ended the mode, so a second one finds no broadcast to stop.
  expectWarning("请先启动发射功率空中设置!");
  window->onPowerBroadcastStopClicked();
}

TEST_F(AirSettings, TimerThreeTicksOnceAtStartUpAndSendsNothing) {
  // The timer is already running when the window has just been created, and its first tick, with
  // no broadcast under way, switches it off.
  EXPECT_TRUE(window->powerBroadcastTimer->enabled());
  clock.advanceTo(1000);
  EXPECT_FALSE(window->powerBroadcastTimer->enabled());
  EXPECT_TRUE(sent().empty());
}

TEST_F(AirSettings, APowerBroadcastStartedBeforeTimerThreesFirstTickRepeatsSooner) {
  clock.advanceTo(400);
  window->onPowerBroadcastStartClicked();
  clock.advanceTo(2100);
  // At 400 the timer is still enabled and due at 1000. Enabling it again does not reschedule it,
  // so the first repeat comes after 600 ms and the later ones at the full second.
  EXPECT_EQ(wire(), (std::vector<std::pair<std::string, int64_t>>{
                        {"YCGL:8\r\n", 400}, {"YCGL:8\r\n", 1000}, {"YCGL:8\r\n", 2000}}));
}

TEST_F(AirSettings, AFailedRepeatEndsTheBroadcast) {
  struct Case {
    void (MainWindow::*start)();
    void (MainWindow::*stop)();
    Timer* repeat;
    const char* notRunning;
  };
  const Case cases[] = {
      {&MainWindow::onChannelBroadcastStartClicked, &MainWindow::onChannelBroadcastStopClicked,
       window->channelBroadcastTimer.get(), "请先启动信道与频率空中设置!"},
      {&MainWindow::onPowerBroadcastStartClicked, &MainWindow::onPowerBroadcastStopClicked,
       window->powerBroadcastTimer.get(), "请先启动发射功率空中设置!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notRunning);
    // The round before ended with the device unplugged, so it is brought back and COM1 is opened
    // and set up through the serial layer, without the dialog.
    link.setDevicePresent(true);
    ASSERT_EQ(sio_open(1), kSioOk);
    ASSERT_TRUE(window->serialOperations().setLineSettings(1, kB9600, kBits8, kStop1, kParityNone));
    const int64_t start = (clock.now() / 1000 + 1) * 1000 + 100;
    clock.advanceTo(start);
    (window.get()->*c.start)();
    clock.advanceTo(start + 400);
    // Falls between the first send and the repeat at start + 1000, so the repeat is the one that
    // fails.
    link.unplug();
    // Just one box here: unlike a closed port, a missing device brings no warning from the serial
    // layer first.
    expectWarning("设置失败!");
    clock.advanceTo(start + 1000);
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(c.repeat->enabled());
    EXPECT_EQ(panel(2), u8("空中设置失败!"));
    // The stop handler's refusal confirms that the failed repeat really ended the broadcast.
    expectWarning(c.notRunning);
    (window.get()->*c.stop)();
  }
}

TEST_F(AirSettings, AFailedFirstBroadcastLeavesTheModeIdle) {
  dialog->onCloseClicked();
  // Both boxes open inside the start call, the serial layer's before the broadcast's own, so they
  // are announced beforehand in that order.
  expectWarning("发送信息用到的端口先前还未打开！");
  expectWarning("设置失败!");
  window->onChannelBroadcastStartClicked();
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_FALSE(window->channelBroadcastTimer->enabled());
  EXPECT_EQ(panel(2), u8("空中设置失败!"));
}

// The channel broadcast's stop makes one probe before the local channel; when that probe
// fails, by its line settings or by its write, the broadcast is over and nothing follows.
class AirSettingsOnScriptedPort : public ScriptedPortFixture {};

TEST_F(AirSettingsOnScriptedPort, AChannelStopWhoseProbeFailsEndsWithNoLocalChannel) {
  struct Case {
    const char* fault;
    // A reference, so that setting c.result[1] scripts the serial backend itself although the case
    // is const.
    std::map<int, int>& result;
    int code;
    const char* box;
    // Refused line settings end the probe before its write, so that list is empty. A refused write
    // still appears, because FakeSerial logs a call before it looks up the result.
    std::vector<std::string> writes;  // after the stop
  };
  const Case cases[] = {
      {"line settings refused", serial->ioctlResult, kSioSystemFail, "调用Win32函数失败！", {}},
      {"write refused",
       serial->writeResult,
       kSioBadPort,
       "发送信息用到的端口先前还未打开！",
       {"write 1 %^CTS\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Removes the fault of the round before, so that the broadcast can start and repeat normally.
    serial->ioctlResult.clear();
    serial->writeResult.clear();
    const int64_t start = (clock.now() / 1000 + 1) * 1000 + 100;
    clock.advanceTo(start);
    window->onChannelBroadcastStartClicked();
    clock.advanceTo(start + 1500);
    // One send at the start and one repeat 1000 ms later. The log is then cleared, leaving what
    // follows the stop.
    ASSERT_EQ(calls("write").size(), 2u);
    serial->log.clear();
    // Scripted only once the broadcast is running, so the fault first meets the stop's probe.
    c.result[1] = c.code;
    expectWarning(c.box);
    window->onChannelBroadcastStopClicked();
    EXPECT_EQ(panel(2), u8("检测出错，可能是串口未打开或打开出错！"));
    EXPECT_EQ(WorkMode, Mode::Idle);
    for (Timer* t : {window->stepTimer.get(), window->scanTimer.get(),
                     window->channelBroadcastTimer.get(), window->powerBroadcastTimer.get()})
      EXPECT_FALSE(t->enabled());
    clock.advance(3000);
    EXPECT_EQ(calls("write"), c.writes) << "no repeat and no XD:";
    // The failed probe leaves the pending action set, but with the four timers off nothing carries
    // it out.
    EXPECT_EQ(PendingAction, kActionAirWriteChannel);
  }
}

}  // namespace
