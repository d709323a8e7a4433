#include "RadioFixture.h"

namespace {

class ReadRadio : public RadioFixture {
 protected:
  ReadRadio() : RadioFixture(channel7Modem()) {}
};

TEST_F(ReadRadio, AFullReadFillsTheWindowOneStepPerTick) {
  form->ComboBox4->setCurrentIndex(0);
  expectInformation("读取成功！");
  form->SpeedButton3Click();
  EXPECT_EQ(WorkMode, mdRead);
  EXPECT_EQ(panel(2), u8("开始检测电台......"));
  clock.advance(6000);
  EXPECT_EQ(wire(), (std::vector<std::pair<std::string, int64_t>>{{"%^CTS\r\n", 0},
                                                                  {"XD\r\n", 1600},
                                                                  {"GL\r\n", 2400},
                                                                  {"KZ\r\n", 3200},
                                                                  {"CK\r\n", 4000}}));
  EXPECT_EQ(form->ComboBox4->currentText(), "7");
  EXPECT_EQ(form->Edit1->text(), "[488.63MHz]");
  EXPECT_EQ(form->ComboBox6->currentText(), u8("中(+11dBm)"));
  EXPECT_EQ(form->ComboBox1->currentText(), "20K");
  EXPECT_EQ(form->ComboBox2->currentText(), "9600");
  EXPECT_EQ(form->ComboBox3->currentText(), u8("无校验"));
  EXPECT_EQ(dialog->ComboBox2->currentText(), "9600");
  EXPECT_EQ(dialog->ComboBox3->currentText(), u8("NONE(无校验)"));
  EXPECT_EQ(panel(1), u8("9600,NONE(无校验)8,1"));
  EXPECT_EQ(panel(2), u8("读串口波特率成功!"));
  EXPECT_EQ(WorkMode, mdIdle);
  EXPECT_EQ(PendingAction, kActionRead);
  EXPECT_EQ(ActionStep, 4);
}

TEST_F(ReadRadio, UnansweredCommandsLeaveTheirControlsEmptyAndNoReadBox) {
  modem.setFaultCommands({"GL", "CK"});
  modem.setFault(sim::Fault::NoAnswer, true);
  form->SpeedButton3Click();
  clock.advance(6000);
  EXPECT_EQ(form->ComboBox4->currentText(), "7");
  EXPECT_EQ(form->ComboBox1->currentText(), "20K");
  EXPECT_EQ(form->ComboBox6->currentIndex(), -1);
  EXPECT_EQ(form->ComboBox2->currentIndex(), -1);
  EXPECT_EQ(form->ComboBox3->currentIndex(), -1);
  EXPECT_EQ(panel(2), u8("正在读取串口波特率......"));
  EXPECT_EQ(WorkMode, mdIdle);
}

TEST_F(ReadRadio, FailedSendsReportEachStepAndTheSequenceGoesOnAfterTheBox) {
  form->SpeedButton3Click();
  clock.advance(1000);  // the modem has answered the probe
  link.unplug();
  // The first failure box stays open across a sequencer tick; that tick is held back, so
  // no step runs twice and the next step follows at the first tick after the box closes.
  expectWarning("读取失败!", 1500);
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
  EXPECT_EQ(WorkMode, mdIdle);
  EXPECT_FALSE(form->Timer2->enabled());
}

TEST_F(ReadRadio, ExtraDetectionAnswersDoNotSkipTheChannelStep) {
  form->SpeedButton3Click();
  clock.advance(500);
  link.inject("COMISOK\r\n");
  clock.advance(700);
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
  form->SpeedButton3Click();
  clock.advance(4300);
  ASSERT_EQ(WorkMode, mdIdle);
  form->SpeedButton20Click();  // detection restarts the step count
  expectInformation("成功检测到电台！");
  clock.advance(3000);
  EXPECT_EQ(form->ComboBox2->currentText(), "9600");
  EXPECT_EQ(boxes.shown().size(), 1u) << "only the detection box";
}

class WriteRadio : public RadioFixture {
 protected:
  void chooseNewSettings() {
    form->ComboBox4->setCurrentIndex(15);  // "16"
    form->ComboBox6->setCurrentIndex(2);   // low
    form->ComboBox1->setCurrentIndex(5);   // "100K"
    form->ComboBox2->setCurrentIndex(4);   // "19200"
    form->ComboBox3->setCurrentIndex(1);   // odd
  }
};

TEST_F(WriteRadio, AFullWriteIncludingNewSerialSettingsThenAReadFindsTheModemThere) {
  chooseNewSettings();
  expectInformation("设置成功!");
  form->SpeedButton21Click();
  EXPECT_EQ(WorkMode, mdWrite);
  clock.advance(6000);
  EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", "XD:16\r\n", "GL:1\r\n",
                                               "KZSULV:100K\r\n", "CKSULV:19200O\r\n"}));
  EXPECT_EQ(WorkMode, mdIdle);
  EXPECT_EQ(WriteAckCount, 0);
  EXPECT_EQ(panel(1), u8("19200,8,1,1,ODD(奇校验)"));
  EXPECT_EQ(panel(2), u8("设置成功!"));
  EXPECT_EQ(dialog->ComboBox2->currentText(), "19200");
  EXPECT_EQ(dialog->ComboBox3->currentText(), u8("ODD(奇校验)"));
  // The PC port keeps running where the modem was found.
  EXPECT_EQ(BaudCode, kB9600);
  EXPECT_EQ(ParityCode, kParityNone);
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
  form->SpeedButton3Click();
  clock.advance(6000);
  ASSERT_FALSE(link.received().empty());
  EXPECT_EQ(link.received()[0].line.baudRate, 19200);
  EXPECT_EQ(link.received()[0].line.parity, Parity::Odd);
  EXPECT_EQ(heard().size(), 5u);
  EXPECT_EQ(form->ComboBox4->currentText(), "16");
  EXPECT_EQ(form->ComboBox1->currentText(), "100K");
}

