/*
 * Records the paths it is asked to open and answers with succeed.
 */
#pragma once

#include <QStringList>

#include "platform/ShellOpener.h"

class FakeShellOpener : public ShellOpener {
 public:
  bool open(const QString& path) override {
    opened.append(path);
    return succeed;
  }

  bool succeed = true;
  QStringList opened;
};
