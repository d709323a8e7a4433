/*
 * Runs reads and writes of the radio window against a simulated modem on a hand-advanced clock,
 * and checks what the user sees when a step gets no reply or a refusal. A test arms the modem's
 * faults and the expected message boxes first, then clicks and moves the clock past the deadline.
 * The boxes, panel 2, the lists and the wire log are then compared with what that operation should
 * leave. The last test drives StepReplies directly, without window or clock, with sequences of
 * sends and replies.
 */
#include "RadioFixture.h"
#include "ui/StepReplies.h"

namespace {

using Wire = std::vector<std::pair<std::string, int64_t>>;

// The commands and their times are those of a read or a write that succeeds: reporting an
// unanswered step adds nothing to the wire.
const Wire kReadWire = {
    {"%^CTS\r\n", 0}, {"XD\r\n", 1600}, {"GL\r\n", 2400}, {"KZ\r\n", 3200}, {"CK\r\n", 4000}};
// The arguments come from the lists that UnansweredWrite::SetUp selects: index 15 gives "XD:16",
// while "19200" with odd parity gives "CKSULV:19200O". Changing a selection there means changing
// this table too.
const Wire kWriteWire = {{"%^CTS\r\n", 0},
                         {"XD:16\r\n", 1600},
                         {"GL:1\r\n", 2400},
                         {"KZSULV:100K\r\n", 3200},
                         {"CKSULV:19200O\r\n", 4000}};
// One sequencer interval after the last step.
constexpr int64_t kDeadline = 4800;

// Every write here asks for settings chosen in SetUp, while the modem starts from channel7Modem().
// The requested 19200 odd differs from the dialog's 9600 without parity, so a line setting taken
// over too early becomes visible.
class UnansweredWrite : public RadioFixture {
 protected:
  UnansweredWrite() : RadioFixture(channel7Modem()) {}
  void SetUp() override {
    RadioFixture::SetUp();
    window->channelList->setCurrentIndex(15);      // "16"
    window->powerList->setCurrentIndex(2);         // low
    window->airRateList->setCurrentIndex(5);       // "100K"
    window->serialSpeedList->setCurrentIndex(4);   // "19200"
    window->serialParityList->setCurrentIndex(1);  // odd
  }
  // Reads the port dialog's own lists, not the window's serialSpeedList and serialParityList,
  // which SetUp has already moved to the requested values.
  void expectDialogAndPanel1Unchanged() {
    EXPECT_EQ(dialog->speedList->currentText(), "9600");
    EXPECT_EQ(dialog->parityList->currentText(), u8("NONE(无校验)"));
    EXPECT_EQ(panel(1), u8("9600,NONE(无校验),8,1,1"));
  }
};

// With several refusals the text of the latest refused step remains: refusing "XD:" and "KZSULV:"
// leaves the air rate's failure in panel 2, not the channel's.
TEST_F(UnansweredWrite, ARefusedSettingIsNamedInPanel2AndOneSetFailedBoxOpensAtTheDeadline) {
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
    resetOperationState();
    link.clearReceived();
    // Puts the modem back to the same starting settings, so that what an earlier case got accepted
    // does not carry over.
    modem.setSettings(channel7Modem());
    modem.setFaultCommands(c.refused);
    modem.setFault(sim::Fault::RejectSettings, true);
    // The clock runs on from case to case, so deadlines and wire times are taken relative to this
    // start.
    const int64_t start = clock.now();
    QString panelAtBox;
    // Captures panel 2 at the moment the box opens, which proves that the failure text is already
    // there by then and not written afterwards.
    boxes.onOpen = [&](const FakeMessageBoxes::Box&) { panelAtBox = panel(2); };
    expectWarning("设置失败!");
    window->onWriteClicked();
    // One millisecond short of the deadline, at 4799, the expected box must still be waiting.
    clock.advanceTo(start + kDeadline - 1);
    EXPECT_EQ(boxes.outstanding(), 1) << "no verdict before the deadline";
    clock.advanceTo(start + 6000);
    ASSERT_EQ(boxes.outstanding(), 0);
    EXPECT_EQ(boxes.shown().back().openedAt, start + kDeadline);
    EXPECT_EQ(panelAtBox, u8(c.lastFailure));
    EXPECT_EQ(panel(2), u8(c.lastFailure));
    Wire sinceStart;
    for (const auto& [command, at] : wire()) sinceStart.push_back({command, at - start});
    EXPECT_EQ(sinceStart, kWriteWire);
    expectDialogAndPanel1Unchanged();
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(window->stepDeadlineTimer->enabled());
    // Gives a stray second box time to open before the next case, so that the count after the loop
    // would include it.
    clock.advance(5000);
  }
  EXPECT_EQ(boxes.shown().size(), 4u) << "one box a write";
}

