/*
 * Runs command lines of the CLI against simulated modems on a virtual clock and checks the exit
 * status, the message, the commands sent and the time taken. A test adds its modems, sets a fault
 * on the engine or a hook on the router that acts just before the PC writes, and then calls run().
 * sent() and the link's record hold what the PC sent at whatever line settings, while heard()
 * holds what reached the modem at its own. These records grow from run to run, so a test that
 * compares them after a second run clears them first.
 */
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "line/ModemSession.h"

using cli::LineSpec;
using production::kDone;
using sim::Fault;
using sim::ModemSettings;
using Lines = std::vector<std::string>;

namespace {

// Commands are compared as whole strings, so the line end belongs to the constant.
const std::string kProbe = "%^CTS\r\n";

// Settings other than speed and parity keep the defaults of ModemSettings.
ModemSettings modemAt(int baud, char parity) {
  ModemSettings settings;
  settings.serialBaud = baud;
  settings.parity = parity;
  return settings;
}

// The line settings the PC port ran at for each probe it sent, as "9600N".
Lines probeLines(sim::SimulatedModemLink& link) {
  // Reads the link's record rather than heard(), because a scan is mostly probes at settings where
  // the modem hears nothing.
  Lines out;
  for (const auto& r : link.received()) {
    if (r.bytes != kProbe) continue;
    const char parity = r.line.parity == Parity::Odd    ? 'O'
                        : r.line.parity == Parity::Even ? 'E'
                                                        : 'N';
    // The number becomes text before the parity is added; adding the char to the int would sum the
    // two.
    out.push_back(std::to_string(r.line.baudRate) + parity);
  }
  return out;
}

}  // namespace

using CliSession = CliFixture;

// The position counts from 1 and depends on the starting point: the scan begins at 9600N, or at
// the settings given with --line, and takes the others in a fixed circular order.
struct DetectCase {
  int baud;
  char parity;
  std::vector<std::string> extra;
  int position;  // of the modem's settings in the scan
};

TEST_F(CliSession, DetectFindsEverySpeedAndParityInTheWindowsOrder) {
  const DetectCase cases[] = {
      {9600, 'N', {}, 1},   // the first probe of the default order
      {9600, 'E', {}, 17},  // 12..18, 1..10: even is told from none in-process
      {9600, 'O', {}, 18},  // the last probe of the default order
      {19200, 'E', {}, 2},
      {1200, 'E', {}, 8},  // 12..18 then 1
      {38400, 'O', {"--line", "38400O"}, 1},
      {4800, 'N', {"--line", "38400N"}, 10},  // 18, then 1..9
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.baud) + c.parity);
    modems.clear();
    addModem(modemAt(c.baud, c.parity));
    std::vector<std::string> args = c.extra;
    args.push_back("detect");
    const Run r = run(args);
    ASSERT_EQ(r.status, kDone) << r.only().message;
    EXPECT_EQ(r.only().foundAt, (LineSpec{c.baud, c.parity}));
    // An answer to any but the first probe is confirmed by a second probe there.
    const int confirmations = c.position > 1 ? 1 : 0;
    const Lines probes = probeLines(link());
    // For 9600E the answer comes at probe 17 and its confirmation makes 18; for 9600N the first
    // probe is the whole scan.
    EXPECT_EQ(static_cast<int>(probes.size()), c.position + confirmations);
    // A confirmation goes out at the settings that answered, so the last probe stands at the
    // modem's settings with or without one.
    EXPECT_EQ(probes.back(), std::to_string(c.baud) + c.parity);
    // The round brackets build a list of that many copies of the probe: two for 19200E, one for
    // 9600N.
    EXPECT_EQ(heard(), Lines(1 + confirmations, kProbe))
        << "only the probes at the modem's own settings are heard";
  }
}

