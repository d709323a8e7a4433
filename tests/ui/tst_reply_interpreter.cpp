/*
 * Feeds reply text straight to the window's interpretReply, without the serial link or the receive
 * polls, and checks what changes at once: status panels, lists, the settings dialog and the
 * operation globals. PendingAction, ActionStep, WriteAckCount and the window's stepReplies steer
 * the interpretation, so a test sets them before it parses. A message box has to be announced
 * before the parse that opens it. Within a test, state carries over from one parse to the next
 * unless the test resets it.
 */
#include "RadioFixture.h"

namespace {

class Interpreter : public RadioFixture {
 protected:
  // Interpretation is finished when this returns, so a test can check results without advancing
  // the clock.
  void parse(const std::string& text) { window->interpretReply(QByteArray::fromStdString(text)); }
};

TEST_F(Interpreter, ASingleLineFeedChangesNothing) {
  window->statusPanels->setPanelText(2, "before");
  parse("\n");
  EXPECT_EQ(panel(2), "before");
  EXPECT_EQ(WriteAckCount, 0);
}

TEST_F(Interpreter, AcknowledgementTextAndBoxFollowThePendingAction) {
  struct Case {
    QString action;
    const char* panelText;  // nullptr: panel 2 unchanged
    bool box;
  };
  // The last three rows are a read, no action and a string that is none of the known actions: the
  // acknowledgement is still counted, but panel 2 keeps its text.
  const Case cases[] = {
      {kActionWrite, "设置成功!", false},
      {kActionAirWriteChannel, "信道与频率本地设置成功!", true},
      {kActionOasOn, "空中设置功能开启成功!", true},
      {kActionOasOff, "空中设置功能关闭成功!", true},
      {kActionTxTest, "常发测试成功!", false},
      {kActionRxTest, "常收测试成功!", false},
      {kActionFrequencyUp, "调高频点成功!", false},
      {kActionFrequencyDown, "调低频点成功!", false},
      {kActionRead, nullptr, false},
      {QString(), nullptr, false},
      {"write", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action.toStdString());
    PendingAction = c.action;
    WriteAckCount = 0;
    // The marker text tells a panel that was left alone from one that was written or cleared.
    window->statusPanels->setPanelText(2, "before");
    if (c.box) expectInformation(c.panelText);
    parse("OK\r\n");
    EXPECT_EQ(panel(2), c.panelText ? u8(c.panelText) : QString("before"));
    EXPECT_EQ(WriteAckCount, 1);
    EXPECT_EQ(boxes.outstanding(), 0);
  }
}

// Completion needs every step sent and acknowledged. Three acknowledgements for steps 1 to 3 bring
// the count to 3 and change nothing else; the one for step 4 completes the write, resets the count
// to 0 and copies the window's 19200 and odd parity into the dialog and panel 1.
TEST_F(Interpreter, TheAcknowledgementOfTheLastStepStillWaitingCompletesTheWrite) {
  PendingAction = kActionWrite;
  ActionStep = 4;
  window->stepReplies.start(StepReplies::Kind::Write);
  window->serialSpeedList->setCurrentIndex(4);   // 19200
  window->serialParityList->setCurrentIndex(1);  // odd
  for (int step = 1; step <= 3; ++step) window->stepReplies.sent(step, true);
  parse("OK\r\nOK\r\nOK\r\n");  // several in one text are all counted
  EXPECT_EQ(WriteAckCount, 3);
  EXPECT_EQ(panel(1), u8("9600,NONE(无校验)8,1"));
  window->stepReplies.sent(4, true);
  expectInformation("设置成功!");
  parse("OK\r\n");
  EXPECT_EQ(WriteAckCount, 0);
  EXPECT_EQ(dialog->speedList->currentText(), "19200");
  EXPECT_EQ(dialog->parityList->currentText(), u8("ODD(奇校验)"));
  EXPECT_EQ(panel(1), u8("19200,8,1,1,ODD(奇校验)"));
  EXPECT_EQ(panel(2), u8("设置成功!"));
  EXPECT_EQ(lineSettings::speedCode, kB9600) << "the PC port is not reconfigured";
  parse("OK\r\n");
  EXPECT_EQ(WriteAckCount, 1) << "a write completes once";
}

// Counting alone no longer completes a write: the acknowledgements must be its steps'.
TEST_F(Interpreter, AcknowledgementsOutsideAWritesStepsCompleteNothing) {
  // No step is marked as sent here, so no acknowledgement is being waited for. The count goes from
  // 3 to 4, yet panel 1 keeps its initial text.
  for (const QString& action : {kActionRead, kActionWrite}) {
    SCOPED_TRACE(action.toStdString());
    PendingAction = action;
    ActionStep = 4;
    WriteAckCount = 3;
    window->stepReplies.start(action == kActionRead ? StepReplies::Kind::Read
                                                    : StepReplies::Kind::Write);
    parse("OK\r\n");
    EXPECT_EQ(WriteAckCount, 4);
    EXPECT_EQ(panel(1), u8("9600,NONE(无校验)8,1"));
  }
}

TEST_F(Interpreter, DetectionAnswerCountsOncePerScanAndBoxesOnlyForDetectionAlone) {
  // With a read pending, the answer sets RadioFound and moves ActionStep from 0 to 1, but
  // announces itself in panel 2 only.
  PendingAction = kActionRead;
  parse("COMISOK\r\n");
  EXPECT_TRUE(RadioFound);
  EXPECT_EQ(ActionStep, 1);
  EXPECT_EQ(panel(2), u8("成功检测到电台！"));

  // After the reset no action is pending, so this is detection alone and the box appears. Three
  // answers then arrive in two texts, and together they count as one.
  resetOperationState();
  expectInformation("成功检测到电台！");
  parse("COMISOK\r\n");
  parse("COMISOK\r\nCOMISOK\r\n");
  EXPECT_EQ(ActionStep, 1) << "later answers of the same scan must not skip a step";
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Interpreter, ParameterRepliesSelectTheirItems) {
  // One text may hold several replies, which are taken in order. Panel 2 ends with the air rate's
  // message because the closing NOT writes none.
  parse("XD:7[488.63MHz]\r\nGL:5\r\nKZ:10k\r\nNOT\r\n");
  EXPECT_EQ(window->channelList->currentText(), "7");
  EXPECT_EQ(window->frequencyEdit->text(), "[488.63MHz]");
  EXPECT_EQ(window->powerList->currentIndex(), 1);
  EXPECT_EQ(window->airRateList->currentText(), "10K") << "lookup ignores letter case";
  EXPECT_EQ(panel(2), u8("读空中波特率成功!"));

  parse("XD:16[494.30MHz]\r\n");
  EXPECT_EQ(window->channelList->currentText(), "16");
  EXPECT_EQ(window->frequencyEdit->text(), "[494.30MHz]");
}

TEST_F(Interpreter, OutOfListValuesAndUnknownCodes) {
  parse("XD:17[494.31MHz]\r\n");
  EXPECT_EQ(window->channelList->currentIndex(), -1);
  EXPECT_EQ(window->frequencyEdit->text(), "[494.31MHz]") << "the modem's text, not the table's";
  EXPECT_EQ(panel(2), u8("读信道与频率成功!"));

  // Row 2 is a selection that none of the three replies names. An unknown, absent or empty code
  // has to leave it alone, although panel 2 still reports the reply as read.
  window->powerList->setCurrentIndex(2);
  for (const char* reply : {"GL:9\r\n", "GL\r\n", "GL:\r\n"}) {
    SCOPED_TRACE(reply);
    window->statusPanels->setPanelText(2, "");
    parse(reply);
    EXPECT_EQ(window->powerList->currentIndex(), 2);
    EXPECT_EQ(panel(2), u8("读发射功率成功!"));
  }
}

TEST_F(Interpreter, SerialSettingsReplyUpdatesListsDialogAndPanelOne) {
  struct Case {
    const char* reply;
    const char* speed;
    const char* parity;  // main window list
    const char* panel1;
  };
  // The rows build on each other: the lower-case row expects even parity only because the row
  // before it selected even. Reordering them changes the expected texts.
  const Case cases[] = {
      {"CK:19200O\r\n", "19200", "奇校验", "19200,ODD(奇校验)8,1"},
      {"CK:1200E\r\n", "1200", "偶校验", "1200,EVEN(偶校验)8,1"},
      // A lower-case letter leaves the parity as it was; the rest still follows.
      {"CK:4800n\r\n", "4800", "偶校验", "4800,EVEN(偶校验)8,1"},
      {"CK:9600N\r\n", "9600", "无校验", "9600,NONE(无校验)8,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    parse(c.reply);
    EXPECT_EQ(window->serialSpeedList->currentText(), c.speed);
    EXPECT_EQ(window->serialParityList->currentText(), u8(c.parity));
    EXPECT_EQ(panel(1), u8(c.panel1));
    EXPECT_EQ(panel(2), u8("读串口波特率成功!"));
  }
  EXPECT_EQ(lineSettings::speedCode, kB9600) << "the PC port is not reconfigured";
}

TEST_F(Interpreter, SerialSettingsReplyAtStepFourOpensTheReadBox) {
  // At step 3 the same reply only updates the settings; the box is announced for step 4 alone.
  ActionStep = 3;
  parse("CK:9600N\r\n");
  ActionStep = 4;
  expectInformation("读取成功！");
  parse("CK:9600N\r\n");
}

TEST_F(Interpreter, UnrecognisedTextIsShownWholeAndEndsTheInterpretation) {
  const struct {
    std::string text;
    const char* shown;
  } cases[] = {
      {"OK", "收到数据:OK"},
      {"HELLO\r\nXD:3[486.63MHz]\r\n", "收到数据:HELLO\\r\\nXD:3[486.63MHz]\\r\\n"},
      {"KZ:10K\r\nOK\r\n?", "收到数据:?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Channel 1 is selected before each text, so an XD:3 that was wrongly obeyed would show as
    // channel 3.
    window->channelList->setCurrentIndex(0);
    parse(c.text);
    EXPECT_EQ(panel(2), u8(c.shown));
    EXPECT_EQ(window->channelList->currentText(), "1")
        << "a reply behind unrecognised text is lost";
  }
  // Replies in front of unrecognised text do take effect: the third text sets 10K and adds the one
  // acknowledgement. The bare OK of the first text, without its line end, is shown as data and not
  // counted, so the total is 1 and not 2.
  EXPECT_EQ(window->airRateList->currentText(), "10K");
  EXPECT_EQ(WriteAckCount, 1);
}

}  // namespace
