#include <gtest/gtest.h>

#include <set>

#include "engine/ModemEngine.h"
#include "support/ChannelBand.h"

using sim::Fault;
using sim::ModemEngine;
using sim::ModemSettings;
using sim::Remote;
using sim::Response;

namespace {

// Each value differs from the engine's defaults (channel 1, power '8', 2400, 9600 N), so a read
// that answered with a default would be noticed.
ModemSettings sampleSettings() {
  ModemSettings s;
  s.channel = 7;
  s.powerCode = '5';
  s.airRate = "20K";
  s.serialBaud = 19200;
  s.parity = 'O';
  return s;
}

// Drops the pauses between parts, so a split reply looks the same as a whole one. A response
// without parts gives an empty string.
std::string joined(const Response& r) {
  std::string bytes;
  for (const auto& part : r.parts) bytes += part.bytes;
  return bytes;
}

// The bytes the modem sends for one command line.
std::string replyTo(ModemEngine& modem, const std::string& command) {
  const auto responses = modem.receive(command);
  EXPECT_EQ(responses.size(), 1u) << command;
  return responses.empty() ? std::string("<none>") : joined(responses.front());
}

TEST(ModemEngineTest, AnswersEveryCommandByteForByte) {
  // Matching is exact: lower case, a trailing space or a leading zero as in "XD:07" earns NOT.
  // RESET and the two YC broadcasts yield a response with no bytes, which differs from being
  // refused.
  const struct {
    const char* command;
    const char* reply;
  } cases[] = {
      {"%^CTS\r\n", "COMISOK\r\n"},
      {"XD\r\n", "XD:7[488.63MHz]\r\n"},
      {"GL\r\n", "GL:5\r\n"},
      {"KZ\r\n", "KZ:20K\r\n"},
      {"CK\r\n", "CK:19200O\r\n"},
      {"XD:1\r\n", "OK\r\n"},
      {"XD:16\r\n", "OK\r\n"},
      {"XD:17\r\n", "NOT\r\n"},
      {"XD:0\r\n", "NOT\r\n"},
      {"XD:07\r\n", "NOT\r\n"},
      {"XD:\r\n", "NOT\r\n"},
      {"GL:8\r\n", "OK\r\n"},
      {"GL:1\r\n", "OK\r\n"},
      {"GL:2\r\n", "NOT\r\n"},
      {"KZSULV:100K\r\n", "OK\r\n"},
      {"KZSULV:2400\r\n", "OK\r\n"},
      {"KZSULV:3K\r\n", "NOT\r\n"},
      {"CKSULV:38400E\r\n", "OK\r\n"},
      {"CKSULV:1200N\r\n", "OK\r\n"},
      {"CKSULV:\r\n", "NOT\r\n"},
      {"CKSULV:9600X\r\n", "NOT\r\n"},
      {"CKSULV:9601N\r\n", "NOT\r\n"},
      {"CKSULV:O\r\n", "NOT\r\n"},
      {"TXTEST\r\n", "OK\r\n"},
      {"RXTEST\r\n", "OK\r\n"},
      {"LCAPDEC\r\n", "OK\r\n"},
      {"LCAPINC\r\n", "OK\r\n"},
      {"OASON\r\n", "OK\r\n"},
      {"OASOFF\r\n", "OK\r\n"},
      {"RESET\r\n", ""},
      {"YCXD:5\r\n", ""},
      {"YCGL:1\r\n", ""},
      {"xd\r\n", "NOT\r\n"},
      {"XD \r\n", "NOT\r\n"},
      {"HELLO\r\n", "NOT\r\n"},
  };
  for (const auto& c : cases) {
    // A new modem for each row keeps an accepted setting from changing the reply expected in a
    // later row.
    ModemEngine modem(sampleSettings());
    EXPECT_EQ(replyTo(modem, c.command), c.reply) << c.command;
  }
}

TEST(ModemEngineTest, ChannelReplyCarriesTheFrequencyOfTheChannel) {
  const struct {
    int channel;
    const char* reply;
  } cases[] = {
      {1, "XD:1[485.88MHz]\r\n"},
      {9, "XD:9[490.07MHz]\r\n"},
      {10, "XD:10[490.50MHz]\r\n"},
      {16, "XD:16[494.30MHz]\r\n"},
  };
  for (const auto& c : cases) {
    ModemSettings s;
    s.channel = c.channel;
    ModemEngine modem(s);
    EXPECT_EQ(replyTo(modem, "XD\r\n"), c.reply);
  }
  // Channels run from 1 to 16; the numbers just outside have no frequency, not an empty text.
  EXPECT_EQ(ModemEngine::frequencyText(0), std::nullopt);
  EXPECT_EQ(ModemEngine::frequencyText(17), std::nullopt);
}

TEST(ModemEngineTest, ChannelFrequenciesClimbWithTheChannelWithinTheBand) {
  std::vector<std::string> texts;
  // A missing frequency becomes an empty text instead of being skipped, so the list still holds 16
  // entries, one for each channel in order.
  for (int channel = 1; channel <= 16; ++channel)
    texts.push_back(ModemEngine::frequencyText(channel).value_or(""));
  expectFrequenciesClimbWithinTheBand(texts);
}

TEST(ModemEngineTest, AcknowledgedSettingsShowInTheReadsAndRejectedOnesDoNot) {
  // One modem serves all rows, so their order matters: "XD:17" is refused, and the read after it
  // must still show the 16 set by the row before.
  ModemEngine modem(sampleSettings());
  const struct {
    const char* setting;
    const char* read;
    const char* after;
  } cases[] = {
      {"XD:16\r\n", "XD\r\n", "XD:16[494.30MHz]\r\n"},
      {"XD:17\r\n", "XD\r\n", "XD:16[494.30MHz]\r\n"},
      {"GL:1\r\n", "GL\r\n", "GL:1\r\n"},
      {"GL:9\r\n", "GL\r\n", "GL:1\r\n"},
      {"KZSULV:100K\r\n", "KZ\r\n", "KZ:100K\r\n"},
      {"KZSULV:3K\r\n", "KZ\r\n", "KZ:100K\r\n"},
  };
  for (const auto& c : cases) {
    replyTo(modem, c.setting);
    EXPECT_EQ(replyTo(modem, c.read), c.after) << c.setting;
  }

  // The OAS switch is checked in the settings directly, since the table of commands has no read
  // for it.
  replyTo(modem, "OASON\r\n");
  EXPECT_TRUE(modem.settings().oasOn);
  replyTo(modem, "OASOFF\r\n");
  EXPECT_FALSE(modem.settings().oasOn);
}

TEST(ModemEngineTest, TestStatesAndFrequencyTrim) {
  ModemEngine modem;
  replyTo(modem, "TXTEST\r\n");
  EXPECT_EQ(modem.testState(), sim::TestState::Transmit);
  // LCAPDEC raises the trim and LCAPINC lowers it: starting from 0, +1 +1 -1 gives 1.
  replyTo(modem, "LCAPDEC\r\n");
  replyTo(modem, "LCAPDEC\r\n");
  replyTo(modem, "LCAPINC\r\n");
  EXPECT_EQ(modem.frequencyTrim(), 1);
  replyTo(modem, "RESET\r\n");
  EXPECT_EQ(modem.testState(), sim::TestState::Normal);
  replyTo(modem, "RXTEST\r\n");
  EXPECT_EQ(modem.testState(), sim::TestState::Receive);
}

TEST(ModemEngineTest, SerialSettingIsPendingUntilApplied) {
  ModemEngine modem(sampleSettings());
  const auto responses = modem.receive("CKSULV:38400E\r\n");
  ASSERT_EQ(responses.size(), 1u);
  // This flag tells whoever sends the reply that the line settings change once the acknowledgement
  // is out. The engine does not switch by itself.
  EXPECT_TRUE(responses[0].switchesSerial);
  ASSERT_TRUE(modem.pendingSerialSwitch());
  EXPECT_EQ(modem.pendingSerialSwitch()->baud, 38400);
  EXPECT_EQ(modem.pendingSerialSwitch()->parity, 'E');
  // Until the switch is applied, the read still gives the old speed and parity, although the new
  // ones are already stored as pending.
  EXPECT_EQ(replyTo(modem, "CK\r\n"), "CK:19200O\r\n");

  modem.applySerialSwitch();
  EXPECT_FALSE(modem.pendingSerialSwitch());
  EXPECT_EQ(replyTo(modem, "CK\r\n"), "CK:38400E\r\n");

  // A refused setting must neither ask for a switch nor leave one pending, or the sender of the
  // NOT would move to a speed that was never accepted.
  EXPECT_FALSE(modem.receive("CKSULV:9600Q\r\n")[0].switchesSerial);
  EXPECT_FALSE(modem.pendingSerialSwitch());
}

TEST(ModemEngineTest, LinesAreFramedByCrLfWhateverTheChunks) {
  ModemEngine modem;
  // An unfinished line gives no response but is kept. Here even the CR and LF arrive in different
  // chunks.
  EXPECT_TRUE(modem.receive("X").empty());
  EXPECT_TRUE(modem.receive("D\r").empty());
  // This chunk ends the "XD" begun above and brings two whole lines, so three responses come back,
  // in the order of the lines.
  auto responses = modem.receive("\n%^CTS\r\nGL\r\n");
  ASSERT_EQ(responses.size(), 3u);
  EXPECT_EQ(joined(responses[0]), "XD:1[485.88MHz]\r\n");
  EXPECT_EQ(joined(responses[1]), "COMISOK\r\n");
  EXPECT_EQ(joined(responses[2]), "GL:8\r\n");

  // A lone CR or LF does not end a line; an empty line is not answered.
  responses = modem.receive("\r\n%^C\rTS\n\r\n");
  // Two lines are found: the empty one, whose response has no parts, and "%^C\rTS\n", whose lone
  // CR and LF are kept as ordinary characters and so spoil the command.
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_TRUE(responses[0].parts.empty());
  EXPECT_EQ(joined(responses[1]), "NOT\r\n");
}

TEST(ModemEngineTest, GarbageWithoutLineEndIsDroppedSoInputStaysBounded) {
  ModemEngine modem;
  // The overlong line is still answered once, with NOT, when its CR LF arrives, and the "XD"
  // behind it must be read correctly. Dropping excess bytes may not swallow the line end.
  const auto responses = modem.receive(std::string(10000, 'Z') + "\r\nXD\r\n");
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_LT(responses[0].command.size(), ModemEngine::kMaxLineLength);
  EXPECT_EQ(joined(responses[0]), "NOT\r\n");
  EXPECT_EQ(joined(responses[1]), "XD:1[485.88MHz]\r\n");
}

TEST(ModemEngineTest, ReplyFaultsShapeTheReply) {
  const std::string reply = "XD:1[485.88MHz]\r\n";
  const std::string noise = ModemEngine().noise;
  ASSERT_FALSE(noise.empty());
  const struct {
    Fault fault;
    std::vector<sim::ReplyPart> parts;
    std::optional<int> delay;
  } cases[] = {
      {Fault::NoAnswer, {}, std::nullopt},
      {Fault::SlowAnswer, {{0, reply}}, 777},
      {Fault::NoiseBeforeReply, {{0, noise + reply}}, std::nullopt},
      {Fault::NoiseInReply, {{0, reply.substr(0, 8) + noise + reply.substr(8)}}, std::nullopt},
      {Fault::SplitReply, {{0, reply.substr(0, 8)}, {333, reply.substr(8)}}, std::nullopt},
      {Fault::RejectSettings, {{0, reply}}, std::nullopt},
      {Fault::RepeatedAnswer, {{0, reply}, {44, reply}}, std::nullopt},
  };
  for (const auto& c : cases) {
    ModemEngine modem;
    modem.slowAnswerDelayMs = 777;
    modem.splitPauseMs = 333;
    modem.repeatPauseMs = 44;
    modem.setFault(c.fault, true);
    const auto responses = modem.receive("XD\r\n");
    ASSERT_EQ(responses.size(), 1u);
    const Response& r = responses[0];
    ASSERT_EQ(r.parts.size(), c.parts.size()) << static_cast<int>(c.fault);
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
      EXPECT_EQ(r.parts[i].bytes, c.parts[i].bytes) << static_cast<int>(c.fault);
      EXPECT_EQ(r.parts[i].pauseMs, c.parts[i].pauseMs) << static_cast<int>(c.fault);
    }
    EXPECT_EQ(r.answerDelayMs, c.delay) << static_cast<int>(c.fault);

    modem.setFault(c.fault, false);
    EXPECT_EQ(replyTo(modem, "XD\r\n"), reply);
  }
}

