#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "CliFixture.h"
#include "cli/ProvisionProgram.h"
#include "engine/ProductionLine.h"
#include "line/ProvisionLog.h"
#include "line/ProvisionRun.h"

using production::UnitRecord;
using sim::Fault;
using sim::ModemSettings;

namespace {

const std::string kProbe = "%^CTS\r\n";

ModemSettings unit(int channel, char power, const std::string& rate, int baud, char parity) {
  ModemSettings s;
  s.channel = channel;
  s.powerCode = power;
  s.airRate = rate;
  s.serialBaud = baud;
  s.parity = parity;
  return s;
}

// The settings of the station's file.
cli::WriteFields fileFields() {
  // Power is an item number here and a code in ModemSettings: item 2 is low and has the code '1'
  // used below. A change of one constant needs the same change in the other.
  return cli::WriteFields{5, 2, std::string("20K"), cli::LineSpec{19200, 'O'}};
}
const ModemSettings kFileSettings = unit(5, '1', "20K", 19200, 'O');

std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string withoutTime(const std::string& row) {
  // Keeps the comma, so an expected row starts with one. A row without any comma makes substr
  // throw.
  return row.substr(row.find(','));
}

}  // namespace

// The station on the virtual clock against in-process modems, each on a production line of
// its own: units come in turn, with a script of what goes wrong for each.
class Provision : public CliFixture {
 protected:
  // Refusal answers the power setting with a refusal, Mismatch loses the air rate it has
  // acknowledged, and PulledMidWrite takes the unit away as its power setting goes out.
  enum class Trouble { None, Refusal, Mismatch, PulledMidWrite };
  struct Script {
    ModemSettings start;
    Trouble trouble = Trouble::None;
  };
  struct Line {
    std::unique_ptr<sim::ProductionLine> line;
    std::vector<Script> scripts;
    int present = 0;  // the unit on the line now, 1-based; 0 for none
  };

  void SetUp() override {
    CliFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    logPath = dir.filePath("line.csv").toStdString();
    // A test that needs to see the writes should set onWrite; replacing this hook switches the
    // scripted troubles off.
    router.beforeWrite = [this](int port, const std::string& bytes) { troubleAt(port, bytes); };
  }

  // Adds one modem and one line together, because port N is entry N-1 in both lists. Clear both
  // before building a new scene, lines first, as a line works on its modem's engine. An empty
  // script gives a port where no unit arrives by itself.
  void addLine(std::vector<Script> scripts, int presentMs = 6000, int absentMs = 1500) {
    std::vector<ModemSettings> starts;
    for (const Script& s : scripts) starts.push_back(s.start);
    sim::ModemEngine& engine = addModem();
    Line line;
    line.line = std::make_unique<sim::ProductionLine>(engine, starts, presentMs, absentMs);
    line.scripts = std::move(scripts);
    lines.push_back(std::move(line));
  }

  // What goes wrong with the unit on a port, at the moment the PC writes these bytes.
  void troubleAt(int port, const std::string& bytes) {
    Line& line = lines.at(port - 1);
    // With no scripted unit in place onWrite is not called either, so a test that puts a modem on
    // the port by hand has to hook the router itself.
    if (line.present == 0) return;
    sim::ModemEngine& engine = *modems.at(port - 1).engine;
    switch (line.scripts.at(line.present - 1).trouble) {
      case Trouble::PulledMidWrite:
        // Only the modem goes, not the serial device: the write succeeds and its answer never
        // comes, which is a different failure from an unplugged adapter.
        if (bytes.rfind("GL:", 0) == 0) engine.setPresent(false);
        break;
      case Trouble::Mismatch:
        // The first read of the unit sends the same query, but its air rate is then still 50K. A
        // rate of 20K means the setting has been taken, so this is the read-back.
        if (bytes == "KZ\r\n" && engine.settings().airRate == "20K") {
          ModemSettings s = engine.settings();
          s.airRate = "4800";  // the unit does not keep the rate it acknowledged
          engine.setSettings(s);
        }
        break;
      default:
        break;
    }
    if (onWrite) onWrite(port, bytes);
  }