// The last command goes out at 4000 and its answer is held back 1500 ms, to about 5500, which is
// past the deadline at 4800. The failure is therefore reported first, and panel 1 takes the new
// line settings only with the late acknowledgement.
TEST_F(UnansweredWrite,
       AnUnansweredLastSettingFailsTheWriteAndALateAcknowledgementStillCompletesIt) {
  modem.setFaultCommands({"CKSULV:"});
  modem.setFault(sim::Fault::SlowAnswer, true);
  modem.slowAnswerDelayMs = 1500;
  expectWarning("设置失败!");
  window->onWriteClicked();
  clock.advanceTo(kDeadline + 1);
  EXPECT_EQ(panel(2), u8("设置串口波特率失败!"));
  expectDialogAndPanel1Unchanged();
  // The acknowledgement counts as the fourth whenever it comes, as it always has.
  expectInformation("设置成功!");
  clock.advance(2000);
  EXPECT_EQ(panel(1), u8("19200,8,1,1,ODD(奇校验)"));
  EXPECT_EQ(wire(), kWriteWire);
}

TEST_F(UnansweredWrite, ACompleteWriteOpensOnlyItsSuccessBox) {
  expectInformation("设置成功!");
  window->onWriteClicked();
  // Runs well past 4800, so a failure verdict wrongly left pending would show up as a second box.
  clock.advance(8000);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(panel(2), u8("设置成功!"));
}

// At 4300 the last step has gone out and the mode is already idle, yet the verdict is still due at
// 4800. The detection started in between runs until 7300, so a verdict that survived it would open
// a box of its own.
TEST_F(UnansweredWrite, AnotherOperationStartedBeforeTheDeadlineDropsTheVerdict) {
  modem.setFaultCommands({"GL:"});
  modem.setFault(sim::Fault::RejectSettings, true);
  window->onWriteClicked();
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
    // Both faults are set in every case, one on and the other off, because the fault of the
    // previous case would otherwise stay active.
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

TEST_F(UnansweredRead, ALateReplyIsStillShownAndCompletesTheReadAfterItsFailure) {
  modem.setFaultCommands({"CK"});
  modem.setFault(sim::Fault::SlowAnswer, true);
  modem.slowAnswerDelayMs = 1500;  // after the deadline
  expectWarning("读取失败!");
  window->onReadClicked();
  clock.advanceTo(kDeadline + 1);
  EXPECT_EQ(panel(2), u8("串口波特率读取失败!"));
  // The read has emptied this list and it stays without a selection until the reply comes, whereas
  // the power, answered in time, is already shown.
  EXPECT_EQ(window->serialSpeedList->currentIndex(), -1);
  EXPECT_EQ(window->powerList->currentText(), u8("中(+11dBm)"));
  // The reply is shown when it comes, and with it all four are in.
  expectInformation("读取成功！");
  clock.advance(2000);
  EXPECT_EQ(window->serialSpeedList->currentText(), "9600");
  EXPECT_EQ(panel(2), u8("读串口波特率成功!"));
  EXPECT_EQ(wire(), kReadWire);
}

TEST_F(UnansweredRead, AReadMissingAnEarlierReplyNeverSaysSuccess) {
  modem.setFaultCommands({"GL"});
  modem.setFault(sim::Fault::NoAnswer, true);
  // Selects an entry beforehand, so that the -1 checked at the end shows that the read cleared the
  // old value instead of leaving it as if it had been read.
  window->powerList->setCurrentIndex(0);
  // The serial-settings reply comes as the fourth step's, yet the power is missing.
  boxes.onOpen = [this](const FakeMessageBoxes::Box&) {
    EXPECT_EQ(window->serialSpeedList->currentText(), "9600");
  };
  expectWarning("读取失败!");
  window->onReadClicked();
  clock.advance(8000);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(window->powerList->currentIndex(), -1);
  EXPECT_EQ(panel(2), u8("发射功率读取失败!"));
}

// After the unplugging at 2000 the sends at 2400, 3200 and 4000 fail, and each opens its own box
// at once. The last box dates from 4000, so nothing further was reported at 4800.
TEST_F(UnansweredRead, FailedSendsAreReportedByTheirStepsAndNotAgainAtTheDeadline) {
  window->onReadClicked();
  clock.advance(2000);  // the channel step has gone out and been answered
  link.unplug();
  for (int i = 0; i < 3; ++i) expectWarning("读取失败!");
  clock.advance(6000);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown().back().openedAt, 4000);
  EXPECT_EQ(panel(2), u8("串口波特率读取失败!"));
}

