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
#include "line/LineProbes.h"
#include "line/ProbeWaits.h"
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
  return row.substr(row.find(','));
}

}  // namespace

// The station on the virtual clock against in-process modems, each on a production line of
// its own: units come in turn, with a script of what goes wrong for each.
class Provision : public CliFixture {
 protected:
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
    router.beforeWrite = [this](int port, const std::string& bytes) { troubleAt(port, bytes); };
  }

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
    if (line.present == 0) return;
    sim::ModemEngine& engine = *modems.at(port - 1).engine;
    switch (line.scripts.at(line.present - 1).trouble) {
      case Trouble::PulledMidWrite:
        if (bytes.rfind("GL:", 0) == 0) engine.setPresent(false);
        break;
      case Trouble::Mismatch:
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
      link(static_cast<int>(i) + 1).received();  // the wire up to now, before the unit changes
      for (const sim::LineChange& change : lines[i].line->advanceTo(clock.now())) {
        sim::ModemEngine& engine = *modems[i].engine;
        engine.setFault(Fault::RejectSettings, false);
        lines[i].present = change.arrives ? change.unit : 0;
        if (change.arrives && lines[i].scripts[change.unit - 1].trouble == Trouble::Refusal) {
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
      target.adapterSerial = [this] { return adapterSerial; };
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
  std::string adapterSerial;  // of the port's USB adapter, as the system lists it now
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
  // Each probe goes out when the one before has waited its own wait; a probe reaches the
  // modem its 7 bytes' wire time after it went out.
  const auto sentAt = [&](std::size_t i) {
    const production::LineSpec line{received[i].line.baudRate,
                                    received[i].line.parity == Parity::Odd    ? 'O'
                                    : received[i].line.parity == Parity::Even ? 'E'
                                                                              : 'N'};
    return std::make_pair(received[i].at - production::wireTimeMs(7, line), line);
  };
  for (std::size_t i = 0; i + 1 < 34; ++i) {
    const auto [at, line] = sentAt(i);
    EXPECT_NEAR(sentAt(i + 1).first - at, production::probeWaitMs(line), 1)
        << "probe " << i << " at " << production::lineText(line);
  }
  EXPECT_NEAR(sentAt(34).first - sentAt(0).first, 17 * 40 + 1390 - 40, 34)
      << "a full cycle: 17 waits at 19200/odd, one at each other setting";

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
         modem.slowAnswerDelayMs = 130;
         modem.setFaultCommands({"%^CTS"});
         modem.setFault(Fault::SlowAnswer, true);
       },
       [](sim::ModemEngine& modem) { modem.setFault(Fault::SlowAnswer, false); }},
      {"serial change not confirmed",
       [](sim::ModemEngine& modem, const std::string& bytes) {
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
      if (recordedAt >= 0 && clock.now() == recordedAt + 3000) c.later(modem);
    }));
    ASSERT_EQ(records.size(), 1u) << out.str();
    EXPECT_EQ(modem.settings().serialBaud, 19200) << "the serial change took effect";
    int channelWrites = 0;
    for (const std::string& line : heard()) channelWrites += line.rfind("XD:", 0) == 0;
    EXPECT_EQ(channelWrites, 1);
    run->requestStop();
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
  onWrite = [&](int, const std::string& bytes) { airRateAsked |= bytes == "KZ\r\n"; };
  std::vector<UnitRecord> abandoned;
  drive(*run, 30000, [&] {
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
    router.beforeWrite = [&](int, const std::string& bytes) {
      if (readAt < 0 && bytes == "XD\r\n") readAt = clock.now();
    };
    EXPECT_FALSE(drive(*run, 5000, [&] {
      if (clock.now() != started + arrival) return;
      modems[0].engine->setSettings(unit(1, '8', "2400", 9600, 'N'));
      modems[0].engine->setPresent(true);
    }));
    ASSERT_GE(readAt, 0);
    worst = std::max(worst, readAt - (started + arrival));
    run->requestStop();
  }
  EXPECT_LE(worst, 1000);
}

