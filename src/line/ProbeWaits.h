#pragma once

// How long each of the station's waiting probes waits for the detection answer. Pure.
//   exchangeWireMs()   the probe and the answer on the wire at the line's speed and framing
//                      (start bit, 8 data bits, parity bit or none, stop bit)
//   probeWaitMs()      that plus kProbeMarginMs for the modem's turnaround and the
//                      adapter's latency
//   slowProbeWaitMs()  the same with kSlowTurnaroundMs of the slowest modem in place of the
//                      margin's turnaround
//   ProbeWaits         the slow-modem rule: bytes that answer no probe make every setting
//                      that a slow modem could still have been answering wait the slow wait
//                      at its next probe, once; answersOwedUntil() is when the slowest modem
//                      at a setting has answered every remembered probe sent there

#include <cstdint>
#include <deque>
#include <vector>

#include "line/ModemValues.h"

namespace production {

constexpr int kProbeMarginMs = 30;
constexpr int kSlowTurnaroundMs = 150;
// The reply margin of the reads and writes, at least, for a unit found by a slow wait.
constexpr int kSlowModemMarginMs = kSlowTurnaroundMs + kProbeMarginMs;

int exchangeWireMs(const LineSpec& line);
int probeWaitMs(const LineSpec& line);
int slowProbeWaitMs(const LineSpec& line);

class ProbeWaits {
 public:
  // A probe at line goes out at atMs: its wait, the slow one when that setting was marked
  // (the mark is spent).
  int probeSent(const LineSpec& line, int64_t atMs);
  // Bytes that make no answer arrived after sinceMs, the last look at the input.
  void heardAfter(int64_t sinceMs);
  bool waitsSlow(const LineSpec& line) const;
  // When a modem at line, however slow, has answered every remembered probe there (0: none).
  int64_t answersOwedUntil(const LineSpec& line) const;
  void clear();

 private:
  struct Sent {
    LineSpec line;
    int64_t atMs;
  };
  static constexpr std::size_t kRemembered = 24;

  std::deque<Sent> recent_;
  std::vector<LineSpec> slow_;
};

}  // namespace production
