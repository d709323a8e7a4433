/*
 * Runs the command-line read, write and broadcast commands against simulated modems on a virtual
 * clock, and checks how a run ends: its status, its text or JSON line, and which settings count as
 * acknowledged, unacknowledged or not sent. The tests are mostly tables: a pass through the loop
 * clears the modems, adds a new one, arms a disturbance through the router's write hook, the
 * modem's faults or a substituted port, and then calls run(). The disturbance has to be in place
 * before run(), since the results are examined as soon as it returns.
 */
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "line/ModemSession.h"

using production::kDone;
using sim::Fault;
using sim::ModemSettings;
using Lines = std::vector<std::string>;

namespace {

// Holds the line ending because it is compared with whole lines from heard(). The simulator's
// strayAfter and setFaultCommands take the same command without the ending.
const std::string kProbe = "%^CTS\r\n";

}  // namespace

using CliOutcome = CliFixture;

// A stray line arrives just after the session sent a given command, before the modem's own
// answer to it.
TEST_F(CliOutcome, StrayRepliesNeverChangeOrEraseAValueAndCountInAReadBackOnlyAfterTheQuery) {
  // These are the values channel7Modem() reports by itself, so a stray value that got through
  // would show up as a difference in this text.
  const std::string readText =
      "/dev/modem1: channel 7 (488.63MHz), power middle, air rate 20K, serial 19200O";
  // Names just the two settings the write asked for; the modem's air rate and serial line stay out
  // of the text.
  const std::string verified = "/dev/modem1: written: channel 5, power low; read back and verified";
  const Lines read = {"--line", "19200O", "read"};
  const Lines write = {"write", "--channel", "5", "--power", "low"};
  struct Case {
    const char* name;
    bool reading;  // else the write, on a modem at channel 1, high power, 9600 none
    const char* after;
    const char* stray;
    std::string result;
  };
  // A read queries XD, GL, KZ and CK in that order, and the cases place their stray line by it. In
  // the "fills the empty field" case GL:1 comes while the channel is being asked for, so power
  // becomes low and the modem's later answer, middle, does not replace it. A write is stricter:
  // GL:8 at the same point does not count in the read-back, which still verifies power low.
  const Case cases[] = {
      {"a power outside the protocol after the air-rate reply", true, "CK\r\n", "GL:9\r\n",
       readText},
      {"another power after the power was read", true, "CK\r\n", "GL:8\r\n", readText},
      {"another air rate after it was read", true, "CK\r\n", "KZ:100K\r\n", readText},
      {"another channel after it was read", true, "KZ\r\n", "XD:3[486.63MHz]\r\n", readText},
      {"an air rate outside the protocol before its query", true, "XD\r\n", "KZ:99K\r\n", readText},
      {"a parity outside the protocol before its query", true, "XD\r\n", "CK:19200X\r\n", readText},
      {"a power outside the protocol within the power's own wait", true, "GL\r\n", "GL:9\r\n",
       readText},
      {"a power before its query fills the empty field", true, "XD\r\n", "GL:1\r\n",
       "/dev/modem1: channel 7 (488.63MHz), power low, air rate 20K, serial 19200O"},
      {"a power during a setting", false, "GL:1\r\n", "GL:8\r\n", verified},
      {"the old power before the read-back's power query", false, "XD\r\n", "GL:8\r\n", verified},
      {"another channel after the read-back's channel", false, "GL\r\n", "XD:9[490.07MHz]\r\n",
       verified},
      {"a power outside the protocol within the read-back's power wait", false, "GL\r\n",
       "GL:9\r\n", verified},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modems.clear();
    // The default modem differs from the write's targets in both channel and power, so a stray
    // line with an old value would contradict the setting just made.
    addModem(c.reading ? channel7Modem() : ModemSettings{});
    bool strayed = false;
    // The hook refers to this pass's locals, so each pass has to install its own before run().
    router.beforeWrite = [&](int, const std::string& bytes) {
      // The whole line is compared, ending included, which keeps the query "XD\r\n" apart from the
      // setting "XD:5\r\n". The flag limits the stray line to the first match, even if the command
      // is sent again.
      if (strayed || bytes != c.after) return;
      strayed = true;
      router.stray = c.stray;
    };
    const Run r = run(c.reading ? read : write);
    // Without this check a case whose command was never written would pass with nothing disturbed.
    EXPECT_TRUE(strayed);
    ASSERT_EQ(r.status, kDone) << r.only().message;
    EXPECT_EQ(cli::resultText(r.only()), c.result);
  }
}

