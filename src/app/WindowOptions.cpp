/*
 * Holds the usage text and turns the argument list into either a WindowOptions or a one-line
 * refusal. Parsing has two steps. The loop takes options in any order and checks each by itself;
 * the code after it settles what depends on --station, such as which options belong to which
 * window and what a --port value means. The usage is one template whose placeholders windowUsage
 * fills in for the host system.
 */
#include "WindowOptions.h"

#include <QSet>
#include <QtGlobal>

namespace {

// The words in braces must match the names windowUsage replaces, or they are printed as they
// stand. The text holds Chinese menu names and is read as UTF-8.
const char kUsageTemplate[] =
    R"(Usage: dravlin [--port COMn=DEVICE]... [--demo] [--trace FILE] [--test-panel]
              [--load FILE] [--lang zh|en]
       dravlin --station [--from FILE] [--log FILE.csv] [--port DEVICE|COMn]...
              [--line SPEED[N|O|E]] [--timeout MS] [--count N] [--no-verify]
              [--trace FILE] [--lang zh|en]

Configuration tool for the KD-MW806 UHF radio data modem.

{coms} --port maps one explicitly. The port dialog
shows the device behind each COM item and why a port could not be opened. With
--demo COM1 is a simulated modem. Nothing is stored between runs unless you save the
settings to a file (menu 读写电台, 保存参数...); --load FILE or 载入参数... takes them back.

Options:
  --port COMn=DEVICE  map a COM item to a device, e.g. {mapping} (repeatable)
  --demo              run with a simulated modem on COM1
  --trace FILE        write every byte sent and received, with times and line
                      settings, to FILE
  --test-panel        show the transmit and receive test panel (factory use) on a
                      second page of the window
  --load FILE         start with the window's lists filled from the settings file
                      FILE, as 载入参数... would; 写电台 then writes them to the modem
  --lang zh|en        the window's language: zh (Simplified Chinese) or en
                      (English); without it the system's first user interface
                      language decides: {languages}

The production-line station (--station) opens a window of its own instead: a tile per
port, each configuring unit after unit with the settings of a file, as dravlin-cli
provision does, and recording each in a CSV log. Its options prefill that window:
  --station           the production-line station instead of the main window
  --from FILE         the settings file to write to every unit
  --log FILE.csv      the log (default: a new file named with the date in the
                      documents folder)
  --port DEVICE|COMn  a port to use (repeatable); COMn=DEVICE maps COMn and uses it
  --line SPEED[N|O|E] the settings new units most likely hold (default 9600N)
  --timeout MS        the margin each reply is waited for beyond its time on the
                      wire (default 100)
  --count N           stop after N units (default: until Stop)
  --no-verify         do not read the settings back after a write

{help}
  -v, --version       the version
)";

// The parts of the usage that follow the system's conventions.
struct UsageParts {
  // Starts a paragraph and is followed by more text on its last line, so it ends without a
  // newline.
  const char* coms;
  const char* mapping;
  // Continues an indented option description, so any further line of it must bring its own 22
  // spaces.
  const char* languages;
  // Starts its own line, so it carries the two leading spaces of the option list.
  const char* help;
};

const UsageParts kPosixUsage = {
    R"(COM1..COM12 stand for this machine's serial devices, USB adapters first; a device
plugged in later takes a free COM when the port dialog is shown, and keeps its COM
for the whole run, also after a replug.)",
    "COM1=/dev/ttyUSB0",
    R"(Chinese, C or POSIX give Chinese, any
                      other English)",
    "  -h, --help          this text",
};

// The mapping example is a raw string, which keeps the backslashes of the device path as typed.
const UsageParts kWindowsUsage = {
    R"(COM1..COM12 are Windows' ports of those numbers, and the higher COM ports
Windows has follow them in the port dialog under their own numbers.)",
    R"(COM2=\\.\CNCA0)",
    "Chinese gives Chinese, any other\n                      English",
    "  -h, --help, /?      this text",
};

// Arguments the Qt application object takes for itself, with one dash or two.
const QSet<QString> kQtValueArguments = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry",
    "qwindowgeometry", "qwindowtitle", "qwindowicon", "style", "stylesheet", "session",
    // X11's names for the application and its first window's title.
    "name", "title"};
// These stand alone: the parser must not take the argument after them as a value.
const QSet<QString> kQtFlagArguments = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// The station's options, which mean nothing to the main window.
const QSet<QString> kStationValueOptions = {"--from", "--log", "--line", "--timeout", "--count"};

// Both bounds are allowed: for 0 to 60000, "60000" passes and "60001" does not. toInt already
// fails on empty text, trailing letters and overflow, but it accepts "+5", hence the extra test.
// On failure *out keeps its old value.
bool parseNumber(const QString& text, int low, int high, int* out) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < low || n > high || text.startsWith('+')) return false;
  *out = n;
  return true;
}

}  // namespace

QString windowUsage(HostSystem system) {
  const UsageParts& parts = system == HostSystem::Windows ? kWindowsUsage : kPosixUsage;
  // The replacements run one after another over the whole text, so an inserted part must not
  // itself contain a placeholder that is replaced later.
  return QString::fromUtf8(kUsageTemplate)
      .replace(QLatin1String("{coms}"), QString::fromUtf8(parts.coms))
      .replace(QLatin1String("{mapping}"), QString::fromUtf8(parts.mapping))
      .replace(QLatin1String("{languages}"), QString::fromUtf8(parts.languages))
      .replace(QLatin1String("{help}"), QString::fromUtf8(parts.help));
}

