#include <gtest/gtest.h>

#include "line/LineProbes.h"
#include "line/ProbeWaits.h"

using production::LineSpec;
using production::ProbeWaits;

// The probe (7 bytes) and "COMISOK" (9 bytes) at 10 bits a byte, 11 with parity, rounded
// up, plus the 30 ms margin; the slow wait has the slow modem's 150 ms on top.
TEST(ProbeWaits, EachSettingWaitsForTheProbeAndTheAnswerOnTheWirePlusTheMargin) {
  struct Case {
    LineSpec line;
    int waitMs;
  };
  const Case cases[] = {
      {{1200, 'E'}, 177}, {{1200, 'O'}, 177}, {{1200, 'N'}, 164}, {{2400, 'E'}, 104},
      {{2400, 'O'}, 104}, {{2400, 'N'}, 97},  {{4800, 'E'}, 67},  {{4800, 'O'}, 67},
      {{4800, 'N'}, 64},  {{9600, 'E'}, 49},  {{9600, 'O'}, 49},  {{9600, 'N'}, 47},
      {{19200, 'E'}, 40}, {{19200, 'O'}, 40}, {{19200, 'N'}, 39}, {{38400, 'E'}, 35},
      {{38400, 'O'}, 35}, {{38400, 'N'}, 35},
  };
  int wire = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(production::lineText(c.line));
    EXPECT_EQ(production::probeWaitMs(c.line), c.waitMs);
    EXPECT_EQ(production::slowProbeWaitMs(c.line), c.waitMs + production::kSlowTurnaroundMs);
    wire += c.waitMs - production::kProbeMarginMs;
  }
  EXPECT_EQ(wire, 850) << "all 18 settings' wire time, about 0.85 s";
}

class SlowModemRule : public ::testing::Test {
 protected:
  // Sends probes back to back, each when the one before has waited, from atMs on; returns
  // each probe's send time.
  std::vector<int64_t> sendInTurn(const std::vector<LineSpec>& lines, int64_t atMs) {
    std::vector<int64_t> sentAt;
    for (const LineSpec& line : lines) {
      sentAt.push_back(atMs);
      atMs += waits.probeSent(line, atMs);
    }
    nextAt = atMs;
    return sentAt;
  }

  ProbeWaits waits;
  int64_t nextAt = 0;
};

TEST_F(SlowModemRule, BytesHeardMarkTheSettingsASlowModemCouldHaveBeenAnsweringForOneSlowWait) {
  const LineSpec slowUnit{1200, 'O'}, next{2400, 'E'}, likely{9600, 'N'};
  const auto sentAt = sendInTurn({slowUnit, next}, 1000);
  // The slow unit's answer starts 64 ms (the probe) + 150 ms after its probe, in the next
  // probe's wait at another speed: bytes that make no answer there.
  EXPECT_EQ(sentAt[1], 1177);
  waits.heardAfter(sentAt[1]);
  EXPECT_TRUE(waits.waitsSlow(slowUnit));
  EXPECT_TRUE(waits.waitsSlow(next)) << "a modem there slower than the margin sends them too";
  EXPECT_FALSE(waits.waitsSlow(likely)) << "not probed before the bytes came";
  EXPECT_EQ(waits.probeSent(likely, nextAt), 47);
  EXPECT_EQ(waits.probeSent(slowUnit, nextAt + 47), 177 + 150) << "its next probe waits for it";
  EXPECT_FALSE(waits.waitsSlow(slowUnit));
  EXPECT_EQ(waits.probeSent(slowUnit, nextAt + 600), 177) << "once: then the normal wait again";
}

TEST_F(SlowModemRule, ProbesLongerAgoThanTheSlowestAnswerAndAQuietLineMarkNothing) {
  const LineSpec old{1200, 'E'}, recent{38400, 'N'};
  sendInTurn({old, LineSpec{4800, 'O'}, LineSpec{4800, 'N'}, LineSpec{9600, 'E'}}, 0);
  const int64_t heardFrom = nextAt;
  sendInTurn({recent}, nextAt);
  EXPECT_FALSE(waits.waitsSlow(recent)) << "nothing heard: nothing marked";
  // The first probe's slowest answer (0 + 327 ms) was over before the bytes came (357).
  waits.heardAfter(heardFrom);
  EXPECT_FALSE(waits.waitsSlow(old));
  EXPECT_TRUE(waits.waitsSlow(recent));
  EXPECT_TRUE(waits.waitsSlow(LineSpec{9600, 'E'}));
  waits.clear();
  EXPECT_FALSE(waits.waitsSlow(recent));
  EXPECT_EQ(waits.probeSent(recent, nextAt), 35);
}

TEST_F(SlowModemRule, AnswersOwedAtASettingLastUntilItsLatestProbesSlowestAnswer) {
  const LineSpec likely{9600, 'N'}, other{19200, 'O'};
  EXPECT_EQ(waits.answersOwedUntil(likely), 0) << "nothing sent: nothing owed";
  const auto sentAt = sendInTurn({likely, other, likely, other}, 1000);
  EXPECT_EQ(waits.answersOwedUntil(likely), sentAt[2] + 47 + production::kSlowTurnaroundMs);
  EXPECT_EQ(waits.answersOwedUntil(other), sentAt[3] + 40 + production::kSlowTurnaroundMs);
  EXPECT_EQ(waits.answersOwedUntil(LineSpec{1200, 'E'}), 0) << "not probed";
  waits.clear();
  EXPECT_EQ(waits.answersOwedUntil(likely), 0);
}
