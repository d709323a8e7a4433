/*
 * Plays whole read and write runs against a simulated modem on a simulated clock: a test presses a
 * button, advances time, then checks the commands sent, the widgets, the message boxes and the
 * global operation state. A run starts with a detection probe, and its four parameter steps follow
 * on 800 ms ticks. Boxes open while the clock advances, so their expectations are queued before
 * that call.
 */
#include "RadioFixture.h"

namespace {

class ReadRadio : public RadioFixture {
 protected:
  ReadRadio() : RadioFixture(channel7Modem()) {}
};

TEST_F(ReadRadio, AFullReadFillsTheWindowOneStepPerTick) {
  // Item 0 is channel "1", so the "7" checked below can only come from the modem's reply.
  window->channelList->setCurrentIndex(0);
  expectInformation("读取成功！");
  window->onReadClicked();
  EXPECT_EQ(WorkMode, Mode::Read);
  EXPECT_EQ(panel(2), u8("开始检测电台......"));
  clock.advance(6000);
  // The tick at 800 ms ends the detection, which is why the first parameter command leaves at 1600
  // and not at 800; the others follow 800 ms apart.
  EXPECT_EQ(wire(), (std::vector<std::pair<std::string, int64_t>>{{"%^CTS\r\n", 0},
                                                                  {"XD\r\n", 1600},
                                                                  {"GL\r\n", 2400},
                                                                  {"KZ\r\n", 3200},
                                                                  {"CK\r\n", 4000}}));
  EXPECT_EQ(window->channelList->currentText(), "7");
  EXPECT_EQ(window->frequencyEdit->text(), "[488.63MHz]");
  EXPECT_EQ(window->powerList->currentText(), u8("中(+11dBm)"));
  EXPECT_EQ(window->airRateList->currentText(), "20K");
  EXPECT_EQ(window->serialSpeedList->currentText(), "9600");
  EXPECT_EQ(window->serialParityList->currentText(), u8("无校验"));
  EXPECT_EQ(dialog->speedList->currentText(), "9600");
  EXPECT_EQ(dialog->parityList->currentText(), u8("NONE(无校验)"));
  EXPECT_EQ(panel(1), u8("9600,NONE(无校验)8,1"));
  EXPECT_EQ(panel(2), u8("读串口波特率成功!"));
  EXPECT_EQ(WorkMode, Mode::Idle);
  // Only the mode returns to idle. The action and step keep their last values, so a reply that
  // comes in later is still interpreted against them.
  EXPECT_EQ(PendingAction, kActionRead);
  EXPECT_EQ(ActionStep, 4);
}

TEST_F(ReadRadio, UnansweredCommandsLeaveTheirControlsEmptyAndTheReadFails) {
  // Limiting the fault to these two commands keeps the probe answered; without that the scan would
  // find no modem and no parameter step would run.
  modem.setFaultCommands({"GL", "CK"});
  modem.setFault(sim::Fault::NoAnswer, true);
  expectWarning("读取失败!");
  window->onReadClicked();
  clock.advance(6000);
  EXPECT_EQ(window->channelList->currentText(), "7");
  EXPECT_EQ(window->airRateList->currentText(), "20K");
  EXPECT_EQ(window->powerList->currentIndex(), -1);
  EXPECT_EQ(window->serialSpeedList->currentIndex(), -1);
  EXPECT_EQ(window->serialParityList->currentIndex(), -1);
  EXPECT_EQ(panel(2), u8("串口波特率读取失败!"));
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(ReadRadio, FailedSendsReportEachStepAndTheSequenceGoesOnAfterTheBox) {
  window->onReadClicked();
  clock.advance(1000);  // the modem has answered the probe
  link.unplug();
  // The first failure box stays open across a sequencer tick; that tick is held back, so
  // no step runs twice and the next step follows at the first tick after the box closes.
  expectWarning("读取失败!", 1500);
  // With the first box open from 1600 to 3100, the tick at 2400 falls inside it. The second step
  // therefore runs at 3200, and the last two at 4000 and 4800.
  expectWarning("读取失败!");
  expectWarning("读取失败!");
  expectWarning("读取失败!");
  clock.advance(5000);
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(boxes.shown()[0].openedAt, 1600);
  EXPECT_EQ(boxes.shown()[1].openedAt, 3200);
  EXPECT_EQ(boxes.shown()[2].openedAt, 4000);
  EXPECT_EQ(boxes.shown()[3].openedAt, 4800);
  EXPECT_EQ(panel(2), u8("串口波特率读取失败!"));
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_FALSE(window->stepTimer->enabled());
}

TEST_F(ReadRadio, ExtraDetectionAnswersDoNotSkipTheChannelStep) {
  window->onReadClicked();
  clock.advance(500);
  link.inject("COMISOK\r\n");
  clock.advance(700);
  // This answer arrives at 1200, between the end of the scan at 800 and the channel command at
  // 1600. If it advanced the step count from 1 to 2, XD would never be sent.
  link.inject("COMISOK\r\n");
  expectInformation("读取成功！");
  clock.advance(5000);
  EXPECT_EQ(heard(),
            (std::vector<std::string>{"%^CTS\r\n", "XD\r\n", "GL\r\n", "KZ\r\n", "CK\r\n"}));
}

TEST_F(ReadRadio, ASerialReplyAfterAnotherStartOpensNoReadBox) {
  modem.setFaultCommands({"CK"});
  modem.setFault(sim::Fault::SlowAnswer, true);
  modem.slowAnswerDelayMs = 400;
  window->onReadClicked();
  // CK leaves at 4000 and its answer is delayed by 400 ms, so at 4300 the read is already idle
  // while the reply is still due.
  clock.advance(4300);
  ASSERT_EQ(WorkMode, Mode::Idle);
  window->onDetectClicked();  // detection restarts the step count
  expectInformation("成功检测到电台！");
  clock.advance(3000);
  // The late reply still fills the lists, but the step is no longer 4, so the read's success box
  // stays away.
  EXPECT_EQ(window->serialSpeedList->currentText(), "9600");
  EXPECT_EQ(boxes.shown().size(), 1u) << "only the detection box";
}

class WriteRadio : public RadioFixture {
 protected:
  // Each choice differs from what the modem starts with (channel 7, medium power, 20K, 9600, no
  // parity), so a setting that was not written shows up in the checks.
  void chooseNewSettings() {
    window->channelList->setCurrentIndex(15);      // "16"
    // The list position is not the code on the wire: item 2 is sent as GL:1.
    window->powerList->setCurrentIndex(2);         // low
    window->airRateList->setCurrentIndex(5);       // "100K"
    window->serialSpeedList->setCurrentIndex(4);   // "19200"
    window->serialParityList->setCurrentIndex(1);  // odd
  }
};

TEST_F(WriteRadio, AFullWriteIncludingNewSerialSettingsThenAReadFindsTheModemThere) {
  chooseNewSettings();
  expectInformation("设置成功!");
  window->onWriteClicked();
  EXPECT_EQ(WorkMode, Mode::Write);
  clock.advance(6000);
  EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", "XD:16\r\n", "GL:1\r\n",
                                               "KZSULV:100K\r\n", "CKSULV:19200O\r\n"}));
  EXPECT_EQ(WorkMode, Mode::Idle);
  // The fourth acknowledgement completes the write and sets the count back to 0.
  EXPECT_EQ(WriteAckCount, 0);
  EXPECT_EQ(panel(1), u8("19200,8,1,1,ODD(奇校验)"));
  EXPECT_EQ(panel(2), u8("设置成功!"));
  // A scan begins at the dialog's selection, so moving these lists to the written settings is what
  // lets the next read find the modem with its first probe.
  EXPECT_EQ(dialog->speedList->currentText(), "19200");
  EXPECT_EQ(dialog->parityList->currentText(), u8("ODD(奇校验)"));
  // The PC port keeps running where the modem was found.
  EXPECT_EQ(lineSettings::speedCode, kB9600);
  EXPECT_EQ(lineSettings::parityCode, kParityNone);
  EXPECT_EQ(link.pcLine().baudRate, 9600);
  const sim::ModemSettings& s = modem.settings();
  EXPECT_EQ(s.channel, 16);
  EXPECT_EQ(s.powerCode, '1');
  EXPECT_EQ(s.airRate, "100K");
  EXPECT_EQ(s.serialBaud, 19200);
  EXPECT_EQ(s.parity, 'O');

  // The next read's first probe uses the new settings and finds the modem there.
  link.clearReceived();
  expectInformation("读取成功！");
  window->onReadClicked();
  clock.advance(6000);
  ASSERT_FALSE(link.received().empty());
  EXPECT_EQ(link.received()[0].line.baudRate, 19200);
  EXPECT_EQ(link.received()[0].line.parity, Parity::Odd);
  EXPECT_EQ(heard().size(), 5u);
  EXPECT_EQ(window->channelList->currentText(), "16");
  EXPECT_EQ(window->airRateList->currentText(), "100K");
}