  void advanceLines() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Done for its effect, not its result: bytes sent before the change must reach the old unit
      // and not the one that replaces it.
      link(static_cast<int>(i) + 1).received();  // the wire up to now, before the unit changes
      for (const sim::LineChange& change : lines[i].line->advanceTo(clock.now())) {
        sim::ModemEngine& engine = *modems[i].engine;
        // The engine is shared by the units of a line, so a refusal set for one unit has to be
        // lifted before the next arrives.
        engine.setFault(Fault::RejectSettings, false);
        lines[i].present = change.arrives ? change.unit : 0;
        if (change.arrives && lines[i].scripts[change.unit - 1].trouble == Trouble::Refusal) {
          // The colon matters: with GL alone the power query of the first read could be hit as
          // well.
          engine.setFaultCommands({"GL:"});
          engine.setFault(Fault::RejectSettings, true);
        }
      }
    }
  }

  std::unique_ptr<production::ProvisionRun> makeRun(std::vector<std::string> arguments) {
    for (std::size_t i = modems.size(); i > 0; --i) {
      arguments.insert(arguments.begin(), {"--port", "/dev/modem" + std::to_string(i)});
    }
    const cli::ParseResult parsed = cli::parseArguments(arguments);
    EXPECT_TRUE(parsed.invocation.has_value()) << parsed.error;
    invocation = *parsed.invocation;
    std::vector<cli::PortTarget> targets;
    for (std::size_t i = 0; i < invocation.ports.size(); ++i) {
      cli::PortTarget target;
      target.name = invocation.ports[i];
      target.sioPort = static_cast<int>(i) + 1;
      targets.push_back(target);
    }
    auto run = std::make_unique<production::ProvisionRun>(
        clock, [this] { return clock.now(); },
        [this] { return "2024-05-06T08:00:00.000+02:00 at " + std::to_string(clock.now()); },
        cli::lineOptionsOf(invocation, fileFields()), targets);
    run->onUnit = [this](const UnitRecord& record) {
      records.push_back(record);
      reporter->report(record);
    };
    return run;
  }

  void openReporter(bool json = false, bool bell = false) {
    std::string error;
    ASSERT_TRUE(log.open(logPath, production::kProvisionLogHeader, &error)) << error;
    reporter = std::make_unique<cli::ProvisionReporter>(out, err, &log, json, bell);
  }

  // Starts the run and runs it until it has finished or the limit has passed; true when it
  // finished. each() runs after every millisecond, outside the run's own calls.
  bool drive(production::ProvisionRun& run, int64_t limitMs, std::function<void()> each = nullptr) {
    advanceLines();
    run.start();
    return keepGoing(run, limitMs, std::move(each));
  }
  bool keepGoing(production::ProvisionRun& run, int64_t limitMs,
                 std::function<void()> each = nullptr) {
    const int64_t until = clock.now() + limitMs;
    while (!run.finished() && clock.now() < until) {
      clock.advance(1);
      advanceLines();
      if (each) each();
    }
    return run.finished();
  }

  QTemporaryDir dir;
  std::string logPath;
  std::vector<Line> lines;
  cli::Invocation invocation;
  production::ProvisionLog log;
  std::ostringstream out, err;
  std::unique_ptr<cli::ProvisionReporter> reporter;
  std::vector<UnitRecord> records;
  std::function<void(int, const std::string&)> onWrite;
};