TEST_F(CliSession, AStrayDetectionReplyIsNotTakenForTheModem) {
  addModem(modemAt(38400, 'N'));
  // "COMISOK" arrives while the probe at 19200 even waits (as a late answer to the probe
  // before would on a real line); the modem itself sits at 38400 none.
  bool strayed = false;
  // The hook sees the line settings already changed for the probe about to go out, so it can pick
  // the one at 19200 even. The flag keeps it to one stray: the check that follows probes 19200E
  // again and would otherwise set off another.
  router.beforeWrite = [this, &strayed](int, const std::string& bytes) {
    if (!strayed && bytes == kProbe && link().pcLine().baudRate == 19200 &&
        link().pcLine().parity == Parity::Even) {
      router.stray = "COMISOK\r\n";
      strayed = true;
    }
  };
  const Run r = run({"detect"});
  ASSERT_EQ(r.status, kDone);
  EXPECT_EQ(r.only().foundAt, (LineSpec{38400, 'N'}));
  // Probe 2 draws the stray, probes 3 and 4 check 19200E and 9600N and get nothing, and the scan
  // resumes at 19200O instead of starting over. The two probes at 38400N are the real answer and
  // its confirmation.
  EXPECT_EQ(probeLines(link()), (Lines{"9600N", "19200E", "19200E", "9600N", "19200O", "19200N",
                                       "38400E", "38400O", "38400N", "38400N"}))
      << "the stray reply is checked at its probe's settings and the one before, then the scan "
         "goes on";
}

TEST_F(CliSession, DefaultOrderStartsAt9600NoneAndWrapsAround) {
  addModem();
  // A silent modem forces the scan through all 18 settings, which shows the complete order.
  modems[0].engine->setFault(Fault::NoAnswer, true);
  const Run r = run({"detect"});
  EXPECT_EQ(r.status, production::kNoModem);
  EXPECT_EQ(probeLines(link()), (Lines{"9600N", "19200E", "19200O", "19200N", "38400E", "38400O",
                                       "38400N", "1200E", "1200O", "1200N", "2400E", "2400O",
                                       "2400N", "4800E", "4800O", "4800N", "9600E", "9600O"}));
  // Each probe waits for its bytes' time on the wire plus the 100 ms margin, no more.
  EXPECT_LT(r.tookMs, 2700);
  // The 18 margins alone take 1800 ms. The 7 bytes of the probe and 9 of the answer add about 850
  // ms of wire time over the 18 settings, so the run should end near 2650 ms, just under the upper
  // bound.
  EXPECT_GT(r.tookMs, 18 * 100);
}

TEST_F(CliSession, ReadGivesEveryFieldAndItsJsonObject) {
  addModem(channel7Modem());
  const Run r = run({"--line", "19200O", "read"});
  ASSERT_EQ(r.status, kDone) << r.only().message;
  // The modem sits at the settings given with --line, so the first probe finds it and no
  // confirmation follows. A bare command asks for a value: XD the channel, GL the power, KZ the
  // air rate, CK the serial settings.
  EXPECT_EQ(heard(), (Lines{kProbe, "XD\r\n", "GL\r\n", "KZ\r\n", "CK\r\n"}));
  EXPECT_EQ(cli::resultJson(r.only()),
            "{\"port\": \"/dev/modem1\", \"channel\": 7, \"frequency\": \"488.63MHz\", "
            "\"power\": \"middle\", \"air_rate\": \"20K\", \"serial_speed\": 19200, "
            "\"parity\": \"O\", \"status\": 0}");
  EXPECT_EQ(cli::resultText(r.only()),
            "/dev/modem1: channel 7 (488.63MHz), power middle, air rate 20K, serial 19200O");
}

// The bound shows that the session goes on as soon as a reply is in. Five exchanges of 30 to 40 ms
// make 150 to 200 ms, while sitting out five 100 ms margins would take 500 ms or more.
TEST_F(CliSession, ReadAtTheFirstProbeTakesAFractionOfTheWindowsPace) {
  addModem();
  const Run r = run({"read"});
  ASSERT_EQ(r.status, kDone);
  // Five exchanges of about 20 ms answer delay and 10-20 ms on the wire each.
  EXPECT_LT(r.tookMs, 250);
}