// Completion takes four acknowledgements. With the air rate refused only three arrive, so the
// count stays at 3 and panel 1 and the dialog keep 9600, although the serial settings themselves
// were acknowledged.
TEST_F(WriteRadio, ARejectedSettingLeavesTheWriteIncomplete) {
  chooseNewSettings();
  modem.setFaultCommands({"KZSULV:"});
  modem.setFault(sim::Fault::RejectSettings, true);
  expectWarning("设置失败!");
  window->onWriteClicked();
  clock.advance(6000);
  EXPECT_EQ(WriteAckCount, 3);
  EXPECT_EQ(panel(2), u8("设置空中波特率失败!"));
  EXPECT_EQ(panel(1), u8("9600,NONE(无校验),8,1,1"));
  EXPECT_EQ(dialog->speedList->currentText(), "9600");
}

TEST_F(WriteRadio, ListsWithoutAValueSendNothingAndReportEachStepFailed) {
  for (QComboBox* list : {window->channelList, window->powerList, window->airRateList,
                          window->serialSpeedList, window->serialParityList})
    list->setCurrentIndex(-1);
  // One warning per step, not per list: speed and parity travel in a single command, so five empty
  // lists give four failures.
  for (int i = 0; i < 4; ++i) expectWarning("设置失败!");
  window->onWriteClicked();
  clock.advance(6000);
  EXPECT_EQ(sent(), std::vector<std::string>{"%^CTS\r\n"});
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(panel(2), u8("设置串口波特率失败!"));
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(WriteRadio, StepFailureTextsInOrder) {
  window->onWriteClicked();
  clock.advance(1000);
  link.unplug();
  std::vector<QString> texts;
  for (int i = 0; i < 4; ++i) expectWarning("设置失败!");
  for (int t = 1600; t <= 4000; t += 800) {
    // Each step overwrites panel 2, so it is sampled 1 ms after every tick. These boxes do not
    // stay open, so no tick is held back and the steps fall at 1600, 2400, 3200 and 4000.
    clock.advanceTo(t + 1);
    texts.push_back(panel(2));
  }
  EXPECT_EQ(texts, (std::vector<QString>{u8("设置信道与频率失败!"), u8("设置发射功率失败!"),
                                         u8("设置空中波特率失败!"), u8("设置串口波特率失败!")}));
}

}  // namespace