TEST_F(Provision, UnitsInARowAreConfiguredRecordedAndAppendedToTheLog) {
  {
    std::ofstream existing(logPath);
    existing << production::kProvisionLogHeader << "\n"
             << "2024-05-05T17:00:00+02:00,/dev/ttyUSB0,1,0,already set,5,low,20K,19200,O,5,low,"
                "20K,19200,O\n";
  }
  addLine(
      {
          {unit(1, '8', "2400", 4800, 'E'), Trouble::None},
          {unit(2, '8', "2400", 9600, 'N'), Trouble::Refusal},
          {unit(3, '5', "50K", 9600, 'N'), Trouble::Mismatch},
          {unit(4, '8', "2400", 9600, 'N'), Trouble::PulledMidWrite},
          {kFileSettings, Trouble::None},
      },
      10000);
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json", "--count", "5"});
  ASSERT_TRUE(drive(*run, 90000)) << out.str();

  const std::vector<std::string> expected = {
      production::kProvisionLogHeader,
      ",/dev/ttyUSB0,1,0,already set,5,low,20K,19200,O,5,low,20K,19200,O",
      ",/dev/modem1,1,0,\"changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K, "
      "serial 4800E -> 19200O; read back and verified\",1,high,2400,4800,E,5,low,20K,19200,O",
      ",/dev/modem1,2,4,\"the modem refused power low (\"\"NOT\"\"); acknowledged: channel 5; "
      "sent without acknowledgement: power low; not sent: air rate 20K, serial 19200O\","
      "2,high,2400,9600,N,5,,2400,9600,N",
      ",/dev/modem1,3,5,\"read-back differs: air rate reads 4800, written 20K; acknowledged: "
      "channel 5, power low, air rate 20K, serial 19200O\",3,middle,50K,9600,N,5,low,4800,19200,O",
      ",/dev/modem1,4,6,\"no answer to the power setting; acknowledged: channel 5; sent without "
      "acknowledgement: power low; not sent: air rate 20K, serial 19200O\","
      "4,high,2400,9600,N,5,,2400,9600,N",
      ",/dev/modem1,5,0,already set,5,low,20K,19200,O,5,low,20K,19200,O",
  };
  const std::vector<std::string> rows = fileLines(logPath);
  ASSERT_EQ(rows.size(), expected.size()) << out.str();
  EXPECT_EQ(rows[0], expected[0]);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(withoutTime(rows[i]), expected[i]) << "row " << i;
  }
  const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?[+-]\d\d:\d\d.*)");
  for (const UnitRecord& record : records) EXPECT_TRUE(std::regex_match(record.time, isoTime));

  EXPECT_EQ(run->exitStatus(), production::kStoppedAnswering) << "the largest unit status";
  EXPECT_EQ(cli::summaryText(run->tally()), "5 units: 1 done, 1 already set, 3 failed");
  std::istringstream text(out.str());
  std::vector<std::string> shown;
  for (std::string line; std::getline(text, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].rfind("/dev/modem1: unit 1: done in ", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find(": changed channel 1 -> 5, power high -> low"), std::string::npos);
  EXPECT_EQ(shown[1].rfind("/dev/modem1: unit 2: FAILED (status 4) after ", 0), 0u) << shown[1];
  EXPECT_EQ(shown[4].rfind("/dev/modem1: unit 5: already set (", 0), 0u) << shown[4];
  EXPECT_EQ(err.str(), "") << "no bell when stderr is not a terminal";
}

TEST_F(Provision, OnlyTheDifferingSettingsAreWrittenAndAUnitLeftInPlaceIsNotConfiguredTwice) {
  addLine({{unit(5, '8', "20K", 19200, 'O')}}, 30000, 1000);
  openReporter(true);
  auto run = makeRun({"provision", "--from", "unit.json"});
  EXPECT_FALSE(drive(*run, 25000));
  ASSERT_EQ(records.size(), 1u) << out.str();
  std::vector<std::string> writes;
  for (const std::string& line : heard()) {
    if (line.find(':') != std::string::npos) writes.push_back(line);
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"GL:1\r\n"}));
  EXPECT_EQ(out.str(),
            "{\"time\": \"" + records[0].time +
                "\", \"port\": \"/dev/modem1\", \"unit\": 1, \"status\": 0, \"message\": "
                "\"changed power high -> low; read back and verified\", \"before\": "
                "{\"channel\": 5, \"power\": \"high\", \"air_rate\": \"20K\", \"serial_speed\": "
                "19200, \"parity\": \"O\"}, \"after\": {\"channel\": 5, \"power\": \"low\", "
                "\"air_rate\": \"20K\", \"serial_speed\": 19200, \"parity\": \"O\"}}\n");
  run->requestStop();
  EXPECT_TRUE(run->finished()) << "a station waiting for its unit to go stops at once";
  EXPECT_EQ(run->exitStatus(), production::kDone);
}