TEST_F(CliSession, AFieldWithoutAnswerIsNullAndTheReadFailsWithStatus6) {
  addModem(channel7Modem());
  modems[0].engine->setFault(Fault::NoAnswer, true);
  // Limits the silence to the power read. With the probe silenced too, the run would end in
  // kNoModem before any field was asked.
  modems[0].engine->setFaultCommands({"GL"});
  const Run r = run({"--line", "19200O", "read"});
  EXPECT_EQ(r.status, production::kStoppedAnswering);
  EXPECT_EQ(r.only().message, "no valid answer for: power");
  // The unanswered field stays in the object as null, the fields read after it are still filled,
  // and an "error" member appears that a successful read does not have.
  EXPECT_EQ(cli::resultJson(r.only()),
            "{\"port\": \"/dev/modem1\", \"channel\": 7, \"frequency\": \"488.63MHz\", "
            "\"power\": null, \"air_rate\": \"20K\", \"serial_speed\": 19200, \"parity\": \"O\", "
            "\"status\": 6, \"error\": \"no valid answer for: power\"}");
}

TEST_F(CliSession, AReadReplyLaterThanItsWaitStillFillsItsFieldWithoutAResend) {
  auto& modem = addModem(channel7Modem());
  modem.setFault(Fault::SlowAnswer, true);
  modem.setFaultCommands({"GL"});
  modem.slowAnswerDelayMs = 150;  // beyond the power read's wait of about 110 ms
  const Run r = run({"--line", "19200O", "read"});
  ASSERT_EQ(r.status, kDone) << r.only().message;
  // Item 1 is "middle", this modem's power. Its reply came after the power read had stopped
  // waiting, while later fields were being read, and was still matched to its own field.
  EXPECT_EQ(r.only().values.powerItem, 1);
  EXPECT_EQ(heard(), (Lines{kProbe, "XD\r\n", "GL\r\n", "KZ\r\n", "CK\r\n"}));

  link().clearReceived();
  // Because replies keep their order, the held power reply also holds back those for air rate and
  // serial. The channel, asked before it, is the one field that arrives.
  modem.slowAnswerDelayMs = 1000;  // after the whole read; the modem answers in order
  const Run late = run({"--line", "19200O", "read"});
  EXPECT_EQ(late.status, production::kStoppedAnswering);
  EXPECT_EQ(late.only().message, "no valid answer for: power, air rate, serial");
}

