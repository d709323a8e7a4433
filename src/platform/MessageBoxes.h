#pragma once

#include <QString>

enum class BoxKind { Warning, Error, Information };

// Modal message boxes with a single OK button; show() returns when the user has closed
// the box, and the timers keep ticking meanwhile.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void show(BoxKind kind, const QString& text) = 0;

  void warning(const QString& text) { show(BoxKind::Warning, text); }
  void error(const QString& text) { show(BoxKind::Error, text); }
  void information(const QString& text) { show(BoxKind::Information, text); }
};
