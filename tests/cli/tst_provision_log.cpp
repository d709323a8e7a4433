/*
 * Checks how the result of each provisioned unit is recorded in a CSV log, worded as a message and
 * printed. The log tests mostly share one path: put a file in place, call open() with the expected
 * header, append() a row, then compare the whole file, so a stray or missing byte fails. Some use
 * real files in a temporary directory, others a FakeLogFiles that can run out of space or swap the
 * file under an open log. The reporter tests sit on top: report() prints a unit and passes its row
 * to the log, and a row the log loses goes to the error stream.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/ProvisionProgram.h"
#include "line/ModemSession.h"
#include "line/ProvisionLog.h"
#include "line/ProvisionReport.h"
#include "support/FakeLogFiles.h"
#include "support/FileSystemTraits.h"
#include "support/SystemReason.h"

namespace {

// Reads in binary mode so that CR LF line ends reach the comparisons unchanged on every system. A
// file that can't be opened yields an empty string, just as an empty file does, so a test that
// needs to tell the two apart has to check for existence itself.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The first line alone decides whether a file is taken over. With a matching header, the log keeps
// the old rows, adopts the file's own line ending for new ones and moves an unfinished last row to
// the .cut file. With any other first line, even the right header plus one more column, open()
// fails and the file keeps its bytes.
TEST(ProvisionLog, ANewOrEmptyLogGetsTheHeaderTheSameHeaderContinuesAnotherIsRefused) {
  const std::string header = production::kProvisionLogHeader;
  const struct {
    // HEADER in the existing text stands for the real header and is swapped in before the file is
    // written, so the table needn't repeat the column list.
    const char* name;
    const char* existing;  // nullptr: no file yet
    bool opens;
    std::string after;       // the file after open() and one appended row
    const char* movedAside;  // what LOG.cut holds afterwards; nullptr: no such file
  } cases[] = {
      {"new file", nullptr, true, header + "\nrow\n", nullptr},
      {"empty file", "", true, header + "\nrow\n", nullptr},
      {"same header", "HEADER\nold\n", true, header + "\nold\nrow\n", nullptr},
      {"same header, CR LF", "HEADER\r\nold\r\n", true, header + "\r\nold\r\nrow\r\n", nullptr},
      {"last row cut short", "HEADER\nold\nne", true, header + "\nold\nrow\n", "ne"},
      {"cut inside a quoted message", "HEADER\nold\n,1,0,\"changed channel 1 -> 5, pow", true,
       header + "\nold\nrow\n", ",1,0,\"changed channel 1 -> 5, pow"},
      {"cut after a line end inside quotes", "HEADER\r\nold\r\n,2,4,\"refused\r\nx", true,
       header + "\r\nold\r\nrow\r\n", ",2,4,\"refused\r\nx"},
      {"another header", "time,port,unit\n1,2,3\n", false, "time,port,unit\n1,2,3\n", nullptr},
      {"header with more columns", "HEADER,extra\n", false, header + ",extra\n", nullptr},
      {"no line end after a part", "time,po", false, "time,po", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string path = dir.filePath("log.csv").toStdString();
    // A null pointer leaves the path without a file, whereas an empty string still creates a file
    // of zero bytes. Both must end up with the header, but they are different starting points for
    // open().
    if (c.existing) {
      std::string text = c.existing;
      const auto at = text.find("HEADER");
      if (at != std::string::npos) text.replace(at, 6, header);
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the log opens the same path.
      std::ofstream(path, std::ios::binary) << text;
    }
    production::ProvisionLog log;
    std::vector<std::string> notes;
    // Set before open() so that a note raised by either open() or append() is collected.
    log.onNote = [&notes](const std::string& note) { notes.push_back(note); };
    std::string error;
    ASSERT_EQ(log.open(path, header, &error), c.opens) << error;
    if (c.opens) {
      ASSERT_TRUE(log.append("row", &error)) << error;
    } else {
      EXPECT_NE(error.find("is not the provision log's header"), std::string::npos) << error;
    }
    // Checked for refused files too: there it proves that the failed open() wrote nothing.
    EXPECT_EQ(contents(path), c.after);
    // Existence is compared in both directions, so a .cut file left behind when no row was cut
    // also fails the test.
    EXPECT_EQ(QFile::exists(QString::fromStdString(path + ".cut")), c.movedAside != nullptr);
    if (c.movedAside) {
      EXPECT_EQ(contents(path + ".cut"), c.movedAside);
      EXPECT_EQ(notes, std::vector<std::string>{
                           path + ": its last row was cut short; moved it to " + path +
                           ".cut and continued after the last "
                           "whole row"});
    } else {
      EXPECT_TRUE(notes.empty());
    }
  }
}

// The row is always given in the columns of the current header, and the log picks out those the
// file has, by name. For a file headed a,d the row 4,"x,y",6,7 becomes 4,7. The comma inside the
// quotes must not count as a separator, or d would receive 6 instead of 7.
TEST(ProvisionLog, ALogBegunUnderAnEarlierHeaderGoesOnWithItsOwnColumns) {
  const struct {
    const char* name;
    const char* existing;
    bool opens;
    const char* after;  // once "4,\"x,y\",6,7" is appended under the header "a,b,c,d"
  } cases[] = {
      {"the header", "a,b,c,d\n1,2,3,4\n", true, "a,b,c,d\n1,2,3,4\n4,\"x,y\",6,7\n"},
      {"an earlier header, columns added at the end", "a,b,c\n1,2,3\n", true,
       "a,b,c\n1,2,3\n4,\"x,y\",6\n"},
      {"an earlier header, a column added inside, CR LF", "a,d\r\n1,4\r\n", true,
       "a,d\r\n1,4\r\n4,7\r\n"},
      {"first columns it never had alone", "a,b\n", false, "a,b\n"},
      {"another last column", "a,b,c,dd\n", false, "a,b,c,dd\n"},
      {"more columns", "a,b,c,d,e\n", false, "a,b,c,d,e\n"},
      {"a listed header with a column the header lacks", "a,x\n", false, "a,x\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLogFiles files;
    files.replace("line.csv", c.existing);
    production::ProvisionLog log(files);
    std::string error;
    // The last argument lists the earlier headers that are accepted. Being listed is necessary,
    // which is why a,b is refused though both its columns exist, but it is not enough: a,x is
    // listed and still refused because the current header has no x to fill it from.
    ASSERT_EQ(log.open("line.csv", "a,b,c,d", &error, {"a,b,c", "a,d", "a,x"}), c.opens) << error;
    if (c.opens) {
      ASSERT_TRUE(log.append("4,\"x,y\",6,7", &error)) << error;
    }
    EXPECT_EQ(files.contents("line.csv"), c.after);
  }
}

// A line end closes a record only outside quotes. In the last case, the three quotes before the
// final line end leave the field open, so the end stays at 2, after the header. The case before it
// goes on with three more quotes, which close the field, and the end moves to 16.
TEST(ProvisionLog, TheEndOfTheLastWholeRecordRespectsQuotesWhereverTheTextIsSplit) {
  const struct {
    std::string text;
    int64_t end;
  } cases[] = {
      {"", 0},
      {"h", 0},
      {"h\n", 2},
      {"h\r\nrow\r\n", 8},
      {"h\nrow", 2},
      {"h\n\"a\nb\"\n", 8},
      {"h\n\"a\nb", 2},
      {"h\n\"say \"\"hi\"\"\"\nx", 15},
      {"h\n\"say \"\"hi\n\"\"\"\n", 2 + 14},
      {"h\n\"say \"\"hi\n", 2},
  };
  for (const auto& c : cases) {
    // The split runs from 0 up to and including the full length, so either part may be empty and
    // each CR LF pair and each doubled quote is also divided between the two feeds. The quote
    // state and the offset therefore have to carry over from one feed() to the next.
    for (std::size_t split = 0; split <= c.text.size(); ++split) {
      SCOPED_TRACE(c.text + " split at " + std::to_string(split));
      production::LastRecordEnd records;
      records.feed(c.text.substr(0, split));
      records.feed(c.text.substr(split));
      EXPECT_EQ(records.end(), c.end);
    }
  }
}

// A row is in the log whole or not at all. After one lost row, the log refuses all later ones with
// the same reason, so a gap can't be hidden by rows that follow it.
TEST(ProvisionLog, ARowThatCannotBeWrittenWholeIsCutBackAndTheLogTakesNoMore) {
  const std::string header = production::kProvisionLogHeader;
  const std::string row = "2024-05-06T08:00:01.204+02:00,/dev/ttyUSB0,2,0,done,1,high,2400";
  const struct {
    const char* name;
    // Bytes the fake files still accept. The row is 63 bytes long, so 20 stops inside it and
    // row.size() takes all its text but not the line end, which still counts as a lost row. With
    // 1000 there is ample room, leaving the failed sync as the sole cause.
    std::size_t spaceLeft;
    bool syncFails;
    const char* reason;
  } cases[] = {
      {"disk full inside the row", 20, false, "No space left on device"},
      {"disk full before the line end", row.size(), false, "No space left on device"},
      {"disk full at once", 0, false, "No space left on device"},
      {"the sync fails", 1000, true, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLogFiles files;
    production::ProvisionLog log(files);
    std::string error;
    ASSERT_TRUE(log.open("line.csv", header, &error)) << error;
    ASSERT_TRUE(log.append("unit 1", &error)) << error;
    // Taken after one good row, so cutting back has to stop at the end of that row rather than
    // empty the file.
    const std::string before = files.contents("line.csv");
    // The faults start only now because open() and the first append() need to write their header
    // and row.
    files.spaceLeft = c.spaceLeft;
    files.syncFails = c.syncFails;
    EXPECT_FALSE(log.append(row, &error));
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(files.contents("line.csv"), before) << "no part of the row stays";
    // With the faults gone, the second append() could succeed as far as the files are concerned.
    // Its refusal must come from the failure the log remembers.
    files.spaceLeft.reset();
    files.syncFails = false;
    std::string later;
    EXPECT_FALSE(log.append("unit 3", &later)) << "no row after a lost one";
    EXPECT_EQ(later, c.reason);
    EXPECT_EQ(files.contents("line.csv"), before);
  }
}

// Before a row is written, the log has to notice that its path no longer names the file it opened.
// Otherwise the row would go to a replaced or deleted file where nobody would find it. A
// replacement goes through the same checks as a file at open(): the header must match, and a cut
// last row is moved aside.
TEST(ProvisionLog, TheRowGoesToTheFileThePathNamesNow) {
  const std::string header = production::kProvisionLogHeader;
  // The third line opens a quote that is never closed, so the last whole record is unit 1 and
  // everything from unit 2 on is the part to move.
  const std::string cut = header + "\nunit 1\nunit 2,\"cut";
  const struct {
    const char* name;
    // Runs between the rows unit 1 and unit 2, while the log is open.
    std::function<void(FakeLogFiles&)> meanwhile;
    bool appended;
    std::string after;               // what the path names afterwards
    std::vector<std::string> notes;  // each after "line.csv"
    std::string failure;             // the start of the error
  } cases[] = {
      {"replaced by a copy (an editor's save)",
       [&](FakeLogFiles& f) { f.replace("line.csv", header + "\nunit 1\n"); },
       true,
       header + "\nunit 1\nunit 2\n",
       {" was replaced by another file with the log's header; continued in it"},
       ""},
      {"replaced by a copy with a cut row",
       [&](FakeLogFiles& f) { f.replace("line.csv", cut); },
       true,
       header + "\nunit 1\nunit 2\n",
       {": its last row was cut short; moved it to line.csv.cut and continued after the last "
        "whole row",
        " was replaced by another file with the log's header; continued in it"},
       ""},
      {"removed",
       [](FakeLogFiles& f) { f.remove("line.csv"); },
       true,
       header + "\nunit 2\n",
       {" was removed; started it afresh with the header"},
       ""},
      {"replaced by something else",
       [](FakeLogFiles& f) { f.replace("line.csv", "notes\nline 2\n"); },
       false,
       "notes\nline 2\n",
       {},
       "line.csv was replaced by a file that is not this log: its first line is not the "
       "provision log's header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLogFiles files;
    production::ProvisionLog log(files);
    std::vector<std::string> notes;
    log.onNote = [&notes](const std::string& note) { notes.push_back(note); };
    std::string error;
    ASSERT_TRUE(log.open("line.csv", header, &error)) << error;
    ASSERT_TRUE(log.append("unit 1", &error)) << error;
    c.meanwhile(files);
    EXPECT_EQ(log.append("unit 2", &error), c.appended) << error;
    EXPECT_EQ(files.contents("line.csv"), c.after);
    std::vector<std::string> expectedNotes;
    for (const std::string& note : c.notes) expectedNotes.push_back("line.csv" + note);
    // The vectors are compared in order: the note about the cut row has to come before the one
    // about the replacement.
    EXPECT_EQ(notes, expectedNotes);
    if (!c.appended) {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(error.rfind(c.failure, 0), 0u) << error;
    }
    // One side is made a std::string so that the texts are compared; two char pointers would
    // compare addresses.
    if (c.name == std::string("replaced by a copy with a cut row")) {
      EXPECT_EQ(files.contents("line.csv.cut"), "unit 2,\"cut");
    }
  }

  // The same against the system's files: `cp line.csv t && mv t line.csv`, then `rm`, where
  // the system lets them happen to the open log.
  if (!kOpenFilesCanBeReplaced) return;
  // This part ends the test, since systems where an open file can't be replaced have already
  // returned. A check meant for all systems belongs above that return.
  QTemporaryDir dir;
  const std::string path = dir.filePath("line.csv").toStdString();
  production::ProvisionLog log;
  std::string error;
  ASSERT_TRUE(log.open(path, header, &error)) << error;
  ASSERT_TRUE(log.append("unit 1", &error)) << error;
  const std::string copy = dir.filePath("t").toStdString();
  std::ofstream(copy, std::ios::binary) << contents(path);
  ASSERT_EQ(std::rename(copy.c_str(), path.c_str()), 0);
  ASSERT_TRUE(log.append("unit 2", &error)) << error;
  EXPECT_EQ(contents(path), header + "\nunit 1\nunit 2\n");
  ASSERT_EQ(std::remove(path.c_str()), 0);
  ASSERT_TRUE(log.append("unit 3", &error)) << error;
  // Units 1 and 2 went with the removed file, so the new one holds just the header and the row
  // that found the file gone.
  EXPECT_EQ(contents(path), header + "\nunit 3\n");
}

// The expected reason is obtained from the system for the same path instead of being written out
// here, as its wording differs between systems. For the directory, only a non-empty reason is
// required.
TEST(ProvisionLog, ALogThatCannotBeOpenedIsRefusedWithTheReason) {
  QTemporaryDir dir;
  production::ProvisionLog log;
  std::string error;
  const QString missing = dir.filePath("missing/log.csv");
  EXPECT_FALSE(log.open(missing.toStdString(), "h", &error));
  // The system's own words, without the full stop Windows' messages end with.
  std::string reason = openFailureReason(missing, QIODevice::ReadWrite | QIODevice::Append);
  // The emptiness check has to come first, because back() on an empty string is undefined.
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  EXPECT_EQ(error, reason);
  EXPECT_FALSE(log.open(dir.path().toStdString(), "h", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(log.isOpen());
}

// A failed unit's message is the session's reason followed by where each setting stands,
// all of it from the session's values.
TEST(ProvisionReport, AFailedUnitsMessageIsTheReasonAndTheFateOfEachSetting) {
  // Channel 5, power item 2 (worded as low in the messages), air rate 20K and serial 19200O. The
  // states in the table below follow this same order.
  const cli::WriteFields fields{5, 2, std::string("20K"), cli::LineSpec{19200, 'O'}};
  using State = production::SettingState;
  using production::Field;
  using production::Reason;
  // The message has three groups for four states: a refused setting is listed with those sent
  // without acknowledgement, as the first case shows for power.
  const State ack = State::Acknowledged, sent = State::Unacknowledged, none = State::NotSent,
              refused = State::Refused;
  struct Case {
    const char* name;
    Reason reason;
    std::optional<Field> field;
    // Left empty when the session never reached the settings. The record then has no planned
    // settings, and the message ends after the reason with no list of fates.
    std::vector<State> states;  // as the session left them, in write order
    std::string message;
  };
  const Case cases[] = {
      {"refused",
       Reason::SettingRefused,
       Field::Power,
       {ack, refused, none, none},
       "the modem refused power low (\"NOT\"); acknowledged: channel 5; sent without "
       "acknowledgement: power low; not sent: air rate 20K, serial 19200O"},
      {"no answer",
       Reason::SettingUnanswered,
       Field::Channel,
       {sent, none, none, none},
       "no answer to the channel setting; acknowledged: none; sent without acknowledgement: "
       "channel 5; not sent: power low, air rate 20K, serial 19200O"},
      {"unit not found again",
       Reason::NoModem,
       std::nullopt,
       {},
       "no modem answered at any of the 18 speed and parity combinations; check its power and "
       "the data cable"},
      {"read-back differs",
       Reason::ReadBackDiffers,
       std::nullopt,
       {ack, ack, ack, ack},
       "read-back differs: air rate reads 4800, written 20K; acknowledged: channel 5, power "
       "low, air rate 20K, serial 19200O"},
      {"port lost",
       Reason::PortLostInOperation,
       std::nullopt,
       {ack, ack, sent, none},
       "the port failed during the operation (device unplugged?); acknowledged: channel 5, "
       "power low; sent without acknowledgement: air rate 20K; not sent: serial 19200O"},
      {"line refused",
       Reason::LineSettingRefused,
       std::nullopt,
       {ack, ack, ack, ack},
       "the system refused to set the port to 19200O (the device or its driver does not take "
       "these line settings); acknowledged: channel 5, power low, air rate 20K, serial 19200O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    production::UnitRecord record;
    record.session.reason = c.reason;
    record.status = production::exitStatusFor(c.reason);
    record.session.field = c.field;
    // The line and the air rate are filled in for every case, but appear as found values only
    // where the reason calls for them: 19200O when the line is refused, 4800 when the read-back
    // differs.
    record.session.line = cli::LineSpec{19200, 'O'};
    record.session.values.airRate = "4800";
    // The planned settings must exist before the loop below sets their states by index.
    if (!c.states.empty()) record.session.settings = production::plannedSettings(fields);
    for (std::size_t i = 0; i < c.states.size(); ++i) record.session.settings.set(i, c.states[i]);
    if (c.reason == Reason::ReadBackDiffers)
      record.session.settings.setReadBack(Field::AirRate, production::ReadBack::Different);
    EXPECT_EQ(production::unitMessage({}, record), c.message);
  }

  // Works out what the unit holds after a partly finished write. Channel was acknowledged, so it
  // becomes 5. Power was sent without an answer and could be the old or the new value, so it
  // becomes unknown. Air rate and serial were not sent and keep their old values.
  production::ReadValues before;
  before.channel = 1;
  before.powerItem = 0;
  before.airRate = "2400";
  before.serial = cli::LineSpec{9600, 'N'};
  production::SettingStates settings = production::plannedSettings(fields);
  settings.set(0, production::SettingState::Acknowledged);
  settings.set(1, production::SettingState::Unacknowledged);
  const production::ReadValues after = production::valuesAfter(before, fields, settings, nullptr);
  EXPECT_EQ(after.channel, 5);
  EXPECT_FALSE(after.powerItem.has_value()) << "a setting sent without answer is unknown";
  EXPECT_EQ(after.airRate, "2400");
  EXPECT_EQ(after.serial, (cli::LineSpec{9600, 'N'}));

  production::ReadValues partial = before;
  partial.powerItem.reset();
  // Only requested fields are compared. Channel 1 matches and drops out, power 0 stays because the
  // unit's value is missing, and the two empty fields are not looked at. Item 0 is a real value
  // here, distinct from an absent one.
  EXPECT_EQ(
      production::differingFields(cli::WriteFields{1, 0, std::nullopt, std::nullopt}, partial),
      (cli::WriteFields{std::nullopt, 0, std::nullopt, std::nullopt}))
      << "a field the unit did not answer counts as differing";
}

// The bell goes to the error stream, so the text on the output stream is the same with and without
// a terminal. The log is never opened here, and reporting through it must neither fail nor print
// an error.
TEST(ProvisionReporter, TheBellRingsOnATerminalForAFailedUnitOnly) {
  production::UnitRecord done, failed;
  done.port = failed.port = "/dev/ttyUSB0";
  done.unit = 1;
  done.message = "changed power high -> low; read back and verified";
  failed.unit = 2;
  failed.status = production::kRefused;
  failed.message = "the modem refused power low (\"NOT\")";
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "no terminal");
    std::ostringstream out, err;
    production::ProvisionLog noLog;  // as without --log
    cli::ProvisionReporter reporter(out, err, &noLog, false, terminal);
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

// When the log fails, the rows it can't take are printed to the error stream in the same CSV form,
// so no unit's record is lost. The explanation is printed once, before the first such row, and
// onLogFailed is called once however many units follow.
TEST(ProvisionReporter, AUnitTheLogLostIsPrintedAsItsRowAndTheRunTakesNoMoreUnits) {
  FakeLogFiles files;
  production::ProvisionLog log(files);
  std::string error;
  ASSERT_TRUE(log.open("line.csv", production::kProvisionLogHeader, &error)) << error;
  std::ostringstream out, err;
  cli::ProvisionReporter reporter(out, err, &log, false, false);
  int stops = 0;
  reporter.onLogFailed = [&stops] { ++stops; };
  std::vector<production::UnitRecord> units(3);
  for (int i = 0; i < 3; ++i) {
    units[i].time = "2024-05-06T08:00:0" + std::to_string(i) + ".000+02:00";
    units[i].port = "/dev/ttyUSB0";
    units[i].unit = i + 1;
    units[i].message = "changed channel 1 -> 5, power high -> low; read back and verified";
  }
  reporter.report(units[0]);
  // Room for only part of the second row, which must be cut back and so leave the first row as the
  // last in the file.
  files.spaceLeft = 30;
  reporter.report(units[1]);
  files.spaceLeft.reset();  // room again: the log still takes no row after a lost one
  reporter.report(units[2]);

  EXPECT_EQ(files.contents("line.csv"), std::string(production::kProvisionLogHeader) + "\n" +
                                            production::csvRow(units[0]) + "\n");
  EXPECT_EQ(err.str(),
            "dravlin-cli: the log could not be written: No space left on device; no more units "
            "are taken, and the row of each unit not in the log follows on a line of its own\n" +
                production::csvRow(units[1]) + "\n" + production::csvRow(units[2]) + "\n");
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(reporter.logFailed());
  EXPECT_EQ(reporter.unitsNotLogged(), 2);
  const std::string shown = out.str();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 3) << "stdout has every unit";
  // Whether a unit succeeded and whether its row was logged are counted separately: all three
  // count as done, and the two missing rows are added to the summary from the reporter's own
  // count.
  production::ProvisionTally tally;
  for (const auto& unit : units) tally.count(unit);
  EXPECT_EQ(cli::summaryText(tally, reporter.unitsNotLogged()),
            "3 units: 3 done, 0 already set, 0 failed; 2 not in the log");
}