// The repeat is the answer as it was sent, refusal and split included, and it hits every
// command while the other faults keep to their own.
TEST(ModemEngineTest, RepeatedAnswerRepeatsEveryReplyAsSentBeforeAStrayLine) {
  ModemEngine modem(sampleSettings());
  modem.repeatPauseMs = 30;
  modem.splitPauseMs = 200;
  modem.setFault(Fault::RepeatedAnswer, true);
  modem.setFault(Fault::RejectSettings, true);
  modem.setFault(Fault::SplitReply, true);
  modem.setFaultCommands({"GL:1"});
  modem.strayLine = "STRAY\r\n";
  modem.strayAfter = {"XD"};
  const struct {
    const char* line;
    std::vector<sim::ReplyPart> parts;
  } cases[] = {
      {"GL:1\r\n", {{0, "NO"}, {200, "T\r\n"}, {30, "NO"}, {200, "T\r\n"}}},
      {"GL:5\r\n", {{0, "OK\r\n"}, {30, "OK\r\n"}}},
      {"XD\r\n", {{0, "XD:7[488.63MHz]\r\n"}, {30, "XD:7[488.63MHz]\r\n"}, {3, "STRAY\r\n"}}},
      {"RESET\r\n", {}},
  };
  for (const auto& c : cases) {
    const auto responses = modem.receive(c.line);
    ASSERT_EQ(responses.size(), 1u);
    const Response& r = responses[0];
    ASSERT_EQ(r.parts.size(), c.parts.size()) << c.line;
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
      EXPECT_EQ(r.parts[i].bytes, c.parts[i].bytes) << c.line << " part " << i;
      EXPECT_EQ(r.parts[i].pauseMs, c.parts[i].pauseMs) << c.line << " part " << i;
    }
  }
  EXPECT_EQ(modem.settings().powerCode, '5') << "the refused GL:1 changed nothing";
}

