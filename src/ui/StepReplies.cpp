/*
 * Places modem replies on an operation's steps by comparing event numbers, not clock times.
 * start() and each accepted sent() take the next number from one counter, and acknowledged()
 * compares a reply's arrival stamp with them. Arrivals keeps such stamps beside gathered text
 * until it is interpreted.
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
  closed_ = false;
  // The counter is never reset, so a stamp taken before this start is below startedAt_ and
  // acknowledged() turns it away.
  startedAt_ = ++events_;
}

void StepReplies::sent(int step, bool ok) {
  if (kind_ == Kind::None || !isStep(step)) return;
  outcomes_[step - 1] = ok ? Outcome::Waiting : Outcome::SendFailed;
  sentAt_[step - 1] = ++events_;
}

void StepReplies::answered(int step) {
  if (kind_ != Kind::Read || !isStep(step)) return;
  if (outcomes_[step - 1] == Outcome::Waiting || outcomes_[step - 1] == Outcome::Refused)
    outcomes_[step - 1] = Outcome::Answered;
}

int StepReplies::acknowledged(bool refused, Moment arrived) {
  // A read step is answered by its own reply only; an "OK" then belongs to something else.
  if (kind_ == Kind::None || (kind_ == Kind::Read && !refused)) return 0;
  if (arrived < startedAt_) return 0;
  int last = 0;
  for (int step = 1; step <= kStepCount; ++step)
    if (outcomes_[step - 1] != Outcome::NotSent && sentAt_[step - 1] <= arrived) last = step;
  if (last == 0) return 0;
  // With steps 1 and 2 sent at 2 and 3 and both waiting, a reply stamped 3 goes to step 2; a
  // second one stamped 3 falls back to step 1.
  int taker = outcomes_[last - 1] == Outcome::Waiting ? last : 0;
  for (int step = 1; taker == 0 && step <= last; ++step)
    if (outcomes_[step - 1] == Outcome::Waiting) taker = step;
  if (taker != 0) outcomes_[taker - 1] = refused ? Outcome::Refused : Outcome::Answered;
  return taker;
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

StepReplies::Moment Arrivals::at(int offset, StepReplies::Moment fallback) const {
  // Needs ends in ascending order: with ends 5 and 9, offset 4 is in the first chunk and offset 5
  // in the second.
  for (const auto& [end, moment] : chunkEnds_)
    if (offset < end) return moment;
  return fallback;
}

Arrivals Arrivals::dropFront(int count) const {
  Arrivals rest;
  for (const auto& [end, moment] : chunkEnds_)
    if (end > count) rest.add(end - count, moment);
  return rest;
}