TEST_F(CliSession, NoiseSplitAndLateRepliesNeverCountAsAnAnswer) {
  struct Case {
    const char* name;
    Fault fault;
    std::vector<std::string> extra;
    int status;
  };
  // The margin decides the timing cases: a gap of 300 ms outlasts 100 ms but fits in 500 ms, and a
  // delay of 1200 ms outlasts both.
  const Case cases[] = {
      {"junk before the reply", Fault::NoiseBeforeReply, {}, production::kNoModem},
      {"junk inside the reply", Fault::NoiseInReply, {}, production::kNoModem},
      {"reply split by 300 ms, margin 100 ms", Fault::SplitReply, {}, production::kNoModem},
      {"reply split by 300 ms, margin 500 ms", Fault::SplitReply, {"--timeout", "500"}, kDone},
      {"reply after 1200 ms", Fault::SlowAnswer, {"--timeout", "500"}, production::kNoModem},
      {"unsolicited bursts", Fault::UnsolicitedBurst, {}, kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modems.clear();
    // No fault commands are named, so the probe is hit as well. That is why the failing cases end
    // in kNoModem and not in kStoppedAnswering.
    addModem().setFault(c.fault, true);
    modems[0].engine->burstPeriodMs = 100;
    std::vector<std::string> args = c.extra;
    args.push_back("read");
    const Run r = run(args);
    EXPECT_EQ(r.status, c.status) << r.only().message;
    if (c.status == kDone) {
      // Status alone would not show that noise was kept out of the values; channel 1 is what the
      // default modem really holds.
      EXPECT_EQ(r.only().values.channel, 1);
    }
  }
}

TEST_F(CliSession, WriteSendsTheWindowsOrderThenFindsTheModemAtItsNewSerialAndVerifies) {
  auto& modem = addModem();
  const Run r =
      run({"write", "--serial", "4800O", "--air-rate", "50k", "--power", "low", "--channel", "16"});
  ASSERT_EQ(r.status, kDone) << r.only().message;
  // The order is fixed whatever the order of the arguments: serial is given first here and sent
  // last. It has to be last, since the modem then moves to 4800O, where the second probe must find
  // it before the read-back. The rate typed as "50k" goes out as "50K".
  EXPECT_EQ(heard(), (Lines{kProbe, "XD:16\r\n", "GL:1\r\n", "KZSULV:50K\r\n", "CKSULV:4800O\r\n",
                            kProbe, "XD\r\n", "GL\r\n", "KZ\r\n", "CK\r\n"}));
  EXPECT_EQ(modem.settings().channel, 16);
  EXPECT_EQ(modem.settings().powerCode, '1');
  EXPECT_EQ(modem.settings().serialBaud, 4800);
  EXPECT_EQ(r.only().foundAt, (LineSpec{4800, 'O'}));
  EXPECT_EQ(r.only().message,
            "written: channel 16, power low, air rate 50K, serial 4800O; read back and verified");
}

TEST_F(CliSession, WriteSendsOnlyTheFieldsGivenAndNoVerifySkipsTheReadBack) {
  addModem();
  Run r = run({"write", "--power", "middle", "--no-verify"});
  ASSERT_EQ(r.status, kDone);
  // Without verification nothing follows the setting, neither a probe nor a read.
  EXPECT_EQ(heard(), (Lines{kProbe, "GL:5\r\n"}));
  link().clearReceived();
  r = run({"write", "--channel", "3"});
  ASSERT_EQ(r.status, kDone);
  // The read-back asks for the written field alone, and needs no new probe because the serial
  // settings did not change.
  EXPECT_EQ(heard(), (Lines{kProbe, "XD:3\r\n", "XD\r\n"}));
}

TEST_F(CliSession, RefusedSettingStopsTheWriteWithStatus4AndSaysWhereEachSettingStands) {
  auto& modem = addModem();
  modem.setFault(Fault::RejectSettings, true);
  // The colon form is the setting command, so channel and power are still accepted and the refusal
  // falls in the middle of the write.
  modem.setFaultCommands({"KZSULV:"});
  const Run r = run(
      {"write", "--channel", "5", "--power", "high", "--air-rate", "100K", "--serial", "19200N"});
  EXPECT_EQ(r.status, production::kRefused);
  // The four fields are split over three lists with none missing. The refused air rate counts as
  // sent but not acknowledged, and serial, next in order, as not sent.
  EXPECT_EQ(r.only().message,
            "the modem refused air rate 100K (\"NOT\"); acknowledged: channel 5, power high; "
            "sent, not acknowledged: air rate 100K; not sent: serial 19200N");
  EXPECT_EQ(heard().back(), "KZSULV:100K\r\n") << "nothing is sent after the refusal";
}

TEST_F(CliSession, ReadBackThatDiffersEndsWithStatus5) {
  // A modem that acknowledges each setting but answers its read-back with another value.
  struct Case {
    Lines args;
    std::string query;  // the read-back command the modem answers wrongly
    // Gets the router as well as the modem, because the serial case has to supply its answer from
    // outside the modem.
    std::function<void(sim::ModemEngine&, PortRouter&)> keepAnother;
    std::string message;
  };
  // Turns a small edit of the settings into a hook for the table. It edits a copy of the current
  // settings and puts it back, so the other fields stay as written.
  const auto changed = [](void (*change)(ModemSettings&)) {
    return [change](sim::ModemEngine& modem, PortRouter&) {
      ModemSettings settings = modem.settings();
      change(settings);
      modem.setSettings(settings);
    };
  };
  const Case cases[] = {
      {{"write", "--channel", "5"},
       "XD\r\n",
       changed([](ModemSettings& s) { s.channel = 9; }),
       "read-back differs: channel reads 9, written 5; written: channel 5"},
      {{"write", "--power", "low"},
       "GL\r\n",
       changed([](ModemSettings& s) { s.powerCode = '8'; }),
       "read-back differs: power reads high, written low; written: power low"},
      {{"write", "--air-rate", "50K"},
       "KZ\r\n",
       changed([](ModemSettings& s) { s.airRate = "20K"; }),
       "read-back differs: air rate reads 20K, written 50K; written: air rate 50K"},
      // Its line must stay where it was written, so the other value comes as its answer.
      {{"write", "--serial", "19200O"},
       "CK\r\n",
       [](sim::ModemEngine& modem, PortRouter& router) {
         // The modem is silenced for CK so that the stray text is the one answer to the read-back.
         // Changing its serial settings instead would move it off 19200O, where the session is
         // talking to it.
         modem.setFault(Fault::NoAnswer, true);
         modem.setFaultCommands({"CK"});
         router.stray = "CK:4800E\r\n";
       },
       "read-back differs: serial reads 4800E, written 19200O; written: serial 19200O"},
  };
  auto& modem = addModem();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // One modem serves all cases, so it returns to the defaults first; otherwise the channel 9 of
    // the first case would carry over into the next.
    modem.setSettings(ModemSettings{});
    router.beforeWrite = [&](int, const std::string& bytes) {
      // The match is on the bare query, so "XD:5" passes untouched and is acknowledged, and the
      // value changes just before "XD" asks for it.
      if (bytes == c.query) c.keepAnother(modem, router);
    };
    const Run r = run(c.args);
    // The hook refers to locals of this loop while the router belongs to the fixture, so it is
    // removed before they go.
    router.beforeWrite = nullptr;
    EXPECT_EQ(r.status, production::kVerifyMismatch);
    EXPECT_EQ(r.only().message, c.message);
  }
}

