/*
 * Opens files through Qt's desktop services, or Notepad for plain text on Windows.
 */
#pragma once

#include "platform/ShellOpener.h"

class QtShellOpener : public ShellOpener {
 public:
  bool open(const QString& path) override;
  bool openAsPlainText(const QString& path) override;
};