TEST(ModemEngineTest, RejectedOrIgnoredSettingsChangeNothing) {
  // Refusing a setting and staying silent look different on the line, but in both cases the
  // setting must not take effect, or a later read would show a change that was never acknowledged.
  for (Fault fault : {Fault::RejectSettings, Fault::NoAnswer}) {
    ModemEngine modem(sampleSettings());
    modem.setFault(fault, true);
    const std::string expected = fault == Fault::RejectSettings ? "NOT\r\n" : "";
    for (const char* setting : {"XD:3\r\n", "GL:1\r\n", "KZSULV:100K\r\n", "CKSULV:1200E\r\n",
                                "OASON\r\n", "TXTEST\r\n"}) {
      EXPECT_EQ(replyTo(modem, setting), expected) << setting;
    }
    EXPECT_EQ(modem.settings().channel, 7);
    EXPECT_EQ(modem.settings().powerCode, '5');
    EXPECT_EQ(modem.settings().airRate, "20K");
    EXPECT_FALSE(modem.settings().oasOn);
    EXPECT_FALSE(modem.pendingSerialSwitch());
    EXPECT_EQ(modem.testState(), sim::TestState::Normal);
  }
}

TEST(ModemEngineTest, FaultCommandsChooseWhichLinesAFaultHits) {
  // A bare name such as "XD" hits only the read, "XD:" hits a setting with any value, and "XD:5"
  // hits that one value. With several names one match is enough, and an empty set hits all lines.
  const struct {
    std::set<std::string> commands;
    const char* line;
    bool hit;
  } cases[] = {
      {{"XD"}, "XD\r\n", true},       {{"XD"}, "XD:5\r\n", false},
      {{"XD:"}, "XD:5\r\n", true},    {{"XD:"}, "XD\r\n", false},
      {{"XD:5"}, "XD:5\r\n", true},   {{"XD:5"}, "XD:6\r\n", false},
      {{"GL", "CK"}, "CK\r\n", true}, {{"GL", "CK"}, "%^CTS\r\n", false},
      {{}, "%^CTS\r\n", true},
  };
  for (const auto& c : cases) {
    ModemEngine modem;
    modem.setFault(Fault::NoAnswer, true);
    modem.setFaultCommands(c.commands);
    // NoAnswer empties the reply, so an empty reply shows that the fault hit this line.
    EXPECT_EQ(replyTo(modem, c.line).empty(), c.hit) << c.line;
  }
}