TEST_F(CliSession, UnplugDuringAWriteEndsWithStatus6AndTheFieldsNotSent) {
  struct Case {
    const char* unplugAt;  // the command whose write finds the device gone
    const char* message;
  };
  const Case cases[] = {
      {"GL:8\r\n",
       "acknowledged: channel 2; sent, not acknowledged: none; not sent: power high, air rate 10K"},
      {"KZSULV:10K\r\n",
       "acknowledged: channel 2, power high; sent, not acknowledged: none; not sent: air rate 10K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unplugAt);
    modems.clear();
    addModem();
    router.beforeWrite = [this, &c](int, const std::string& bytes) {
      // The device goes before the bytes do, so this command counts as not sent: at "GL:8" power
      // is listed with air rate under "not sent".
      if (bytes == c.unplugAt) link().unplug();
    };
    const Run r = run({"write", "--channel", "2", "--power", "high", "--air-rate", "10K"});
    EXPECT_EQ(r.status, production::kStoppedAnswering);
    // Looks for the lists inside the message, leaving the wording in front of them open.
    EXPECT_NE(r.only().message.find(c.message), std::string::npos) << r.only().message;
  }
}

TEST_F(CliSession, UnplugWhileWaitingForAnAcknowledgementEndsWithStatus6) {
  addModem();
  bool unplugged = false;
  // Unplug 10 ms after the power setting went out, before its acknowledgement.
  auto unplugTimer = clock.createTimer();
  unplugTimer->setInterval(10);
  unplugTimer->setOnTick([&] {
    // Makes the timer fire once instead of every 10 ms.
    unplugTimer->setEnabled(false);
    unplugged = true;
    link().unplug();
  });
  router.beforeWrite = [&](int, const std::string& bytes) {
    // The timer starts with the write, so the setting is already out when the device goes. Power
    // therefore lands under "sent, not acknowledged", unlike an unplug before the write.
    if (bytes == "GL:8\r\n") unplugTimer->setEnabled(true);
  };
  const Run r = run({"write", "--channel", "2", "--power", "high"});
  EXPECT_TRUE(unplugged);
  EXPECT_EQ(r.status, production::kStoppedAnswering);
  EXPECT_NE(r.only().message.find(
                "acknowledged: channel 2; sent, not acknowledged: power high; not sent: none"),
            std::string::npos)
      << r.only().message;
}

TEST_F(CliSession, APortThatCannotBeOpenedEndsWithStatus2AndItsReason) {
  addModem();
  link().setDevicePresent(false);
  const Run r = run({"read"});
  EXPECT_EQ(r.status, production::kPortUnavailable);
  EXPECT_EQ(r.only().message, "test: device missing");
  EXPECT_TRUE(sent().empty());
}

TEST_F(CliSession, OverTheAirSwitchAcknowledgedOrRefused) {
  auto& modem = addModem();
  Run r = run({"oas", "on"});
  EXPECT_EQ(r.status, kDone);
  EXPECT_TRUE(modem.settings().oasOn);
  EXPECT_EQ(heard(), (Lines{kProbe, "OASON\r\n"}));
  // The probe is still answered under this fault, so the run gets as far as the refusal, and the
  // modem must keep the switch on.
  modem.setFault(Fault::RejectSettings, true);
  r = run({"oas", "off"});
  EXPECT_EQ(r.status, production::kRefused);
  EXPECT_TRUE(modem.settings().oasOn);
}

TEST_F(CliSession, ChannelBroadcastRepeatsEverySecondThenSetsTheLocalChannel) {
  auto& modem = addModem();
  const Run r = run({"broadcast", "channel", "4", "--seconds", "3"});
  ASSERT_EQ(r.status, kDone) << r.only().message;
  // Three seconds give three broadcasts, at 0, 1 and 2 s. The modem is then probed again before
  // its own channel is set, so remotes hear of the change first.
  EXPECT_EQ(heard(), (Lines{kProbe, "YCXD:4\r\n", "YCXD:4\r\n", "YCXD:4\r\n", kProbe, "XD:4\r\n"}));
  std::vector<int64_t> at;
  for (const auto& rec : link().received()) {
    if (rec.bytes == "YCXD:4\r\n") at.push_back(rec.at);
  }
  // Stops the test here if a broadcast is missing, since the lines below index all three times.
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[1] - at[0], 1000);
  EXPECT_EQ(at[2] - at[1], 1000);
  EXPECT_EQ(modem.settings().channel, 4);
  EXPECT_EQ(modem.remotes()[0].channel, 4) << "a remote with the feature on took the channel";
}

