#pragma once

#include <QString>

// Opens a file in the desktop's viewer for it, as the shell's "Open" verb does.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual bool open(const QString& path) = 0;
  // Opens a text file in the system's own plain-text viewer (Notepad on Windows), for when
  // the desktop has no viewer for it; false where the system has none or it cannot start.
  virtual bool openAsPlainText(const QString& path) = 0;
};