// How long after arrivalMs the station first heard an answer from a unit arriving then: the
// probe that looks for it again goes out at the settings that answered (at once, or once
// the answers a slow modem at the likely settings could owe have come), the only time two
// probes in a row share their settings while the station waits. -1 when that did
// not happen in limitMs.
class ProvisionArrival : public Provision {
 protected:
  int64_t firstAnswerAfter(const ModemSettings& settings, int64_t arrivalMs, int64_t limitMs,
                           std::vector<std::string> options = {}) {
    lines.clear();
    modems.clear();
    records.clear();
    addLine({});
    modems[0].engine->setPresent(false);
    link().setAnswerDelayMs(answerDelayMs);
    link().setFramingErrorsRead(true);
    link().setPcChecksParity(pcChecksParity);
    openReporter();
    std::vector<std::string> arguments{"provision", "--from", "unit.json"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    auto run = makeRun(arguments);
    const int64_t started = clock.now();
    int64_t takenAt = -1;
    std::optional<LineConfig> previous;
    probesAtItsSettings = 0;
    readLine.reset();
    int64_t lastProbeAt = -1;
    LineConfig lastProbeLine;
    router.beforeWrite = [&](int, const std::string& bytes) {
      if (!readLine && lastProbeAt >= 0 && clock.now() - lastProbeAt >= readProbeGapMs)
        readLine = lastProbeLine;
      if (bytes == kProbe) {
        lastProbeAt = clock.now();
        lastProbeLine = link().pcLine();
      }
      if (bytes != kProbe || takenAt >= 0) return;
      if (previous == link().pcLine()) takenAt = clock.now();
      previous = link().pcLine();
      if (takenAt < 0 && clock.now() >= started + arrivalMs &&
          link().pcLine() == link().modemLine()) {
        ++probesAtItsSettings;
      }
    };
    drive(*run, arrivalMs + limitMs, [&] {
      if (clock.now() != started + arrivalMs) return;
      modems[0].engine->setSettings(settings);
      modems[0].engine->setPresent(true);
    });
    run->requestStop();
    return takenAt < 0 ? -1 : takenAt - (started + arrivalMs);
  }

  int answerDelayMs = sim::SimulatedModemLink::kDefaultAnswerDelayMs;
  int probesAtItsSettings = 0;  // waiting probes at the unit's settings before it was taken
  bool pcChecksParity = true;
  // The first probe followed by a gap this long (the read's own probe, at the --timeout
  // given) tells the settings the station took the unit at: readLine.
  int readProbeGapMs = 1 << 30;
  std::optional<LineConfig> readLine;
};

// With 9600/none likely, a full cycle is 17 of its 47 ms waits and one wait at each other
// setting: 2142 ms. A unit at any setting is taken within a cycle of its arrival and its own
// probe's wait; at the likely setting within the longest other wait and two of its own. A
// unit that arrives during a probe at its settings hears the probe's tail and answers
// "NOT": the settings a slow modem could have sent that from (two here) wait one slow wait.
TEST_F(ProvisionArrival, AUnitAtAnySettingIsTakenWithinOneCycleAndAtTheLikelyOneAtOnce) {
  const int cycleMs = 17 * 47 + 1390 - 47;
  for (const production::LineSpec& line : production::probeOrderFrom({1200, 'E'})) {
    int64_t worst = 0;
    for (int phase = 0; phase < 7; ++phase) {
      const int64_t arrival = 1000 + phase * cycleMs / 7 + line.speed % 97;
      const int64_t took =
          firstAnswerAfter(unit(1, '8', "2400", line.speed, line.parity), arrival, cycleMs + 1000);
      SCOPED_TRACE(production::lineText(line) + " arriving at " + std::to_string(arrival));
      ASSERT_GE(took, 0) << "never taken";
      worst = std::max(worst, took);
    }
    SCOPED_TRACE(production::lineText(line));
    if (line == production::LineSpec{9600, 'N'}) {
      EXPECT_LE(worst, 177 + 2 * 47);
    } else {
      // The probe that looks again waits out the likely settings' owed answers: at most a
      // slow turnaround more.
      EXPECT_LE(worst, cycleMs + production::probeWaitMs(line) + 3 * production::kSlowTurnaroundMs);
    }
  }
}

// A modem answering 150 ms after each command misses its first probe's wait; its answer,
// read as framing errors at the next probe's settings, makes its setting's next probe wait
// for it, in the cycle after at the latest (each cycle being 2142 ms and the slow waits).
TEST_F(ProvisionArrival, AModemSlowerThanTheMarginIsTakenInTheCycleAfter) {
  answerDelayMs = 150;
  const int cycleMs = 17 * 47 + 1390 - 47;
  for (const production::LineSpec line :
       {production::LineSpec{1200, 'E'}, production::LineSpec{4800, 'O'},
        production::LineSpec{9600, 'N'}, production::LineSpec{38400, 'O'}}) {
    for (int phase = 0; phase < 3; ++phase) {
      const int64_t arrival = 1000 + phase * cycleMs / 3;
      SCOPED_TRACE(production::lineText(line) + " arriving at " + std::to_string(arrival));
      const int64_t took = firstAnswerAfter(unit(1, '8', "2400", line.speed, line.parity), arrival,
                                            3 * cycleMs, {"--timeout", "200"});
      ASSERT_GE(took, 0) << "never taken";
      if (line == production::LineSpec{9600, 'N'}) {
        // The likely settings' second probe may go out before the first one's answer came.
        EXPECT_LE(probesAtItsSettings, 3);
        EXPECT_LE(took, 500);
      } else {
        EXPECT_LE(probesAtItsSettings, 2) << "the one it missed, and the one that waited for it";
        EXPECT_LE(took, 2 * cycleMs + production::slowProbeWaitMs(line));
      }
    }
  }
}

// A modem at the likely settings answering 100 ms late, behind a port that does not check
// parity, sends its late answers whole into the probes at 9600 even and odd. The likely
// settings are probed every other time, so two answers may be owed: one in a probe's wait
// there and one in the probe that looks again would take the unit at settings it does not
// hold, and its read would start there.
TEST_F(ProvisionArrival, LateAnswersFromTheLikelySettingsNeverTakeAUnitElsewhere) {
  answerDelayMs = 100;
  pcChecksParity = false;
  readProbeGapMs = 200;
  const int cycleMs = 17 * 47 + 1390 - 47;
  const LineConfig likely{9600, 8, 1, Parity::None};
  for (int phase = 0; phase < 24; ++phase) {
    const int64_t arrival = 1000 + phase * cycleMs / 24;
    SCOPED_TRACE("arriving at " + std::to_string(arrival));
    firstAnswerAfter(unit(1, '8', "2400", 9600, 'N'), arrival, 2 * cycleMs, {"--timeout", "200"});
    ASSERT_TRUE(readLine.has_value()) << "never read";
    EXPECT_TRUE(*readLine == likely) << "read first at " << readLine->baudRate << " parity "
                                     << static_cast<int>(readLine->parity);
  }
}

// A whole "COMISOK" in a probe's wait at settings where no unit answers (a late answer to
// an earlier probe, whole at a neighbouring parity) starts no unit: the second probe there
// stays silent, and the settings probed just before wait a slow modem's turnaround next.
TEST_F(Provision, AnAnswerNotRepeatedAtItsSettingsStartsNoUnit) {
  addLine({});
  modems[0].engine->setPresent(false);
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json", "--line", "9600N"});
  bool sessionStarted = false;
  router.beforeWrite = [&](int, const std::string& bytes) {
    if (bytes != kProbe) sessionStarted = true;
  };
  const int64_t started = clock.now();
  EXPECT_FALSE(drive(*run, 3000, [&] {
    if (clock.now() == started + 1000) router.stray = "COMISOK\r\n";
  }));
  EXPECT_FALSE(sessionStarted);
  EXPECT_TRUE(records.empty());
  const auto& received = link().received();
  // The probe whose wait took the stray answer, and the one that looks for it again.
  const auto strayProbe =
      std::adjacent_find(received.begin(), received.end(),
                         [](const auto& a, const auto& b) { return a.line == b.line; });
  ASSERT_NE(strayProbe, received.end()) << "probed there once more";
  EXPECT_NEAR(strayProbe->at - started, 1000, 200);
  // The next probe at those settings waits a slow modem's turnaround longer than its own.
  const auto again = std::find_if(std::next(strayProbe, 2), received.end(),
                                  [&](const auto& r) { return r.line == strayProbe->line; });
  ASSERT_TRUE(again != received.end() && std::next(again) != received.end());
  const auto spec = [](const LineConfig& line) {
    return production::LineSpec{line.baudRate, line.parity == Parity::Odd    ? 'O'
                                               : line.parity == Parity::Even ? 'E'
                                                                             : 'N'};
  };
  const int64_t waited =
      (std::next(again)->at - production::wireTimeMs(7, spec(std::next(again)->line))) -
      (again->at - production::wireTimeMs(7, spec(again->line)));
  EXPECT_NEAR(waited, production::slowProbeWaitMs(spec(again->line)), 1);
  run->requestStop();
}

// A unit found only by a slow wait is read and written with a margin that fits it, whatever
// --timeout says.
TEST_F(Provision, AUnitFoundByASlowWaitIsConfiguredAtTheDefaultTimeout) {
  addLine({{unit(1, '8', "2400", 4800, 'O')}}, 12000);
  link().setAnswerDelayMs(150);
  link().setFramingErrorsRead(true);
  openReporter();
  auto run = makeRun({"provision", "--from", "unit.json", "--count", "1"});
  ASSERT_TRUE(drive(*run, 12000)) << out.str();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].status, production::kDone) << records[0].message;
  EXPECT_EQ(records[0].after.channel, 5);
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

