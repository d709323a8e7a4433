#include <gtest/gtest.h>

#include "CliFixture.h"
#include "line/ModemSession.h"

using production::Field;
using production::LineSpec;
using production::Reason;
using production::SettingState;
using sim::Fault;
using sim::ModemSettings;

namespace {

ModemSettings modemAt(int baud, char parity) {
  ModemSettings settings;
  settings.serialBaud = baud;
  settings.parity = parity;
  return settings;
}

SettingState stateOf(const cli::PortResult& result, Field field) {
  const auto* setting = result.settings.find(field);
  return setting ? setting->state : SettingState::NotSent;
}

}  // namespace

using FieldFaults = CliFixture;

// A modem that sends every answer twice, 25 ms apart: the repeat is placed where it belongs
// (after the answer it repeats), recorded, and never taken for the next command's answer.
TEST_F(FieldFaults, ARepeatedAnswerIsNeverTheNextCommandsAnswer) {
  const struct {
    const char* name;
    int answerDelayMs;
    int repeatPauseMs;
    bool refusesLowPower;
    bool verify;
    int status;
    Reason reason;
  } cases[] = {
      {"refused, no read-back", 20, 25, true, false, production::kRefused, Reason::SettingRefused},
      {"refused, read-back", 20, 25, true, true, production::kRefused, Reason::SettingRefused},
      {"refused, 40 ms answers, no read-back", 40, 25, true, false, production::kRefused,
       Reason::SettingRefused},
      {"refused, 40 ms answers, read-back", 40, 25, true, true, production::kRefused,
       Reason::SettingRefused},
      {"refused, repeats 40 ms behind, no read-back", 20, 40, true, false, production::kRefused,
       Reason::SettingRefused},
      {"taken, no read-back: not confirmed", 20, 25, false, false, production::kStoppedAnswering,
       Reason::StrayReplies},
      {"taken, read-back", 20, 25, false, true, production::kDone, Reason::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    modems.clear();
    auto& modem = addModem();
    link().setAnswerDelayMs(c.answerDelayMs);
    modem.setFault(Fault::RepeatedAnswer, true);
    modem.repeatPauseMs = c.repeatPauseMs;
    if (c.refusesLowPower) {
      modem.setFault(Fault::RejectSettings, true);
      modem.setFaultCommands({"GL:1"});
    }
    std::vector<std::string> args = {"write", "--channel", "5", "--power", "low"};
    if (!c.verify) args.push_back("--no-verify");
    const Run r = run(args);
    EXPECT_EQ(r.status, c.status) << r.only().message;
    EXPECT_EQ(r.only().reason, c.reason) << r.only().message;
    EXPECT_EQ(stateOf(r.only(), Field::Channel), SettingState::Acknowledged);
    EXPECT_EQ(stateOf(r.only(), Field::Power),
              c.refusesLowPower ? SettingState::Refused : SettingState::Acknowledged);
    EXPECT_EQ(modem.settings().powerCode, c.refusesLowPower ? '8' : '1');
    ASSERT_FALSE(r.only().strays.empty()) << "the repeats are recorded";
  }
}

// What waits in the input when a command goes out (an answer queued before the port was
// opened here) is no answer to it: it is recorded, and the modem is found where it is.
TEST_F(FieldFaults, WhatWaitsInTheInputBeforeACommandIsNoAnswerToIt) {
  addModem(modemAt(19200, 'O'));
  router.stray = "COMISOK\r\n";
  const Run r = run({"detect"});
  ASSERT_EQ(r.status, production::kDone) << r.only().message;
  EXPECT_EQ(r.only().foundAt, (LineSpec{19200, 'O'}));
  ASSERT_EQ(r.only().strays.size(), 1u);
  EXPECT_EQ(r.only().strays[0].line, "COMISOK");
}

// A modem at 19200 odd whose answers come 85-160 ms late (a probe waits about 110 ms), on a
// port that does not check parity: a late answer lands in the next probe's wait, at 19200
// none, and is confirmed at the settings it answered before anything is reported.
TEST_F(FieldFaults, ALateAnswerDuringDetectionIsConfirmedWhereItCameFrom) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    modems.clear();
    addModem(modemAt(19200, 'O'));
    link().setPcChecksParity(false);
    unsigned state = seed * 2654435761u;
    router.beforeWrite = [this, &state](int, const std::string&) {
      state = state * 1103515245u + 12345u;
      link().setAnswerDelayMs(85 + static_cast<int>((state >> 16) % 76));
    };
    const Run r = run({"--json", "detect"});
    ASSERT_EQ(r.status, production::kDone) << r.only().message;
    EXPECT_EQ(r.only().foundAt, (LineSpec{19200, 'O'}));
  }
}

// A modem that reconfigures its own port after its "OK" to new serial settings is looked for
// there for up to 1.5 s.
TEST_F(FieldFaults, AModemDeafAfterItsSerialSwitchIsFoundWithinOneAndAHalfSeconds) {
  const struct {
    int deafMs;
    int status;
  } cases[] = {{300, production::kDone},
               {1000, production::kDone},
               {1350, production::kDone},
               {1800, production::kStoppedAnswering}};
  for (const auto& c : cases) {
    SCOPED_TRACE("deaf for " + std::to_string(c.deafMs) + " ms");
    modems.clear();
    auto& modem = addModem();
    modem.setFault(Fault::DeafAfterSerialSwitch, true);
    modem.deafAfterSwitchMs = c.deafMs;
    const Run r = run({"write", "--channel", "5", "--serial", "19200O"});
    EXPECT_EQ(r.status, c.status) << r.only().message;
    if (c.status == production::kDone) {
      EXPECT_EQ(r.only().foundAt, (LineSpec{19200, 'O'}));
    } else {
      EXPECT_EQ(r.only().reason, Reason::NewSerialUnanswered);
    }
  }
}
