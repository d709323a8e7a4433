#include "WindowOptions.h"

#include <QSet>

namespace {

const char kUsageTemplate[] =
    R"(Usage: dravlin [--port COMn=DEVICE]... [--demo] [--trace FILE] [--test-panel]
              [--load FILE] [--lang zh|en]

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
{help}
  -v, --version       the version
)";

// The parts of the usage that follow the system's conventions.
struct UsageParts {
  const char* coms;
  const char* mapping;
  const char* languages;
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
const QSet<QString> kQtFlagArguments = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

}  // namespace

QString windowUsage(HostSystem system) {
  const UsageParts& parts = system == HostSystem::Windows ? kWindowsUsage : kPosixUsage;
  return QString::fromUtf8(kUsageTemplate)
      .replace(QLatin1String("{coms}"), QString::fromUtf8(parts.coms))
      .replace(QLatin1String("{mapping}"), QString::fromUtf8(parts.mapping))
      .replace(QLatin1String("{languages}"), QString::fromUtf8(parts.languages))
      .replace(QLatin1String("{help}"), QString::fromUtf8(parts.help));
}

WindowArgumentsResult parseWindowArguments(const QStringList& arguments) {
  WindowOptions options;
  const auto refuse = [](const QString& why) { return WindowArgumentsResult{std::nullopt, why}; };

  for (int i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == "-h" || arg == "--help" || arg == "/?") {
      options.help = true;
      return {options, {}};
    }
    if (arg == "-v" || arg == "--version") {
      options.version = true;
      return {options, {}};
    }
    if (!arg.startsWith('-') || arg == "-") return refuse("unexpected argument " + arg);

    // "--name value" or "--name=value".
    const int equals = arg.indexOf('=');
    const QString name = equals < 0 ? arg : arg.left(equals);
    std::optional<QString> inlineValue;
    if (equals >= 0) inlineValue = arg.mid(equals + 1);
    const auto value = [&](QString* out) {
      if (inlineValue) {
        *out = *inlineValue;
        return true;
      }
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
      options.portMappings.append(v);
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
      const QString bare = name.mid(name.startsWith("--") ? 2 : 1);
      if (kQtValueArguments.contains(bare)) {
        if (!value(&v)) return refuse("option " + name + " needs a value");
      } else if (!kQtFlagArguments.contains(bare) || inlineValue) {
        return refuse("unknown option " + name);
      }
    }
  }
  return {options, {}};
}
