#pragma once

#include <array>
#include <vector>

// What the modem made of the four steps of a read or a write, so the window can say at the
// end which steps went unanswered. A step's own send failure is reported by the step at
// once; everything else is learnt from the replies as they are interpreted.
//
// A read's replies name their step (channel, power, air rate, serial settings). A write's
// acknowledgements do not, but the modem answers its commands in order, so each "OK" or
// "NOT" belongs to the oldest step still waiting; "NOT" marks that step refused.
class StepReplies {
 public:
  static constexpr int kStepCount = 4;

  enum class Kind { None, Read, Write };
  enum class Outcome { NotSent, SendFailed, Waiting, Answered, Refused };

  // A new operation: every step not sent yet. Kind::None follows no steps at all.
  void start(Kind kind);
  Kind kind() const { return kind_; }

  // Step 1 to 4 was sent, or its send failed (the step has said so itself).
  void sent(int step, bool ok);
  // A read's reply for its step arrived; a write ignores it.
  void answered(int step);
  // An acknowledgement ("OK", or "NOT" when refused) arrived; the oldest waiting step
  // takes it, and when nothing waits it belongs to no step of this operation. A read takes
  // only the refusal, since its own replies are not acknowledgements.
  void acknowledged(bool refused);

  // Sent steps that have no answer, or were refused, in step order: the failures nobody
  // has reported yet.
  std::vector<int> unanswered() const;
  // Every step was sent and answered.
  bool complete() const;

 private:
  Kind kind_ = Kind::None;
  std::array<Outcome, kStepCount> outcomes_{};
};
