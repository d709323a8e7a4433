/*
 * Checks the station's plain logic without a window or a port: texts for settings, a tile's state
 * and words, run figures, command lines, log names and the list of ports. The helpers at the top
 * build records and events, and replay() feeds a list of events through tileAfter() from a fresh
 * state, so a tile test is a history and what it must show. tileView() turns that state into
 * words. fileFields(), the settings wanted, and done(), a unit changed to them, hold the same four
 * values, and the expected texts repeat them, so they have to change together.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "station/PortChoices.h"
#include "station/RunSummary.h"
#include "station/StationCommand.h"
#include "station/TileView.h"
#include "station/ValueTexts.h"
#include "support/QtPrinters.h"

using namespace station;

namespace {

// Power is an item number, not a level: the texts expected below show item 0 as +20dBm, 1 as
// +11dBm and 2 as +1dBm, so a higher number means less power.
production::WriteFields fileFields() {
  return production::WriteFields{5, 2, std::string("20K"), production::LineSpec{19200, 'O'}};
}

// Fills in all four values, as for a unit that answered each read. A test that needs an unknown
// value resets that member afterwards, as the one with the unknown power does.
production::ReadValues values(int channel, int power, const std::string& rate, int speed,
                              char parity) {
  production::ReadValues v;
  v.channel = channel;
  v.powerItem = power;
  v.airRate = rate;
  v.serial = production::LineSpec{speed, parity};
  return v;
}

// The position in the list is the index given to set(), so an entry has to be added before its
// state is set. readBackDiffers marks one field whose value read back was not the one written;
// without it no read-back is recorded.
production::SettingStates settingsOf(
    std::vector<std::pair<production::Field, production::SettingState>> states,
    std::optional<production::Field> readBackDiffers = std::nullopt) {
  production::SettingStates settings;
  for (std::size_t i = 0; i < states.size(); ++i) {
    // The stored text is the same for each field and appears in no expected tile: the failure
    // lists say 信道 5 or 功率 低(+1dBm), which come from the wanted settings in the tile's state.
    settings.add(states[i].first, "value");
    settings.set(i, states[i].second);
  }
  if (readBackDiffers) settings.setReadBack(*readBackDiffers, production::ReadBack::Different);
  return settings;
}

// The status is derived from the reason and set on both the record and its session, so the two
// agree. The unit is fixed at 4, which is why the failed tiles below read 第 4 台 with no arrival
// before them.
production::UnitRecord failed(production::Reason reason, production::SettingStates settings = {}) {
  production::UnitRecord record;
  record.unit = 4;
  record.status = production::exitStatusFor(reason);
  record.session.reason = reason;
  record.session.status = record.status;
  record.session.settings = std::move(settings);
  return record;
}

PortEvent finished(production::UnitRecord record) {
  PortEvent event = PortEvent::of(PortEvent::Kind::UnitFinished);
  event.record = std::move(record);
  return event;
}

PortEvent arrived(int unit) {
  PortEvent event = PortEvent::of(PortEvent::Kind::UnitArrived);
  event.unit = unit;
  return event;
}

// The field counts only in phases whose text names it: Writing with Power reads 写入功率 低(+1dBm),
// while Probing shows no field, so the default can stand there.
PortEvent step(production::Phase phase, production::Field field = production::Field::Channel) {
  PortEvent event = PortEvent::of(PortEvent::Kind::Step);
  event.progress.phase = phase;
  event.progress.field = field;
  return event;
}

// Before and after differ in all four settings, so the tile of this unit has to list four changes.
// The status keeps its default, which outcomeOf() reads as done; a test that wants another outcome
// sets alreadySet or status itself.
production::UnitRecord done(int unit) {
  production::UnitRecord record;
  record.unit = unit;
  record.before = values(1, 0, "2400", 9600, 'N');
  record.after = values(5, 2, "20K", 19200, 'O');
  return record;
}

// The wanted settings go in before the first event, since texts such as 写入功率 低(+1dBm) take their
// values from them. Each event is applied to the state the one before it left. An empty list gives
// the untouched state, shown as 未开始.
TileState replay(const std::vector<PortEvent>& events) {
  TileState state;
  state.wanted = fileFields();
  for (const PortEvent& event : events) state = tileAfter(state, event);
  return state;
}

}  // namespace

// A given channel carries its frequency in brackets and a given power its level. A setting the
// file leaves out is still named, followed by 不改, so the line has four parts in each case.
TEST(SettingsLine, NamesEverySettingAndSaysUnchangedForWhatTheFileLeavesOut) {
  struct Case {
    production::WriteFields fields;
    const char* line;
  };
  const Case cases[] = {
      {fileFields(), "信道 5 [487.71MHz]，低(+1dBm)，20K，19200 奇校验"},
      {production::WriteFields{16, 0, std::string("100K"), production::LineSpec{1200, 'E'}},
       "信道 16 [494.30MHz]，高(+20dBm)，100K，1200 偶校验"},
      {production::WriteFields{std::nullopt, 1, std::nullopt, production::LineSpec{9600, 'N'}},
       "信道 不改，中(+11dBm)，空中波特率 不改，9600 无校验"},
      {production::WriteFields{1, std::nullopt, std::string("2400"), std::nullopt},
       "信道 1 [485.88MHz]，功率 不改，2400，串口 不改"},
  };
  for (const Case& c : cases) EXPECT_EQ(settingsLine(c.fields), QString::fromUtf8(c.line));
}

// Settings that are equal are left out: in the first pair both air rates are 2400, so the text
// goes from the power straight to the serial settings.
TEST(SettingsLine, ChangesNameOnlyWhatDiffersAndUnknownValues) {
  EXPECT_EQ(changesText(values(1, 0, "2400", 9600, 'N'), values(5, 2, "2400", 19200, 'O')),
            QString::fromUtf8("信道 1 → 5，功率 高(+20dBm) → 低(+1dBm)，串口 9600 无校验 → "
                              "19200 奇校验"));
  // A value that was not read differs from a known one, so it counts as a change and is written as
  // a question mark. The other three match and stay out of the text.
  production::ReadValues unknownPower = values(5, 2, "20K", 19200, 'O');
  unknownPower.powerItem.reset();
  EXPECT_EQ(changesText(unknownPower, values(5, 2, "20K", 19200, 'O')),
            QString::fromUtf8("功率 ? → 低(+1dBm)"));
  EXPECT_EQ(changesText(values(5, 2, "20K", 19200, 'O'), values(5, 2, "20K", 19200, 'O')),
            QString::fromUtf8("无需改动"));
}

// The activity and the result shown change separately. UnitLeft clears a good result but leaves a
// failed one, which goes only when the next UnitArrived comes. DeviceMissing followed by
// WaitingForUnit counts as the unit having left, while DeviceMissing followed by UnitBack means
// the same unit is still there, so its result stays.
TEST(TileModel, EventsMoveATileAndAFailureStaysUntilTheNextUnitArrives) {
  using production::Reason;
  struct Case {
    const char* what;
    std::vector<PortEvent> events;
    Activity activity;
    std::optional<UnitOutcome> shown;
  };
  const Case cases[] = {
      {"waiting", {PortEvent::of(PortEvent::Kind::WaitingForUnit)}, Activity::WaitingForUnit, {}},
      {"configuring",
       {arrived(1), step(production::Phase::Writing, production::Field::Power)},
       Activity::Configuring,
       {}},
      {"done, unit still there",
       {arrived(1), finished(done(1))},
       Activity::WaitingForLeave,
       UnitOutcome::Done},
      {"done, unit taken away",
       {arrived(1), finished(done(1)), PortEvent::of(PortEvent::Kind::UnitLeft)},
       Activity::WaitingForUnit,
       {}},
      {"failed, unit taken away",
       {arrived(1), finished(failed(Reason::PortLostInOperation)),
        PortEvent::of(PortEvent::Kind::UnitLeft)},
       Activity::WaitingForUnit,
       UnitOutcome::Failed},
      {"failed, device gone with the unit",
       {arrived(1), finished(failed(Reason::PortLostInOperation)),
        PortEvent::of(PortEvent::Kind::DeviceMissing),
        PortEvent::of(PortEvent::Kind::WaitingForUnit)},
       Activity::WaitingForUnit,
       UnitOutcome::Failed},
      {"failed, next unit arrives",
       {arrived(1), finished(failed(Reason::PortLostInOperation)),
        PortEvent::of(PortEvent::Kind::UnitLeft), arrived(2)},
       Activity::Configuring,
       {}},
      {"stopped with a unit done",
       {arrived(1), finished(done(1)), PortEvent::of(PortEvent::Kind::Stopped)},
       Activity::Stopped,
       UnitOutcome::Done},
      {"done, adapter dropped out under the unit",
       {arrived(1), finished(done(1)), PortEvent::of(PortEvent::Kind::DeviceMissing),
        PortEvent::of(PortEvent::Kind::UnitBack)},
       Activity::WaitingForLeave,
       UnitOutcome::Done},
      {"done, device gone and the unit with it",
       {arrived(1), finished(done(1)), PortEvent::of(PortEvent::Kind::DeviceMissing),
        PortEvent::of(PortEvent::Kind::WaitingForUnit)},
       Activity::WaitingForUnit,
       {}},
      {"device missing",
       {PortEvent::of(PortEvent::Kind::DeviceMissing)},
       Activity::WaitingForDevice,
       {}},
      {"device joined",
       {PortEvent::of(PortEvent::Kind::DeviceMissing),
        PortEvent::of(PortEvent::Kind::WaitingForUnit)},
       Activity::WaitingForUnit,
       {}},
  };
  for (const Case& c : cases) {
    const TileState state = replay(c.events);
    EXPECT_EQ(state.activity, c.activity) << c.what;
    // An EXPECT does not end the test, so the outcomes are compared only when both sides hold one;
    // otherwise an empty optional would be dereferenced.
    EXPECT_EQ(state.shown.has_value(), c.shown.has_value()) << c.what;
    if (state.shown && c.shown) {
      EXPECT_EQ(outcomeOf(*state.shown), *c.shown) << c.what;
    }
  }
}

// After an adapter's dropout the station finds the same unit again and waits for it to
// leave: the tile shows that unit's result again, not the wait for the device.
TEST(TileModel, AFinishedUnitFoundAgainAfterADropoutIsShownAgain) {
  // What the station reports once it has found the unit again: it waits for unit 1 to leave, the
  // same number the tile has just shown as finished.
  production::StationStatus leaving;
  leaving.phase = production::StationPhase::WaitingForLeave;
  leaving.unit = 1;
  TileState state =
      replay({arrived(1), finished(done(1)), PortEvent::of(PortEvent::Kind::DeviceMissing)});
  ASSERT_EQ(state.activity, Activity::WaitingForDevice);
  // portEventsOf() runs once, on the state before the loop, so its events all answer that state
  // even though the loop replaces it as they are applied.
  for (const PortEvent& event : portEventsOf(state, leaving)) state = tileAfter(state, event);
  EXPECT_EQ(state.activity, Activity::WaitingForLeave);
  ASSERT_TRUE(state.shown.has_value());
  EXPECT_EQ(outcomeOf(*state.shown), UnitOutcome::Done);

  // The same status gives no events for a tile that has had no finished unit, as there is no
  // result to bring back.
  const TileState missingWithoutUnit = replay({PortEvent::of(PortEvent::Kind::DeviceMissing)});
  EXPECT_TRUE(portEventsOf(missingWithoutUnit, leaving).empty());
}

// portEventsOf() compares the tile's state with a new status and gives the events that lead from
// one to the other. A changed unit number puts UnitArrived before Step: going from 1 to 3 gives
// both, staying at 1 gives Step alone. Going from Configuring to WaitingForLeave gives nothing,
// because the result comes with the record in UnitFinished.
TEST(TileModel, AStationsStatusBecomesTheTilesEvents) {
  using production::StationPhase;
  struct Case {
    const char* what;
    Activity before;
    int unitBefore;
    StationPhase phase;
    int unit;
    std::vector<PortEvent::Kind> events;
  };
  const Case cases[] = {
      {"a new unit read",
       Activity::WaitingForUnit,
       0,
       StationPhase::Reading,
       1,
       {PortEvent::Kind::UnitArrived, PortEvent::Kind::Step}},
      {"the same unit written",
       Activity::Configuring,
       1,
       StationPhase::Writing,
       1,
       {PortEvent::Kind::Step}},
      {"another unit on the port",
       Activity::Configuring,
       1,
       StationPhase::Reading,
       3,
       {PortEvent::Kind::UnitArrived, PortEvent::Kind::Step}},
      {"the unit taken away",
       Activity::WaitingForLeave,
       1,
       StationPhase::WaitingForUnit,
       1,
       {PortEvent::Kind::UnitLeft}},
      {"waiting from the start",
       Activity::NotStarted,
       0,
       StationPhase::WaitingForUnit,
       0,
       {PortEvent::Kind::WaitingForUnit}},
      {"the device gone",
       Activity::WaitingForUnit,
       0,
       StationPhase::WaitingForDevice,
       0,
       {PortEvent::Kind::DeviceMissing}},
      {"the record comes on its own",
       Activity::Configuring,
       1,
       StationPhase::WaitingForLeave,
       1,
       {}},
      {"stopped",
       Activity::WaitingForUnit,
       0,
       StationPhase::Stopped,
       0,
       {PortEvent::Kind::Stopped}},
  };
  for (const Case& c : cases) {
    TileState state;
    state.activity = c.before;
    state.unit = c.unitBefore;
    production::StationStatus status;
    status.phase = c.phase;
    status.unit = c.unit;
    // The session stays at Reading even in the case where the station's phase is Writing, so the
    // Step check below proves that the progress is the session's and is not made from the
    // station's phase.
    status.session.phase = production::Phase::Reading;
    std::vector<PortEvent::Kind> kinds;
    for (const PortEvent& event : portEventsOf(state, status)) {
      kinds.push_back(event.kind);
      if (event.kind == PortEvent::Kind::UnitArrived) {
        EXPECT_EQ(event.unit, c.unit) << c.what;
      }
      if (event.kind == PortEvent::Kind::Step) {
        EXPECT_EQ(event.progress, status.session) << c.what;
      }
    }
    // The lists are compared whole, so a missing event, an extra one or a wrong order fails.
    EXPECT_EQ(kinds, c.events) << c.what;
  }
}

// Each history is replayed and its tile compared word for word. The note tells where the unit is:
// 请取下电台 while it is on the port, 已取下，等待下一台 after UnitLeft, and 已停止 after Stopped.
TEST(TileView, EveryStateIsSaidInWordsAndItsColourFollowsTheWords) {
  using production::Field;
  using production::Phase;
  using production::Reason;
  using production::SettingState;
  // The text for this reason names the fields that gave no answer, and it takes them from
  // session.unanswered, so the reason alone would not be enough.
  production::UnitRecord unanswered = failed(Reason::FieldsUnanswered);
  unanswered.session.unanswered = {Field::Power, Field::AirRate};
  // A dropout changes neither the headline nor the look of a good unit; it adds one line to the
  // detail.
  production::UnitRecord droppedOutAndDone = done(2);
  droppedOutAndDone.droppedOut = true;
  struct Case {
    std::vector<PortEvent> events;
    const char* headline;
    TileLook look;
    const char* detail;
    const char* note;
  };
  // A failure with setting states lists them in three groups, with 无 for an empty one; a failure
  // without them, such as NoModem, has no groups. An acknowledgement is not enough for 已写入: where
  // the air rate read back differs, 20K is listed under 未确认 although the modem acknowledged it.
  const Case cases[] = {
      {{}, "未开始", TileLook::Idle, "", ""},
      {{PortEvent::of(PortEvent::Kind::WaitingForUnit)}, "等待电台", TileLook::Waiting, "", ""},
      {{PortEvent::of(PortEvent::Kind::DeviceMissing)},
       "等待设备",
       TileLook::Attention,
       "端口无法打开，设备接入后自动继续",
       ""},
      {{PortEvent::of(PortEvent::Kind::NoSuchDevice)},
       "无此设备",
       TileLook::Bad,
       "这个端口名不对应任何设备",
       ""},
      {{arrived(3)}, "正在配置", TileLook::Busy, "第 3 台\n打开端口", ""},
      {{arrived(3), step(Phase::Probing)}, "正在配置", TileLook::Busy, "第 3 台\n检测电台", ""},
      {{arrived(3), step(Phase::Writing, Field::Power)},
       "正在配置",
       TileLook::Busy,
       "第 3 台\n写入功率 低(+1dBm)",
       ""},
      {{arrived(3), step(Phase::Reading, Field::AirRate)},
       "正在配置",
       TileLook::Busy,
       "第 3 台\n读取空中波特率",
       ""},
      {{arrived(3), step(Phase::Verifying, Field::Serial)},
       "正在配置",
       TileLook::Busy,
       "第 3 台\n读回校验",
       ""},
      {{arrived(3), step(Phase::FindingAtNewSerial)},
       "正在配置",
       TileLook::Busy,
       "第 3 台\n在新的串口设置下查找电台",
       ""},
      {{arrived(2), finished(done(2))},
       "完成 ✓",
       TileLook::Good,
       "第 2 台\n信道 1 → 5，功率 高(+20dBm) → 低(+1dBm)，空中波特率 2400 → 20K，串口 9600 无校验 "
       "→ 19200 奇校验",
       "请取下电台"},
      {{finished(
            failed(Reason::SettingRefused, settingsOf({{Field::Channel, SettingState::Acknowledged},
                                                       {Field::Power, SettingState::Refused},
                                                       {Field::AirRate, SettingState::NotSent},
                                                       {Field::Serial, SettingState::NotSent}}))),
        PortEvent::of(PortEvent::Kind::UnitLeft)},
       "失败 ✗",
       TileLook::Bad,
       "第 4 台\n电台拒绝了设置\n已写入: 信道 5\n被拒绝: 功率 低(+1dBm)\n未写入: 空中波特率 "
       "20K，串口 19200 奇校验",
       "已取下，等待下一台"},
      {{finished(failed(Reason::PortLostInOperation,
                        settingsOf({{Field::Channel, SettingState::Acknowledged},
                                    {Field::Power, SettingState::Unacknowledged}})))},
       "失败 ✗",
       TileLook::Bad,
       "第 4 台\n设备在配置中断开(电台被取下?)\n已写入: 信道 5\n未确认: 功率 低(+1dBm)\n未写入: 无",
       "请取下电台"},
      {{finished(failed(Reason::ReadBackDiffers,
                        settingsOf({{Field::Channel, SettingState::Acknowledged},
                                    {Field::AirRate, SettingState::Acknowledged}},
                                   Field::AirRate)))},
       "失败 ✗",
       TileLook::Bad,
       "第 4 台\n读回的参数与写入的不同\n已写入: 信道 5\n未确认: 空中波特率 20K\n未写入: 无",
       "请取下电台"},
      {{finished(failed(Reason::NoModem))},
       "失败 ✗",
       TileLook::Bad,
       "第 4 台\n检测不到电台",
       "请取下电台"},
      {{finished(unanswered)},
       "失败 ✗",
       TileLook::Bad,
       "第 4 台\n电台没有回答读取: 功率，空中波特率",
       "请取下电台"},
      {{finished(droppedOutAndDone)},
       "完成 ✓",
       TileLook::Good,
       "第 2 台\n信道 1 → 5，功率 高(+20dBm) → 低(+1dBm)，空中波特率 2400 → 20K，串口 9600 无校验 "
       "→ 19200 奇校验\n期间设备曾断开，已重新配置",
       "请取下电台"},
      {{finished(failed(Reason::UnitInterrupted)), PortEvent::of(PortEvent::Kind::Stopped)},
       "失败 ✗",
       TileLook::Bad,
       "第 4 台\n配置被中断",
       "已停止"},
  };
  for (const Case& c : cases) {
    TileState state = replay(c.events);
    const TileView view = tileView("/dev/ttyUSB0", state);
    EXPECT_EQ(view.headline, QString::fromUtf8(c.headline));
    EXPECT_EQ(view.look, c.look) << c.headline;
    EXPECT_EQ(view.detail, QString::fromUtf8(c.detail)) << c.headline;
    EXPECT_EQ(view.note, QString::fromUtf8(c.note)) << c.headline;
    EXPECT_EQ(view.accessibleName, "/dev/ttyUSB0: " + QString::fromUtf8(c.headline));
    // The accessible description has the detail first and the note last, so a screen reader gets
    // the text a sighted worker sees. Where both are empty, these two checks hold for any
    // description.
    EXPECT_TRUE(view.accessibleDescription.startsWith(view.detail));
    EXPECT_TRUE(view.accessibleDescription.endsWith(view.note));
  }
}

// The last two histories matter most here: a failed unit and a port name without a device share
// the look Bad, so only the words 失败 ✗ and 无此设备 tell them apart.
TEST(TileView, EachLookHasWordsOfItsOwn) {
  // Colour never stands alone: two tiles that look alike say the same or differ in words.
  const std::vector<std::vector<PortEvent>> histories = {
      {PortEvent::of(PortEvent::Kind::WaitingForUnit)},
      {PortEvent::of(PortEvent::Kind::DeviceMissing)},
      {arrived(1)},
      {arrived(1), finished(done(1))},
      {finished(failed(production::Reason::NoModem))},
      {PortEvent::of(PortEvent::Kind::NoSuchDevice)},
  };
  // A set drops repeats, so two equal headlines would leave it smaller than the list of histories.
  QSet<QString> headlines;
  for (const auto& history : histories) headlines.insert(tileView("p", replay(history)).headline);
  EXPECT_EQ(headlines.size(), static_cast<int>(histories.size()));
}

TEST(TileModel, OutcomeComesFromTheRecordsStatus) {
  production::UnitRecord record = done(1);
  EXPECT_EQ(outcomeOf(record), UnitOutcome::Done);
  record.alreadySet = true;
  EXPECT_EQ(outcomeOf(record), UnitOutcome::AlreadySet);
  // The message says something else: only the status decides.
  record = done(1);
  record.message = "the modem refused power low";
  EXPECT_EQ(outcomeOf(record), UnitOutcome::Done);
  // The reverse of the step before: the message reads like a success, but the status is a failure.
  record.status = production::kVerifyMismatch;
  record.message = "changed channel 1 -> 5";
  EXPECT_EQ(outcomeOf(record), UnitOutcome::Failed);
}

TEST(RunSummary, CountersAndUnitsPerHourSinceStart) {
  RunCounters counters;
  // The start is not zero, so that elapsed time and clock time differ: at 10000 + 59999 the clock
  // is past one minute but the run is not, and there must be no figure yet.
  counters.startedAtMs = 10000;
  EXPECT_EQ(unitsPerHour(counters, 10000 + kRateAfterMs), 0) << "nothing finished yet";
  production::UnitRecord alreadySet = done(3);
  alreadySet.alreadySet = true;
  for (const production::UnitRecord& record :
       {done(1), done(2), alreadySet, failed(production::Reason::NoModem)})
    counters.tally.count(record);
  EXPECT_EQ(unitsPerHour(counters, 10000 + 59999), std::nullopt) << "no figure in the first minute";
  EXPECT_EQ(countersText(counters, 10000 + 59999),
            QString::fromUtf8("完成 2    已是目标设置 1    失败 1    每小时 — 台"));
  // Units of each outcome count towards the rate, the failed one too: 4 * 3600000 / 60000 = 240,
  // and after seven minutes 4 * 3600000 / 420000 = 34.3, given as 34.
  EXPECT_EQ(unitsPerHour(counters, 10000 + 60000), 240) << "4 units in a minute";
  EXPECT_EQ(unitsPerHour(counters, 10000 + 7 * 60000), 34) << "4 units in 7 minutes, rounded";
  EXPECT_EQ(countersText(counters, 10000 + 60000),
            QString::fromUtf8("完成 2    已是目标设置 1    失败 1    每小时 240 台"));
}

// Five rows more than fit are added, numbered from 1. Units 1 to 5 are dropped, so the oldest one
// left, at the back, is unit 6.
TEST(RunSummary, RecentResultsAreNewestFirstAndBounded) {
  RecentResults recent;
  for (int unit = 1; unit <= static_cast<int>(RecentResults::kMaxRows) + 5; ++unit)
    recent.add(ResultRow{{}, "p", unit, UnitOutcome::Done, {}});
  ASSERT_EQ(recent.rows().size(), RecentResults::kMaxRows);
  EXPECT_EQ(recent.rows().front().unit, static_cast<int>(RecentResults::kMaxRows) + 5);
  EXPECT_EQ(recent.rows().back().unit, 6);
}

// Each argument is an entry of its own in the list, so paths with spaces stay unquoted here;
// quoting is left to commandText(). Choices that were not made are not written out: the first list
// has no --line, --timeout, --count or --no-verify.
TEST(StationCommand, TheChoicesAsTheStationsCommandLine) {
  StationOptions choices;
  choices.settingsFile = "/home/line worker/unit 5.json";
  choices.logPath = "/home/line worker/Documents/dravlin-2027-01-01.csv";
  choices.ports = {"/dev/ttyUSB0", "COM3"};
  const QStringList plain = stationArguments(choices, {});
  EXPECT_EQ(plain, (QStringList{"--station", "--from", "/home/line worker/unit 5.json", "--log",
                                "/home/line worker/Documents/dravlin-2027-01-01.csv", "--port",
                                "/dev/ttyUSB0", "--port", "COM3"}));
  choices.line = production::LineSpec{19200, 'O'};
  choices.timeoutMs = 500;
  choices.count = 40;
  choices.verify = false;
  // mid(5) skips --station, --from, the file, --log and the path, which are checked above. The
  // mapping COM3=/dev/ttyS4 takes the place of the plain COM3, so that port is still given once.
  EXPECT_EQ(stationArguments(choices, {"COM3=/dev/ttyS4"}).mid(5),
            (QStringList{"--port", "/dev/ttyUSB0", "--port", "COM3=/dev/ttyS4", "--line", "19200O",
                         "--timeout", "500", "--count", "40", "--no-verify"}));
}

// Plain text stays bare. For a POSIX shell the rest goes in single quotes, where nothing is
// expanded; a quote inside closes the string, adds an escaped quote and opens it again. An empty
// argument needs its quotes or it would vanish. On Windows a backslash is literal unless a double
// quote follows, so the one at the end of the path with a space is doubled to keep it from
// escaping the closing quote.
TEST(StationCommand, QuotingForEachSystemsShell) {
  struct Case {
    QStringList arguments;
    QuoteStyle style;
    const char* text;
  };
  const Case cases[] = {
      {{"--from", "unit.json"}, QuoteStyle::Posix, "dravlin --from unit.json"},
      {{"--from", "/a b/it's.json"}, QuoteStyle::Posix, "dravlin --from '/a b/it'\\''s.json'"},
      {{"--from", "$HOME;rm"}, QuoteStyle::Posix, "dravlin --from '$HOME;rm'"},
      {{"--from", ""}, QuoteStyle::Posix, "dravlin --from ''"},
      {{"--from", "C:\\Line\\unit.json"},
       QuoteStyle::Windows,
       "dravlin --from C:\\Line\\unit.json"},
      {{"--from", "C:\\My Line\\"}, QuoteStyle::Windows, "dravlin --from \"C:\\My Line\\\\\""},
      {{"--from", "say \"hi\""}, QuoteStyle::Windows, "dravlin --from \"say \\\"hi\\\"\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(commandText("dravlin", c.arguments, c.style), QString::fromUtf8(c.text));
}

// The check for a taken name is passed in, so no files are needed. A free name is used as it is;
// with the plain name and -2 both taken, the answer is -3.
TEST(StationCommand, DefaultLogIsANewFileNamedWithTheDate) {
  const QDate day(2027, 1, 1);
  EXPECT_EQ(defaultLogName(day, [](const QString&) { return false; }), "dravlin-2027-01-01.csv");
  const QSet<QString> taken = {"dravlin-2027-01-01.csv", "dravlin-2027-01-01-2.csv"};
  EXPECT_EQ(defaultLogName(day, [&](const QString& name) { return taken.contains(name); }),
            "dravlin-2027-01-01-3.csv");
}

// Listed devices come first, by COM number and not in the order of the listing: /dev/ttyS0 is
// listed first but shown third, as COM3. Names from the command line that match no listed device
// follow in the order given. Three devices and three such names make six rows.
TEST(PortChoices, DevicesWithDescriptionsAndTheCommandLinesPortsTicked) {
  const QList<SerialDevice> devices = {
      {"/dev/ttyS0", {}, {}, {}, {}},
      {"/dev/ttyUSB1", "usb-b", "CP2102 USB to UART", 0x10c4, 0xea60},
      {"/dev/ttyUSB0", "usb-a", "FT232R USB UART", 0x0403, 0x6001},
  };
  const QMap<int, QString> coms = {{1, "/dev/ttyUSB0"}, {2, "/dev/ttyUSB1"}, {3, "/dev/ttyS0"}};
  const auto choices =
      portChoices(devices, coms, {"COM2", "/dev/ttyS0", "/dev/ttyACM9", "COM7", "/tmp/jig3"},
                  [](const QString& path) { return path == "/tmp/jig3"; });
  // The checks below index up to 5, so a shorter list has to end the test here.
  ASSERT_EQ(choices.size(), 6u);
  QStringList texts;
  for (const PortChoice& choice : choices) texts << portChoiceText(choice);
  EXPECT_EQ(texts,
            (QStringList{QString::fromUtf8("COM1  /dev/ttyUSB0  FT232R USB UART"),
                         QString::fromUtf8("COM2  /dev/ttyUSB1  CP2102 USB to UART"),
                         QString::fromUtf8("COM3  /dev/ttyS0"),
                         QString::fromUtf8("/dev/ttyACM9  (未找到设备)"),
                         QString::fromUtf8("COM7  (未找到设备)"), QString::fromUtf8("/tmp/jig3")}));
  EXPECT_FALSE(choices[0].ticked);
  EXPECT_TRUE(choices[1].ticked);
  EXPECT_EQ(choices[1].name, "COM2") << "a COM the command line gave keeps its name";
  // The row reads COM3, but the command line asked for /dev/ttyS0, and the choice keeps the name
  // it was asked for by.
  EXPECT_EQ(choices[2].name, "/dev/ttyS0");
  EXPECT_TRUE(choices[2].ticked);
  EXPECT_EQ(choices[3].path, "/dev/ttyACM9") << "a device not there yet is waited for";
  EXPECT_TRUE(choices[4].path.isEmpty()) << "COM7 stands for no device";
  EXPECT_TRUE(choices[5].present) << "a device the listing leaves out (a link) is there";
  EXPECT_TRUE(choices[5].ticked);
}
