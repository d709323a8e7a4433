/*
 * Message boxes drawn by QMessageBox; show() blocks until the user closes the box.
 */
#pragma once

#include "platform/MessageBoxes.h"

class QtMessageBoxes : public MessageBoxes {
 public:
  void show(BoxKind kind, const QString& text) override;
};