// Three units, each on the jig for 2.5 s, 1.5 s apart.
class ProvisionUnderFaults : public Provision {
 protected:
  void likelySettingsAfterAUnitAt4800E(std::vector<std::string> extra, const LineConfig& likely);
  void threeUnitsAreAllTaken(bool bursts, std::vector<std::string> extra) {
    // At the file's serial settings, so the next unit answers where the last one was.
    addLine({{unit(1, '8', "2400", 19200, 'O')},
             {unit(2, '8', "2400", 19200, 'O')},
             {unit(3, '8', "2400", 19200, 'O')}},
            2500, 1500);
    if (bursts) {
      modems[0].engine->setFault(Fault::UnsolicitedBurst, true);
      modems[0].engine->burstPeriodMs = 300;
    }
    openReporter();
    std::vector<std::string> args = {"provision", "--from", "unit.json", "--count", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto run = makeRun(args);
    ASSERT_TRUE(drive(*run, 15000)) << out.str();
    ASSERT_EQ(records.size(), 3u) << out.str();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(records[i].status, production::kDone) << records[i].message;
      EXPECT_EQ(records[i].before.channel, i + 1);
    }
  }
};

// Noise on an empty jig (an adapter's bytes every 300 ms) is no unit still there.
TEST_F(ProvisionUnderFaults, NoiseOnAnEmptyJigIsNoUnitStillThere) {
  threeUnitsAreAllTaken(true, {});
}