TEST_F(Provision, CtrlCDuringAWriteFinishesTheUnitAndWhileWaitingEndsAtOnce) {
  addLine({{unit(1, '8', "2400", 9600, 'N')}, {unit(2, '8', "2400", 9600, 'N')}});
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json"});
  bool stopped = false;
  onWrite = [&](int, const std::string& bytes) {
    if (!stopped && bytes.rfind("GL:", 0) == 0) {
      stopped = true;
      run->requestStop();
    }
  };
  ASSERT_TRUE(drive(*run, 30000));
  ASSERT_EQ(records.size(), 1u) << "no unit after the stop";
  EXPECT_EQ(records[0].status, production::kDone) << records[0].message;
  EXPECT_NE(records[0].message.find("read back and verified"), std::string::npos);
  EXPECT_EQ(fileLines(logPath).size(), 2u);

  // While waiting: nothing on the line; the stop ends the run in the same step.
  records.clear();
  lines.clear();
  modems.clear();
  addLine({});
  auto idle = makeRun({"provision", "--from", "unit.json"});
  EXPECT_FALSE(drive(*idle, 3000));
  idle->requestStop();
  EXPECT_TRUE(idle->finished());
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(idle->exitStatus(), production::kDone);
}

TEST_F(Provision, ASecondCtrlCRecordsTheUnitBeingWrittenAsFarAsItGot) {
  addLine({{unit(1, '8', "2400", 9600, 'N')}});
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json"});
  int stops = 0, channelReads = 0;
  bool readingBack = false;
  onWrite = [&](int, const std::string& bytes) {
    if (stops == 0 && bytes.rfind("GL:", 0) == 0) {
      ++stops;
      run->requestStop();
    }
    if (bytes == "XD\r\n") readingBack = ++channelReads == 2;  // the first read is "before"
  };
  std::vector<UnitRecord> abandoned;
  drive(*run, 30000, [&] {
    if (stops == 1 && readingBack) {
      ++stops;
      abandoned = run->abandon();
    }
  });
  ASSERT_TRUE(run->finished());
  EXPECT_TRUE(records.empty()) << "the first stop waits for the unit, the second does not";
  ASSERT_EQ(abandoned.size(), 1u);
  EXPECT_EQ(abandoned[0].status, production::kStoppedAnswering);
  EXPECT_EQ(abandoned[0].message,
            "interrupted before the unit was finished; acknowledged: channel 5, power low, air "
            "rate 20K, serial 19200O");
  EXPECT_EQ(abandoned[0].after.channel, 5) << "the acknowledged settings, not read back";
  EXPECT_EQ(abandoned[0].after.airRate, "20K");
  EXPECT_EQ(run->exitStatus(), production::kStoppedAnswering);
}

