/*
 * Drives the main window, its port dialog and a simulated modem on a simulated clock, and checks
 * how running operations end when the link fails and how they work once it is back. Expected
 * message boxes are queued before the clock passes the moment they open, because the operations
 * run from timer ticks while the clock advances. The tests then compare the panels, the commands
 * with their send times, and the shared WorkMode, ActionStep and WriteAckCount. Further tests keep
 * the port dialog open, press an access key or flood the line with noise.
 */
#include <QCoreApplication>
#include <QPushButton>
#include <QShortcutEvent>
#include <random>

#include "CountingReads.h"
#include "RadioFixture.h"

namespace {

// The modem pulled out while an operation runs; afterwards it is plugged in again and the
// port closed and opened in the dialog, as a user would.
class Unplugged : public RadioFixture {
 protected:
  Unplugged() : RadioFixture(channel7Modem()) {}

  // The device must be present before the open click, and the close click must come first because
  // the dialog enables its open button only after it. What the modem heard is cleared last, so
  // later checks of the wire see only commands sent after the reopening.
  void reopen() {
    link.setDevicePresent(true);
    dialog->onCloseClicked();
    EXPECT_TRUE(dialog->openButton->isEnabled());
    dialog->onOpenClicked();
    EXPECT_FALSE(dialog->openButton->isEnabled());
    EXPECT_TRUE(link.isOpen());
    link.clearReceived();
  }

  // Runs the clock on well past anything pending: no box, no send, the mode stays idle.
  void expectQuietFromNowOn() {
    const size_t boxesBefore = boxes.shown().size();
    const size_t sentBefore = sent().size();
    // Twenty seconds outlast the longest operation here, a scan that gives up after 18 ticks of
    // 800 ms, or 14400 ms. A timer left running by mistake would therefore show up as a box or a
    // send.
    clock.advance(20000);
    EXPECT_EQ(boxes.shown().size(), boxesBefore);
    EXPECT_EQ(sent().size(), sentBefore);
    EXPECT_EQ(WorkMode, Mode::Idle);
    for (Timer* t : {window->stepTimer.get(), window->powerBroadcastTimer.get(),
                     window->scanTimer.get(), window->channelBroadcastTimer.get()})
      EXPECT_FALSE(t->enabled());
    EXPECT_TRUE(window->receivePollTimer->enabled());
  }

