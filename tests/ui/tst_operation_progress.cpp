/*
 * Checks progressFor, which turns a snapshot of the operation state into what the progress
 * indicator shows: hidden, a count of probes, steps or broadcast sends, or busy without a count.
 * The helpers build snapshots for a scan, for the step sequence after it and for a broadcast, and
 * with() alters one for the states in between. A table pairs the snapshots with their expected
 * views; no window or clock is needed.
 */
#include <gtest/gtest.h>

#include "ProgressProbe.h"
#include "ui/OperationState.h"

namespace {

struct Case {
  const char* what;
  OperationSnapshot operation;
  ProgressView expected;
};

// The modem has not been found yet, so radioFound and actionStep keep the snapshot's defaults.
OperationSnapshot scanning(int mode, const QString& action, int probeCount) {
  OperationSnapshot s;
  s.mode = mode;
  s.pendingAction = action;
  s.probeCount = probeCount;
  s.scanRunning = true;
  return s;
}

// After the hand-off: the modem was found and the sequencer runs.
OperationSnapshot sequencing(int mode, const QString& action, int actionStep) {
  OperationSnapshot s;
  s.mode = mode;
  s.pendingAction = action;
  // The step to send next, so one less has been sent: 4 means that three are done.
  s.actionStep = actionStep;
  s.radioFound = true;
  s.probeCount = 1;
  s.stepsRunning = true;
  return s;
}

// The snapshot comes by value, so the change touches a copy. The change is a plain function
// pointer, to which a lambda converts only if it captures nothing.
OperationSnapshot with(OperationSnapshot s, void (*change)(OperationSnapshot&)) {
  change(s);
  return s;
}

OperationSnapshot broadcasting(int mode, int sends) {
  OperationSnapshot s;
  s.mode = mode;
  s.pendingAction = kActionRead;  // left by an earlier operation; a broadcast ignores it
  // Left over as well: the view must follow broadcastSends and not the step.
  s.actionStep = 4;
  s.broadcastSends = sends;
  return s;
}

TEST(OperationProgress, MapsEachOperationStateToWhatTheIndicatorShows) {
  // Idle hides the indicator whatever is left over. A running scan shows its probes, even with the
  // sequencer on. Reads and writes then show the steps sent, at most four (actionStep 9 would give
  // 8 but shows 4), and hide once the sequencer stops. A test state differs: with the modem found
  // it stays busy while held, but after a scan that gave up it is hidden.
  const Case cases[] = {
      {"idle after a read",
       with(sequencing(Mode::Idle, kActionRead, 4),
            [](OperationSnapshot& s) { s.stepsRunning = false; }),
       hidden()},
      {"idle with a stale count", broadcasting(Mode::Idle, 7), hidden()},

      {"first probe of a detection", scanning(Mode::Detect, QString(), 1), probes(1)},
      {"last probe of a read's scan", scanning(Mode::Read, kActionRead, 18), probes(18)},
      {"a probe of a test state's scan", scanning(Mode::TxTest, kActionTxTest, 5), probes(5)},
      {"a frequency step pressed during the scan",
       with(scanning(Mode::TxTest, kActionFrequencyUp, 3),
            [](OperationSnapshot& s) { s.stepsRunning = true; }),
       probes(3)},
      {"found, the scan's last tick still to come",
       with(scanning(Mode::Write, kActionWrite, 2),
            [](OperationSnapshot& s) {
              // The modem has answered but the scan still runs, so the probe count stays and no
              // step count appears yet.
              s.radioFound = true;
              s.actionStep = 1;
            }),
       probes(2)},

      {"gave up: detection",
       with(scanning(Mode::Detect, QString(), 18),
            [](OperationSnapshot& s) { s.scanRunning = false; }),
       hidden()},
      {"gave up: read",
       with(scanning(Mode::Read, kActionRead, 18),
            [](OperationSnapshot& s) { s.scanRunning = false; }),
       hidden()},
      {"gave up: receive test",
       with(scanning(Mode::RxTest, kActionRxTest, 18),
            [](OperationSnapshot& s) { s.scanRunning = false; }),
       hidden()},

      {"read handed over, no step sent", sequencing(Mode::Read, kActionRead, 1), steps(0)},
      {"read step 1 sent", sequencing(Mode::Read, kActionRead, 2), steps(1)},
      {"read step 3 sent", sequencing(Mode::Read, kActionRead, 4), steps(3)},
      {"write step 2 sent", sequencing(Mode::Write, kActionWrite, 3), steps(2)},
      {"a step number past the last", sequencing(Mode::Write, kActionWrite, 9), steps(4)},
      {"the last step being sent",
       with(sequencing(Mode::Read, kActionRead, 4),
            [](OperationSnapshot& s) { s.stepsRunning = false; }),
       hidden()},

      {"channel broadcast", broadcasting(Mode::AirChannel, 1), sends(1)},
      {"power broadcast", broadcasting(Mode::AirPower, 42), sends(42)},

      {"switch on waits for the sequencer", sequencing(Mode::OasSwitch, kActionOasOn, 1), busy()},
      {"switch on being sent",
       with(sequencing(Mode::OasSwitch, kActionOasOn, 1),
            [](OperationSnapshot& s) { s.stepsRunning = false; }),
       hidden()},
      {"local channel after a broadcast",
       with(sequencing(Mode::Write, kActionAirWriteChannel, 0),
            [](OperationSnapshot& s) { s.radioFound = false; }),
       busy()},
      {"transmit test waits for the sequencer", sequencing(Mode::TxTest, kActionTxTest, 1), busy()},
      {"transmit test held",
       with(sequencing(Mode::TxTest, kActionTxTest, 1),
            [](OperationSnapshot& s) { s.stepsRunning = false; }),
       busy()},
      {"receive test held after a failed command",
       with(sequencing(Mode::RxTest, kActionRxTest, 1),
            [](OperationSnapshot& s) { s.stepsRunning = false; }),
       busy()},
      {"a frequency step in the held state", sequencing(Mode::TxTest, kActionFrequencyDown, 1),
       busy()},
  };
  for (const Case& c : cases) {
    // Names the row in a failure, which the compared views alone would not do.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(progressFor(c.operation), c.expected);
  }
}

}  // namespace
