/*
 * Keeps one outcome per step, stored at step number minus one. Starting an operation clears them
 * all, sending marks a step waiting or failed, and replies settle it: by number in a read, lowest
 * waiting step first in a write.
 */
#include "ui/StepReplies.h"

namespace {

bool isStep(int step) {
  return step >= 1 && step <= StepReplies::kStepCount;
}

}  // namespace

void StepReplies::start(Kind kind) {
  kind_ = kind;
  outcomes_.fill(Outcome::NotSent);
}

void StepReplies::sent(int step, bool ok) {
  if (kind_ == Kind::None || !isStep(step)) return;
  outcomes_[step - 1] = ok ? Outcome::Waiting : Outcome::SendFailed;
}

void StepReplies::answered(int step) {
  if (kind_ != Kind::Read || !isStep(step)) return;
  // A read step that was refused still becomes answered if its own reply arrives later.
  if (outcomes_[step - 1] == Outcome::Waiting || outcomes_[step - 1] == Outcome::Refused)
    outcomes_[step - 1] = Outcome::Answered;
}

void StepReplies::acknowledged(bool refused) {
  // A read step is answered by its own reply only; an "OK" then belongs to something else.
  if (kind_ == Kind::None || (kind_ == Kind::Read && !refused)) return;
  // With steps 1 to 3 of a write waiting, "OK" answers step 1, the next "NOT" refuses step 2, and
  // step 3 stays waiting.
  for (Outcome& outcome : outcomes_) {
    if (outcome != Outcome::Waiting) continue;
    outcome = refused ? Outcome::Refused : Outcome::Answered;
    return;
  }
}

std::vector<int> StepReplies::unanswered() const {
  std::vector<int> steps;
  for (int step = 1; step <= kStepCount; ++step) {
    const Outcome o = outcomes_[step - 1];
    if (o == Outcome::Waiting || o == Outcome::Refused) steps.push_back(step);
  }
  return steps;
}

bool StepReplies::complete() const {
  for (Outcome o : outcomes_)
    if (o != Outcome::Answered) return false;
  return true;
}
