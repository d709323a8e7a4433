/*
 * Checks the progress indicator in the status bar against a simulated modem on virtual time: what
 * it counts, when it is merely busy and when it hides. Each test starts an operation with a
 * button, moves the clock just past the ticks that matter and compares snapshots of the indicator.
 * A detection scan probes every 800 ms up to 18 times, read and write then go through numbered
 * steps, and broadcasts count a send every 1000 ms. A hook on the message boxes also records the
 * indicator and WorkMode as each box opens, since both may have changed by the time the clock call
 * returns.
 */
#include <QPushButton>

#include "ProgressProbe.h"
#include "RadioFixture.h"
#include "support/AccessibleTexts.h"

namespace {

const char* const kNoRadio = "未检测到电台，请检查电源或数据接线是否正常！";
const char* const kBusyRefusal = "请先停止其他设置模式!";

class ProgressIndicator : public RadioFixture {
 protected:
  ProgressIndicator() : RadioFixture(channel7Modem()) {}

  ProgressView shown() const { return shownProgress(*window->statusPanels); }

  // What the indicator shows just after each of these times (from start).
  std::vector<ProgressView> shownAfter(int64_t start, const std::vector<int64_t>& offsets) {
    // Each snapshot is taken 1 ms after its offset, so a tick due exactly then has been handled.
    // The offsets must rise, because the clock is left at the last one.
    std::vector<ProgressView> views;
    for (int64_t offset : offsets) {
      clock.advanceTo(start + offset + 1);
      views.push_back(shown());
    }
    return views;
  }

  // What the indicator showed, and the mode, behind each box as it opened, in order.
  std::vector<ProgressView> behindBoxes;
  std::vector<int> modesBehindBoxes;
  void SetUp() override {
    RadioFixture::SetUp();
    // Taken at the moment of opening, this shows whether the indicator was hidden before the box
    // or only after it closed.
    boxes.onOpen = [this](const FakeMessageBoxes::Box&) {
      behindBoxes.push_back(shown());
      modesBehindBoxes.push_back(WorkMode);
    };
  }

  // The buttons and menu items that start an operation.
  std::vector<std::function<void()>> starts() const {
    std::vector<std::function<void()>> out;
    for (QPushButton* b :
         {window->detectButton, window->readButton, window->writeButton, window->txTestButton,
          window->rxTestButton, window->oasOnButton, window->oasOffButton,
          window->channelBroadcastStartButton, window->powerBroadcastStartButton})
      out.push_back([b] { b->click(); });
    for (QAction* item : {window->detectAction, window->readAction, window->writeAction})
      out.push_back([item] { item->trigger(); });
    return out;
  }
};

// Gives the offsets from zero: ticks(3, 800) is 0, 800, 1600.
std::vector<int64_t> ticks(int count, int64_t interval) {
  std::vector<int64_t> out;
  for (int i = 0; i < count; ++i) out.push_back(i * interval);
  return out;
}

TEST_F(ProgressIndicator, HiddenAtStart) {
  EXPECT_EQ(shown(), hidden());
  clock.advance(2000);
  EXPECT_EQ(shown(), hidden());
}

// The first probe goes out with the click and the 18th at 17 * 800 = 13600 ms. The warning follows
// one interval later, at 14400 ms. All five operations begin with this scan, so without an answer
// they behave alike.
TEST_F(ProgressIndicator, ScanCountsEachProbeAndHidesAsTheGiveUpWarningOpens) {
  modem.setFault(sim::Fault::NoAnswer, true);
  struct Case {
    QPushButton* start;
    int mode;
  };
  const Case cases[] = {
      {window->detectButton, Mode::Detect}, {window->readButton, Mode::Read},
      {window->writeButton, Mode::Write},   {window->oasOnButton, Mode::OasSwitch},
      {window->txTestButton, Mode::TxTest},
  };
  std::vector<ProgressView> everyProbe;
  for (int n = 1; n <= 18; ++n) everyProbe.push_back(probes(n));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    behindBoxes.clear();
    modesBehindBoxes.clear();
    const int64_t start = clock.now();
    c.start->click();
    EXPECT_EQ(shown(), probes(1));
    EXPECT_EQ(shownAfter(start, ticks(18, 800)), everyProbe);
    if (kAccessibleTexts) {
      EXPECT_EQ(accessibleNameOf(window->statusPanels->progressBar()), u8("检测 18/18"));
    }

    expectWarning(kNoRadio, 1000);
    clock.advanceTo(start + 18 * 800 + 1);
    // The indicator is already hidden when the box opens, while the mode is cleared only
    // afterwards. Code that hides it on the change to idle would fail here.
    EXPECT_EQ(behindBoxes, std::vector<ProgressView>{hidden()});
    EXPECT_EQ(modesBehindBoxes, std::vector<int>{c.mode}) << "hidden while the mode is still set";
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_EQ(shown(), hidden());
  }
}