  void expectAFullReadWorks() {
    // Moves the lists to their first entries, so channel 7, for example, has to come from the
    // modem's answer and not from an earlier selection. The box is queued before the click because
    // it opens while the clock advances.
    window->channelList->setCurrentIndex(0);
    window->powerList->setCurrentIndex(0);
    window->airRateList->setCurrentIndex(0);
    expectInformation("读取成功！");
    window->onReadClicked();
    // The last command of a read goes out 4000 ms after the click, so 8000 ms leaves ample time
    // for its answer and the closing box.
    clock.advance(8000);
    EXPECT_EQ(window->channelList->currentText(), "7");
    EXPECT_EQ(window->frequencyEdit->text(), "[488.63MHz]");
    EXPECT_EQ(window->powerList->currentText(), u8("中(+11dBm)"));
    EXPECT_EQ(window->airRateList->currentText(), "20K");
    EXPECT_EQ(window->serialSpeedList->currentText(), "9600");
    EXPECT_EQ(panel(2), u8("读串口波特率成功!"));
    EXPECT_EQ(WorkMode, Mode::Idle);
  }
};

TEST_F(Unplugged, DuringTheScanEveryLaterProbeFailsUntilItGivesUpAndAfterAReopenItFindsTheModem) {
  window->onDetectClicked();
  // One millisecond sends the first probe without letting it arrive, so the modem hears nothing in
  // the whole scan. That probe opens no box of its own; the 17 later ones each do.
  clock.advance(1);  // the probe is still on the wire
  link.unplug();
  // Each later probe cannot set the line: the serial layer's box, the probe is counted.
  for (int probe = 2; probe <= 18; ++probe) expectWarning("调用Win32函数失败！");
  expectWarning("未检测到电台，请检查电源或数据接线是否正常！");
  // Probe 2 fails at 800 and probe 18 at 13600, giving 17 boxes. The tick at 14400 adds the final
  // one, so box i, counted from 0, opens at (i + 1) * 800.
  clock.advanceTo(18 * 800);
  ASSERT_EQ(boxes.shown().size(), 18u);
  for (size_t i = 0; i < boxes.shown().size(); ++i)
    EXPECT_EQ(boxes.shown()[i].openedAt, int64_t(i + 1) * 800) << "box " << i;
  EXPECT_EQ(panel(2), u8("检测出错，可能是串口未打开或打开出错！"));
  EXPECT_TRUE(heard().empty());
  expectQuietFromNowOn();

  reopen();
  expectInformation("成功检测到电台！");
  window->onDetectClicked();
  clock.advance(3000);
  EXPECT_FALSE(heard().empty());
  EXPECT_EQ(panel(2), u8("成功检测到电台！"));
  expectQuietFromNowOn();
}

TEST_F(Unplugged, DuringAReadTheRemainingStepsFailAndAfterAReopenTheReadWorks) {
  // Selects an entry beforehand, so that the index of -1 checked later shows that the failed step
  // cleared the list.
  window->airRateList->setCurrentIndex(0);
  window->onReadClicked();
  // The read probes at 0, then asks for channel at 1600, power at 2400, air rate at 3200 and
  // serial speed at 4000. Unplugging at 2750 lets the first two succeed and leaves exactly two
  // steps to fail.
  clock.advanceTo(2750);  // channel and power have been read
  link.unplug();
  expectWarning("读取失败!");
  expectWarning("读取失败!");
  std::vector<QString> texts;
  // The panel is read one millisecond after each step, because the next step overwrites it. A
  // single look at the end would miss the air rate's failure text.
  for (int64_t step : {3200, 4000}) {
    clock.advanceTo(step + 1);
    texts.push_back(panel(2));
  }
  EXPECT_EQ(texts, (std::vector<QString>{u8("空中波特率读取失败!"), u8("串口波特率读取失败!")}));
  EXPECT_EQ(boxes.shown()[0].openedAt, 3200);
  EXPECT_EQ(boxes.shown()[1].openedAt, 4000);
  EXPECT_EQ(window->channelList->currentText(), "7");
  EXPECT_EQ(window->powerList->currentText(), u8("中(+11dBm)"));
  // A failed step leaves its list without a selection, while the values read before the unplug
  // stay in place.
  EXPECT_EQ(window->airRateList->currentIndex(), -1);
  EXPECT_EQ(window->serialSpeedList->currentIndex(), -1);
  expectQuietFromNowOn();

  reopen();
  expectAFullReadWorks();
}

TEST_F(Unplugged, DuringAWriteTheRemainingStepsFailWithoutCompletingAndAfterAReopenTheWriteWorks) {
  window->channelList->setCurrentIndex(15);  // "16"
  window->powerList->setCurrentIndex(2);     // low
  window->airRateList->setCurrentIndex(5);   // "100K"
  window->onWriteClicked();
  // The channel command goes out at 1600 and the power command at 2400, so at 2000 one
  // acknowledgement has come in. Three steps remain, which is why three failure boxes are queued
  // below.
  clock.advanceTo(2000);  // the channel has been acknowledged
  ASSERT_EQ(WriteAckCount, 1);
  link.unplug();
  // A write on the broken port answers -8: no box of the serial layer, only the step's.
  for (int i = 0; i < 3; ++i) expectWarning("设置失败!");
  clock.advanceTo(4001);
  EXPECT_EQ(panel(2), u8("设置串口波特率失败!"));
  EXPECT_EQ(WriteAckCount, 1);
  EXPECT_EQ(modem.settings().channel, 16);
  // Still the modem's earlier power code. The low power chosen above would have made it '1', as it
  // does after the reopening.
  EXPECT_EQ(modem.settings().powerCode, '5');
  // The order of the fields tells the two states apart: a completed write puts the parity last, as
  // checked further down, whereas here it still stands second.
  EXPECT_EQ(panel(1), u8("9600,NONE(无校验),8,1,1")) << "no completion";
  expectQuietFromNowOn();

  reopen();
  expectInformation("设置成功!");
  window->onWriteClicked();
  clock.advance(8000);
  // The repeated write starts again from the probe and sends the channel once more, although the
  // modem already holds 16. It does not resume at the step that failed.
  EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", "XD:16\r\n", "GL:1\r\n",
                                               "KZSULV:100K\r\n", "CKSULV:9600N\r\n"}));
  EXPECT_EQ(modem.settings().powerCode, '1');
  EXPECT_EQ(modem.settings().airRate, "100K");
  EXPECT_EQ(panel(1), u8("9600,8,1,1,NONE(无校验)"));
  expectQuietFromNowOn();
}

