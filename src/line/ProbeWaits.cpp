/*
 * Works out how long a probe waits for its answer, and lengthens that wait once for settings where
 * a slow modem may have been heard. Sending a probe records it; unexplained bytes then mark the
 * recorded settings still within their slow wait, and the next probe there spends the mark.
 */
#include "line/ProbeWaits.h"

#include <algorithm>

#include "line/ModemSession.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace production {

int exchangeWireMs(const LineSpec& line) {
  return wireTimeMs(static_cast<int>(protocol::kProbeCommand.size()) + protocol::kDetectReplyBytes,
                    line);
}

int probeWaitMs(const LineSpec& line) {
  return exchangeWireMs(line) + kProbeMarginMs;
}

int slowProbeWaitMs(const LineSpec& line) {
  return exchangeWireMs(line) + kSlowTurnaroundMs + kProbeMarginMs;
}

int ProbeWaits::probeSent(const LineSpec& line, int64_t atMs) {
  const auto mark = std::find(slow_.begin(), slow_.end(), line);
  const bool slow = mark != slow_.end();
  if (slow) slow_.erase(mark);
  recent_.push_back(Sent{line, atMs});
  if (recent_.size() > kRemembered) recent_.pop_front();
  return slow ? slowProbeWaitMs(line) : probeWaitMs(line);
}

void ProbeWaits::heardAfter(int64_t sinceMs) {
  // A probe sent at 1000 qualifies while sinceMs is below 1180 plus its wire time. The waitsSlow
  // check keeps one mark per setting, since probeSent erases just one.
  for (const Sent& sent : recent_) {
    // A modem at that setting answering within the slowest turnaround could have sent them.
    if (sent.atMs + slowProbeWaitMs(sent.line) > sinceMs && !waitsSlow(sent.line)) {
      slow_.push_back(sent.line);
    }
  }
}

bool ProbeWaits::waitsSlow(const LineSpec& line) const {
  return std::find(slow_.begin(), slow_.end(), line) != slow_.end();
}

void ProbeWaits::clear() {
  recent_.clear();
  slow_.clear();
}

}  // namespace production