// The success box opens on the answer, before the next tick, with the first probe still shown. The
// mode ends and the indicator hides at the tick at 800 ms.
TEST_F(ProgressIndicator, DetectionHidesAtTheTickAfterTheAnswer) {
  window->detectButton->click();
  expectInformation("成功检测到电台！");
  clock.advanceTo(799);
  EXPECT_EQ(behindBoxes, std::vector<ProgressView>{probes(1)});
  EXPECT_EQ(shown(), probes(1));
  clock.advanceTo(801);
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_EQ(shown(), hidden());
}

TEST_F(ProgressIndicator, ReadAndWriteShowTheLastStepSentAndHideWhenTheLastStepGoesOut) {
  struct Case {
    QPushButton* start;
    const char* done;
  };
  const Case cases[] = {{window->readButton, "读取成功！"}, {window->writeButton, "设置成功!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.done);
    // Moves to the next full second, so both runs start at the same phase: a clock at 6001 gives
    // 7000.
    const int64_t start = (clock.now() / 1000 + 1) * 1000;
    clock.advanceTo(start);
    c.start->click();
    EXPECT_EQ(shown(), probes(1));
    // Found at the first tick; the sequencer's steps follow 800 ms apart.
    EXPECT_EQ(shownAfter(start, {800, 1600, 2400, 3200}),
              (std::vector<ProgressView>{steps(0), steps(1), steps(2), steps(3)}));
    // The last step goes out at 4000 ms, which ends the mode and hides the indicator. The box for
    // the modem's reply comes later and must not bring it back.
    clock.advanceTo(start + 4001);
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_EQ(shown(), hidden());
    expectInformation(c.done);
    clock.advance(1000);
    EXPECT_EQ(shown(), hidden());
  }
}

// The second answer arrives while the scan still waits for its tick. It must not be taken as the
// reply to a step, so the steps still run 0, 1, 2, 3.
TEST_F(ProgressIndicator, TwoDetectionAnswersDoNotSkipStepOne) {
  const int64_t start = 1000;
  clock.advanceTo(start);
  window->readButton->click();
  clock.advanceTo(start + 400);
  ASSERT_TRUE(RadioFound) << "the modem's answer has been handed over";
  link.inject("COMISOK\r\n");  // a second answer, handed over before the scan's next tick
  EXPECT_EQ(shownAfter(start, {800, 1600, 2400, 3200}),
            (std::vector<ProgressView>{steps(0), steps(1), steps(2), steps(3)}));
}

// Each broadcast runs twice to show that the count starts again at 1. The channel stop still has a
// local step to finish and stays busy until it is done, while the power stop hides at once.
TEST_F(ProgressIndicator, BroadcastsCountTheirSendsFromEachStart) {
  struct Case {
    QPushButton* start;
    QPushButton* stop;
    ProgressView afterStop;
    const char* localStepDone;  // the channel stop's local step, or none
  };
  const Case cases[] = {
      {window->channelBroadcastStartButton, window->channelBroadcastStopButton, busy(),
       "信道与频率本地设置成功!"},
      {window->powerBroadcastStartButton, window->powerBroadcastStopButton, hidden(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start->objectName().toStdString());
    for (int run = 0; run < 2; ++run) {
      const int64_t start = (clock.now() / 1000 + 2) * 1000 + 100;
      clock.advanceTo(start);
      c.start->click();
      EXPECT_EQ(shown(), sends(1));
      EXPECT_EQ(shownAfter(start, {1000, 2000}), (std::vector<ProgressView>{sends(2), sends(3)}));
      if (kAccessibleTexts) {
        EXPECT_EQ(accessibleValueOf(window->statusPanels->progressBar()), QVariant(3));
      }

      // Halfway between the sends at 2000 and 3000 ms, so the stop does not coincide with a send.
      clock.advanceTo(start + 2500);
      c.stop->click();
      EXPECT_EQ(shown(), c.afterStop);
      if (c.localStepDone) expectInformation(c.localStepDone);
      clock.advance(1000);
      EXPECT_EQ(WorkMode, Mode::Idle);
      EXPECT_EQ(shown(), hidden());
    }
  }
}

// After the scan finds the radio at 800 ms a single command follows, with nothing to count. The
// one-shot hides once it is done; the transmit test stays busy until the exit button ends it.
TEST_F(ProgressIndicator, OneShotsAndTestStatesAreBusyWithoutACountAfterDetection) {
  struct Case {
    QPushButton* start;
    const char* done;  // the box that completes it, or none
    ProgressView afterCommand;
  };
  const Case cases[] = {
      {window->oasOnButton, "空中设置功能开启成功!", hidden()},
      {window->txTestButton, nullptr, busy()},  // the test state is held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start->objectName().toStdString());
    const int64_t start = clock.now();
    c.start->click();
    EXPECT_EQ(shown(), probes(1));
    if (c.done) expectInformation(c.done);
    EXPECT_EQ(shownAfter(start, {800, 1600, 3000}),
              (std::vector<ProgressView>{busy(), c.afterCommand, c.afterCommand}));
  }
  window->exitTestButton->click();
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_EQ(shown(), hidden());
}

TEST_F(ProgressIndicator, ARefusedStartLeavesItAsItIs) {
  modem.setFault(sim::Fault::NoAnswer, true);
  struct Case {
    QPushButton* running;
    ProgressView whileRunning;
  };
  const Case cases[] = {
      {window->readButton, probes(4)},
      {window->powerBroadcastStartButton, sends(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.running->objectName().toStdString());
    const int64_t start = (clock.now() / 1000 + 2) * 1000 + 100;
    clock.advanceTo(start);
    c.running->click();
    // The scan has probed at 0, 800, 1600 and 2400 ms, which makes 4; the broadcast has sent at 0,
    // 1000 and 2000 ms, which makes 3. The next tick of either is still to come.
    clock.advanceTo(start + 2950);  // three scan ticks or two repeats
    ASSERT_EQ(shown(), c.whileRunning);
    const size_t sentBefore = sent().size();
    // The list includes the control of the running operation itself, so a second press of the same
    // button is refused too. Each press must produce the warning, so the controls stay enabled
    // meanwhile.
    for (const auto& press : starts()) {
      expectWarning(kBusyRefusal);
      press();
      EXPECT_EQ(shown(), c.whileRunning);
    }
    EXPECT_EQ(sent().size(), sentBefore);
    // The running operation goes on counting.
    clock.advance(1000);
    EXPECT_NE(shown(), c.whileRunning);
    EXPECT_NE(shown(), hidden());
    // The two operations end differently: the broadcast runs until it is stopped, while the
    // unanswered scan gives up by itself. A full scan's 14400 ms is more than it has left.
    if (WorkMode == Mode::AirPower) {
      window->powerBroadcastStopButton->click();
    } else {
      expectWarning(kNoRadio);
      clock.advance(18 * 800);
    }
    EXPECT_EQ(WorkMode, Mode::Idle);
  }
}

// Losing the device does not end the scan. Probes 2 to 18 each fail with a box, 17 in all, and the
// give-up warning makes 18.
TEST_F(ProgressIndicator, AnUnpluggedScanCountsItsFailedProbesUntilItGivesUp) {
  window->detectButton->click();
  clock.advance(1);
  link.unplug();
  for (int probe = 2; probe <= 18; ++probe) expectWarning("调用Win32函数失败！");
  std::vector<ProgressView> everyProbe;
  for (int n = 1; n <= 18; ++n) everyProbe.push_back(probes(n));
  EXPECT_EQ(shownAfter(0, ticks(18, 800)), everyProbe);
  expectWarning(kNoRadio);
  clock.advanceTo(18 * 800 + 1);
  // Behind each failed probe's box the count of the probe before; behind the last, nothing.
  ASSERT_EQ(behindBoxes.size(), 18u);
  // The count rises only after a probe's failure box, so behind the box for probe 2, at index 0,
  // the indicator still shows 1.
  for (int n = 2; n <= 18; ++n) EXPECT_EQ(behindBoxes[n - 2], probes(n - 1)) << "probe " << n;
  EXPECT_EQ(behindBoxes.back(), hidden());
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_EQ(shown(), hidden());
}

TEST_F(ProgressIndicator, AnUnpluggedReadStepsOnToItsLastStepThenHides) {
  window->readButton->click();
  // Between step 2 at 2400 ms and step 3 at 3200 ms. The two steps left, at 3200 and 4000 ms, fail
  // with a box each, but the count still moves on and the read ends on time.
  clock.advanceTo(2750);
  link.unplug();
  expectWarning("读取失败!");
  expectWarning("读取失败!");
  EXPECT_EQ(shownAfter(0, {3200, 4000}), (std::vector<ProgressView>{steps(3), hidden()}));
  EXPECT_EQ(WorkMode, Mode::Idle);
}

// Unlike a scan or a read, a broadcast ends at its first failed send. The device goes after the
// sends at 0 and 1000 ms, so the one at 2000 ms fails, with the indicator hidden before the box
// opens.
TEST_F(ProgressIndicator, AnUnpluggedBroadcastHidesAsItsFailureBoxOpens) {
  for (QPushButton* start :
       {window->channelBroadcastStartButton, window->powerBroadcastStartButton}) {
    SCOPED_TRACE(start->objectName().toStdString());
    behindBoxes.clear();
    const int64_t at = (clock.now() / 1000 + 2) * 1000 + 100;
    clock.advanceTo(at);
    start->click();
    clock.advanceTo(at + 1500);
    EXPECT_EQ(shown(), sends(2));
    link.unplug();
    expectWarning("设置失败!", 500);
    clock.advanceTo(at + 2001);
    EXPECT_EQ(behindBoxes, std::vector<ProgressView>{hidden()});
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_EQ(shown(), hidden());
    // Brings the device back and reopens the port, so that the second broadcast starts on a
    // working link.
    link.setDevicePresent(true);
    dialog->onCloseClicked();
    dialog->onOpenClicked();
  }
}

}  // namespace
