/*
 * Runs the caller's dialog modally; it is passed by reference and stays the caller's.
 */
#pragma once

#include "platform/ModalDialogs.h"

class QtModalDialogs : public ModalDialogs {
 public:
  int exec(QDialog& dialog) override;
};
