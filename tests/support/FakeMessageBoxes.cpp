/*
 * Announced boxes are matched first in, first out: show() records the box, takes the front
 * expectation, fails the test on a mismatch, and then advances the shared clock by the hold time.
 */
#include "support/FakeMessageBoxes.h"

#include <gtest/gtest.h>

#include "support/VirtualClock.h"

const char* boxKindName(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning:
      return "warning";
    case BoxKind::Error:
      return "error";
    case BoxKind::Information:
      return "information";
  }
  return "?";
}

void FakeMessageBoxes::expect(BoxKind kind, const QString& text, int64_t holdMs) {
  expected_.push_back({kind, text, holdMs});
}

void FakeMessageBoxes::show(BoxKind kind, const QString& text) {
  shown_.push_back({kind, text, clock_.now()});
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected " << boxKindName(kind) << " box \"" << text.toStdString()
                  << "\" at " << clock_.now() << " ms";
    return;
  }
  const Expected next = expected_.front();
  // Taken off before the clock moves, because a timer firing during the hold may call show() again
  // and must meet the next expectation.
  expected_.pop_front();
  if (next.kind != kind || next.text != text) {
    ADD_FAILURE() << "expected " << boxKindName(next.kind) << " box \"" << next.text.toStdString()
                  << "\" but got " << boxKindName(kind) << " box \"" << text.toStdString()
                  << "\" at " << clock_.now() << " ms";
  }
  // The callback gets a copy, since a box opened from inside it would grow shown_ and could
  // invalidate a reference into it.
  if (onOpen) onOpen(Box(shown_.back()));
  ++open_;
  clock_.advance(next.holdMs);
  --open_;
}