TEST_F(CliSession, PowerBroadcastOnlyRepeats) {
  addModem();
  const Run r = run({"broadcast", "power", "low", "--seconds", "2"});
  ASSERT_EQ(r.status, kDone);
  EXPECT_EQ(heard(), (Lines{kProbe, "YCGL:1\r\n", "YCGL:1\r\n"}));
  // The second broadcast goes out after 1 s, yet the run lasts the full 2 s asked for. No setting
  // for the local modem follows, unlike the channel broadcast.
  EXPECT_GE(r.tookMs, 2000);
}

TEST_F(CliSession, TestStatesAndTrimSteps) {
  auto& modem = addModem();
  Run r = run({"test", "tx", "--trim", "up", "--trim", "up", "--trim", "down"});
  ASSERT_EQ(r.status, kDone) << r.only().message;
  // A trim "up" sends LCAPDEC and a "down" sends LCAPINC; two up and one down leave the modem's
  // trim at 1.
  EXPECT_EQ(heard(), (Lines{kProbe, "TXTEST\r\n", "LCAPDEC\r\n", "LCAPDEC\r\n", "LCAPINC\r\n"}));
  EXPECT_EQ(modem.testState(), sim::TestState::Transmit);
  EXPECT_EQ(modem.frequencyTrim(), 1);

  link().clearReceived();
  r = run({"test", "exit"});
  EXPECT_EQ(r.status, kDone);
  EXPECT_EQ(heard(), (Lines{kProbe, "RESET\r\n"}));
  EXPECT_EQ(modem.testState(), sim::TestState::Normal);

  link().clearReceived();
  r = run({"test", "rx"});
  EXPECT_EQ(r.status, kDone);
  EXPECT_EQ(modem.testState(), sim::TestState::Receive);
}

TEST_F(CliSession, TestExitWithALineResetsEvenWhenTheProbeGetsNoAnswer) {
  auto& modem = addModem(modemAt(2400, 'E'));
  modem.setFault(Fault::NoAnswer, true);
  // The probe alone goes unanswered; the modem still takes other commands, so RESET can be
  // acknowledged.
  modem.setFaultCommands({"%^CTS"});
  Run r = run({"--line", "2400E", "test", "exit"});
  EXPECT_EQ(r.status, kDone);
  EXPECT_EQ(heard(), (Lines{kProbe, "RESET\r\n"}));
  EXPECT_EQ(r.only().message, "reset sent at 2400E (the modem did not answer the probe)");

  link().clearReceived();
  r = run({"test", "exit"});
  EXPECT_EQ(r.status, production::kNoModem) << "without --line the modem must answer first";
  // The scan sent 18 probes, but the modem at 2400E heard the single one at its own settings.
  EXPECT_EQ(sent().size(), 18u);
  EXPECT_EQ(heard(), Lines{kProbe});
}