TEST_F(Provision, FourPortsShareTheCountAndNumberTheUnitsInTheOrderOfTheirFirstAnswers) {
  for (int port = 1; port <= 4; ++port) {
    // Each port's units answer at another place in the order, so they start at other times.
    const int baud = port == 1 ? 1200 : port == 2 ? 38400 : port == 3 ? 9600 : 2400;
    addLine({{unit(port, '8', "2400", baud, 'N')}, {unit(port + 8, '8', "2400", baud, 'N')}},
            10000);
  }
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json", "--count", "6"});
  ASSERT_TRUE(drive(*run, 60000));
  ASSERT_EQ(records.size(), 6u) << out.str();
  std::vector<int> numbers;
  for (const UnitRecord& record : records) {
    numbers.push_back(record.unit);
    EXPECT_EQ(record.status, production::kDone) << record.port << ": " << record.message;
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Units 1-4 are the first units of the ports, numbered in the order the wait finds them:
  // 9600N first, then in the slots between its probes 38400N, 1200N and 2400N, in the
  // window's order from 9600N.
  std::map<int, std::string> portOf;
  for (const UnitRecord& record : records) portOf[record.unit] = record.port;
  EXPECT_EQ(portOf[1], "/dev/modem3");
  EXPECT_EQ(portOf[2], "/dev/modem2");
  EXPECT_EQ(portOf[3], "/dev/modem1");
  EXPECT_EQ(portOf[4], "/dev/modem4");
  int written = 0;
  for (int port = 1; port <= 4; ++port) {
    for (const std::string& line : heard(port)) written += line.rfind("XD:", 0) == 0;
  }
  EXPECT_EQ(written, 6) << "no seventh unit is started";
}

TEST_F(Provision, WaitingProbesTheLikelySettingsEveryOtherSlotAndReopensAVanishedDevice) {
  addLine({});
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json", "--line", "19200O"});
  EXPECT_FALSE(drive(*run, 10000));
  const auto& received = link().received();
  ASSERT_GE(received.size(), 34u);
  std::set<std::pair<int, int>> cycle;
  for (std::size_t i = 0; i < 34; ++i) {
    const std::pair<int, int> line = {received[i].line.baudRate,
                                      static_cast<int>(received[i].line.parity)};
    if (i % 2 == 0) {
      EXPECT_EQ(line, (std::pair<int, int>{19200, static_cast<int>(Parity::Odd)}))
          << "probe " << i << ": --line in every other slot";
    } else {
      EXPECT_TRUE(cycle.insert(line).second) << "probe " << i << " repeats another";
    }
  }
  EXPECT_EQ(cycle.size(), 17u) << "the slots between cover every other speed and parity";
  EXPECT_LE(received[33].at, 9000) << "one full cycle within 9 s";
  EXPECT_LE(received.size(), 10000u / production::ProvisionStation::kWaitSlotMs + 1)
      << "no faster than one probe a slot";

  link().unplug();
  EXPECT_FALSE(keepGoing(*run, 3000)) << "a device gone while waiting is no failed unit";
  EXPECT_TRUE(records.empty());
  modems[0].engine->setSettings(unit(1, '8', "2400", 19200, 'O'));
  modems[0].engine->setPresent(true);
  link().setDevicePresent(true);
  for (int i = 0; i < 3000 && records.empty(); ++i) keepGoing(*run, 1);
  ASSERT_EQ(records.size(), 1u) << "the device is opened again and its unit configured";
  EXPECT_EQ(records[0].status, production::kDone) << records[0].message;
  run->requestStop();
  EXPECT_TRUE(run->finished());
}

// The next unit comes in at the settings the last one had before its serial change, soon
// after the last one left: it is a new unit, not the last one still in place.
TEST_F(Provision, ANextUnitAtTheOldSerialSettingsIsANewUnit) {
  addLine({{unit(1, '8', "2400", 9600, 'N')}, {unit(2, '8', "2400", 9600, 'N')}}, 3000, 300);
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json", "--count", "2"});
  ASSERT_TRUE(drive(*run, 20000)) << out.str();
  ASSERT_EQ(records.size(), 2u) << out.str();
  EXPECT_EQ(records[1].before.channel, 2);
  EXPECT_EQ(records[1].status, production::kDone) << records[1].message;
}

// A unit that stays on the jig after its record is one unit, however its answers to the
// leave probes come: late (past the probe's wait, as a slow modem answers at the edge of
// its wait), or only at its new serial settings after a change the session could not
// confirm.
TEST_F(Provision, AUnitLeftInPlaceIsOneUnitWhenItAnswersLateOrOnlyAtItsNewSerialSettings) {
  const struct {
    const char* name;
    // What the modem does once it has heard these bytes, and once its unit is recorded.
    std::function<void(sim::ModemEngine&, const std::string&)> onHeard;
    std::function<void(sim::ModemEngine&)> onRecorded;
    std::function<void(sim::ModemEngine&)> later;  // 3 s after the record
  } cases[] = {
      {"answers late, then on time", [](sim::ModemEngine&, const std::string&) {},
       [](sim::ModemEngine& modem) {
         // Every reply now misses the probe it belongs to, so the station must count a late answer
         // as a sign that the unit is still there.
         modem.slowAnswerDelayMs = 130;
         modem.setFaultCommands({"%^CTS"});
         modem.setFault(Fault::SlowAnswer, true);
       },
       [](sim::ModemEngine& modem) { modem.setFault(Fault::SlowAnswer, false); }},
      {"serial change not confirmed",
       [](sim::ModemEngine& modem, const std::string& bytes) {
         // From the serial setting on the probe gets no answer, so the session cannot confirm the
         // new settings although the modem has taken them. Answers return once the unit is
         // recorded, and they come at 19200O only.
         if (bytes.rfind("CKSULV:", 0) != 0) return;
         modem.setFaultCommands({"%^CTS"});
         modem.setFault(Fault::NoAnswer, true);
       },
       [](sim::ModemEngine& modem) { modem.setFault(Fault::NoAnswer, false); },
       [](sim::ModemEngine&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    modems.clear();
    records.clear();
    addLine({{unit(1, '8', "2400", 9600, 'N')}}, 60000, 1000);
    openReporter();
    auto run = makeRun({"provision", "--from", "unit.json"});
    sim::ModemEngine& modem = *modems[0].engine;
    onWrite = [&](int, const std::string& bytes) { c.onHeard(modem, bytes); };
    int64_t recordedAt = -1;
    EXPECT_FALSE(drive(*run, 20000, [&] {
      if (recordedAt < 0 && !records.empty()) {
        recordedAt = clock.now();
        c.onRecorded(modem);
      }
      // The clock moves by 1 ms between calls, so this moment is met exactly once.
      if (recordedAt >= 0 && clock.now() == recordedAt + 3000) c.later(modem);
    }));
    ASSERT_EQ(records.size(), 1u) << out.str();
    EXPECT_EQ(modem.settings().serialBaud, 19200) << "the serial change took effect";
    int channelWrites = 0;
    for (const std::string& line : heard()) channelWrites += line.rfind("XD:", 0) == 0;
    // Configuring the unit again would send the channel again, so one channel setting means one
    // pass.
    EXPECT_EQ(channelWrites, 1);
    run->requestStop();
    // The hook refers to this case's modem, which the next pass clears.
    onWrite = nullptr;
  }
}

// The leave probes go where the unit can be: after a write that never sent the serial
// setting, only to the settings the unit answered at.
TEST_F(Provision, AfterAWriteThatNeverSentTheSerialSettingTheLeaveProbesStayAtTheOldSettings) {
  addLine({{unit(1, '8', "2400", 9600, 'N'), Trouble::Refusal}}, 60000, 1000);
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json", "--line", "9600N"});
  EXPECT_FALSE(drive(*run, 12000));
  ASSERT_EQ(records.size(), 1u) << out.str();
  EXPECT_EQ(records[0].status, production::kRefused);
  const auto& received = link().received();
  int leaveProbes = 0;
  for (auto it = received.rbegin(); it != received.rend() && it->bytes == kProbe; ++it) {
    ++leaveProbes;
    EXPECT_EQ(it->line.baudRate, 9600) << "at " << it->at;
    EXPECT_EQ(it->line.parity, Parity::None) << "at " << it->at;
  }
  EXPECT_GE(leaveProbes, 20);
}

// A second Ctrl-C while the unit is being read records the values read so far as its
// "before" values.
TEST_F(Provision, ASecondCtrlCDuringTheReadRecordsTheValuesReadSoFar) {
  addLine({{unit(3, '5', "50K", 9600, 'N')}});
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json"});
  bool airRateAsked = false;
  // The air rate is the third query, so by now channel and power have been answered.
  onWrite = [&](int, const std::string& bytes) { airRateAsked |= bytes == "KZ\r\n"; };
  std::vector<UnitRecord> abandoned;
  drive(*run, 30000, [&] {
    // Stop and abandon follow in the same millisecond as the query, before its answer can arrive.
    if (airRateAsked && abandoned.empty()) {
      run->requestStop();
      abandoned = run->abandon();
    }
  });
  ASSERT_TRUE(run->finished());
  ASSERT_EQ(abandoned.size(), 1u);
  EXPECT_EQ(abandoned[0].before.channel, 3);
  EXPECT_EQ(abandoned[0].before.powerItem, 1);
  EXPECT_FALSE(abandoned[0].before.airRate.has_value()) << "asked, not answered yet";
  EXPECT_FALSE(abandoned[0].before.serial.has_value());
  EXPECT_EQ(abandoned[0].after.channel, 3) << "nothing written: after is before";
  EXPECT_EQ(abandoned[0].message, "interrupted before the unit was finished");
  // An abandoned record has to be reported by the caller. Values that were not read become empty
  // columns, which gives the runs of commas in the expected row.
  reporter->report(abandoned[0]);
  EXPECT_EQ(withoutTime(fileLines(logPath).at(1)),
            ",/dev/modem1,1,6,interrupted before the unit was finished,3,middle,,,,3,middle,,,");
}

// A port that cannot be opened is said when the run starts; its station then waits for the
// device and joins when it appears. A port never opened counts with status 2.
TEST_F(Provision, APortThatCannotBeOpenedIsSaidAtOnceAndJoinsWhenItsDeviceAppears) {
  addLine({{unit(1, '8', "2400", 9600, 'N')}}, 60000, 1000);
  addLine({});
  link(1).setDevicePresent(false);
  link(2).setDevicePresent(false);
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json"});
  std::vector<std::string> said;
  run->onPortUnavailable = [&](const cli::PortResult& failure, bool waiting) {
    EXPECT_TRUE(waiting);
    said.push_back(cli::failureText(failure) + " at " + std::to_string(clock.now()));
  };
  run->onPortJoined = [&](const std::string& port) {
    said.push_back(port + " joined at " + std::to_string(clock.now()));
  };
  EXPECT_FALSE(drive(*run, 2000));
  EXPECT_EQ(said,
            (std::vector<std::string>{"/dev/modem1: cannot open /dev/modem1 (status 2) at 0",
                                      "/dev/modem2: cannot open /dev/modem2 (status 2) at 0"}));
  EXPECT_EQ(run->portFailures().size(), 2u);
  link(1).setDevicePresent(true);
  EXPECT_FALSE(keepGoing(*run, 5000));
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[2].rfind("/dev/modem1 joined at ", 0), 0u) << said[2];
  ASSERT_EQ(records.size(), 1u) << "the unit on the port that joined is configured";
  EXPECT_EQ(records[0].status, production::kDone) << records[0].message;
  run->requestStop();
  EXPECT_TRUE(run->finished());
  ASSERT_EQ(run->portFailures().size(), 1u);
  EXPECT_EQ(run->portFailures()[0].port, "/dev/modem2");
  EXPECT_EQ(run->exitStatus(), production::kPortUnavailable);
}

// A unit arriving at the likely settings answers a probe within a second, wherever in the
// wait's cycle it comes: from its arrival to the first command of its read.
TEST_F(Provision, ANewUnitAtTheLineSettingsIsNoticedWithinASecond) {
  int64_t worst = 0;
  // Twenty arrivals, 25 ms apart, shift the unit against the probes. The clock is not set back
  // between them, so each pass measures from its own start.
  for (int arrival = 3000; arrival < 3500; arrival += 25) {
    SCOPED_TRACE("arrival at " + std::to_string(arrival));
    lines.clear();
    modems.clear();
    records.clear();
    addLine({});
    openReporter();
    auto run = makeRun({"provision", "--from", "unit.json", "--line", "9600N"});
    const int64_t started = clock.now();
    int64_t readAt = -1;
    // The router is hooked directly because this line has no scripted unit, and onWrite would not
    // be called. The channel query is the first command of a read, so its time marks the moment
    // the unit was noticed.
    router.beforeWrite = [&](int, const std::string& bytes) {
      if (readAt < 0 && bytes == "XD\r\n") readAt = clock.now();
    };
    EXPECT_FALSE(drive(*run, 5000, [&] {
      if (clock.now() != started + arrival) return;
      modems[0].engine->setSettings(unit(1, '8', "2400", 9600, 'N'));
      modems[0].engine->setPresent(true);
    }));
    ASSERT_GE(readAt, 0);
    // Keeps the slowest of the passes, so one late arrival is enough to fail the check after the
    // loop.
    worst = std::max(worst, readAt - (started + arrival));
    run->requestStop();
  }
  EXPECT_LE(worst, 1000);
}

// Line settings the system refuses on a port (an adapter that cannot run 19200 Bd) are no
// vanished device: the wait leaves them out without opening the port again, a unit the port
// cannot follow to its new settings fails saying so, and a port that takes no setting at all
// ends its station.
TEST_F(Provision, LineSettingsThePortRefusesAreLeftOutAndSaidAsWhatTheyAre) {
  addLine({{unit(1, '8', "2400", 9600, 'N')}}, 60000, 1000);
  router.refusesLine = [](int, int speedCode) { return speedCode == kB19200; };
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json"});
  std::vector<production::StationPhase> phases;
  run->onStatus = [&](const production::StationStatus& status) {
    if (phases.empty() || phases.back() != status.phase) phases.push_back(status.phase);
  };
  EXPECT_FALSE(drive(*run, 12000));
  ASSERT_EQ(records.size(), 1u) << out.str();
  EXPECT_EQ(records[0].status, production::kPortUnavailable);
  EXPECT_EQ(records[0].session.reason, production::Reason::LineSettingRefused);
  EXPECT_EQ(records[0].message,
            "the system refused to set the port to 19200O (the device or its driver does not "
            "take these line settings); acknowledged: channel 5, power low, air rate 20K, serial "
            "19200O");
  EXPECT_LE(router.opens, 4) << "the station, the read, the write and the leave probes";
  for (const auto& sent : link().received()) EXPECT_NE(sent.line.baudRate, 19200) << sent.at;
  using Phase = production::StationPhase;
  // The unit went to 19200O, where the port cannot follow: it is silent there, so gone.
  EXPECT_EQ(phases, (std::vector<Phase>{Phase::WaitingForUnit, Phase::Reading, Phase::Writing,
                                        Phase::WaitingForLeave, Phase::WaitingForUnit}));
  EXPECT_EQ(run->stations().at(0)->status().refusedLines.size(), 3u)
      << "19200 with each parity, each once";
  run->requestStop();

  lines.clear();
  modems.clear();
  records.clear();
  addLine({});
  router.refusesLine = [](int, int) { return true; };
  auto refusedEverywhere = makeRun({"provision", "--from", "unit.json"});
  EXPECT_TRUE(drive(*refusedEverywhere, 20000)) << "a port that takes no setting stops";
  ASSERT_EQ(refusedEverywhere->portFailures().size(), 1u);
  EXPECT_EQ(refusedEverywhere->portFailures()[0].reason, production::Reason::LineSettingRefused);
  EXPECT_EQ(refusedEverywhere->exitStatus(), production::kPortUnavailable);
}

// A line setting that fails otherwise than refused is a port gone, even one whose input still
// reads: the station waits for the device and opens it again, and leaves no probe out.
TEST_F(Provision, ALineSettingThatFailsOtherwiseThanRefusedIsAPortGone) {
  addLine({});
  LineSettingAnswer failing(link(), kB19200, kSioSystemFail);
  router.ports[1] = &failing;
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json"});
  std::vector<production::StationPhase> phases;
  run->onStatus = [&](const production::StationStatus& status) {
    if (phases.empty() || phases.back() != status.phase) phases.push_back(status.phase);
  };
  EXPECT_FALSE(drive(*run, 12000));
  EXPECT_NE(std::find(phases.begin(), phases.end(), production::StationPhase::WaitingForDevice),
            phases.end());
  EXPECT_GE(router.opens, 2) << "the device is opened again";
  EXPECT_TRUE(run->stations().at(0)->status().refusedLines.empty());
  EXPECT_TRUE(records.empty());
  run->requestStop();
  router.ports[1] = &link();
}

// A unit whose read leaves a field unanswered is still configured: that field counts as
// differing and is written with the others.
TEST_F(Provision, AFieldTheReadLeftUnansweredIsWrittenLikeADifferingOne) {
  addLine({{unit(5, '1', "2400", 19200, 'O')}}, 60000, 1000);
  sim::ModemEngine& modem = *modems[0].engine;
  modem.setFaultCommands({"KZ"});
  modem.setFault(Fault::NoAnswer, true);
  onWrite = [&](int, const std::string& bytes) {
    if (bytes.rfind("KZSULV:", 0) == 0) modem.setFault(Fault::NoAnswer, false);
  };
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json"});
  EXPECT_FALSE(drive(*run, 8000));
  ASSERT_EQ(records.size(), 1u) << out.str();
  EXPECT_EQ(records[0].status, production::kDone) << records[0].message;
  EXPECT_EQ(records[0].message, "changed air rate ? -> 20K; read back and verified");
  EXPECT_EQ(modem.settings().airRate, "20K");
  run->requestStop();
}