TEST(ModemEngineTest, BroadcastsReachRemotesWithTheFeatureOnAndOnTheSendersChannel) {
  ModemEngine modem;  // channel 1
  // The fields are channel, power code and whether the feature is on. Only the first and last
  // remotes meet both conditions; the second has the feature off and the third is on another
  // channel.
  modem.remotes() = {Remote{1, '8', true}, Remote{1, '8', false}, Remote{2, '8', true},
                     Remote{1, '5', true}};

  EXPECT_EQ(replyTo(modem, "YCXD:5\r\n"), "");
  EXPECT_EQ(modem.remotes(), (std::vector<Remote>{Remote{5, '8', true}, Remote{1, '8', false},
                                                  Remote{2, '8', true}, Remote{5, '5', true}}));
  // A broadcast changes the remotes, never the sender's own channel.
  EXPECT_EQ(modem.settings().channel, 1);

  // The moved remotes no longer share the sender's channel.
  replyTo(modem, "YCXD:9\r\n");
  // Nothing is left to reach: the only remote still on channel 1 has its feature off.
  replyTo(modem, "YCGL:1\r\n");
  EXPECT_EQ(modem.remotes()[0], (Remote{5, '8', true}));

  // Moving the sender to channel 5 brings the two moved remotes back into reach, so the next
  // broadcast sets their power to '1'. The two after it carry values out of range and must change
  // nothing.
  replyTo(modem, "XD:5\r\n");
  replyTo(modem, "YCGL:1\r\n");
  replyTo(modem, "YCXD:17\r\n");
  replyTo(modem, "YCGL:7\r\n");
  EXPECT_EQ(modem.remotes(), (std::vector<Remote>{Remote{5, '1', true}, Remote{1, '8', false},
                                                  Remote{2, '8', true}, Remote{5, '1', true}}));
}

