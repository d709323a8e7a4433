/*
 * Records each path in the list for the way it was opened and answers with that way's own flag,
 * opening nothing.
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

  bool openAsPlainText(const QString& path) override {
    openedAsPlainText.append(path);
    return plainTextSucceeds;
  }

  bool succeed = true;
  bool plainTextSucceeds = true;
  QStringList opened;
  QStringList openedAsPlainText;
};