TEST_F(Unplugged, TheOverTheAirSwitchReportsItsFailedCommandAndWorksAfterAReopen) {
  struct Case {
    void (MainWindow::*press)();
    const char* failed;
    const char* done;
    bool on;
  };
  const Case cases[] = {
      {&MainWindow::onOasOnClicked, "开启空中设置功能失败!", "空中设置功能开启成功!", true},
      {&MainWindow::onOasOffClicked, "关闭空中设置功能失败!", "空中设置功能关闭成功!", false},
  };
  // Both switches run in one fixture, so each round has to leave the port open and the mode idle
  // for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failed);
    sim::ModemSettings before = modem.settings();
    // Starts the modem in the opposite state. Otherwise a command that never arrived would look
    // like one that worked, and the check after the failure would prove nothing.
    before.oasOn = !c.on;
    modem.setSettings(before);
    const int64_t start = clock.now();
    (window.get()->*c.press)();
    clock.advanceTo(start + 1200);  // found; the command goes out at +1600
    link.unplug();
    expectWarning("设置失败!");
    // The failure belongs to the command due at +1600, so the panel is read one millisecond later.
    clock.advanceTo(start + 1601);
    EXPECT_EQ(panel(2), u8(c.failed));
    expectQuietFromNowOn();
    EXPECT_EQ(modem.settings().oasOn, !c.on);

    reopen();
    expectInformation(c.done);
    (window.get()->*c.press)();
    clock.advance(3000);
    EXPECT_EQ(modem.settings().oasOn, c.on);
    expectQuietFromNowOn();
  }
}

