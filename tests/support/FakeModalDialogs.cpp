/*
 * Plays one announced showing per exec(): it shows the dialog, moves the virtual clock to each
 * step's time and stops early once QDialog::finished has been seen. Step times count from the
 * opening, so a step at 300 in a dialog opened at 1000 runs at 1300.
 */
#include "support/FakeModalDialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>

#include "support/VirtualClock.h"

void FakeModalDialogs::expect(int64_t holdMs, std::vector<UserStep> steps) {
  expected_.push_back({holdMs, std::move(steps)});
}

// A box held open inside the dialog may already have carried the clock past t.
void FakeModalDialogs::runUntil(int64_t t) {
  clock_.advanceTo(std::max(t, clock_.now()));
}

int FakeModalDialogs::exec(QDialog& dialog) {
  if (expected_.empty()) {
    ADD_FAILURE() << "unexpected dialog \"" << dialog.windowTitle().toStdString() << "\" at "
                  << clock_.now() << " ms";
    return QDialog::Rejected;
  }
  const Expected next = std::move(expected_.front());
  expected_.pop_front();

  const int64_t openedAt = clock_.now();
  bool closed = false;
  int result = QDialog::Rejected;
  const QMetaObject::Connection finished =
      QObject::connect(&dialog, &QDialog::finished, [&closed, &result](int r) {
        closed = true;
        result = r;
      });
  ++open_;
  dialog.show();
  for (const UserStep& step : next.steps) {
    runUntil(openedAt + step.atMs);
    if (closed) {
      ADD_FAILURE() << "the dialog closed at " << clock_.now() << " ms, before the user's step at +"
                    << step.atMs << " ms";
      break;
    }
    step.action();
  }
  if (!closed) runUntil(openedAt + next.holdMs);
  // Tested again because a timer may have finished the dialog during the wait. Otherwise reject()
  // emits finished, which sets result.
  if (!closed) dialog.reject();
  --open_;
  // The lambda refers to locals of this call, so it must not outlive it on a dialog that is shown
  // again.
  QObject::disconnect(finished);
  shown_.push_back({dialog.windowTitle(), openedAt, clock_.now(), result});
  return result;
}
