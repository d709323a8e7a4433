#pragma once

#include <QString>

// Opens a file in the desktop's viewer for it, as the shell's "Open" verb does.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual bool open(const QString& path) = 0;
};