// A broadcast sends at once and then each second. Unplugging at +2500 lets the sends at 0, 1000
// and 2000 through; the one at 3000 fails, shows a single box and stops the repeat timer, so no
// further attempts follow.
TEST_F(Unplugged, ABroadcastEndsAtItsFirstFailedRepeatAndRunsAgainAfterAReopen) {
  struct Case {
    void (MainWindow::*start)();
    void (MainWindow::*stop)();
    Timer* repeat;
    std::string command;
    const char* stopBox;  // what stopping it shows once it runs again
  };
  const Case cases[] = {
      {&MainWindow::onChannelBroadcastStartClicked, &MainWindow::onChannelBroadcastStopClicked,
       window->channelBroadcastTimer.get(), "YCXD:1\r\n", "信道与频率本地设置成功!"},
      {&MainWindow::onPowerBroadcastStartClicked, &MainWindow::onPowerBroadcastStopClicked,
       window->powerBroadcastTimer.get(), "YCGL:8\r\n", nullptr},
  };
  // The first entries of the two lists produce the commands in the table, YCXD:1 and YCGL:8.
  window->broadcastChannelList->setCurrentIndex(0);
  window->broadcastPowerList->setCurrentIndex(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Rounds to 100 ms past a whole second, more than a second ahead. With the clock at 20500 this
    // gives (20 + 2) * 1000 + 100 = 22100. The clock has moved on by the second case, so a fixed
    // time would not do.
    const int64_t start = (clock.now() / 1000 + 2) * 1000 + 100;
    clock.advanceTo(start);
    link.clearReceived();
    (window.get()->*c.start)();
    clock.advanceTo(start + 2500);
    link.unplug();
    expectWarning("设置失败!");
    clock.advanceTo(start + 3000);
    EXPECT_EQ(panel(2), u8("空中设置失败!"));
    EXPECT_EQ(WorkMode, Mode::Idle);
    EXPECT_FALSE(c.repeat->enabled());
    EXPECT_EQ(wire(),
              (std::vector<std::pair<std::string, int64_t>>{
                  {c.command, start}, {c.command, start + 1000}, {c.command, start + 2000}}));
    expectQuietFromNowOn();

    reopen();
    const int64_t again = clock.now();
    (window.get()->*c.start)();
    clock.advanceTo(again + 2500);
    EXPECT_EQ(wire(),
              (std::vector<std::pair<std::string, int64_t>>{
                  {c.command, again}, {c.command, again + 1000}, {c.command, again + 2000}}));
    // A null text means that stopping shows no box. The power broadcast ends silently, and an
    // expected box would never open.
    if (c.stopBox) expectInformation(c.stopBox);
    (window.get()->*c.stop)();
    clock.advance(2000);
    expectQuietFromNowOn();
  }
}

// The port dialog left open while an operation runs: its timers go on inside the dialog's
// loop, and the operation ends as it does without the dialog.
struct OperationRun {
  const char* name;
  sim::ModemSettings modem;
  bool silent;  // the modem answers nothing
  void (MainWindow::*start)();
  int64_t unplugAtMs;  // after the start; 0 for never
  int64_t runMs;
  // Boxes in the order they must open. The test queues them before the start and compares the
  // number shown with the length of this list.
  std::vector<std::pair<BoxKind, const char*>> boxes;
  std::vector<std::pair<std::string, int64_t>> wire;  // times after the start
  int modeAfter;
};

sim::ModemSettings at2400Odd() {
  sim::ModemSettings s;
  s.serialBaud = 2400;
  s.parity = 'O';
  return s;
}

// Gives the expected sends of a regular repeat, the first at 0: three at 1000 ms become 0, 1000
// and 2000. A count of 0 gives an empty list.
std::vector<std::pair<std::string, int64_t>> repeated(const std::string& command, int count,
                                                      int64_t everyMs) {
  std::vector<std::pair<std::string, int64_t>> out;
  for (int i = 0; i < count; ++i) out.push_back({command, everyMs * i});
  return out;
}

// Each runMs reaches past the last event of its row. Twelve probes end at 8800, within 10000;
// giving up comes at 14400, within 15000. The power broadcast is cut off at 4500, after its fifth
// send at 4000, and so is still in Mode::AirPower. The channel broadcast loses the device at 2500
// and ends at its tick at 3000.
const OperationRun kOperationRuns[] = {
    {"DetectionFindsTheModemAtTheTwelfthProbe",
     at2400Odd(),
     false,
     &MainWindow::onDetectClicked,
     0,
     10000,
     {{BoxKind::Information, "成功检测到电台！"}},
     repeated("%^CTS\r\n", 12, 800),
     Mode::Idle},
    {"DetectionGivesUp",
     {},
     true,
     &MainWindow::onDetectClicked,
     0,
     15000,
     {{BoxKind::Warning, "未检测到电台，请检查电源或数据接线是否正常！"}},
     repeated("%^CTS\r\n", 18, 800),
     Mode::Idle},
    {"ReadCompletes",
     channel7Modem(),
     false,
     &MainWindow::onReadClicked,
     0,
     5000,
     {{BoxKind::Information, "读取成功！"}},
     {{"%^CTS\r\n", 0}, {"XD\r\n", 1600}, {"GL\r\n", 2400}, {"KZ\r\n", 3200}, {"CK\r\n", 4000}},
     Mode::Idle},
    {"PowerBroadcastRepeats",
     {},
     false,
     &MainWindow::onPowerBroadcastStartClicked,
     0,
     4500,
     {},
     repeated("YCGL:8\r\n", 5, 1000),
     Mode::AirPower},
    {"ChannelBroadcastEndsAtTheUnplug",
     {},
     false,
     &MainWindow::onChannelBroadcastStartClicked,
     2500,
     4500,
     {{BoxKind::Warning, "设置失败!"}},
     repeated("YCXD:1\r\n", 3, 1000),
     Mode::Idle},
};

