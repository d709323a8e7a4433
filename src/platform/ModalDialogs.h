#pragma once

class QDialog;

// Shows a window's dialogs modally; exec() returns the dialog's result when the user has
// closed it, and the timers keep ticking meanwhile.
class ModalDialogs {
 public:
  virtual ~ModalDialogs() = default;
  virtual int exec(QDialog& dialog) = 0;
};