// A wide margin for slow modems does not stretch the wait for a unit to go.
TEST_F(ProvisionUnderFaults, AWideMarginDoesNotStretchTheWaitForAUnitToGo) {
  threeUnitsAreAllTaken(false, {"--timeout", "500"});
}

// While the unit stays on the jig the station keeps waiting for it to go, also when its
// answers to the leave probes come 400 ms late or in two pieces that straddle the next probe;
// bytes that make no answer do not keep a unit that has gone.
TEST_F(Provision, AnyAnswerKeepsAUnitThereNoiseDoesNot) {
  const struct {
    const char* name;
    std::function<void(sim::ModemEngine&)> onRecorded;
    bool stays;  // the unit stays on the jig
    bool there;  // the station still waits for it to go 5 s after its record
  } cases[] = {
      {"answers 400 ms late",
       [](sim::ModemEngine& modem) {
         modem.slowAnswerDelayMs = 400;
         modem.setFaultCommands({"%^CTS"});
         modem.setFault(Fault::SlowAnswer, true);
       },
       true, true},
      {"answers in two pieces 300 ms apart",
       [](sim::ModemEngine& modem) {
         modem.splitPauseMs = 300;
         modem.setFaultCommands({"%^CTS"});
         modem.setFault(Fault::SplitReply, true);
       },
       true, true},
      {"gone, noise every 200 ms",
       [](sim::ModemEngine& modem) {
         modem.setPresent(false);
         modem.burstPeriodMs = 200;
         modem.setFault(Fault::UnsolicitedBurst, true);
       },
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    modems.clear();
    records.clear();
    addLine({{unit(1, '8', "2400", 9600, 'N')}}, 60000, 1000);
    openReporter();
    auto run = makeRun({"provision", "--from", "unit.json"});
    production::StationPhase phase = production::StationPhase::WaitingForUnit;
    run->onStatus = [&phase](const production::StationStatus& status) { phase = status.phase; };
    sim::ModemEngine& modem = *modems[0].engine;
    int64_t recordedAt = -1;
    EXPECT_FALSE(drive(*run, 10000, [&] {
      if (recordedAt < 0 && !records.empty()) {
        recordedAt = clock.now();
        c.onRecorded(modem);
      }
      if (recordedAt >= 0 && clock.now() == recordedAt + 5000) {
        EXPECT_EQ(phase == production::StationPhase::WaitingForLeave, c.there);
      }
    }));
    EXPECT_EQ(records.size(), 1u) << out.str();
    run->requestStop();
  }
}

// The adapter drops out under a unit that was recorded and is still on the jig: back within
// the time, on the same adapter, it holds the same unit; away longer, or on another adapter,
// what answers is a new unit.
TEST_F(ProvisionUnderFaults, ADropoutUnderARecordedUnitIsTheSameUnitWhenItIsBackSoon) {
  const struct {
    const char* name;
    int awayMs;
    std::string adapterAfter;
    std::size_t records;
  } cases[] = {
      {"back after 400 ms", 400, "FT1", 1},
      {"back after 4 s", 4000, "FT1", 2},
      {"another adapter", 400, "FT2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    modems.clear();
    records.clear();
    adapterSerial = "FT1";
    addLine({{unit(1, '8', "2400", 9600, 'N')}}, 60000, 1000);
    openReporter();
    auto run = makeRun({"provision", "--from", "unit.json"});
    int64_t recordedAt = -1;
    EXPECT_FALSE(drive(*run, 12000, [&] {
      if (recordedAt < 0 && !records.empty()) recordedAt = clock.now();
      if (recordedAt < 0) return;
      if (clock.now() == recordedAt + 1000) link().setDevicePresent(false);
      if (clock.now() == recordedAt + 1000 + c.awayMs) {
        adapterSerial = c.adapterAfter;
        link().setDevicePresent(true);
      }
    }));
    ASSERT_EQ(records.size(), c.records) << out.str();
    if (c.records == 2) {
      EXPECT_TRUE(records[1].alreadySet);
    }
    run->requestStop();
  }
}

// The adapter drops out while a unit is configured: the unit is recorded once. Back soon, it
// is configured again, its row keeping the values it came with and saying it dropped out;
// not back, its row says how far it got, with the acknowledged settings as its "after"
// values, also when every setting had been acknowledged.
TEST_F(ProvisionUnderFaults, ADropoutWhileAUnitIsConfiguredEndsInOneRow) {
  const ModemSettings written = kFileSettings;
  const struct {
    const char* name;
    std::string at;  // the command whose sending pulls the device
    int awayMs;
    int status;
    bool droppedOut;
    std::optional<int> channelAfter;
    std::optional<int> powerAfter;
  } cases[] = {
      {"during the write, back after 400 ms", "GL:", 400, production::kDone, true, 5, 2},
      {"during the read, back after 400 ms", "KZ\r\n", 400, production::kDone, true, 5, 2},
      {"during the write, not back", "GL:", 100000, production::kStoppedAnswering, false, 5, 0},
      {"during the read-back, not back", "XD\r\n", 100000, production::kStoppedAnswering, false, 5,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    modems.clear();
    records.clear();
    addLine({{unit(1, '8', "2400", 9600, 'N')}}, 60000, 1000);
    openReporter();
    auto run = makeRun({"provision", "--from", "unit.json"});
    int64_t pulledAt = -1;
    int writesSeen = 0;
    onWrite = [&](int, const std::string& bytes) {
      // A read-back's query comes after the writes; the read's before them.
      const bool query = c.at.find(':') == std::string::npos;
      const bool inPlace = !query || (c.at == "XD\r\n") == (writesSeen > 0);
      if (bytes.find(':') != std::string::npos) ++writesSeen;
      if (pulledAt < 0 && bytes.rfind(c.at, 0) == 0 && inPlace) {
        pulledAt = clock.now();
        link().setDevicePresent(false);
      }
    };
    EXPECT_FALSE(drive(*run, 15000, [&] {
      if (pulledAt >= 0 && clock.now() == pulledAt + c.awayMs) link().setDevicePresent(true);
    }));
    ASSERT_GE(pulledAt, 0) << "the device was pulled";
    ASSERT_EQ(records.size(), 1u) << out.str();
    const UnitRecord& record = records[0];
    EXPECT_EQ(record.status, c.status) << record.message;
    EXPECT_EQ(record.droppedOut, c.droppedOut) << record.message;
    EXPECT_EQ(record.before.channel, 1) << "the values it came with";
    EXPECT_EQ(record.after.channel, c.channelAfter) << record.message;
    EXPECT_EQ(record.after.powerItem, c.powerAfter) << record.message;
    if (c.droppedOut) {
      EXPECT_NE(record.message.find("the device dropped out and the unit was configured again"),
                std::string::npos)
          << record.message;
      EXPECT_EQ(modems[0].engine->settings().channel, written.channel);
    }
    onWrite = nullptr;
    run->requestStop();
  }
}

// After a unit at 4800 even, the waiting probes go to the likely settings every other slot:
// --line when given (never the last unit's settings), else where the last unit was found.
void ProvisionUnderFaults::likelySettingsAfterAUnitAt4800E(std::vector<std::string> extra,
                                                           const LineConfig& likely) {
  addLine({{unit(1, '8', "2400", 4800, 'E')}}, 10000, 100000);
  openReporter();
  std::vector<std::string> args = {"provision", "--from", "unit.json"};
  args.insert(args.end(), extra.begin(), extra.end());
  auto run = makeRun(args);
  production::StationPhase phase = production::StationPhase::WaitingForUnit;
  run->onStatus = [&phase](const production::StationStatus& status) { phase = status.phase; };
  int64_t waitingAgainAt = -1;
  EXPECT_FALSE(drive(*run, 16000, [&] {
    if (waitingAgainAt < 0 && !records.empty() &&
        phase == production::StationPhase::WaitingForUnit) {
      waitingAgainAt = clock.now();
    }
  }));
  ASSERT_EQ(records.size(), 1u) << out.str();
  ASSERT_GE(waitingAgainAt, 0) << "the unit left";
  std::vector<LineConfig> probes;
  for (const auto& r : link().received()) {
    if (r.at > waitingAgainAt && r.bytes == kProbe) probes.push_back(r.line);
  }
  ASSERT_GE(probes.size(), 8u);
  int atLikely = 0;
  for (std::size_t i = 0; i < 8; ++i) atLikely += probes[i] == likely;
  EXPECT_GE(atLikely, 4) << "every other slot";
  run->requestStop();
}

TEST_F(ProvisionUnderFaults, TheLineGivenStaysTheLikelySettingsAfterAUnitElsewhere) {
  likelySettingsAfterAUnitAt4800E({"--line", "19200O"}, LineConfig{19200, 8, 1, Parity::Odd});
}

TEST_F(ProvisionUnderFaults, WithoutALineTheLikelySettingsAreWhereTheLastUnitWasFound) {
  likelySettingsAfterAUnitAt4800E({}, LineConfig{4800, 8, 1, Parity::Even});
}