class PortDialogOpenDuring : public RadioFixture,
                             public ::testing::WithParamInterface<std::tuple<OperationRun, bool>> {
 protected:
  // RadioFixture is the first base and is built before the parameter interface. Reading the
  // parameter here still works because GetParam() is static in googletest and the value is set
  // before the fixture is created.
  PortDialogOpenDuring() : RadioFixture(std::get<0>(GetParam()).modem) {}
  const OperationRun& run() const { return std::get<0>(GetParam()); }
  bool dialogOpen() const { return std::get<1>(GetParam()); }
};

TEST_P(PortDialogOpenDuring, TheOperationRunsOnItsTicksAndEndsAsWithoutTheDialog) {
  modem.setFault(sim::Fault::NoAnswer, run().silent);
  constexpr int64_t kStart = 1100;  // after the power repeat's start-up tick
  clock.advanceTo(kStart);
  for (const auto& [kind, text] : run().boxes) boxes.expect(kind, u8(text));
  (window.get()->*run().start)();
  std::vector<FakeModalDialogs::UserStep> events;
  // Zero stands for no unplugging, so it must not become an event at the very start.
  if (run().unplugAtMs) events.push_back({run().unplugAtMs, [this] { link.unplug(); }});
  if (dialogOpen()) {
    // The script keeps the dialog open for runMs and unplugs from inside it. The settings click
    // returns only after the dialog closes, so by then the operation has already run its course.
    // The dialog opens at the start time, which makes the event times mean the same in both
    // branches.
    dialogs.expect(run().runMs, events);
    window->onPortSettingsClicked();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, u8("串口设置"));
    EXPECT_EQ(dialogs.shown()[0].closedAt, kStart + run().runMs) << "open all along";
  } else {
    for (const auto& event : events) {
      clock.advanceTo(kStart + event.atMs);
      event.action();
    }
    clock.advanceTo(kStart + run().runMs);
  }
  std::vector<std::pair<std::string, int64_t>> sinceStart;
  // Times are taken relative to the start. A command sent earlier would get a negative time and
  // fail the comparison.
  for (const auto& [command, at] : wire()) sinceStart.push_back({command, at - kStart});
  EXPECT_EQ(sinceStart, run().wire);
  EXPECT_EQ(boxes.shown().size(), run().boxes.size());
  EXPECT_EQ(WorkMode, run().modeAfter);
  EXPECT_FALSE(window->scanTimer->enabled());
  EXPECT_FALSE(window->stepTimer->enabled());
  EXPECT_EQ(window->powerBroadcastTimer->enabled(), run().modeAfter == Mode::AirPower);
  EXPECT_FALSE(window->channelBroadcastTimer->enabled());
}

// Combines each of the five runs with a closed and an open dialog, ten tests in all. The row names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Operations, PortDialogOpenDuring,
                         ::testing::Combine(::testing::ValuesIn(kOperationRuns), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<OperationRun, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithTheDialogOpen"
                                                           : "WithoutTheDialog");
                         });