// A stray line follows the modem's answer to one command closely (3 ms after it), so that
// it arrives while the next command would be on its way: it is no answer to that command.
TEST_F(CliOutcome, AStrayLineCloseBehindAnAnswerIsNeverTakenForTheNextCommandsAnswer) {
  const std::string verified =
      "/dev/modem1: written: channel 5, power low, air rate 50K; read back and verified";
  // Three settings give a stray line a place before each of them and before each of the three
  // read-back queries.
  const Lines write = {"write", "--channel", "5", "--power", "low", "--air-rate", "50K"};
  const Lines read = {"--line", "19200O", "read"};
  const std::string readText =
      "/dev/modem1: channel 7 (488.63MHz), power middle, air rate 20K, serial 19200O";
  struct Case {
    const char* name;
    bool reading;       // else the write, on a modem at channel 1, high power, 2400, 9600 none
    const char* after;  // the command whose answer the stray line follows
    const char* stray;
    const char* silent;  // a command the modem does not answer; none when empty
    int status;
    std::string result;  // the text line, or the message of a failure
  };
  // In the OK cases the modem is silent to the next setting, so the stray OK is the only thing
  // that could pass for its acknowledgement. With OK behind the probe's answer and "XD:" silent,
  // taking it would list channel 5 as acknowledged; the expected message has it as sent, not
  // acknowledged, and the later settings as not sent. In the NOT cases the modem does answer, so
  // taking the stray line would turn a good write into a refusal.
  const Case cases[] = {
      {"OK before the channel setting", false, "%^CTS", "OK\r\n",
       "XD:", production::kStoppedAnswering,
       "no answer to the channel setting; acknowledged: none; sent, not acknowledged: channel "
       "5; not sent: power low, air rate 50K"},
      {"OK before the power setting", false, "XD:", "OK\r\n", "GL:", production::kStoppedAnswering,
       "no answer to the power setting; acknowledged: channel 5; sent, not acknowledged: power "
       "low; not sent: air rate 50K"},
      {"OK before the air-rate setting", false, "GL:", "OK\r\n",
       "KZSULV:", production::kStoppedAnswering,
       "no answer to the air rate setting; acknowledged: channel 5, power low; sent, not "
       "acknowledged: air rate 50K; not sent: none"},
      {"NOT before the channel setting", false, "%^CTS", "NOT\r\n", "", kDone, verified},
      {"NOT before the power setting", false, "XD:", "NOT\r\n", "", kDone, verified},
      {"NOT before the air-rate setting", false, "GL:", "NOT\r\n", "", kDone, verified},
      {"the old channel before its read-back", false, "KZSULV:", "XD:1[485.88MHz]\r\n", "", kDone,
       verified},
      {"the old power before its read-back", false, "XD", "GL:8\r\n", "", kDone, verified},
      {"the old air rate before its read-back", false, "GL", "KZ:2400\r\n", "", kDone, verified},
      {"another power before a read's power query", true, "XD", "GL:8\r\n", "", kDone, readText},
      {"another air rate before a read's air-rate query", true, "GL", "KZ:100K\r\n", "", kDone,
       readText},
      {"another channel before a read's channel query", true, "%^CTS", "XD:3[486.63MHz]\r\n", "",
       kDone, readText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modems.clear();
    sim::ModemEngine& modem = addModem(c.reading ? channel7Modem() : ModemSettings{});
    // Commands stand here without their line ending, and the colon matters: "XD:" is the channel
    // setting, "XD" the query of the read-back.
    modem.strayAfter = {c.after};
    modem.strayLine = c.stray;
    if (*c.silent) {
      // Silence is limited to one command, so the search and the settings before it still succeed
      // and the run stops at the step under test.
      modem.setFault(Fault::NoAnswer, true);
      modem.setFaultCommands({c.silent});
    }
    const Run r = run(c.reading ? read : write);
    EXPECT_EQ(r.status, c.status) << r.only().message;
    // With the wrong status the text would differ as well, so the pass ends here and the remaining
    // cases still run.
    if (r.status != c.status) continue;
    if (c.status == kDone) {
      EXPECT_EQ(cli::resultText(r.only()), c.result);
    } else {
      EXPECT_EQ(r.only().message, c.result);
    }
  }
}

TEST_F(CliOutcome, AModemGoneAfterASettingReportsItSentButNotAcknowledged) {
  addModem();
  // The device vanishes 1 ms after "XD:12" left, before any acknowledgement.
  auto unplugTimer = clock.createTimer();
  unplugTimer->setInterval(1);
  unplugTimer->setOnTick([&] {
    // The timer would tick again every millisecond, so it switches itself off to unplug the device
    // just once.
    unplugTimer->setEnabled(false);
    link().unplug();
  });
  // Starting the timer from the write hook ties the loss to the channel setting, however long the
  // search before it took. Channel 12 is then already sent, while power low has not been reached.
  router.beforeWrite = [&](int, const std::string& bytes) {
    if (bytes == "XD:12\r\n") unplugTimer->setEnabled(true);
  };
  const Run r = run({"write", "--channel", "12", "--power", "low"});
  EXPECT_EQ(r.status, production::kStoppedAnswering);
  const std::string error =
      "the port failed during the operation (device unplugged?); acknowledged: none; sent, not "
      "acknowledged: channel 12; not sent: power low";
  EXPECT_EQ(r.only().message, error);
  // The JSON lists hold field names without values, while the error text inside the same object
  // names the values too.
  EXPECT_EQ(cli::resultJson(r.only()),
            "{\"port\": \"/dev/modem1\", \"acknowledged\": [], \"unacknowledged\": [\"channel\"], "
            "\"not_sent\": [\"power\"], \"status\": 6, \"error\": \"" +
                error + "\"}");
}

// The serial layer's answer to a line setting decides: kSioLineRefused is a setting the system
// refuses on a port that is still there, any other failure a port that has gone, whatever the
// port's input queue still says.
TEST_F(CliOutcome, TheSerialLayersAnswerToALineSettingTellsARefusalFromALostPort) {
  using production::Reason;
  // Serial is given first, yet the expected messages list power low before serial 19200O: the
  // order is not that of the arguments.
  const Lines serialChange = {"write", "--serial", "19200O", "--power", "low"};
  struct Case {
    const char* name;
    Lines args;
    ModemSettings modem;
    int speedCode;
    int answer;
    Reason reason;
    int status;
    std::size_t refusedLines;
    std::optional<production::LineSpec> foundAt;
    std::string message;
  };
  // The cases form two pairs that differ only in the port's answer. During the search a refusal
  // costs one combination, and the modem is still found at 19200O, while a failure ends the search
  // with no line found. After a serial change both settings are already acknowledged when the port
  // has to move, so either answer leaves nothing unsent, and foundAt keeps the 9600N at which the
  // modem was first found.
  const Case cases[] = {
      {"the search leaves a refused probe out and finds the modem elsewhere",
       {"read"},
       channel7Modem(),
       kB9600,
       kSioLineRefused,
       Reason::None,
       production::kDone,
       1,
       production::LineSpec{19200, 'O'},
       ""},
      {"a failure in the search is a lost port",
       {"read"},
       channel7Modem(),
       kB9600,
       kSioSystemFail,
       Reason::PortLost,
       production::kPortUnavailable,
       0,
       std::nullopt,
       "the port failed (device unplugged?)"},
      {"the line a serial change moves to, refused",
       serialChange,
       {},
       kB19200,
       kSioLineRefused,
       Reason::LineSettingRefused,
       production::kPortUnavailable,
       0,
       production::LineSpec{9600, 'N'},
       "the system refused to set the port to 19200O (the device or its driver does not take "
       "these line settings); acknowledged: power low, serial 19200O; sent, not acknowledged: "
       "none; not sent: none"},
      {"the line a serial change moves to, the port failing",
       serialChange,
       {},
       kB19200,
       kSioSystemFail,
       Reason::PortLostInOperation,
       production::kStoppedAnswering,
       0,
       production::LineSpec{9600, 'N'},
       "the port failed during the operation (device unplugged?); acknowledged: power low, serial "
       "19200O; sent, not acknowledged: none; not sent: none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modems.clear();
    addModem(c.modem);
    LineSettingAnswer port(link(), c.speedCode, c.answer);
    router.ports[1] = &port;
    const Run r = run(c.args);
    // The router holds a pointer to the local port, so the real link goes back before that port is
    // destroyed. It also goes back ahead of the ASSERT below, which leaves the test at once when
    // it fails.
    router.ports[1] = &link();
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.only().reason, c.reason);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.only().refusedLines.size(), c.refusedLines);
    EXPECT_EQ(r.only().foundAt, c.foundAt);
    EXPECT_EQ(r.only().message, c.message);
  }
}