TEST(ModemEngineTest, DefaultRemotesShowBothRules) {
  ModemEngine modem;
  replyTo(modem, "YCGL:5\r\n");
  EXPECT_EQ(modem.remotes(), (std::vector<Remote>{Remote{1, '5', true}, Remote{1, '8', false},
                                                  Remote{2, '8', true}}));
}

}  // namespace

TEST(ModemEngineTest, RejectRefusesAReadOnlyWhenTheReadIsNamed) {
  // With no commands named, this fault refuses settings only, so reads and the probe still work.
  // Naming "GL" refuses the read as well, while "GL:" refuses just the settings and lets the read
  // through.
  const struct {
    std::set<std::string> commands;
    const char* line;
    const char* reply;
  } cases[] = {
      {{"GL"}, "GL\r\n", "NOT\r\n"},       {{"GL"}, "XD\r\n", "XD:7[488.63MHz]\r\n"},
      {{"GL:"}, "GL\r\n", "GL:5\r\n"},     {{"GL:"}, "GL:1\r\n", "NOT\r\n"},
      {{}, "CK\r\n", "CK:19200O\r\n"},     {{}, "%^CTS\r\n", "COMISOK\r\n"},
      {{"CK", "KZ"}, "KZ\r\n", "NOT\r\n"},
  };
  for (const auto& c : cases) {
    ModemEngine modem(sampleSettings());
    modem.setFault(Fault::RejectSettings, true);
    modem.setFaultCommands(c.commands);
    EXPECT_EQ(replyTo(modem, c.line), c.reply) << c.line;
  }
}
