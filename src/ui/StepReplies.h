#pragma once

#include <array>
#include <utility>
#include <vector>

#include "protocol/Fields.h"

// What the modem made of the four steps of a read or a write, so the window can say at the
// end which steps went unanswered. A step's own send failure is reported by the step at
// once; everything else is learnt from the replies as they are interpreted.
//
// A read's replies name their step (channel, power, air rate, serial settings). A write's
// acknowledgements do not, so each "OK" or "NOT" is placed by when it arrived: the modem
// answers within tens of milliseconds and the steps go out 800 ms apart, so one that
// arrived after step k went out and before step k+1 belongs to step k. "NOT" marks its step
// refused.
class StepReplies {
 public:
  static constexpr int kStepCount = protocol::kWindowFieldCount;

  enum class Kind { None, Read, Write };
  enum class Outcome { NotSent, SendFailed, Waiting, Answered, Refused };

  // A point in the life of the operations: reception stamps what it gathers with it, so a
  // reply is placed by when it arrived rather than by when it was interpreted.
  using Moment = long long;
  Moment now() const { return events_; }

  // A new operation: every step not sent yet. Kind::None follows no steps at all.
  void start(Kind kind);
  Kind kind() const { return kind_; }

  // Step 1 to 4 was sent, or its send failed (the step has said so itself).
  void sent(int step, bool ok);
  // A read's reply for its step arrived; a write ignores it.
  void answered(int step);
  // An acknowledgement ("OK", or "NOT" when refused) that arrived at the given moment. It
  // belongs to the last step sent before it arrived when that step still waits; otherwise to
  // the oldest step sent before it that still waits; one that arrived before the first step
  // belongs to no step of this operation. A read takes only the refusal, since its own
  // replies are not acknowledgements. Returns the step that took it, 0 for none.
  int acknowledged(bool refused, Moment arrived);

  // Sent steps that have no answer, or were refused, in step order: the failures nobody
  // has reported yet.
  std::vector<int> unanswered() const;
  // Every step was sent and answered.
  bool complete() const;

  // The operation's failure has been reported, or another operation has taken the window
  // over: no success box is shown for it any more.
  void close() { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  Kind kind_ = Kind::None;
  std::array<Outcome, kStepCount> outcomes_{};
  std::array<Moment, kStepCount> sentAt_{};
  Moment events_ = 0;
  Moment startedAt_ = 0;
  bool closed_ = false;
};

// When each part of a gathered text arrived: the moment of each chunk, by the offset just
// past its last byte.
class Arrivals {
 public:
  void add(int end, StepReplies::Moment moment) { chunkEnds_.push_back({end, moment}); }
  void clear() { chunkEnds_.clear(); }
  bool empty() const { return chunkEnds_.empty(); }
  // The moment the byte at offset arrived; fallback past the last chunk.
  StepReplies::Moment at(int offset, StepReplies::Moment fallback) const;
  // The arrivals of the text after its first count bytes, which are removed.
  Arrivals dropFront(int count) const;

 private:
  std::vector<std::pair<int, StepReplies::Moment>> chunkEnds_;
};
