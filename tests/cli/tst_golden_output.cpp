/*
 * Simulated modems are added to a fixture, a command runs against them on virtual time, and the
 * results are turned into one text block that is compared whole with a raw string literal. The
 * one-shot tests render stdout, stderr and status through printed(), then ask wire() what reached
 * the link, so wire() has to come after the run it describes. The provisioning tests build the
 * run, its log and a moving production line by hand and step them on the same clock. Times are
 * part of the expected text, so a change in pacing fails these tests just as a change in wording
 * does.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "CliFixture.h"
#include "cli/ProvisionProgram.h"
#include "engine/ProductionLine.h"
#include "line/ProvisionLog.h"
#include "line/ProvisionRun.h"

// Every byte dravlin-cli prints for a few whole runs on the virtual clock: the stdout lines
// in text and JSON, the stderr lines, the exit status, the provision log's header and rows,
// and what the simulated modem heard. These hold the output fixed while the code behind it
// is reorganised; a change here is a change users and their scripts see.

using sim::Fault;
using sim::ModemSettings;

namespace {

// Turns wire bytes into printable text, so a line ending shows as the four characters \r\n and the
// real newlines in an expected block only separate its rows. The loop variable is unsigned because
// a signed char of 0x80 or above would be negative and pass for a control character.
std::string visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // CR and LF are tested first because both are below 0x20 and would otherwise come out as \x0d
    // and \x0a.
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      // The longest result is a backslash, an x, two hex digits and the terminator, five bytes in
      // all; a byte of 0x07 gives \x07.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Gives the suffix used in settings such as 19200O. Any value other than odd or even comes out as
// N.
const char* parityLetter(Parity parity) {
  return parity == Parity::Odd ? "O" : parity == Parity::Even ? "E" : "N";
}

// Sets five fields and leaves whatever else ModemSettings holds at its defaults. The power
// argument is the modem's own code, not a word: in the expected output '1' appears as low, '5' as
// middle and '8' as high.
ModemSettings unit(int channel, char power, const std::string& rate, int baud, char parity) {
  ModemSettings s;
  s.channel = channel;
  s.powerCode = power;
  s.airRate = rate;
  s.serialBaud = baud;
  s.parity = parity;
  return s;
}

}  // namespace

class GoldenOutput : public CliFixture {
 protected:
  // What the program prints for a one-shot command: stdout, then "stderr:" lines, then the
  // exit status.
  std::string printed(const std::vector<std::string>& arguments) {
    // The command has to be one that parses, because the invocation is dereferenced below without
    // a test. Parsing the arguments a second time is how printed() learns whether JSON was asked
    // for.
    const Run r = run(arguments);
    const cli::ParseResult parsed = cli::parseArguments(arguments);
    const cli::Invocation& invocation = *parsed.invocation;
    std::ostringstream out, err;
    cli::printResults(r.results, invocation.json, out, err);
    // The "stderr:" heading is written even when nothing went to that stream, so a clean run shows
    // the heading directly followed by the status line.
    return out.str() + "stderr:\n" + err.str() + "status " + std::to_string(r.status) + "\n";
  }

  // The modem's side: every line on the wire with the time it arrived, the PC's line
  // settings and whether the modem heard it.
  std::string wire(int port = 1, bool heardOnly = false) {
    std::string out;
    // The speed and parity are those the PC used for that line, which is why a modem set to 19200O
    // yields "8 9600N lost" for a probe sent at 9600N.
    for (const auto& r : link(port).received()) {
      if (heardOnly && !r.heard) continue;
      out += std::to_string(r.at) + " " + std::to_string(r.line.baudRate) +
             parityLetter(r.line.parity) + (r.heard ? " heard " : " lost ") + visible(r.bytes) +
             "\n";
    }
    return out;
  }
};

// Reads a modem that is not at the first settings tried, so the search is part of what is
// compared, and then reads an identical one with its settings given on the command line.
TEST_F(GoldenOutput, Read) {
  addModem(unit(7, '5', "20K", 19200, 'O'));
  EXPECT_EQ(printed({"read"}),
            R"golden(/dev/modem1: channel 7 (488.63MHz), power middle, air rate 20K, serial 19200O
stderr:
status 0
)golden");
  // An unanswered probe costs about 110 ms (8 to 122, 122 to 232), an answered one about 40. The
  // modem is found at the third settings tried, is probed there once more at 272, and only then is
  // asked for its four settings.
  EXPECT_EQ(wire(), R"golden(8 9600N lost %^CTS\r\n
122 19200E lost %^CTS\r\n
232 19200O heard %^CTS\r\n
272 19200O heard %^CTS\r\n
310 19200O heard XD\r\n
353 19200O heard GL\r\n
389 19200O heard KZ\r\n
426 19200O heard CK\r\n
)golden");
  // Removing the first modem leaves the new one alone, so the second run again reports a single
  // port, /dev/modem1.
  modems.clear();
  addModem(unit(7, '5', "20K", 19200, 'O'));
  // Text output joins speed and parity as 19200O, while JSON keeps them apart as a number and a
  // letter.
  EXPECT_EQ(
      printed({"--json", "--line", "19200O", "read"}),
      R"golden({"port": "/dev/modem1", "channel": 7, "frequency": "488.63MHz", "power": "middle", "air_rate": "20K", "serial_speed": 19200, "parity": "O", "status": 0}
stderr:
status 0
)golden");
}

// Writes four settings with read-back, then two settings without it.
TEST_F(GoldenOutput, Write) {
  addModem();
  EXPECT_EQ(
      printed(
          {"write", "--channel", "5", "--power", "low", "--air-rate", "50K", "--serial", "19200O"}),
      R"golden(/dev/modem1: written: channel 5, power low, air rate 50K, serial 19200O; read back and verified
stderr:
status 0
)golden");
  // The serial setting goes out last because the modem changes its line settings after
  // acknowledging it: CKSULV at 192 is still sent at 9600N, and the probe at 231 and the whole
  // read-back use 19200O.
  EXPECT_EQ(wire(),
            R"golden(8 9600N heard %^CTS\r\n
54 9600N heard XD:5\r\n
95 9600N heard GL:1\r\n
142 9600N heard KZSULV:50K\r\n
192 9600N heard CKSULV:19200O\r\n
231 19200O heard %^CTS\r\n
269 19200O heard XD\r\n
312 19200O heard GL\r\n
348 19200O heard KZ\r\n
385 19200O heard CK\r\n
)golden");
  modems.clear();
  addModem();
  // With --no-verify the result rests on the modem's acknowledgements alone, so the JSON lists
  // which fields were acknowledged and not values read back.
  EXPECT_EQ(
      printed({"--json", "write", "--channel", "5", "--power", "low", "--no-verify"}),
      R"golden({"port": "/dev/modem1", "acknowledged": ["channel", "power"], "unacknowledged": [], "not_sent": [], "status": 0}
stderr:
status 0
)golden");
}

// The fault is narrowed to power commands, so the channel is acknowledged first and the refusal
// falls in the middle of the write. That puts one field in each of the three groups of the
// message.
TEST_F(GoldenOutput, RefusedWrite) {
  sim::ModemEngine& modem = addModem();
  modem.setFaultCommands({"GL:"});
  modem.setFault(Fault::RejectSettings, true);
  const std::vector<std::string> write = {"write", "--channel",  "5",  "--power",
                                          "low",   "--air-rate", "50K"};
  EXPECT_EQ(printed(write),
            R"golden(stderr:
dravlin-cli: /dev/modem1: the modem refused power low ("NOT"); acknowledged: channel 5; sent, not acknowledged: power low; not sent: air rate 50K (status 4)
status 4
)golden");
  // The refusal ends the write: no KZSULV line follows GL:1, which is what "not sent: air rate
  // 50K" reports.
  EXPECT_EQ(wire(), R"golden(8 9600N heard %^CTS\r\n
54 9600N heard XD:5\r\n
95 9600N heard GL:1\r\n
)golden");
  modems.clear();
  sim::ModemEngine& again = addModem();
  again.setFaultCommands({"GL:"});
  again.setFault(Fault::RejectSettings, true);
  std::vector<std::string> json = write;
  json.insert(json.begin(), "--json");
  // In JSON mode a failure shows up on both streams, as an object on stdout and as the same stderr
  // line that text mode prints. In text mode stdout stays empty.
  EXPECT_EQ(
      printed(json),
      R"golden({"port": "/dev/modem1", "acknowledged": ["channel"], "unacknowledged": ["power"], "not_sent": ["air_rate"], "status": 4, "error": "the modem refused power low (\"NOT\"); acknowledged: channel 5; sent, not acknowledged: power low; not sent: air rate 50K"}
stderr:
dravlin-cli: /dev/modem1: the modem refused power low ("NOT"); acknowledged: channel 5; sent, not acknowledged: power low; not sent: air rate 50K (status 4)
status 4
)golden");
}

// Separates a modem that leaves one question unanswered (status 6) from one that answers nothing
// at all (status 3).
TEST_F(GoldenOutput, FailedRead) {
  sim::ModemEngine& modem = addModem(unit(7, '5', "20K", 19200, 'O'));
  modem.setFaultCommands({"KZ"});
  modem.setFault(Fault::NoAnswer, true);
  EXPECT_EQ(printed({"--line", "19200O", "read"}),
            R"golden(stderr:
dravlin-cli: /dev/modem1: no valid answer for: air rate (status 6)
status 6
)golden");
  // KZ gets no answer, and CK follows 108 ms later, so one silent setting does not stop the
  // remaining questions. The values that did arrive are not printed; the error names only the
  // missing one.
  EXPECT_EQ(wire(), R"golden(5 19200O heard %^CTS\r\n
43 19200O heard XD\r\n
86 19200O heard GL\r\n
122 19200O heard KZ\r\n
230 19200O heard CK\r\n
)golden");
  modems.clear();
  // No command list is set on this new modem, so the fault silences the probes as well and the
  // search runs through its 18 combinations. The JSON keeps the keys of a successful read with
  // null values, and adds "error".
  addModem(unit(7, '5', "20K", 19200, 'O')).setFault(Fault::NoAnswer, true);
  EXPECT_EQ(
      printed({"--json", "read"}),
      R"golden({"port": "/dev/modem1", "channel": null, "frequency": null, "power": null, "air_rate": null, "serial_speed": null, "parity": null, "status": 3, "error": "no modem answered at any of the 18 speed and parity combinations; check its power and the data cable"}
stderr:
dravlin-cli: /dev/modem1: no modem answered at any of the 18 speed and parity combinations; check its power and the data cable (status 3)
status 3
)golden");
}

// Three units in a row on one port, the second of which refuses the power setting: what the
// run prints, its log, and the settings the modem heard.
struct ProvisionPrinted {
  // printed has the same layout as GoldenOutput::printed(), log is the CSV file exactly as
  // written, and commands holds the escaped lines the modem heard, without times and without the
  // %^CTS probes.
  std::string printed, log, commands;
};

class GoldenProvision : public GoldenOutput {
 protected:
  // Runs three units through one port and collects what came out. The run and the production line
  // share one virtual clock, so durations such as "0.75 s" are the same each time.
  ProvisionPrinted provision(bool json) {
    modems.clear();
    // The directory and the log in it are deleted when this goes out of scope, so the file has to
    // be read before the method returns.
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const std::string logPath = dir.filePath("line.csv").toStdString();
    sim::ModemEngine& engine = addModem();
    // One engine plays all three units in turn, and the line swaps their settings. The third
    // already carries the settings to be written, which brings out the "already set" result.
    sim::ProductionLine line(engine,
                             {unit(1, '8', "2400", 9600, 'N'), unit(2, '8', "2400", 9600, 'N'),
                              unit(5, '1', "20K", 19200, 'O')},
                             8000, 1500);
    std::vector<std::string> arguments = {"--port",    "/dev/modem1", "provision", "--from",
                                          "unit.json", "--count",     "3"};
    if (json) arguments.insert(arguments.begin(), "--json");
    const cli::Invocation invocation = *cli::parseArguments(arguments).invocation;
    cli::PortTarget target;
    target.name = "/dev/modem1";
    target.sioPort = 1;
    // Counts reported units and supplies the seconds digit of the timestamp. It is raised only
    // when a unit is reported, so unit 1 is stamped 08:00:00 and unit 3 08:00:02. Being a single
    // digit, it gives a well-formed time for up to ten units.
    int units = 0;
    // The values to write are the WriteFields given here. Their power is a number of another kind
    // than the modem's code: 2 here is reported as low and goes out as GL:1.
    production::ProvisionRun run(
        clock, [this] { return clock.now(); },
        [&units] { return "2024-05-06T08:00:0" + std::to_string(units) + ".000+02:00"; },
        cli::lineOptionsOf(invocation, production::WriteFields{5, 2, std::string("20K"),
                                                               production::LineSpec{19200, 'O'}}),
        {target});
    production::ProvisionLog log;
    std::string error;
    EXPECT_TRUE(log.open(logPath, production::kProvisionLogHeader, &error)) << error;
    std::ostringstream out, err;
    cli::ProvisionReporter reporter(out, err, &log, invocation.json, false);
    run.onUnit = [&](const production::UnitRecord& record) {
      ++units;
      reporter.report(record);
    };
    // Each change on the line sets the fault afresh: on when unit 2 arrives, off for any other
    // change, including unit 2 leaving. Without that reset unit 3 would inherit the refusal.
    const auto advanceLine = [&] {
      for (const sim::LineChange& change : line.advanceTo(clock.now())) {
        engine.setFaultCommands({"GL:"});
        engine.setFault(Fault::RejectSettings, change.arrives && change.unit == 2);
      }
    };
    advanceLine();
    run.start();
    // The bound is in virtual milliseconds, so a run that never finishes fails the check below and
    // does not hang the test.
    while (!run.finished() && clock.now() < 60000) {
      // Nothing in this loop calls the run; moving the clock is what carries it forward. Steps of
      // 1 ms let the line change units at the exact millisecond it is due.
      clock.advance(1);
      advanceLine();
    }
    EXPECT_TRUE(run.finished());
    for (const cli::PortResult& failure : run.portFailures()) {
      err << "dravlin-cli: " << cli::failureText(failure) << "\n";
    }
    err << "dravlin-cli: " << cli::summaryText(run.tally(), reporter.unitsNotLogged()) << "\n";
    ProvisionPrinted printed;
    printed.printed =
        out.str() + "stderr:\n" + err.str() + "status " + std::to_string(run.exitStatus()) + "\n";
    // The log object is still open at this point, so the comparison also requires that its rows
    // have already reached the file.
    std::ifstream file(logPath);
    std::stringstream rows;
    rows << file.rdbuf();
    printed.log = rows.str();
    for (const std::string& heardLine : heard()) {
      // Probes are left out so that the expected block shows only the questions and settings each
      // unit received.
      if (heardLine != "%^CTS\r\n") printed.commands += visible(heardLine) + "\n";
    }
    return printed;
  }
};

// One failed unit does not end the run, but it decides the exit status: unit 3 succeeds afterwards
// and the program still returns 4.
TEST_F(GoldenProvision, ThreeUnitsWithOneFailureInText) {
  const ProvisionPrinted p = provision(false);
  EXPECT_EQ(
      p.printed,
      R"golden(/dev/modem1: unit 1: done in 0.75 s: changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K, serial 9600N -> 19200O; read back and verified
/dev/modem1: unit 2: FAILED (status 4) after 0.46 s: the modem refused power low ("NOT"); acknowledged: channel 5; sent without acknowledgement: power low; not sent: air rate 20K, serial 19200O
/dev/modem1: unit 3: already set (0.30 s)
stderr:
dravlin-cli: 3 units: 1 done, 1 already set, 1 failed
status 4
)golden");
  // Messages containing commas are quoted and their inner quotes doubled, while "already set"
  // stays bare. For unit 2 the "after" columns combine the acknowledged channel 5, an empty cell
  // for the refused power, and the earlier values of what was never sent.
  EXPECT_EQ(
      p.log,
      R"golden(time,port,unit,status,message,channel_before,power_before,air_rate_before,serial_speed_before,parity_before,channel_after,power_after,air_rate_after,serial_speed_after,parity_after
2024-05-06T08:00:00.000+02:00,/dev/modem1,1,0,"changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K, serial 9600N -> 19200O; read back and verified",1,high,2400,9600,N,5,low,20K,19200,O
2024-05-06T08:00:01.000+02:00,/dev/modem1,2,4,"the modem refused power low (""NOT""); acknowledged: channel 5; sent without acknowledgement: power low; not sent: air rate 20K, serial 19200O",2,high,2400,9600,N,5,,2400,9600,N
2024-05-06T08:00:02.000+02:00,/dev/modem1,3,0,already set,5,low,20K,19200,O,5,low,20K,19200,O
)golden");
  // Unit 1 accounts for twelve lines: four questions, four settings, four questions of the
  // read-back. Unit 2 gets four questions and two settings, with no read-back after the refusal.
  // Unit 3 is only asked its four questions, since nothing needs changing.
  EXPECT_EQ(p.commands,
            R"golden(XD\r\n
GL\r\n
KZ\r\n
CK\r\n
XD:5\r\n
GL:1\r\n
KZSULV:20K\r\n
CKSULV:19200O\r\n
XD\r\n
GL\r\n
KZ\r\n
CK\r\n
XD\r\n
GL\r\n
KZ\r\n
CK\r\n
XD:5\r\n
GL:1\r\n
XD\r\n
GL\r\n
KZ\r\n
CK\r\n
)golden");
}

// The same three units in JSON: one object per unit on stdout, with the power that is unknown
// after the refusal given as null. The closing summary remains plain text on stderr.
TEST_F(GoldenProvision, ThreeUnitsWithOneFailureInJson) {
  const ProvisionPrinted p = provision(true);
  EXPECT_EQ(
      p.printed,
      R"golden({"time": "2024-05-06T08:00:00.000+02:00", "port": "/dev/modem1", "unit": 1, "status": 0, "message": "changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K, serial 9600N -> 19200O; read back and verified", "before": {"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"}, "after": {"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}}
{"time": "2024-05-06T08:00:01.000+02:00", "port": "/dev/modem1", "unit": 2, "status": 4, "message": "the modem refused power low (\"NOT\"); acknowledged: channel 5; sent without acknowledgement: power low; not sent: air rate 20K, serial 19200O", "before": {"channel": 2, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"}, "after": {"channel": 5, "power": null, "air_rate": "2400", "serial_speed": 9600, "parity": "N"}}
{"time": "2024-05-06T08:00:02.000+02:00", "port": "/dev/modem1", "unit": 3, "status": 0, "message": "already set", "before": {"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}, "after": {"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, "parity": "O"}}
stderr:
dravlin-cli: 3 units: 1 done, 1 already set, 1 failed
status 4
)golden");
  // The log does not depend on the output format; these rows are the same as in the text test.
  EXPECT_EQ(
      p.log,
      R"golden(time,port,unit,status,message,channel_before,power_before,air_rate_before,serial_speed_before,parity_before,channel_after,power_after,air_rate_after,serial_speed_after,parity_after
2024-05-06T08:00:00.000+02:00,/dev/modem1,1,0,"changed channel 1 -> 5, power high -> low, air rate 2400 -> 20K, serial 9600N -> 19200O; read back and verified",1,high,2400,9600,N,5,low,20K,19200,O
2024-05-06T08:00:01.000+02:00,/dev/modem1,2,4,"the modem refused power low (""NOT""); acknowledged: channel 5; sent without acknowledgement: power low; not sent: air rate 20K, serial 19200O",2,high,2400,9600,N,5,,2400,9600,N
2024-05-06T08:00:02.000+02:00,/dev/modem1,3,0,already set,5,low,20K,19200,O,5,low,20K,19200,O
)golden");
}

// The system refuses a line setting (a USB adapter that cannot run 38400 Bd): said as what it
// is, with status 2, and never as a device gone; the search leaves those probes out.
TEST_F(GoldenOutput, ALineSettingTheSystemRefuses) {
  addModem(unit(7, '5', "20K", 38400, 'E'));
  // The refusal looks at the speed alone, so all three parities at 38400 fail, and those are the
  // three settings the message lists.
  router.refusesLine = [](int, int speedCode) { return speedCode == kB38400; };
  EXPECT_EQ(printed({"read"}), R"golden(stderr:
dravlin-cli: /dev/modem1: no modem answered at the line settings the port takes; the system refused to set it to 38400E, 38400O, 38400N (the device or its driver does not take these line settings) (status 2)
status 2
)golden");
  // The modem takes the new settings, but the port cannot follow it there.
  modems.clear();
  // The router's refusal is still in force for this second run. The new modem starts at settings
  // the port can take, so the write itself gets through.
  addModem();
  // The serial setting counts as acknowledged because the modem said so before the port failed to
  // follow. The error therefore lists it among the acknowledged settings, yet the status is 2.
  EXPECT_EQ(
      printed({"--json", "write", "--channel", "5", "--serial", "38400E"}),
      R"golden({"port": "/dev/modem1", "acknowledged": ["channel", "serial"], "unacknowledged": [], "not_sent": [], "status": 2, "error": "the system refused to set the port to 38400E (the device or its driver does not take these line settings); acknowledged: channel 5, serial 38400E; sent, not acknowledged: none; not sent: none"}
stderr:
dravlin-cli: /dev/modem1: the system refused to set the port to 38400E (the device or its driver does not take these line settings); acknowledged: channel 5, serial 38400E; sent, not acknowledged: none; not sent: none (status 2)
status 2
)golden");
}

// A stop request (Ctrl-C) during a write, once the modem has heard the power setting: what
// was sent and acknowledged is printed, in text and in JSON, with status 130.
TEST_F(GoldenOutput, AWriteInterruptedAfterTheModemHeardASetting) {
  // Runs the same write in either format and stops it at the same point, so both outputs describe
  // one situation.
  const auto interrupted = [this](bool json) {
    modems.clear();
    addModem();
    bool stopped = false;
    duringRun = [&](cli::CliRunner& runner) {
      // The list is checked for being empty before back() is used on it. GL:1 can remain the last
      // line heard over several calls, and the flag keeps the interrupt to a single one.
      if (stopped || heard().empty() || heard().back() != "GL:1\r\n") return;
      stopped = true;
      runner.interrupt();
    };
    std::vector<std::string> write = {"write", "--channel",  "5",  "--power",
                                      "low",   "--air-rate", "50K"};
    if (json) write.insert(write.begin(), "--json");
    const std::string shown = printed(write);
    // Shows that the interrupt really was sent; if the awaited line never came, this points to the
    // cause more directly than the text mismatch would.
    EXPECT_TRUE(stopped);
    return shown;
  };
  // The modem heard GL:1, but the run stopped before taking in an answer, so power counts as sent
  // and not acknowledged. Status 130 follows the shell convention of 128 plus the signal number, 2
  // for SIGINT.
  EXPECT_EQ(interrupted(false), R"golden(stderr:
dravlin-cli: /dev/modem1: interrupted; acknowledged: channel 5; sent, not acknowledged: power low; not sent: air rate 50K (status 130)
status 130
)golden");
  EXPECT_EQ(
      interrupted(true),
      R"golden({"port": "/dev/modem1", "acknowledged": ["channel"], "unacknowledged": ["power"], "not_sent": ["air_rate"], "status": 130, "error": "interrupted; acknowledged: channel 5; sent, not acknowledged: power low; not sent: air rate 50K"}
stderr:
dravlin-cli: /dev/modem1: interrupted; acknowledged: channel 5; sent, not acknowledged: power low; not sent: air rate 50K (status 130)
status 130
)golden");
}
