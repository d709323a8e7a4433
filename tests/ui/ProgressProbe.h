/*
 * Reads the status bar's indicator back as a ProgressView and builds the views a test expects, so
 * that the two can be compared and a mismatch printed readably.
 */
#pragma once

#include <QProgressBar>
#include <ostream>

#include "ui/OperationProgress.h"
#include "ui/StatusBar.h"

inline void PrintTo(const ProgressView& view, std::ostream* out) {
  // Indexed by the value of Kind, so the order must match the enum. For example, sends(3) prints
  // as busy 3/0 followed by its text.
  const char* kinds[] = {"hidden", "counted", "busy"};
  *out << kinds[static_cast<int>(view.kind)] << " " << view.value << "/" << view.maximum << " \""
       << view.text.toStdString() << "\"";
}

// What the status bar's indicator shows, read back from the widget.
inline ProgressView shownProgress(const PanelStatusBar& bar) {
  const QProgressBar* progress = bar.progressBar();
  // isHidden() reads the bar's own state, so a window that was never shown does not make the
  // indicator count as hidden.
  if (progress->isHidden()) return {};
  const auto kind =
      progress->maximum() == 0 ? ProgressView::Kind::Busy : ProgressView::Kind::Counted;
  return {kind, progress->value(), progress->maximum(), progress->text()};
}

inline ProgressView probes(int n) {
  return {ProgressView::Kind::Counted, n, 18, QString::fromUtf8("检测 %1/18").arg(n)};
}
inline ProgressView steps(int n) {
  return {ProgressView::Kind::Counted, n, 4, QString::fromUtf8("步骤 %1/4").arg(n)};
}
inline ProgressView sends(int n) {
  return {ProgressView::Kind::Busy, n, 0, QString::fromUtf8("已发送 %1 次").arg(n)};
}
inline ProgressView busy() {
  return {ProgressView::Kind::Busy, 0, 0, QString::fromUtf8("进行中")};
}
inline ProgressView hidden() {
  return {};
}
