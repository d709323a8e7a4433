#pragma once

#include <QString>

// What the status bar's progress indicator needs to know of the running operation: the
// operation state, which of the scan and the sequencer is running, and how many times the
// running broadcast has been sent.
struct OperationSnapshot {
  int mode = 0;
  QString pendingAction;
  int actionStep = 0;
  bool radioFound = false;
  int probeCount = 0;
  bool scanRunning = false;
  bool stepsRunning = false;
  int broadcastSends = 0;
};

// What the indicator shows. A counted view fills value out of maximum; a busy view runs the
// style's busy animation and may still carry a count in its text.
struct ProgressView {
  enum class Kind { Hidden, Counted, Busy };
  Kind kind = Kind::Hidden;
  int value = 0;
  int maximum = 0;
  QString text;

  bool operator==(const ProgressView& other) const {
    return kind == other.kind && value == other.value && maximum == other.maximum &&
           text == other.text;
  }
  bool operator!=(const ProgressView& other) const { return !(*this == other); }
};

// The indicator for an operation state:
// - no operation (idle): hidden;
// - a scan running: the probes sent so far, out of 18;
// - a read or a write after detection: the last step the sequencer has sent, out of 4
//   (0 until the first step goes out);
// - a broadcast: busy, with the sends so far;
// - a test state once the modem was found, a one-shot command waiting for the sequencer,
//   the local channel step after a channel broadcast: busy without a count;
// - anything else with a mode still set (a scan that gave up and waits for its warning to
//   close, the last step or one-shot command being sent): hidden, as the operation is over.
ProgressView progressFor(const OperationSnapshot& operation);