// The steps of a write take the acknowledgements in order; a read's replies name their step.
TEST(StepReplies, WhichStepsAreLeftUnanswered) {
  using Kind = StepReplies::Kind;
  // Answer1 to Answer4 must stay consecutive and last: the switch's default branch turns them into
  // step numbers by subtraction, Answer3 giving 3.
  enum Event { Sent, SendFailed, Ok, Not, Answer1, Answer2, Answer3, Answer4 };
  // A step whose send failed is not listed as unanswered, but it still keeps the operation from
  // being complete. Steps never sent are not listed either: a read with two sends and no reply
  // yields 1 and 2. Replies of the wrong sort are ignored, such as Answer1 during a write or Ok
  // during a read.
  const struct {
    Kind kind;
    std::vector<Event> events;
    std::vector<int> unanswered;
    bool complete;
  } cases[] = {
      {Kind::Write, {Sent, Ok, Sent, Ok, Sent, Ok, Sent, Ok}, {}, true},
      {Kind::Write, {Sent, Sent, Ok, Not, Sent, Ok, Sent, Ok}, {2}, false},
      {Kind::Write, {Sent, Sent, Sent, Sent, Ok, Ok}, {3, 4}, false},
      // An acknowledgement before the first step belongs to no step.
      {Kind::Write, {Ok, Sent, Sent, Ok, Sent, Sent, Ok}, {3, 4}, false},
      {Kind::Write, {SendFailed, Sent, Ok, Sent, Ok, Sent, Ok}, {}, false},
      {Kind::Write, {Sent, Answer1, Sent, Sent, Sent}, {1, 2, 3, 4}, false},
      {Kind::Read, {Sent, Sent, Sent, Sent, Answer4, Answer2, Answer1, Answer3}, {}, true},
      {Kind::Read, {Sent, Ok, Sent, Answer2, Sent, Not, Sent, Answer4}, {1, 3}, false},
      {Kind::Read, {Sent, Answer1, SendFailed, Sent, Answer3, Sent}, {4}, false},
      {Kind::Read, {Sent, Sent}, {1, 2}, false},
      {Kind::None, {Sent, Sent, Ok}, {}, false},
  };
  for (const auto& c : cases) {
    StepReplies replies;
    replies.start(Kind::Read);
    // Leaves step 1 open on purpose; the second start must forget it, or it would turn up among
    // the unanswered steps of the case.
    replies.sent(1, true);  // left over from the last operation
    replies.start(c.kind);
    int step = 0;
    for (Event e : c.events) {
      switch (e) {
        case Sent:
        case SendFailed:
          // Failed sends advance the step number as well, so later steps keep their places: after
          // SendFailed the next Sent is step 2.
          replies.sent(++step, e == Sent);
          break;
        case Ok:
        case Not:
          replies.acknowledged(e == Not);
          break;
        default:
          replies.answered(e - Answer1 + 1);
          break;
      }
    }
    SCOPED_TRACE(static_cast<int>(&c - cases));
    EXPECT_EQ(replies.unanswered(), c.unanswered);
    EXPECT_EQ(replies.complete(), c.complete);
  }
}

}  // namespace