TEST_F(WriteRadio, ARejectedSettingLeavesTheWriteIncomplete) {
  chooseNewSettings();
  modem.setFaultCommands({"KZSULV:"});
  modem.setFault(sim::Fault::RejectSettings, true);
  form->SpeedButton21Click();
  clock.advance(6000);
  EXPECT_EQ(WriteAckCount, 3);
  EXPECT_EQ(panel(1), u8("9600,NONE(无校验),8,1,1"));
  EXPECT_EQ(dialog->ComboBox2->currentText(), "9600");
}

TEST_F(WriteRadio, ListsWithoutAValueSendNothingAndReportEachStepFailed) {
  for (QComboBox* list :
       {form->ComboBox4, form->ComboBox6, form->ComboBox1, form->ComboBox2, form->ComboBox3})
    list->setCurrentIndex(-1);
  for (int i = 0; i < 4; ++i) expectWarning("设置失败!");
  form->SpeedButton21Click();
  clock.advance(6000);
  EXPECT_EQ(sent(), std::vector<std::string>{"%^CTS\r\n"});
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(panel(2), u8("设置串口波特率失败!"));
  EXPECT_EQ(WorkMode, mdIdle);
}

TEST_F(WriteRadio, StepFailureTextsInOrder) {
  form->SpeedButton21Click();
  clock.advance(1000);
  link.unplug();
  std::vector<QString> texts;
  for (int i = 0; i < 4; ++i) expectWarning("设置失败!");
  for (int t = 1600; t <= 4000; t += 800) {
    clock.advanceTo(t + 1);
    texts.push_back(panel(2));
  }
  EXPECT_EQ(texts, (std::vector<QString>{u8("设置信道与频率失败!"), u8("设置发射功率失败!"),
                                         u8("设置空中波特率失败!"), u8("设置串口波特率失败!")}));
}

}  // namespace