TEST_F(CliOutcome, WriteJsonListsEachFieldByItsState) {
  struct Case {
    const char* name;
    std::optional<Fault> fault;
    std::set<std::string> faultCommands;
    Lines args;
    std::string json;
  };
  // A requested field appears in exactly one of the three lists. A refused setting counts as
  // unacknowledged: with "GL:" rejected, channel is acknowledged, power is unacknowledged and
  // air_rate is not sent. The modem's quoted "NOT" must come out with its quotes escaped inside
  // the error string.
  const Case cases[] = {
      {"all acknowledged and verified",
       std::nullopt,
       {},
       {"write", "--channel", "3", "--air-rate", "50K", "--serial", "4800E"},
       "{\"port\": \"/dev/modem1\", \"acknowledged\": [\"channel\", \"air_rate\", \"serial\"], "
       "\"unacknowledged\": [], \"not_sent\": [], \"status\": 0}"},
      {"refused power",
       Fault::RejectSettings,
       {"GL:"},
       {"write", "--channel", "3", "--power", "low", "--air-rate", "50K"},
       "{\"port\": \"/dev/modem1\", \"acknowledged\": [\"channel\"], \"unacknowledged\": "
       "[\"power\"], \"not_sent\": [\"air_rate\"], \"status\": 4, \"error\": \"the modem refused "
       "power low (\\\"NOT\\\"); acknowledged: channel 3; sent, not acknowledged: power low; not "
       "sent: air rate 50K\"}"},
      {"no modem",
       Fault::NoAnswer,
       {},
       {"write", "--power", "middle"},
       "{\"port\": \"/dev/modem1\", \"acknowledged\": [], \"unacknowledged\": [], \"not_sent\": "
       "[\"power\"], \"status\": 3, \"error\": \"no modem answered at any of the 18 speed and "
       "parity combinations; check its power and the data cable\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modems.clear();
    sim::ModemEngine& modem = addModem();
    if (c.fault) modem.setFault(*c.fault, true);
    // With NoAnswer an empty set does not mean that nothing is affected: the modem is silent to
    // the search itself, as the "no modem" case expects.
    modem.setFaultCommands(c.faultCommands);
    Lines args = {"--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Run r = run(args);
    EXPECT_EQ(cli::resultJson(r.only()), c.json);
  }
}

TEST_F(CliOutcome, AWriteToAPortNamingNoDeviceListsEverySettingNotSent) {
  const cli::ParseResult parsed =
      cli::parseArguments({"--port", "COM9", "write", "--channel", "3", "--serial", "4800E"});
  ASSERT_TRUE(parsed.invocation);
  cli::PortTarget unmapped;
  unmapped.name = "COM9";
  // This reason is expected back word for word as the JSON error.
  unmapped.unresolved = "COM9 stands for no device";
  cli::CliRunner runner(clock, *cli::sessionOptionsOf(*parsed.invocation), {unmapped});
  runner.start();
  // The clock is not advanced after start(), so a target without a device has to be finished
  // within that call.
  ASSERT_TRUE(runner.finished());
  EXPECT_EQ(cli::resultJson(runner.results().at(0)),
            "{\"port\": \"COM9\", \"acknowledged\": [], \"unacknowledged\": [], \"not_sent\": "
            "[\"channel\", \"serial\"], \"status\": 2, \"error\": \"COM9 stands for no device\"}");
}

TEST_F(CliOutcome, AChannelBroadcastSendsTheLocalChannelWhetherOrNotItsProbeIsAnswered) {
  struct Case {
    const char* name;
    std::set<std::string> silentAfterBroadcast;  // commands the modem stops answering
    int status;
    const char* message;
    int channelAfter;  // the modem sets only what it acknowledges
  };
  // The modem's channel separates the last two cases. If only the probe goes unanswered, XD:4 is
  // still acknowledged and the modem moves to 4; if "XD:" is silent too, it stays at 1 although
  // the command was sent.
  const Case cases[] = {
      {"probe answered", {}, kDone, "broadcast channel 4 2 times; local channel set to 4", 4},
      {"probe unanswered, local channel acknowledged",
       {"%^CTS"},
       kDone,
       "broadcast channel 4 2 times; local channel set to 4",
       4},
      {"probe and local channel unanswered",
       {"%^CTS", "XD:"},
       production::kStoppedAnswering,
       "broadcast channel 4 2 times; local channel sent, not acknowledged",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modems.clear();
    sim::ModemEngine& modem = addModem();
    router.beforeWrite = [&](int, const std::string& bytes) {
      // Silence begins with the first broadcast line, so the opening probe is still answered. The
      // second broadcast line sets the same fault again, which changes nothing.
      if (bytes != "YCXD:4\r\n" || c.silentAfterBroadcast.empty()) return;
      modem.setFault(Fault::NoAnswer, true);
      modem.setFaultCommands(c.silentAfterBroadcast);
    };
    const Run r = run({"broadcast", "channel", "4", "--seconds", "2"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.only().message, c.message);
    // The same five lines are expected in all cases: an unanswered second probe must neither hold
    // back XD:4 nor add a repeated command.
    EXPECT_EQ(heard(), (Lines{kProbe, "YCXD:4\r\n", "YCXD:4\r\n", kProbe, "XD:4\r\n"}));
    EXPECT_EQ(modem.settings().channel, c.channelAfter);
  }
}