// The user closes the port in the dialog during a read or a write. Each later step shows
// the serial layer's warning (over the sequencer's text), then its own failure text and box;
// a tick that falls due while they are open is held back, so the next step runs at the first
// regular tick after them.
struct ClosedDuringSequence {
  const char* name;
  void (MainWindow::*start)();
  std::string firstStep;  // sent before the port was closed
  const char* stepBox;
  std::vector<std::pair<const char*, const char*>> laterSteps;  // sequencer text, failure
};

const ClosedDuringSequence kClosedDuringSequences[] = {
    {"Read",
     &MainWindow::onReadClicked,
     "XD\r\n",
     "读取失败!",
     {{"正在读取电台发射功率......", "发射功率读取失败!"},
      {"正在读取电台空中波特率......", "空中波特率读取失败!"},
      {"正在读取电台串口波特率......", "串口波特率读取失败!"}}},
    {"Write",
     &MainWindow::onWriteClicked,
     "XD:1\r\n",
     "设置失败!",
     {{"正在设置发射功率.....", "设置发射功率失败!"},
      {"正在设置电台空中波特率......", "设置空中波特率失败!"},
      {"正在设置电台串口波特率......", "设置串口波特率失败!"}}},
};

class PortClosedDuring : public RadioFixture,
                         public ::testing::WithParamInterface<ClosedDuringSequence> {};