TEST_F(CliSession, SeveralPortsRunAtOnceAndTheLargestStatusWins) {
  addModem(channel7Modem());
  addModem(modemAt(1200, 'E'));
  addModem();
  // Measures the slowest port alone as the yardstick for the joint run: its modem answers at the
  // eighth probe, while the others are found sooner.
  const Run one = [&] {
    // A single port at 1200 Bd even: the slowest of the three alone.
    CliFixture::Run r = run({"--port", "/dev/modem2", "read"});
    return r;
  }();
  ASSERT_EQ(one.status, kDone);
  for (int port = 1; port <= 3; ++port) link(port).clearReceived();

  Run all = run({"read"});
  ASSERT_EQ(all.status, kDone);
  ASSERT_EQ(all.results.size(), 3u);
  EXPECT_EQ(all.results[0].values.channel, 7);
  EXPECT_EQ(all.results[1].values.serial, (LineSpec{1200, 'E'}));
  EXPECT_EQ(all.results[2].values.channel, 1);
  // On the virtual clock 10 ms is enough slack; running the ports in turn would add the times of
  // the other two.
  EXPECT_LE(all.tookMs, one.tookMs + 10) << "ports run side by side, not one after another";

  modems[2].engine->setFault(Fault::NoAnswer, true);
  all = run({"read"});
  EXPECT_EQ(all.status, production::kNoModem);
  // The failure on the third port raises the overall status but leaves the result of the first one
  // as it was.
  EXPECT_EQ(all.results[0].status, kDone);
  EXPECT_EQ(all.results[2].status, production::kNoModem);
}

TEST_F(CliSession, ProgressLineFollowsOnePortOrSumsSeveral) {
  addModem(modemAt(19200, 'E'));
  addModem(modemAt(9600, 'N'));
  const auto parsed =
      cli::parseArguments({"--port", "/dev/modem1", "--port", "/dev/modem2", "detect"});
  ASSERT_TRUE(parsed.invocation);
  std::vector<cli::PortTarget> targets(2);
  targets[0].name = "/dev/modem1";
  targets[0].sioPort = 1;
  targets[1].name = "/dev/modem2";
  targets[1].sioPort = 2;
  std::vector<std::string> lines;
  cli::CliRunner runner(clock, *cli::sessionOptionsOf(*parsed.invocation), targets);
  // Set before start(), so that the line with both ports still running is caught as the first
  // entry.
  runner.onProgress = [&] {
    // Progress on one port can leave the summed line unchanged, so repeats are dropped.
    if (lines.empty() || lines.back() != runner.progressLine()) {
      lines.push_back(runner.progressLine());
    }
  };
  runner.start();
  while (!runner.finished()) clock.advance(1);
  EXPECT_EQ(lines.front(), "2 ports: 0 done, 0 failed, 2 running");
  // This state exists because the ports finish at different times: 9600N answers the first probe,
  // while 19200E needs a second and a confirmation.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2 ports: 1 done, 0 failed, 1 running"),
            lines.end());
  EXPECT_EQ(lines.back(), "2 ports: 2 done, 0 failed, 0 running");

  const auto single = cli::parseArguments({"--port", "/dev/modem1", "detect"});
  cli::CliRunner one(clock, *cli::sessionOptionsOf(*single.invocation), {targets[0]});
  lines.clear();
  one.onProgress = [&] { lines.push_back(one.progressLine()); };
  one.start();
  while (!one.finished()) clock.advance(1);
  EXPECT_EQ(lines.front(), "/dev/modem1: opening");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "/dev/modem1: probing 19200E (2/18)"),
            lines.end());
  // The confirming step shows because 19200E is second in the scan; an answer to the first probe
  // would skip it.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "/dev/modem1: confirming 19200E"), lines.end());
  EXPECT_EQ(lines.back(), "/dev/modem1: done");
}