// On success the result has options and an empty error; on refusal it has no options and the
// reason. Callers must test options before using it.
WindowArgumentsResult parseWindowArguments(const QStringList& arguments) {
  WindowOptions options;
  QStringList ports;
  // Names are kept in the order given, so a refusal names the first one.
  QStringList stationOnly;  // given before --station is known to be there
  const auto refuse = [](const QString& why) { return WindowArgumentsResult{std::nullopt, why}; };

  for (int i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == "-h" || arg == "--help" || arg == "/?") {
      options.help = true;
      // Returning here skips the rest of the line and the checks after the loop: "--timeout 5
      // --help" gives the help even though --station is missing.
      return {options, {}};
    }
    if (arg == "-v" || arg == "--version") {
      options.version = true;
      return {options, {}};
    }
    if (!arg.startsWith('-') || arg == "-") return refuse("unexpected argument " + arg);

    // "--name value" or "--name=value".
    const int equals = arg.indexOf('=');
    // Split at the first equals sign only, so "--port=COM1=/dev/ttyUSB0" gives the name "--port"
    // and the value "COM1=/dev/ttyUSB0".
    const QString name = equals < 0 ? arg : arg.left(equals);
    std::optional<QString> inlineValue;
    if (equals >= 0) inlineValue = arg.mid(equals + 1);
    const auto value = [&](QString* out) {
      if (inlineValue) {
        *out = *inlineValue;
        return true;
      }
      // Taking the next argument moves the loop's own index on, so it is not parsed again as an
      // option. It is taken even when it starts with a dash: "--load --demo" names a file called
      // "--demo". An inline value may be empty, as in "--load=", so callers that need text test
      // for that themselves.
      if (i + 1 >= arguments.size()) return false;
      *out = arguments[++i];
      return true;
    };

    QString v;
    if (name == "--demo" || name == "--test-panel") {
      if (inlineValue) return refuse("option " + name + " takes no value");
      (name == "--demo" ? options.demo : options.testPanel) = true;
    } else if (name == "--port") {
      if (!value(&v)) return refuse("option --port needs a value");
      // Kept as given, even when empty, because its meaning depends on --station, which may still
      // follow.
      ports.append(v);
    } else if (name == "--station" || name == "--no-verify") {
      if (inlineValue) return refuse("option " + name + " takes no value");
      if (name == "--station") {
        options.station = true;
      } else {
        options.stationOptions.verify = false;
        stationOnly.append(name);
      }
    } else if (kStationValueOptions.contains(name)) {
      if (!value(&v) || v.isEmpty()) return refuse("option " + name + " needs a value");
      stationOnly.append(name);
      StationOptions& station = options.stationOptions;
      // Each name in kStationValueOptions needs a branch of its own here. The last branch takes
      // whatever is left to be --count, so a name added only to the set would be read as a unit
      // count.
      if (name == "--from") {
        station.settingsFile = v;
      } else if (name == "--log") {
        station.logPath = v;
      } else if (name == "--line") {
        station.line = production::parseLine(v.toStdString());
        if (!station.line) {
          return refuse("--line " + v +
                        ": expected SPEED[N|O|E] with a speed of 1200, 2400, 4800, 9600, "
                        "19200 or 38400");
        }
      } else if (name == "--timeout") {
        if (!parseNumber(v, 0, 60000, &station.timeoutMs))
          return refuse("--timeout " + v + ": expected milliseconds from 0 to 60000");
      } else if (!parseNumber(v, 1, 1000000, &station.count)) {
        return refuse("--count " + v + ": expected 1 to 1000000");
      }
    } else if (name == "--load") {
      if (!value(&v) || v.isEmpty()) return refuse("option --load needs a value");
      options.settingsFile = v;
    } else if (name == "--lang") {
      if (!value(&v) || v.isEmpty()) return refuse("option --lang needs a value");
      options.language = v;
    } else if (name == "--trace") {
      if (!value(&v) || v.isEmpty()) return refuse("option --trace needs a value");
      options.tracePath = v;
    } else {
      // Qt accepts its options with one dash or two, so "-platform" and "--platform" both become
      // "platform". A value is read only to step over it; Qt gets it from argv.
      const QString bare = name.mid(name.startsWith("--") ? 2 : 1);
      if (kQtValueArguments.contains(bare)) {
        if (!value(&v)) return refuse("option " + name + " needs a value");
      } else if (!kQtFlagArguments.contains(bare) || inlineValue) {
        // Also reached by a known flag with a value, such as "--sync=1".
        return refuse("unknown option " + name);
      }
    }
  }
  if (!options.station) {
    // Checked only now because "--count 5 --station" is as valid as the other order.
    if (!stationOnly.isEmpty()) return refuse(stationOnly.first() + " belongs to --station");
    options.portMappings = ports;
    return {options, {}};
  }
  // The main window's options are refused rather than ignored, so a mixed-up command line does not
  // start the station with part of it dropped.
  if (options.testPanel) return refuse("--test-panel belongs to the main window, not --station");
  if (!options.settingsFile.isEmpty())
    return refuse("--load belongs to the main window; the station takes --from");
  if (options.demo) return refuse("--demo belongs to the main window, not --station");
  for (const QString& port : ports) {
    if (port.isEmpty()) return refuse("--port needs a device");
    const int equals = port.indexOf('=');
    // "COM3=/dev/ttyUSB1" is both a mapping and a port to use: the whole text goes to portMappings
    // and "COM3" to the station's ports. A value without an equals sign, such as "/dev/ttyUSB1",
    // is only a port to use.
    const QString used = equals < 0 ? port : port.left(equals);
    if (equals >= 0) options.portMappings.append(port);
    // The comparison ignores case and looks only at the part before the equals sign, so "--port
    // COM3=/dev/ttyUSB1 --port com3" is refused.
    if (options.stationOptions.ports.contains(used, Qt::CaseInsensitive))
      return refuse("--port " + used + " is given twice");
    options.stationOptions.ports.append(used);
  }
  return {options, {}};
}
