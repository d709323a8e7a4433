#pragma once

// The desktop program's command line, parsed before any application object exists, so that
// --help, --version and a mistyped option are answered without a display.
//   WindowOptions          what one run of the window asks for
//   parseWindowArguments() the arguments (without the program name) to WindowOptions, or
//                          the reason they are refused; Qt's own arguments (-platform,
//                          -style ...) are passed over and left to the application object
//   windowUsage()          the text --help (also -h and /?) prints, with the system's
//                          examples

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/HostSystem.h"

struct WindowOptions {
  bool help = false;
  bool version = false;
  bool demo = false;
  bool testPanel = false;
  QStringList portMappings;  // "COMn=DEVICE", in the order given
  QString tracePath;         // empty: no trace
  QString settingsFile;      // --load: fill the lists from it once the window shows
  QString language;          // --lang as given; empty: the system's language decides
};

struct WindowArgumentsResult {
  std::optional<WindowOptions> options;
  QString error;  // set when options is empty
};

WindowArgumentsResult parseWindowArguments(const QStringList& arguments);

QString windowUsage(HostSystem system = kHostSystem);
