#pragma once

// The desktop program's command line, parsed before any application object exists, so that
// --help, --version and a mistyped option are answered without a display.
//   WindowOptions          what one run of the window asks for
//   parseWindowArguments() the arguments (without the program name) to WindowOptions, or
//                          the reason they are refused; Qt's own arguments (-platform,
//                          -style ...) are passed over and left to the application object.
//                          The station's options are taken only beside --station, and there
//                          --port names a port to use instead of mapping only
//   windowUsage()          the text --help (also -h and /?) prints, with the system's
//                          examples

#include <QString>
#include <QStringList>
#include <optional>

#include "line/ModemValues.h"
#include "platform/HostSystem.h"

// The production-line station's choices (--station), as dravlin-cli provision takes them; they
// prefill the station window, which the user may still change before Start.
struct StationOptions {
  QString settingsFile;  // --from
  QString logPath;       // --log; empty: the station suggests a new file
  QStringList ports;     // --port DEVICE|COMn, or COMn=DEVICE (which maps COMn and uses it)
  std::optional<production::LineSpec> line;
  int timeoutMs = 100;
  int count = 0;  // 0: until Stop
  bool verify = true;
};

struct WindowOptions {
  bool help = false;
  bool version = false;
  bool demo = false;
  bool testPanel = false;
  QStringList portMappings;  // "COMn=DEVICE", in the order given
  QString tracePath;         // empty: no trace
  QString settingsFile;      // --load: fill the lists from it once the window shows
  QString language;          // --lang as given; empty: the system's language decides
  bool station = false;      // the production-line station instead of the main window
  StationOptions stationOptions;
};

struct WindowArgumentsResult {
  std::optional<WindowOptions> options;
  QString error;  // set when options is empty
};

WindowArgumentsResult parseWindowArguments(const QStringList& arguments);

QString windowUsage(HostSystem system = kHostSystem);
