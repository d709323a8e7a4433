#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "cli/ProvisionLog.h"
#include "cli/ProvisionProgram.h"
#include "cli/ProvisionReport.h"
#include "support/SystemReason.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(ProvisionLog, ANewOrEmptyLogGetsTheHeaderTheSameHeaderContinuesAnotherIsRefused) {
  const std::string header = cli::kProvisionLogHeader;
  const struct {
    const char* name;
    const char* existing;  // nullptr: no file yet
    bool opens;
    std::string after;  // the file after open() and one appended row
  } cases[] = {
      {"new file", nullptr, true, header + "\nrow\n"},
      {"empty file", "", true, header + "\nrow\n"},
      {"same header", "HEADER\nold\n", true, header + "\nold\nrow\n"},
      {"same header, CR LF", "HEADER\r\nold\r\n", true, header + "\r\nold\r\nrow\n"},
      {"last row cut short", "HEADER\nold", true, header + "\nold\nrow\n"},
      {"another header", "time,port,unit\n1,2,3\n", false, "time,port,unit\n1,2,3\n"},
      {"header with more columns", "HEADER,extra\n", false, header + ",extra\n"},
      {"no line end after a part", "time,po", false, "time,po"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string path = dir.filePath("log.csv").toStdString();
    if (c.existing) {
      std::string text = c.existing;
      const auto at = text.find("HEADER");
      if (at != std::string::npos) text.replace(at, 6, header);
      std::ofstream(path, std::ios::binary) << text;
    }
    cli::ProvisionLog log;
    std::string error;
    ASSERT_EQ(log.open(path, header, &error), c.opens) << error;
    if (c.opens) {
      ASSERT_TRUE(log.append("row", &error)) << error;
    } else {
      EXPECT_NE(error.find("is not the provision log's header"), std::string::npos) << error;
    }
    EXPECT_EQ(contents(path), c.after);
  }
}

TEST(ProvisionLog, ALogThatCannotBeOpenedIsRefusedWithTheReason) {
  QTemporaryDir dir;
  cli::ProvisionLog log;
  std::string error;
  const QString missing = dir.filePath("missing/log.csv");
  EXPECT_FALSE(log.open(missing.toStdString(), "h", &error));
  // The system's own words, without the full stop Windows' messages end with.
  std::string reason = openFailureReason(missing, QIODevice::ReadWrite | QIODevice::Append);
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  EXPECT_EQ(error, reason);
  EXPECT_FALSE(log.open(dir.path().toStdString(), "h", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(log.isOpen());
}

TEST(ProvisionReport, WriteFatesFromTheSessionAndTheValuesAfter) {
  const cli::WriteFields fields{5, 2, std::string("20K"), cli::LineSpec{19200, 'O'}};
  const std::vector<std::string> all = {"channel 5", "power low", "air rate 20K", "serial 19200O"};
  using State = cli::SettingState;
  const State ack = State::Acknowledged, sent = State::Unacknowledged, none = State::NotSent;
  struct Case {
    const char* name;
    int status;
    std::string message;
    std::vector<State> states;  // as the session left them, in write order
    std::vector<std::string> acknowledged, unacknowledged, notSent;
    std::string reason;
  };
  const Case cases[] = {
      {"all acknowledged",
       0,
       "written: channel 5, power low, air rate 20K, serial 19200O",
       {ack, ack, ack, ack},
       all,
       {},
       {},
       ""},
      {"refused",
       4,
       "the modem refused power low (\"NOT\"); acknowledged: channel 5; sent, not "
       "acknowledged: power low; not sent: air rate 20K, serial 19200O",
       {ack, sent, none, none},
       {"channel 5"},
       {"power low"},
       {"air rate 20K", "serial 19200O"},
       "the modem refused power low (\"NOT\")"},
      {"no answer",
       6,
       "no answer to the channel setting; acknowledged: none; sent, not acknowledged: channel "
       "5; not sent: power low, air rate 20K, serial 19200O",
       {sent, none, none, none},
       {},
       {"channel 5"},
       {"power low", "air rate 20K", "serial 19200O"},
       "no answer to the channel setting"},
      {"unit not found again",
       3,
       "no modem answered at any of the 18 line settings",
       {none, none, none, none},
       {},
       {},
       all,
       "no modem answered at any of the 18 line settings"},
      {"read-back differs",
       5,
       "read-back differs: air rate reads 4800, written 20K; written: channel 5, power low, air "
       "rate 20K, serial 19200O",
       {ack, ack, ack, ack},
       all,
       {},
       {},
       "read-back differs: air rate reads 4800, written 20K"},
      {"nothing planned", 3, "no modem answered", {}, {}, {}, all, "no modem answered"},
  };
  const char* const fieldNames[] = {"channel", "power", "air_rate", "serial"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cli::PortResult result;
    result.status = c.status;
    result.message = c.message;
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      result.settings.add(fieldNames[i], all[i]);
      result.settings.set(i, c.states[i]);
    }
    const cli::WriteReport report = cli::writeReportOf(result, fields);
    EXPECT_EQ(report.acknowledged, c.acknowledged);
    EXPECT_EQ(report.unacknowledged, c.unacknowledged);
    EXPECT_EQ(report.notSent, c.notSent);
    EXPECT_EQ(report.reason, c.reason);
  }

  cli::ReadValues before;
  before.channel = 1;
  before.powerItem = 0;
  before.airRate = "2400";
  before.serial = cli::LineSpec{9600, 'N'};
  cli::WriteReport report;
  report.acknowledged = {"channel 5"};
  report.unacknowledged = {"power low"};
  report.notSent = {"air rate 20K", "serial 19200O"};
  const cli::ReadValues after = cli::valuesAfter(before, fields, report, nullptr);
  EXPECT_EQ(after.channel, 5);
  EXPECT_FALSE(after.powerItem.has_value()) << "a setting sent without answer is unknown";
  EXPECT_EQ(after.airRate, "2400");
  EXPECT_EQ(after.serial, (cli::LineSpec{9600, 'N'}));

  cli::ReadValues partial = before;
  partial.powerItem.reset();
  EXPECT_EQ(cli::differingFields(cli::WriteFields{1, 0, std::nullopt, std::nullopt}, partial),
            (cli::WriteFields{std::nullopt, 0, std::nullopt, std::nullopt}))
      << "a field the unit did not answer counts as differing";
}

TEST(ProvisionReporter, TheBellRingsOnATerminalForAFailedUnitOnly) {
  cli::UnitRecord done, failed;
  done.port = failed.port = "/dev/ttyUSB0";
  done.unit = 1;
  done.message = "changed power high -> low; read back and verified";
  failed.unit = 2;
  failed.status = cli::kRefused;
  failed.message = "the modem refused power low (\"NOT\")";
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "no terminal");
    std::ostringstream out, err;
    cli::ProvisionReporter reporter(out, err, nullptr, false, terminal);
    reporter.report(done);
    EXPECT_EQ(err.str(), "");
    reporter.report(failed);
    EXPECT_EQ(err.str(), terminal ? "\a" : "");
    EXPECT_EQ(out.str(),
              "/dev/ttyUSB0: unit 1: done in 0.00 s: changed power high -> low; read back and "
              "verified\n/dev/ttyUSB0: unit 2: FAILED (status 4) after 0.00 s: the modem refused "
              "power low (\"NOT\")\n");
  }
}
