/*
 * Checks how the window reports a four-step read or write when the modem refuses, ignores or
 * delays some of the steps. A click sends the probe and then the steps at fixed times; the verdict
 * box opens when all answers are in, or at kDeadline after the click when some are not. The window
 * tests compare the wire, the panels and the boxes with that timetable, while the last two tests
 * exercise StepReplies and Arrivals directly, which match acknowledgements to steps by arrival
 * time. Times are absolute in tests that run one operation and relative to a saved start in those
 * that loop over cases, because the clock keeps running between cases.
 */
#include "RadioFixture.h"
#include "ui/StepReplies.h"

namespace {

using Wire = std::vector<std::pair<std::string, int64_t>>;

// The commands and their times are those of a read or a write that succeeds: reporting an
// unanswered step adds nothing to the wire.
const Wire kReadWire = {
    {"%^CTS\r\n", 0}, {"XD\r\n", 1600}, {"GL\r\n", 2400}, {"KZ\r\n", 3200}, {"CK\r\n", 4000}};
// Steps 1 to 4 are channel, power, air rate and serial settings, 800 ms apart from 1600 on. The
// values are the ones UnansweredWrite::SetUp selects, so a change there must be made here too.
// With the last step at 4000, its interval ends at 4800, and 300 ms of hand-over time give
// kDeadline.
const Wire kWriteWire = {{"%^CTS\r\n", 0},
                         {"XD:16\r\n", 1600},
                         {"GL:1\r\n", 2400},
                         {"KZSULV:100K\r\n", 3200},
                         {"CKSULV:19200O\r\n", 4000}};
// One sequencer interval after the last step, and the reception's hand-over time beyond.
constexpr int64_t kDeadline = 5100;

class UnansweredWrite : public RadioFixture {
 protected:
  UnansweredWrite() : RadioFixture(channel7Modem()) {}
  // The serial selection, 19200 and odd, differs on purpose from the 9600 and NONE shown by the
  // dialog, so the tests can tell whether a write has been carried over to it.
  void SetUp() override {
    RadioFixture::SetUp();
    window->channelList->setCurrentIndex(15);      // "16"
    window->powerList->setCurrentIndex(2);         // low
    window->airRateList->setCurrentIndex(5);       // "100K"
    window->serialSpeedList->setCurrentIndex(4);   // "19200"
    window->serialParityList->setCurrentIndex(1);  // odd
  }
  // Holds for any incomplete write, even when the serial settings themselves were acknowledged:
  // with only GL: refused, the dialog and panel 1 still keep the old speed and parity.
  void expectDialogAndPanel1Unchanged() {
    EXPECT_EQ(dialog->speedList->currentText(), "9600");
    EXPECT_EQ(dialog->parityList->currentText(), u8("NONE(无校验)"));
    EXPECT_EQ(panel(1), u8("9600,NONE(无校验),8,1,1"));
  }
};

TEST_F(UnansweredWrite, ARefusedSettingIsNamedInPanel2AndOneSetFailedBoxOpensAtTheDeadline) {
  // The text expected in panel 2 belongs to the last step that failed, not to the last one sent.
  // With XD: and KZSULV: refused it is the air rate's text, although the serial settings were
  // acknowledged after it.
  const struct {
    std::set<std::string> refused;
    const char* lastFailure;
  } cases[] = {
      {{"GL:"}, "设置发射功率失败!"},
      {{"XD:"}, "设置信道与频率失败!"},
      {{"XD:", "KZSULV:"}, "设置空中波特率失败!"},
      {{"CKSULV:"}, "设置串口波特率失败!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastFailure);
    // The fixture is shared by all cases, so the operation state, the link's log and the modem's
    // settings are put back before each one; otherwise the wire and the answers would carry over
    // from the previous write.
    resetOperationState();
    link.clearReceived();
    modem.setSettings(channel7Modem());
    modem.setFaultCommands(c.refused);
    modem.setFault(sim::Fault::RejectSettings, true);
    const int64_t start = clock.now();
    QString panelAtBox;
    // Records the panel at the moment the box opens, which proves that the failure text is already
    // in place then and not written after the box.
    boxes.onOpen = [&](const FakeMessageBoxes::Box&) { panelAtBox = panel(2); };
    expectWarning("设置失败!");
    window->onWriteClicked();
    clock.advanceTo(start + kDeadline - 1);
    // outstanding() counts announced boxes that have not opened, so 1 means that the warning is
    // still to come one millisecond before the deadline.
    EXPECT_EQ(boxes.outstanding(), 1) << "no verdict before the deadline";
    clock.advanceTo(start + 6000);
    ASSERT_EQ(boxes.outstanding(), 0);
    EXPECT_EQ(boxes.shown().back().openedAt, start + kDeadline);
    EXPECT_EQ(panelAtBox, u8(c.lastFailure));
    EXPECT_EQ(panel(2), u8(c.lastFailure));
    Wire sinceStart;
    for (const auto& [command, at] : wire()) sinceStart.push_back({command, at - start});
    // A refusal does not stop the sequence: the remaining steps go out at their usual times.
    EXPECT_EQ(sinceStart, kWriteWire);
    expectDialogAndPanel1Unchanged();
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(window->stepDeadlineTimer->enabled());
    // Runs well past the verdict so that a second box from the same write would be caught by the
    // count after the loop.
    clock.advance(5000);
  }
  EXPECT_EQ(boxes.shown().size(), 4u) << "one box a write";
}

// Unlike a refusal, silence gives the window nothing to react to. The OK replies do not name a
// step, so the silent one is found by matching the others by arrival: with XD: silent, the first
// OK arrives after GL:1 went out and counts for step 2, which leaves step 1 unanswered.
TEST_F(UnansweredWrite, ASilentSettingIsTheOneNamed) {
  const struct {
    const char* silent;
    const char* failure;
  } cases[] = {
      {"XD:", "设置信道与频率失败!"},
      {"GL:", "设置发射功率失败!"},
      {"KZSULV:", "设置空中波特率失败!"},
      {"CKSULV:", "设置串口波特率失败!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.silent);
    resetOperationState();
    link.clearReceived();
    modem.setSettings(channel7Modem());
    modem.setFaultCommands({c.silent});
    modem.setFault(sim::Fault::NoAnswer, true);
    const int64_t start = clock.now();
    expectWarning("设置失败!");
    window->onWriteClicked();
    clock.advanceTo(start + 6000);
    ASSERT_EQ(boxes.outstanding(), 0);
    EXPECT_EQ(boxes.shown().back().openedAt, start + kDeadline);
    EXPECT_EQ(panel(2), u8(c.failure));
    Wire sinceStart;
    for (const auto& [command, at] : wire()) sinceStart.push_back({command, at - start});
    EXPECT_EQ(sinceStart, kWriteWire);
    expectDialogAndPanel1Unchanged();
    clock.advance(5000);
  }
  EXPECT_EQ(boxes.shown().size(), 4u) << "one box a write";
}

// Gathered before the power step went out, the channel's slow acknowledgement is the
// channel's, though it is interpreted after that step.
TEST_F(UnansweredWrite, AnAcknowledgementIsPlacedByWhenItArrivedNotWhenItWasInterpreted) {
  modem.setFaultCommands({"XD:", "GL:"});
  modem.setFault(sim::Fault::NoAnswer, true);
  expectWarning("设置失败!");
  window->onWriteClicked();
  // 2250 lies between XD:16 at 1600 and GL:1 at 2400, and the reply is handed over only after
  // 2401. Credited by hand-over time it would count for the power step and leave the channel as
  // the one that failed.
  clock.advanceTo(2250);
  link.inject("OK\r\n");
  clock.advanceTo(2401);
  ASSERT_EQ(panel(2), u8("设置发射功率......")) << "not interpreted yet";
  clock.advanceTo(6000);
  EXPECT_EQ(panel(2), u8("设置发射功率失败!"));
  EXPECT_EQ(wire(), kWriteWire);
}

// An "OK" that reaches the window after the write started and before its first step is
// not an acknowledgement of any step.
TEST_F(UnansweredWrite, ALeftoverAcknowledgementCountsForNoStep) {
  // The extra OK arrives at 1000, after the probe and before the first step at 1600. In the first
  // case it must not stand in for the refused power step; in the second it must not complete the
  // write before the fourth step has gone out at 4000.
  const struct {
    const char* refused;  // nullptr: every setting acknowledged
    BoxKind verdict;
    const char* text;
    int64_t earliest;
  } cases[] = {
      {"GL:", BoxKind::Warning, "设置失败!", kDeadline},
      {nullptr, BoxKind::Information, "设置成功!", 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    resetOperationState();
    link.clearReceived();
    modem.setSettings(channel7Modem());
    modem.setFaultCommands(c.refused ? std::set<std::string>{c.refused} : std::set<std::string>{});
    modem.setFault(sim::Fault::RejectSettings, c.refused != nullptr);
    const int64_t start = clock.now();
    boxes.expect(c.verdict, u8(c.text));
    window->onWriteClicked();
    clock.advanceTo(start + 1000);
    link.inject("OK\r\n");
    clock.advanceTo(start + 6000);
    ASSERT_EQ(boxes.outstanding(), 0);
    EXPECT_GT(boxes.shown().back().openedAt, start + c.earliest - 1);
    // A successful write moves the dialog and panel 1 to the new line settings, so this check
    // applies to the refused case only.
    if (c.refused) expectDialogAndPanel1Unchanged();
    clock.advance(5000);
  }
  EXPECT_EQ(boxes.shown().size(), 2u) << "one box a write";
}

// The last answer comes late for the interval but is gathered before it ends: it is judged
// in time and gives the one verdict.
TEST_F(UnansweredWrite, ALateLastAcknowledgementGivesOneVerdict) {
  modem.setFaultCommands({"CKSULV:"});
  modem.setFault(sim::Fault::SlowAnswer, true);
  // Sent at 4000 and answered 700 ms later, the last step gets its OK at about 4700, inside the
  // interval that ends at 4800. The hand-over then still fits before 5100, so success is the only
  // verdict.
  modem.slowAnswerDelayMs = 700;
  expectInformation("设置成功!");
  window->onWriteClicked();
  clock.advance(8000);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(panel(2), u8("设置成功!"));
  // After a completed write panel 1 puts the parity last, unlike the order in
  // expectDialogAndPanel1Unchanged.
  EXPECT_EQ(panel(1), u8("19200,8,1,1,ODD(奇校验)"));
  EXPECT_EQ(wire(), kWriteWire);
}

TEST_F(UnansweredWrite, AnAcknowledgementAfterTheFailureCorrectsThePanelsWithoutASecondBox) {
  modem.setFaultCommands({"CKSULV:"});
  modem.setFault(sim::Fault::SlowAnswer, true);
  // The answer comes at about 5500, after the verdict at 5100. It completes the write late, so the
  // panels and the dialog follow the modem, but the box already shown is not contradicted by
  // another.
  modem.slowAnswerDelayMs = 1500;
  expectWarning("设置失败!");
  window->onWriteClicked();
  clock.advanceTo(kDeadline + 1);
  EXPECT_EQ(panel(2), u8("设置串口波特率失败!"));
  expectDialogAndPanel1Unchanged();
  clock.advance(3000);
  EXPECT_EQ(boxes.shown().size(), 1u) << "no contrary \"设置成功!\"";
  EXPECT_EQ(panel(2), u8("设置成功!"));
  EXPECT_EQ(panel(1), u8("19200,8,1,1,ODD(奇校验)"));
  EXPECT_EQ(dialog->speedList->currentText(), "19200");
  EXPECT_EQ(dialog->parityList->currentText(), u8("ODD(奇校验)"));
  EXPECT_EQ(wire(), kWriteWire);
}

TEST_F(UnansweredWrite, ACompleteWriteOpensOnlyItsSuccessBox) {
  expectInformation("设置成功!");
  window->onWriteClicked();
  // 8000 ms reaches beyond kDeadline, so a deadline left running after the success would show up
  // as a second box.
  clock.advance(8000);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(panel(2), u8("设置成功!"));
}

TEST_F(UnansweredWrite, AnotherOperationStartedBeforeTheDeadlineDropsTheVerdict) {
  modem.setFaultCommands({"GL:"});
  modem.setFault(sim::Fault::RejectSettings, true);
  window->onWriteClicked();
  // The last step went out at 4000 and WorkMode is Idle again, yet the verdict is not due until
  // 5100. A new operation is therefore accepted in this gap and has to cancel the pending verdict;
  // no warning is announced here.
  clock.advanceTo(4300);
  ASSERT_EQ(WorkMode, Mode::Idle);
  expectInformation("成功检测到电台！");
  window->onDetectClicked();
  clock.advance(3000);
  EXPECT_EQ(boxes.shown().size(), 1u) << "only the detection box";
}

class UnansweredRead : public RadioFixture {
 protected:
  UnansweredRead() : RadioFixture(channel7Modem()) {}
};

TEST_F(UnansweredRead, EachMissingReplyIsReportedAtTheDeadlineWithOneReadFailedBox) {
  // As for writes, panel 2 ends with the last failed step's text, even when later steps were
  // answered: with only GL silent it names the power although KZ and CK replied.
  const struct {
    std::set<std::string> silent;
    bool refuse;  // answered "NOT" instead of staying silent
    const char* lastFailure;
  } cases[] = {
      {{"XD", "GL", "KZ", "CK"}, false, "串口波特率读取失败!"},
      {{"GL"}, false, "发射功率读取失败!"},
      {{"XD"}, true, "信道与频率读取失败!"},
      {{"KZ", "CK"}, true, "串口波特率读取失败!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastFailure);
    resetOperationState();
    link.clearReceived();
    // Exactly one of the two faults is switched on for a case, which also switches off the one
    // left over from the case before.
    modem.setFault(sim::Fault::NoAnswer, !c.refuse);
    modem.setFault(sim::Fault::RejectSettings, c.refuse);
    modem.setFaultCommands(c.silent);
    const int64_t start = clock.now();
    expectWarning("读取失败!");
    window->onReadClicked();
    clock.advanceTo(start + kDeadline - 1);
    EXPECT_EQ(boxes.outstanding(), 1) << "no verdict before the deadline";
    clock.advanceTo(start + 6000);
    ASSERT_EQ(boxes.outstanding(), 0);
    EXPECT_EQ(boxes.shown().back().openedAt, start + kDeadline);
    EXPECT_EQ(boxes.shown().back().kind, BoxKind::Warning) << "never \"读取成功！\"";
    EXPECT_EQ(panel(2), u8(c.lastFailure));
    Wire sinceStart;
    for (const auto& [command, at] : wire()) sinceStart.push_back({command, at - start});
    EXPECT_EQ(sinceStart, kReadWire);
    EXPECT_EQ(WorkMode, Mode::Idle);
    clock.advance(5000);
  }
  EXPECT_EQ(boxes.shown().size(), 4u) << "one box a read";
}

// A delay of 700 ms puts the CK reply at about 4700, before the interval ends at 4800; 1500 ms
// puts it at about 5500, after the failure box at 5100. Both replies are shown in the lists and in
// panel 2, and only the verdict differs.
TEST_F(UnansweredRead, ALateLastReplyGivesOneVerdict) {
  const struct {
    int delayMs;
    BoxKind verdict;
    const char* text;
  } cases[] = {
      // Gathered before the interval ends: judged in time.
      {700, BoxKind::Information, "读取成功！"},
      // After the failure: shown, without a contrary box.
      {1500, BoxKind::Warning, "读取失败!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delayMs);
    resetOperationState();
    link.clearReceived();
    modem.setFaultCommands({"CK"});
    modem.setFault(sim::Fault::SlowAnswer, true);
    modem.slowAnswerDelayMs = c.delayMs;
    const int64_t start = clock.now();
    // Moves the power list to a known entry before the read, so that finding the modem's value
    // there afterwards shows that the reply was applied in this case and not in the previous one.
    window->powerList->setCurrentIndex(0);
    const size_t before = boxes.shown().size();
    boxes.expect(c.verdict, u8(c.text));
    window->onReadClicked();
    clock.advanceTo(start + 8000);
    ASSERT_EQ(boxes.outstanding(), 0);
    EXPECT_EQ(boxes.shown().size(), before + 1);
    EXPECT_EQ(window->serialSpeedList->currentText(), "9600");
    EXPECT_EQ(window->powerList->currentText(), u8("中(+11dBm)"));
    EXPECT_EQ(panel(2), u8("读串口波特率成功!"));
    Wire sinceStart;
    for (const auto& [command, at] : wire()) sinceStart.push_back({command, at - start});
    EXPECT_EQ(sinceStart, kReadWire);
  }
}

TEST_F(UnansweredRead, ACompleteReadAndAnExtraSerialSettingsReplyEachSayReadDone) {
  expectInformation("读取成功！");
  window->onReadClicked();
  clock.advance(6000);
  expectInformation("读取成功！");
  // No read is running now, yet a serial-settings reply still opens the success box, because the
  // last read was complete. After a failed read the same kind of reply opens none, as
  // ALateLastReplyGivesOneVerdict shows.
  link.inject("CK:9600N\r\n");
  clock.advance(1000);
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// A broadcast started before the read's or write's report is due takes the window over.
TEST_F(UnansweredRead, ABroadcastStartedBeforeTheReportDropsIt) {
  const struct {
    void (MainWindow::*start)();
    void (MainWindow::*stop)();
    const char* running;
    const char* afterStop;  // the stop's own box, if any
  } cases[] = {
      {&MainWindow::onPowerBroadcastStartClicked, &MainWindow::onPowerBroadcastStopClicked,
       "发射功率空中设置......", nullptr},
      {&MainWindow::onChannelBroadcastStartClicked, &MainWindow::onChannelBroadcastStopClicked,
       "信道与频率空中设置......", "信道与频率本地设置成功!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.running);
    resetOperationState();
    link.clearReceived();
    modem.setFaultCommands({"GL"});
    modem.setFault(sim::Fault::NoAnswer, true);
    const int64_t start = clock.now();
    const size_t before = boxes.shown().size();
    window->onReadClicked();
    // All four steps are out and WorkMode is Idle, but the failure for the silent GL is not due
    // until 5100 after the start. Running on to 7000 passes that moment while the broadcast holds
    // panel 2.
    clock.advanceTo(start + 4300);
    ASSERT_EQ(WorkMode, Mode::Idle);
    (window.get()->*c.start)();
    clock.advanceTo(start + 7000);
    EXPECT_EQ(panel(2), u8(c.running));
    EXPECT_EQ(boxes.shown().size(), before) << "no \"读取失败!\" over the broadcast";
    // Only stopping the channel broadcast opens a box, and it has to be announced before the stop
    // is called.
    if (c.afterStop) expectInformation(c.afterStop);
    (window.get()->*c.stop)();
    clock.advance(3000);
  }
}

TEST_F(UnansweredRead, AReadMissingAnEarlierReplyNeverSaysSuccess) {
  modem.setFaultCommands({"GL"});
  modem.setFault(sim::Fault::NoAnswer, true);
  window->powerList->setCurrentIndex(0);
  // The serial-settings reply comes as the fourth step's, yet the power is missing.
  boxes.onOpen = [this](const FakeMessageBoxes::Box&) {
    // Checked while the box is open: the serial reply has already been applied, so the failure is
    // reported in spite of it and not for lack of it.
    EXPECT_EQ(window->serialSpeedList->currentText(), "9600");
  };
  expectWarning("读取失败!");
  window->onReadClicked();
  clock.advance(8000);
  EXPECT_EQ(boxes.shown().size(), 1u);
  // Index 0, selected before the read, does not survive: without a power reply the list ends with
  // no selection, so an old value cannot pass for one that was read.
  EXPECT_EQ(window->powerList->currentIndex(), -1);
  EXPECT_EQ(panel(2), u8("发射功率读取失败!"));
}

TEST_F(UnansweredRead, FailedSendsAreReportedByTheirStepsAndNotAgainAtTheDeadline) {
  window->onReadClicked();
  clock.advance(2000);  // the channel step has gone out and been answered
  link.unplug();
  // Power, air rate and serial settings fail to send at 2400, 3200 and 4000, and each opens its
  // own box at that time. The last box is thus at 4000, and nothing more is reported at 5100.
  for (int i = 0; i < 3; ++i) expectWarning("读取失败!");
  clock.advance(6000);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown().back().openedAt, 4000);
  EXPECT_EQ(panel(2), u8("串口波特率读取失败!"));
}

// A write's acknowledgements are placed by when they arrived; a read's replies name their
// step. Each case lists which step took each acknowledgement, in the order handed over.
TEST(StepReplies, EachAcknowledgementGoesToTheStepItArrivedAfter) {
  using Kind = StepReplies::Kind;
  // Ok and Not arrive at once and wait in reception; HandOver interprets what waits.
  enum Event { Sent, SendFailed, Ok, Not, HandOver, Answer1, Answer2, Answer3, Answer4 };
  const struct {
    const char* what;
    Kind kind;
    std::vector<Event> events;
    // The step that took each OK or NOT, in hand-over order, or 0 when no step took it. An
    // acknowledgement goes to the latest step sent before it arrived if that one still waits,
    // otherwise to the oldest one waiting: two OKs after step 2, with step 1 silent, give 2 and
    // then 1.
    std::vector<int> takers;
    // Refused steps are listed here as well as silent ones. A step whose send failed is left out,
    // since that failure is reported when it happens.
    std::vector<int> unanswered;
    // Not the same as an empty unanswered list: a failed send leaves the list empty and the
    // operation still incomplete, and so does Kind::None.
    bool complete;
  } cases[] = {
      {"all answered, each handed over after the next step went out",
       Kind::Write,
       {Sent, Ok, Sent, HandOver, Ok, Sent, HandOver, Ok, Sent, HandOver, Ok, HandOver},
       {1, 2, 3, 4},
       {},
       true},
      {"silent first step",
       Kind::Write,
       {Sent, Sent, Ok, Sent, HandOver, Ok, Sent, HandOver, Ok, HandOver},
       {2, 3, 4},
       {1},
       false},
      {"silent second step",
       Kind::Write,
       {Sent, Ok, HandOver, Sent, Sent, Ok, HandOver, Sent, Ok, HandOver},
       {1, 3, 4},
       {2},
       false},
      {"silent third step",
       Kind::Write,
       {Sent, Ok, HandOver, Sent, Ok, HandOver, Sent, Sent, Ok, HandOver},
       {1, 2, 4},
       {3},
       false},
      {"silent last step",
       Kind::Write,
       {Sent, Ok, HandOver, Sent, Ok, HandOver, Sent, Ok, HandOver, Sent, HandOver},
       {1, 2, 3},
       {4},
       false},
      // Arriving after step 3 went out, it cannot be told from step 3's own answer.
      {"a late OK of step 2 while step 3 is silent",
       Kind::Write,
       {Sent, Ok, HandOver, Sent, Sent, Ok, HandOver, Sent, Ok, HandOver},
       {1, 3, 4},
       {2},
       false},
      {"a lost OK, the others handed over after the next step went out",
       Kind::Write,
       {Sent, Ok, Sent, HandOver, Sent, HandOver, Ok, Sent, HandOver, Ok, HandOver},
       {1, 3, 4},
       {2},
       false},
      {"two OKs after one step: the second goes to the oldest step still waiting",
       Kind::Write,
       {Sent, Sent, Ok, Ok, HandOver, Sent, Ok, HandOver, Sent, Ok, HandOver},
       {2, 1, 3, 4},
       {},
       true},
      {"a leftover OK from before the write",
       Kind::Write,
       {Ok, Sent, HandOver, Ok, HandOver, Sent, Ok, HandOver, Sent, Sent, Ok, HandOver},
       {0, 1, 2, 4},
       {3},
       false},
      {"an OK after a failed send finds no step waiting",
       Kind::Write,
       {Sent, Ok, HandOver, SendFailed, Ok, HandOver, Sent, Ok, HandOver, Sent, Ok, HandOver},
       {1, 0, 3, 4},
       {},
       false},
      {"a refusal marks its own step",
       Kind::Write,
       {Sent, Ok, Sent, Not, HandOver, Sent, Ok, HandOver, Sent, Ok, HandOver},
       {1, 2, 3, 4},
       {2},
       false},
      {"a read takes refusals by time, replies by name, and no OK",
       Kind::Read,
       {Sent, Ok, Sent, Answer2, Sent, Not, HandOver, Sent, Answer4},
       {0, 3},
       {1, 3},
       false},
      {"a read's replies in any order",
       Kind::Read,
       {Sent, Sent, Sent, Sent, Answer4, Answer2, Answer1, Answer3},
       {},
       {},
       true},
      {"a read with a failed send",
       Kind::Read,
       {Sent, Answer1, SendFailed, Sent, Answer3, Sent},
       {},
       {4},
       false},
      {"no steps followed", Kind::None, {Sent, Sent, Ok, HandOver}, {0}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StepReplies replies;
    replies.start(c.kind);
    // Stands in for reception: each entry keeps whether it was a refusal and the moment it
    // arrived, until HandOver passes it on.
    std::vector<std::pair<bool, StepReplies::Moment>> waiting;
    std::vector<int> takers;
    int step = 0;
    for (Event e : c.events) {
      switch (e) {
        case Sent:
        case SendFailed:
          // Steps are numbered from 1, and a failed send uses up its number too, so later steps
          // keep their places.
          replies.sent(++step, e == Sent);
          break;
        case Ok:
        case Not:
          // The moment is taken on arrival, not at hand-over. This is what lets an OK keep its
          // step when the next one is sent in between.
          waiting.push_back({e == Not, replies.now()});
          break;
        case HandOver:
          for (const auto& [refused, arrived] : waiting)
            takers.push_back(replies.acknowledged(refused, arrived));
          waiting.clear();
          break;
        default:
          // Relies on Answer1 to Answer4 being consecutive in the enum: Answer3 gives step 3. A
          // read's reply names its step, so no arrival moment is passed.
          replies.answered(e - Answer1 + 1);
          break;
      }
    }
    EXPECT_EQ(takers, c.takers);
    EXPECT_EQ(replies.unanswered(), c.unanswered);
    EXPECT_EQ(replies.complete(), c.complete);
  }

  // Gathered during the last operation and handed over in the next: no step of the new one.
  StepReplies replies;
  replies.start(Kind::Write);
  replies.sent(1, true);
  // Taken after step 1 of the first operation. If start() began counting moments afresh, this one
  // would look like an arrival after step 1 of the second operation and would be credited to it.
  const StepReplies::Moment earlier = replies.now();
  replies.start(Kind::Write);
  replies.sent(1, true);
  EXPECT_EQ(replies.acknowledged(false, earlier), 0);
  EXPECT_EQ(replies.unanswered(), std::vector<int>{1});
}

TEST(Arrivals, EachByteArrivedWithItsChunk) {
  Arrivals arrivals;
  arrivals.add(4, 10);  // "OK\r\n"
  // The first argument is the total length gathered so far, not the size of the chunk: 4 bytes
  // were there and 5 more make 9. Bytes 0 to 3 thus belong to time 10 and bytes 4 to 8 to time 20.
  arrivals.add(9, 20);  // "NOT\r\n"
  EXPECT_EQ(arrivals.at(0, 99), 10);
  EXPECT_EQ(arrivals.at(3, 99), 10);
  EXPECT_EQ(arrivals.at(4, 99), 20);
  EXPECT_EQ(arrivals.at(9, 99), 99) << "past the gathered text";
  // Dropping 6 of the 9 bytes leaves 3, all from the second chunk, and they are counted from 0
  // again: index 2 was byte 8, and index 3 is past the end and gives the fallback 99.
  const Arrivals rest = arrivals.dropFront(6);
  EXPECT_EQ(rest.at(0, 99), 20);
  EXPECT_EQ(rest.at(2, 99), 20);
  EXPECT_EQ(rest.at(3, 99), 99);
}

}  // namespace
