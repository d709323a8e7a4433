/*
 * Turns the words of a dravlin-cli command line into an Invocation and copies that into the
 * options of a port session or of the production line. parseArguments first takes the options out
 * from left to right, then refuses those that do not belong to the command, then reads the
 * command's own words. The first failing check ends the parse with its text and no Invocation.
 * sessionOptionsOf and lineOptionsOf copy without checking, so they rely on a parse that
 * succeeded. Port names stay as typed while parsing; resolvePortName looks one up later in a COM
 * numbering the caller supplies.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "protocol/ChannelTable.h"
#include "protocol/Commands.h"
#include "protocol/Text.h"
#include "protocol/ValueTables.h"
#include "serial/WindowsComPorts.h"

namespace cli {

using production::airRateNamed;
using production::parseLine;
using production::powerItemNamed;

namespace {

// usageText fills in the markers. {port} and {help} start a line, so their texts bring their own
// indentation; {stop} continues an indented line, so its text needs it from the second line on.
// The texts end without a line break because the template has one after each marker. A closing
// parenthesis directly followed by a double quote would end the raw string.
const char kUsageTemplate[] =
    R"(Usage: dravlin-cli [--port DEVICE|COMn]... [--line SPEED[N|O|E]] [--timeout MS]
                   [--json] [--trace FILE] COMMAND

Configures KD-MW806 radio modems on serial ports, waiting for each reply instead of a
fixed pace. Every command that talks to a modem first finds it: --line first, then the
other 17 speed and parity combinations in the desktop window's order.

Commands:
  ports                  serial devices with their COM numbers, USB ids and description,
                         and whether this user may open them
  detect                 find the modem: speed and parity of its port
  read                   channel and frequency, power, air rate, serial speed and parity
  write [--channel 1-16] [--power high|middle|low]
        [--air-rate 2400|4800|10K|20K|50K|100K] [--serial SPEED[N|O|E]]
        [--from FILE] [--no-verify]
                         sends the given settings in the order channel, power, air rate,
                         serial; then reads them back and compares (--no-verify skips).
                         After a serial change the modem is found at its new settings.
                         --from FILE takes one object as printed by `read --json`
                         ("port", "frequency" and "status" are ignored, null fields are
                         skipped); options given beside it win over the file.
  oas on|off             the modem's over-the-air settings feature
  broadcast channel N [--seconds S]
  broadcast power high|middle|low [--seconds S]
                         sends the broadcast every second for S seconds (default 10); a
                         channel broadcast then sets the modem's own channel to N
  test tx [--trim up|down]...
                         constant-transmit test state, then the frequency trim steps
  test rx                constant-receive test state
  test exit              leaves the test state ("RESET"); with --line it is sent at that
                         line even when the modem does not answer the probe
  provision --from FILE [--log FILE.csv] [--count N] [--no-verify]
                         production-line station: on every port, waits for a modem,
                         reads it, writes the settings of FILE that differ (serial
                         last), reads them back (--no-verify skips), prints one line
                         per unit and waits until the unit is taken away; a unit that
                         holds FILE's settings already is "already set". --log appends
                         one CSV row per unit, synced to disk before its line is
                         printed. Runs until N units have started (--count) or
                         {stop}

Options:
{port}
  --line SPEED[N|O|E]    the speed and parity to try first (parity N when left out)
  --timeout MS           margin added to the bytes' time on the wire when waiting for a
                         reply (default 100; 500 is about as patient as the window)
  --json                 one JSON object per port and line (read, detect, write and ports
                         only), or per unit (provision); a write lists its fields as
                         "acknowledged", "unacknowledged" (sent, no "OK") and "not_sent"
  --trace FILE           every byte sent and received, with times and line settings
{help}
  --version              the version

Exit status: 0 done; 1 bad usage or value (nothing sent); 2 a port cannot be opened, or
the system refused its line settings; 3 no modem answered; 4 the modem refused a setting
("NOT"); 5 the read-back differs from what was written; 6 the modem stopped answering
during the operation; 130 interrupted (Ctrl-C: a write says what the modem heard). With
several ports: 0 when all succeeded, else the largest status among them. provision: 0
when every unit succeeded or was already set, else the largest status among the units; 7
when the log could not be written; 130 after a second Ctrl-C.
)";

// The parts of the usage that follow the system's conventions.
struct UsageParts {
  const char* port;
  const char* stop;
  const char* help;
};

const UsageParts kPosixUsage = {
    R"(  --port DEVICE|COMn     a device path (/dev/ttyUSB0; a bare name ttyUSB0 is taken from
                         /dev), or COMn as the window numbers the devices (see `ports`);
                         repeatable: the command runs on every port at once.
                         Default: COM1.)",
    R"(Ctrl-C / SIGTERM / SIGHUP (a unit being written is finished
                         first; a second Ctrl-C stops at once, status 130).)",
    "  --help                 this text",
};

// Backslashes are not doubled in a raw string: \\.\COM3 reaches the user as it stands here.
const UsageParts kWindowsUsage = {
    R"(  --port DEVICE|COMn     a COM port (COM3, as `ports` lists them), or a device path
                         (\\.\COM3; a bare name CNCA0 is Windows' device \\.\CNCA0);
                         repeatable: the command runs on every port at once.
                         Default: COM1.)",
    R"(Ctrl-C / Ctrl-Break / closing the console (a unit being
                         written is finished first; a second Ctrl-C stops at once,
                         status 130).)",
    "  --help, /?             this text",
};

// Replaces the first occurrence only, so a marker used twice in the template would keep its second
// copy in the output. A marker that is not found leaves the text unchanged, without a sign to the
// caller.
void replaceOnce(std::string* text, const std::string& marker, const std::string& with) {
  const std::size_t at = text->find(marker);
  if (at != std::string::npos) text->replace(at, marker.size(), with);
}

}  // namespace

std::string usageText(HostSystem system) {
  const UsageParts& parts = system == HostSystem::Windows ? kWindowsUsage : kPosixUsage;
  std::string text = kUsageTemplate;
  replaceOnce(&text, "{port}", parts.port);
  replaceOnce(&text, "{stop}", parts.stop);
  replaceOnce(&text, "{help}", parts.help);
  return text;
}

namespace {

// Takes the values from the protocol's tables, so a refusal lists what they hold. keyIndex picks
// one key of a field that has several; for Serial, key 0 is the speed.
std::string expected(protocol::Field field, int keyIndex = 0) {
  return "expected " + valuesText(protocol::valuesOfKey(field, keyIndex), false);
}

// Accepts decimal digits only: "+5", "-1" and "10ms" are refused, while "007" is 7. *value is
// written only on success, so a caller's default survives a refusal.
bool parseNumber(const std::string& text, int low, int high, int* value) {
  // Nine digits keep atoi in range: 999999999 fits a 32-bit int, a ten-digit number may not, and
  // atoi's result is then undefined.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    // isdigit is defined for unsigned char values and EOF, and a non-ASCII byte may be negative as
    // a plain char.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  const int v = std::atoi(text.c_str());
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

// The options that take a value; any other word beginning with '-' is refused as unknown.
const std::set<std::string> kValueOptions = {
    "--port",   "--line", "--timeout", "--trace", "--channel", "--power", "--air-rate",
    "--serial", "--from", "--seconds", "--trim",  "--log",     "--count"};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Quotes go on before the joining, so they enclose each value and not the whole list. They are put
// on a copy, which leaves the caller's list as it was.
std::string valuesText(const protocol::ValueList& list, bool quoted) {
  std::vector<std::string> values = list.values;
  if (quoted && list.text)
    for (std::string& value : values) value = "\"" + value + "\"";
  if (list.range && values.size() == 2) return values[0] + " to " + values[1];
  return protocol::joined(values, ", ", " or ");
}

// Only a COM number is looked up in coms; other names are not checked for a device. A number
// outside 1 to kMaxWindowsCom does not make a COM name: COM0 falls through to the bare names and
// becomes /dev/COM0, or \\.\COM0 on Windows. *error is written only on the empty return.
std::string resolvePortName(const std::string& name, const std::map<int, std::string>& coms,
                            std::string* error, HostSystem system) {
  const std::string head = upper(name.substr(0, 3));
  int number = 0;
  // The head must be compared first: substr(3) throws on a name shorter than three characters, and
  // such a name cannot have the head COM. "COM" alone leaves an empty number, which parseNumber
  // refuses.
  if (head != "COM" || !parseNumber(name.substr(3), 1, kMaxWindowsCom, &number)) {
    if (name.find_first_of("/\\") != std::string::npos) return name;
    return (system == HostSystem::Windows ? "\\\\.\\" : "/dev/") + name;
  }
  const auto it = coms.find(number);
  if (it != coms.end()) return it->second;
  // Handled apart because the else branch reads coms.rbegin(), which must not be dereferenced on
  // an empty map.
  if (coms.empty()) {
    *error =
        "no serial device found on this machine; plug the modem's adapter in, and run "
        "`dravlin-cli ports` to see what is there";
  } else {
    // Windows numbers its ports with gaps; elsewhere the devices take COM1 upwards.
    std::string names = "COM1 to COM" + std::to_string(coms.size());
    // With numbers from 1 upwards, a highest number equal to the count means no gaps: 1, 2, 3 give
    // "COM1 to COM3". For 3 and 7 the highest number is 7 and the count 2, so they are listed as
    // "COM3, COM7".
    if (coms.rbegin()->first != static_cast<int>(coms.size())) {
      names.clear();
      for (const auto& com : coms)
        names += (names.empty() ? "COM" : ", COM") + std::to_string(com.first);
    }
    *error = name + " stands for no device: this machine has " + std::to_string(coms.size()) +
             " serial device(s), " + names + "; run `dravlin-cli ports` to list them";
  }
  return {};
}

// Options and command words may come in any order: `--json read` and `read --json` give the same
// Invocation. So whether an option suits the command can only be checked after the loop. A
// repeated option replaces its earlier value, except --port, which collects devices and refuses a
// repeat, and --trim, which collects its steps in order.
ParseResult parseArguments(const std::vector<std::string>& arguments) {
  Invocation inv;
  const auto refuse = [](const std::string& why) { return ParseResult{std::nullopt, why}; };
  std::vector<std::string> words;  // the command and its own words, options taken out
  // A given --seconds 10 looks the same as the default of 10, so a flag records that the option
  // was there.
  bool haveSeconds = false;
  bool haveCount = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // Advances i past the value, so the loop does not read it again as a word or an option. The
    // next argument is taken whatever it looks like: in `--trace --json` the file is named --json.
    const auto value = [&](std::string* out) {
      if (i + 1 >= arguments.size()) return false;
      *out = arguments[++i];
      return true;
    };
    std::string v;
    int n = 0;
    // Returns at once, so later arguments are not looked at and no command is needed. A mistake
    // further left has already been refused.
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      inv.help = true;
      return {inv, {}};
    } else if (arg == "--version") {
      inv.version = true;
      return {inv, {}};
    } else if (arg == "--json") {
      inv.json = true;
    } else if (arg == "--no-verify") {
      inv.verify = false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Comes before the value is fetched, so a mistyped option at the end is reported as unknown,
      // not as lacking a value. A new option with a value needs an entry in kValueOptions and a
      // branch below.
      if (kValueOptions.count(arg) == 0) return refuse("unknown option " + arg);
      if (!value(&v)) return refuse("option " + arg + " needs a value");
      if (arg == "--port") {
        if (v.empty()) return refuse("--port needs a device");
        if (std::find(inv.ports.begin(), inv.ports.end(), v) != inv.ports.end()) {
          return refuse("--port " + v + " is given twice");
        }
        inv.ports.push_back(v);
      } else if (arg == "--line") {
        inv.line = parseLine(v);
        // An unreadable value leaves inv.line as empty as no --line at all, so it has to be
        // refused here, while the two can still be told apart.
        if (!inv.line)
          return refuse("--line " + v + ": expected SPEED[N|O|E] with a speed of " +
                        valuesText(protocol::valuesOfKey(protocol::Field::Serial, 0), false));
      } else if (arg == "--timeout") {
        if (!parseNumber(v, 0, 60000, &inv.timeoutMs)) {
          return refuse("--timeout " + v + ": expected milliseconds from 0 to 60000");
        }
      } else if (arg == "--trace") {
        if (v.empty()) return refuse("--trace needs a file");
        inv.tracePath = v;
      } else if (arg == "--channel") {
        // n holds the number until it has passed the range check. Only then is the write field
        // set, which later counts as a write option through inv.write.empty().
        if (!parseNumber(v, 1, protocol::kChannelCount, &n))
          return refuse("--channel " + v + ": " + expected(protocol::Field::Channel));
        inv.write.channel = n;
      } else if (arg == "--power") {
        inv.write.powerItem = powerItemNamed(v);
        if (!inv.write.powerItem)
          return refuse("--power " + v + ": " + expected(protocol::Field::Power));
      } else if (arg == "--air-rate") {
        inv.write.airRate = airRateNamed(v);
        if (!inv.write.airRate) {
          return refuse("--air-rate " + v + ": " + expected(protocol::Field::AirRate));
        }
      } else if (arg == "--serial") {
        inv.write.serial = parseLine(v);
        if (!inv.write.serial) return refuse("--serial " + v + ": expected SPEED[N|O|E]");
      } else if (arg == "--from") {
        if (v.empty()) return refuse("--from needs a file");
        inv.fromFile = v;
      } else if (arg == "--seconds") {
        if (!parseNumber(v, 1, 3600, &inv.seconds)) {
          return refuse("--seconds " + v + ": expected 1 to 3600");
        }
        haveSeconds = true;
      } else if (arg == "--log") {
        if (v.empty()) return refuse("--log needs a file");
        inv.logPath = v;
      } else if (arg == "--count") {
        if (!parseNumber(v, 1, 1000000, &inv.count)) {
          return refuse("--count " + v + ": expected 1 to 1000000");
        }
        haveCount = true;
      } else if (arg == "--trim") {
        if (v == "up") {
          inv.trims.push_back(Trim::Up);
        } else if (v == "down") {
          inv.trims.push_back(Trim::Down);
        } else {
          return refuse("--trim " + v + ": expected up or down");
        }
      } else {
        return refuse("unknown option " + arg);
      }
    } else {
      words.push_back(arg);
    }
  }

  if (words.empty()) return refuse("no command given");
  const std::string& command = words[0];
  // The number of words after the command. The branches below test it before they read words[1] or
  // words[2], which exist only when it is large enough.
  const std::size_t extra = words.size() - 1;
  // verify starts as true, so a false value shows that --no-verify was given.
  const bool writeOptions = !inv.write.empty() || !inv.fromFile.empty() || !inv.verify;
  if (command != "provision" && (!inv.logPath.empty() || haveCount)) {
    return refuse("--log and --count belong to provision");
  }
  // provision passes because it takes --from and --no-verify; its own branch refuses the write
  // fields.
  if (command != "write" && command != "provision" && writeOptions) {
    return refuse(
        "--channel, --power, --air-rate, --serial, --from and --no-verify belong to "
        "write");
  }
  if (command != "broadcast" && haveSeconds) return refuse("--seconds belongs to broadcast");
  // `test rx --trim up` still passes here and is refused in the test branch, where the kind is
  // known.
  if (command != "test" && !inv.trims.empty()) return refuse("--trim belongs to test tx");

  if (command == "provision") {
    if (extra != 0) return refuse("provision takes no argument: " + words[1]);
    if (!inv.write.empty()) {
      return refuse(
          "provision takes its settings from --from FILE only, not from --channel, --power, "
          "--air-rate or --serial");
    }
    if (inv.fromFile.empty()) return refuse("provision needs --from FILE");
    inv.command = Command::Provision;
  } else if (command == "ports" || command == "detect" || command == "read" || command == "write") {
    if (extra != 0) return refuse(command + " takes no argument: " + words[1]);
    inv.command = command == "ports"    ? Command::Ports
                  : command == "detect" ? Command::Detect
                  : command == "read"   ? Command::Read
                                        : Command::Write;
    // --from alone is enough, even though the file is not read while parsing.
    if (inv.command == Command::Write && inv.write.empty() && inv.fromFile.empty()) {
      return refuse(
          "write needs at least one of --channel, --power, --air-rate, --serial, "
          "--from");
    }
  } else if (command == "oas") {
    if (extra != 1 || (words[1] != "on" && words[1] != "off")) {
      return refuse("oas needs on or off");
    }
    inv.command = Command::Oas;
    inv.oasOn = words[1] == "on";
  } else if (command == "broadcast") {
    inv.command = Command::Broadcast;
    if (extra != 2) return refuse("broadcast needs channel N or power high|middle|low");
    if (words[1] == "channel") {
      inv.broadcast = BroadcastKind::Channel;
      if (!parseNumber(words[2], 1, protocol::kChannelCount, &inv.broadcastChannel)) {
        return refuse("broadcast channel " + words[2] + ": " + expected(protocol::Field::Channel));
      }
    } else if (words[1] == "power") {
      inv.broadcast = BroadcastKind::Power;
      const auto item = powerItemNamed(words[2]);
      if (!item)
        return refuse("broadcast power " + words[2] + ": " + expected(protocol::Field::Power));
      inv.broadcastPowerItem = *item;
    } else {
      return refuse("broadcast needs channel N or power high|middle|low");
    }
  } else if (command == "test") {
    inv.command = Command::Test;
    if (extra != 1) return refuse("test needs tx, rx or exit");
    if (words[1] == "tx") {
      inv.test = TestKind::Transmit;
    } else if (words[1] == "rx") {
      inv.test = TestKind::Receive;
    } else if (words[1] == "exit") {
      inv.test = TestKind::Exit;
    } else {
      return refuse("test needs tx, rx or exit");
    }
    if (inv.test != TestKind::Transmit && !inv.trims.empty()) {
      return refuse("--trim belongs to test tx");
    }
  } else {
    return refuse("unknown command " + command);
  }

  if (inv.json && inv.command != Command::Read && inv.command != Command::Detect &&
      inv.command != Command::Write && inv.command != Command::Ports &&
      inv.command != Command::Provision) {
    return refuse("--json applies to read, detect, write, ports and provision only");
  }
  if (inv.command == Command::Ports && (!inv.ports.empty() || inv.line || !inv.tracePath.empty())) {
    return refuse("ports takes no --port, --line or --trace");
  }
  // No port at all passes too: inv.ports then stays empty, and the default is left to the caller.
  if (inv.ports.size() > 12) return refuse("at most 12 ports at once");
  return {inv, {}};
}

// Without a default label, compilers can warn when a Command is added but has no case. The fields
// below the switch are copied for every session command: parseArguments has refused options of
// other commands, so those that do not concern this one still hold their defaults.
std::optional<production::SessionOptions> sessionOptionsOf(const Invocation& invocation) {
  using production::SessionCommand;
  production::SessionOptions options;
  switch (invocation.command) {
    case Command::Ports:
    case Command::Provision:
      return std::nullopt;
    case Command::Detect:
      options.command = SessionCommand::Detect;
      break;
    case Command::Read:
      options.command = SessionCommand::Read;
      break;
    case Command::Write:
      options.command = SessionCommand::Write;
      break;
    case Command::Oas:
      options.command = SessionCommand::Oas;
      break;
    case Command::Broadcast:
      options.command = SessionCommand::Broadcast;
      break;
    case Command::Test:
      options.command = SessionCommand::Test;
      break;
  }
  options.line = invocation.line;
  options.timeoutMs = invocation.timeoutMs;
  // Settings from --from are not included, and the file's name is not passed on; a caller has to
  // merge them in itself.
  options.write = invocation.write;
  options.verify = invocation.verify;
  options.oasOn = invocation.oasOn;
  options.broadcast = invocation.broadcast;
  options.broadcastChannel = invocation.broadcastChannel;
  options.broadcastPowerItem = invocation.broadcastPowerItem;
  options.seconds = invocation.seconds;
  options.test = invocation.test;
  options.trims = invocation.trims;
  return options;
}

// wanted comes separately because provision refuses write fields on the command line, which leaves
// invocation.write empty.
production::LineOptions lineOptionsOf(const Invocation& invocation, const WriteFields& wanted) {
  production::LineOptions options;
  options.wanted = wanted;
  options.line = invocation.line;
  options.timeoutMs = invocation.timeoutMs;
  options.verify = invocation.verify;
  options.count = invocation.count;
  return options;
}

}  // namespace cli