TEST_P(PortClosedDuring, EachLaterStepWarnsThenFailsOnceInOrder) {
  const char* const kNotOpen = "发送信息用到的端口先前还未打开！";
  const ClosedDuringSequence& c = GetParam();
  struct Seen {
    QString box;
    QString panel2;
    int64_t at;
    // Needed by the comparison of the two vectors, which checks text, panel and time together and
    // so also fixes the order of the boxes.
    bool operator==(const Seen& o) const {
      return box == o.box && panel2 == o.panel2 && at == o.at;
    }
  };
  std::vector<Seen> seen;
  // The panel is captured at the moment a box opens, because the step's failure text soon replaces
  // the sequencer's text and could not be recovered afterwards.
  boxes.onOpen = [&](const FakeMessageBoxes::Box& box) {
    seen.push_back({box.text, panel(2), box.openedAt});
  };

  (window.get()->*c.start)();  // found at 800; steps at 1600, 2400, 3200 and 4000
  clock.advanceTo(2000);
  // The dialog opens at 2000 and its close button is pressed at 2100, after step 1 at 1600 and
  // before step 2 at 2400. It stays open until 2600, so step 2 already fails while the dialog is
  // showing.
  dialogs.expect(600, {{100, [this] { dialog->closeButton->click(); }}});
  expectWarning(kNotOpen, 1000);  // step 2's warning stays open across the tick at 3200
  expectWarning(c.stepBox);
  for (int step = 3; step <= 4; ++step) {
    expectWarning(kNotOpen);
    expectWarning(c.stepBox);
  }
  window->onPortSettingsClicked();
  EXPECT_FALSE(link.isOpen());
  clock.advanceTo(8000);

  const int64_t stepAt[] = {2400, 4000, 4800};  // 3200 fell inside step 2's boxes
  // Step 2's warning opens at 2400 and lasts 1000 ms, so its failure box follows at 3400. The
  // later warnings are given no duration, and their failure boxes open in the same millisecond.
  const int64_t stepBoxAt[] = {3400, 4000, 4800};
  std::vector<Seen> expected;
  for (size_t i = 0; i < c.laterSteps.size(); ++i) {
    expected.push_back({u8(kNotOpen), u8(c.laterSteps[i].first), stepAt[i]});
    expected.push_back({u8(c.stepBox), u8(c.laterSteps[i].second), stepBoxAt[i]});
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(wire(),
            (std::vector<std::pair<std::string, int64_t>>{{"%^CTS\r\n", 0}, {c.firstStep, 1600}}));
  // The sequence goes through to its fourth step although three of them failed; a failure does not
  // cut it short.
  EXPECT_EQ(ActionStep, 4);
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_FALSE(window->stepTimer->enabled());
}

INSTANTIATE_TEST_SUITE_P(Sequences, PortClosedDuring, ::testing::ValuesIn(kClosedDuringSequences),
                         [](const ::testing::TestParamInfo<ClosedDuringSequence>& info) {
                           return std::string(info.param.name);
                         });

// An access key must start the operation at the press: the steps are timed from it.
TEST_F(RadioFixture, AnAccessKeyStartsTheReadAtThePressNotAfterAnAnimatedClick) {
  // Starts at 300 so that the expected times can only come from the press: the probe at 300 and
  // the last command at 4300. A click delayed by a button animation would shift both.
  clock.advanceTo(300);
  QShortcutEvent altR(QKeySequence(Qt::ALT | Qt::Key_R), 0);
  // The event goes straight to the button, so the test does not depend on keyboard focus or on an
  // active window.
  QCoreApplication::sendEvent(window->readButton, &altR);
  EXPECT_EQ(WorkMode, Mode::Read);
  clock.advance(10);  // the probe's time on the wire
  ASSERT_EQ(wire().size(), 1u);
  EXPECT_EQ(wire()[0], (std::pair<std::string, int64_t>{"%^CTS\r\n", 300}));
  expectInformation("读取成功！");
  clock.advance(5000);
  EXPECT_EQ(wire().back(), (std::pair<std::string, int64_t>{"CK\r\n", 300 + 4000}));
}

class FastLine : public FastLineFixture {
 protected:
  // A byte takes ten bit times on the line (start, eight data and stop bits), which makes 3840
  // bytes a second.
  static constexpr int64_t kBytesPerSecond = 38400 / 10;
};

TEST_F(FastLine, TenMinutesOfNoiseKeepReceptionBoundedAndTheTimersOnTheirTicks) {
  std::mt19937 rng(806);
  std::uniform_int_distribution<int> byte(0, 255);
  auto noise = clock.createTimer();
  constexpr int kEveryMs = 25;
  noise->setInterval(kEveryMs);
  int64_t injected = 0;
  noise->setOnTick([&] {
    // Each burst is what the line carries in one interval: 3840 * 25 / 1000 = 96 bytes. The noise
    // thus fills the line without a pause, and the fixed seed repeats the same bytes in each run.
    std::string burst(kBytesPerSecond * kEveryMs / 1000, '\0');
    for (char& b : burst) b = static_cast<char>(byte(rng));
    link.inject(burst);
    injected += int64_t(burst.size());
  });
  noise->setEnabled(true);
  // Created before the clock moves, so the count begins with the first burst and can be compared
  // exactly with the injected total.
  CountingReads reads;

  clock.advanceTo(1500);
  window->onPowerBroadcastStartClicked();  // the power broadcast repeats all along
  const int64_t start = clock.now();
  constexpr int64_t kTenMinutes = 10 * 60 * 1000;
  int largestGathered = 0;
  int largestQueue = 0;
  int largestPanel = 0;
  int handOvers = 0;
  QString lastPanel;
  // Samples lie halfway between multiples of 100 ms from the start. The last is at +599950, so the
  // stop click comes before a send at +600000 and exactly 600 sends remain.
  for (int64_t t = start + 50; t < start + kTenMinutes; t += 100) {
    clock.advanceTo(t);
    largestGathered = std::max(largestGathered, int(window->receivedText.size()));
    largestQueue = std::max(largestQueue, sio_iqueue(1));
    largestPanel = std::max(largestPanel, int(panel(2).size()));
    // A piece of 4096 bytes takes about 1067 ms to arrive, so sampling each 100 ms cannot skip
    // over a whole one.
    if (panel(2) != lastPanel) ++handOvers;
    lastPanel = panel(2);
  }
  window->onPowerBroadcastStopClicked();
  noise->setEnabled(false);

  EXPECT_LT(largestGathered, 4096);
  EXPECT_LT(largestQueue, 1000);
  EXPECT_LE(largestPanel, u8("收到数据:").size() + 4 * 4096);
  // A line that never goes quiet is handed over in 4096-byte pieces, about one a second.
  EXPECT_GE(handOvers, int(injected / 4096) - 2);

  const auto sends = wire();
  ASSERT_EQ(sends.size(), size_t(kTenMinutes / 1000));
  for (size_t i = 0; i < sends.size(); ++i) {
    ASSERT_EQ(sends[i].first, "YCGL:8\r\n");
    // Each send is measured from the start and not from the one before, so small delays cannot add
    // up: the last must still fall within 1 ms of +599000.
    ASSERT_NEAR(sends[i].second, start + 1000 * int64_t(i), 1) << "send " << i;
  }

  // Once the noise stops, the rest is handed over and the modem answers a read as usual.
  clock.advance(300);
  EXPECT_TRUE(window->receivedText.isEmpty());
  EXPECT_GE(reads.bytesRead(), kTenMinutes / 1000 * kBytesPerSecond);
  EXPECT_EQ(reads.bytesRead(), injected) << "every byte was taken before the queue overflowed";
  link.clearReceived();
  expectInformation("读取成功！");
  window->onReadClicked();
  clock.advance(6000);
  EXPECT_EQ(window->serialSpeedList->currentText(), "38400");
  EXPECT_EQ(WorkMode, Mode::Idle);
}

TEST_F(FastLine, AScanDuringTenMinutesOfNoiseKeepsItsEightHundredMsTicks) {
  // With a silent modem each scan has to run through its 18 probes and give up, and the noise is
  // the only thing received.
  modem.setFault(sim::Fault::NoAnswer, true);
  std::mt19937 rng(4096);
  std::uniform_int_distribution<int> byte(0, 255);
  auto noise = clock.createTimer();
  noise->setInterval(10);
  noise->setOnTick([&] {
    // The noise follows each probe's line settings, so every probe is sent into it.
    sim::ModemSettings line = modem.settings();
    line.serialBaud = link.pcLine().baudRate;
    line.parity = link.pcLine().parity == Parity::Even  ? 'E'
                  : link.pcLine().parity == Parity::Odd ? 'O'
                                                        : 'N';
    modem.setSettings(line);
    // Integer division makes this 38 bytes each 10 ms.
    std::string burst(kBytesPerSecond / 100, '\0');
    for (char& b : burst) b = static_cast<char>(byte(rng));
    link.inject(burst);
  });
  noise->setEnabled(true);

  // One round is 18 probe ticks plus a spare one, 19 * 800 = 15200 ms, which fits 39 times into
  // 600000 ms. The rounds take 592800 ms together, above the nine minutes required at the end.
  constexpr int kScans = 10 * 60 * 1000 / (19 * 800);
  for (int scan = 0; scan < kScans; ++scan) {
    SCOPED_TRACE(scan);
    // Cleared for each round, so the count of 18 and the probe times refer to this scan alone.
    link.clearReceived();
    const int64_t start = clock.now();
    window->onDetectClicked();
    expectWarning("未检测到电台，请检查电源或数据接线是否正常！");
    clock.advanceTo(start + 19 * 800);
    ASSERT_EQ(link.received().size(), 18u);
    for (size_t i = 0; i < 18; ++i)
      ASSERT_NEAR(sentAt(link.received()[i]), start + 800 * int64_t(i), 1) << "probe " << i;
    ASSERT_EQ(boxes.shown().back().openedAt, start + 18 * 800);
    ASSERT_EQ(WorkMode, Mode::Idle);
    ASSERT_LT(window->receivedText.size(), 4096);
  }
  EXPECT_GE(clock.now(), 9 * 60 * 1000);
}

}  // namespace
