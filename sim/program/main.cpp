/*
 * Runs the simulated modem as a command-line program on a pseudo-terminal. main() turns the
 * arguments into local settings and fault flags, stopping at the first bad one, then sets up the
 * engine, reads the units file, opens the log and last of all starts the server. Because of that
 * order a mistyped option or an unreadable units file ends the program before a terminal or link
 * exists. The server reaches the production line and the log stream through pointers in its
 * options, so both must outlive it.
 */
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DravlinVersion.h"
#include "engine/ModemEngine.h"
#include "engine/ProductionLine.h"
#include "pty/PtyModemServer.h"

namespace {

std::atomic<bool> g_stop{false};

// Does no more than an atomic store, since streams and the server's containers must not be touched
// from a signal handler. runUntil() tests the flag on each pass, and server.stop() then closes the
// terminal and removes the link.
void onSignal(int) {
  g_stop = true;
}

// Printed as it stands by --help. The defaults quoted in it are not taken from the code: 3000,
// 1000 and 3 for --present, --absent and --stray-pause are repeated in main(), so a change there
// has to be made here too.
const char kHelp[] = R"(Usage: dravlin-modem-sim [options]

A simulated KD-MW806 radio modem on a pseudo-terminal. Prints the slave's path (for
example /dev/pts/3) as the first line on stdout; open that path, or the --link symlink,
as the serial port. Runs until SIGINT or SIGTERM, or until the device is unplugged.

Modem state at start:
  --channel N          channel 1..16 (default 1)
  --power 8|5|1        transmit power code: 8 high, 5 middle, 1 low (default 8)
  --air-rate R         2400, 4800, 10K, 20K, 50K or 100K (default 2400)
  --baud B             serial speed 1200, 2400, 4800, 9600, 19200 or 38400 (default 9600)
  --parity E|O|N       serial parity (default N)
  --oas on|off         over-the-air settings feature (default off)
  --remote CH,P,on|off a remote modem: channel, power code, its over-the-air feature;
                       repeatable, replaces the default remotes

Production line:
  --units FILE         units come in turn on the line: FILE holds one settings object per
                       line, each unit's starting settings, as `dravlin-cli read --json`
                       prints it (keys channel, power "high"|"middle"|"low", air_rate,
                       serial_speed, parity; a missing or null key takes the default:
                       channel 1, high, 2400, 9600, N). Unit 1 arrives at start; each unit is present for
                       --present MS, then the line is empty for --absent MS while the next
                       is put in (the modem then hears and answers nothing). After the
                       last unit the line stays empty. The log records each arrival and
                       each departure with the unit's settings at that moment:
                         "unit 2 leaves {"channel": 5, "power": "low", ...}"
  --present MS         how long each unit stays (default 3000)
  --absent MS          how long the line is empty between units (default 1000)

Serving:
  --link PATH          also make a symlink PATH to the slave (removed at exit)
  --answer-delay MS    milliseconds between a command and its reply (default 20);
                       MIN-MAX: drawn anew for each reply between the two
  --wire-time          each reply leaves only after its bytes' time on the wire at the
                       modem's line settings (10 bits a byte, 11 with parity), as on a
                       real line; without it a reply leaves whole after the delay
  --log FILE           log file (default stderr): every command line received, with the
                       milliseconds since start, the line settings it arrived at and
                       whether the modem heard it; every reply; serial switches; remote
                       modems changed by a broadcast

Faults (--fault is repeatable):
  --fault no-answer        the chosen commands get no answer and change nothing
  --fault slow-answer[=MS] replies come after MS (default 1200) instead of the delay
  --fault reject           "NOT\r\n" instead of "OK\r\n"; the setting is not made. A read
                           named by --fault-command ("XD", "GL", "KZ", "CK") is
                           answered "NOT\r\n" too
  --fault noise-before     junk bytes (00 FF 7E) before each reply
  --fault noise-in         the same junk bytes in the middle of each reply
  --fault split[=MS]       each reply in two halves with a pause of MS (default 300)
  --fault burst[=MS]       unsolicited data ("\x55\xAAAIR DATA 0123456789\r\n") every MS
                           (default 1000), asked for or not, also while no unit is on the
                           line (noise from the adapter)
  --fault unplug-after=MS  the device vanishes after MS: the program closes the
                           pseudo-terminal, removes the link and exits
  --fault repeat[=MS]      every answer is sent again MS (default 25) after its last
                           byte, a reply to every command whatever --fault-command says
                           (a refused or split answer is repeated as sent)
  --fault deaf-after-serial[=MS]
                           after the "OK" to "CKSULV:" and the switch to the new serial
                           settings, the modem hears nothing for MS (default 500), as one
                           that reconfigures its own port
  --fault dropout=AT,MS    the device is gone from AT ms after start for MS ms, then back
                           with the same modem and settings (repeatable): the program
                           holding the port sees a hang-up, the --link path is missing,
                           then made again to a new pseudo-terminal (whose /dev/pts
                           number may differ); a unit on the line stays on it
  --fault-command CMD      limits no-answer, slow-answer, reject, noise and split to the
                           command CMD (repeatable; without it they hit every command).
                           CMD is a line without CR LF: "XD" is the channel read; a CMD
                           ending in ':' matches every line it begins, "XD:" any channel
                           setting, "CKSULV:" any serial setting.

Stray lines:
  --stray LINE         after the reply to each command given by --stray-after, the modem
                       also sends LINE (CR LF added) --stray-pause MS (default 3) after
                       the reply's last byte: a repeated answer, or another talker
  --stray-after CMD    a command whose reply LINE follows (repeatable; matched as
                       --fault-command is)
  --stray-pause MS     the silence between the reply and LINE

Other:
  --help               this text
  --version            the version

Commands and replies:
  "%^CTS" -> "COMISOK"; "XD" -> "XD:<channel><frequency>", e.g. "XD:7[488.63MHz]";
  "GL" -> "GL:<code>"; "KZ" -> "KZ:<rate>"; "CK" -> "CK:<speed><parity>", e.g.
  "CK:19200O"; "XD:n", "GL:c", "KZSULV:r", "CKSULV:<speed><parity>", "TXTEST", "RXTEST",
  "LCAPDEC", "LCAPINC", "OASON", "OASOFF" -> "OK", or "NOT" for a value out of range;
  any other line -> "NOT". Every command and reply ends in CR LF. "RESET" leaves the
  test state and is not answered. "CKSULV:" is acknowledged at the old serial settings;
  the new ones apply once "OK" has been written.

Over the air:
  The broadcasts "YCXD:n" and "YCGL:c" are not answered. Each reaches the remote
  modems; a remote takes the channel n or the power c when its over-the-air feature is
  on and it is on the connected modem's channel. The connected modem itself changes only
  through its own "XD:" and "GL:" commands. Default remotes: 1) channel 1, feature on;
  2) channel 1, feature off; 3) channel 2, feature on; all at power 8. Changes are
  logged.

Line settings on a pseudo-terminal:
  A Linux pseudo-terminal shows the simulator the slave's speed, stop bits and the odd
  flag (PARODD), but always reports 8 data bits and no parity enable (PARENB). Even
  parity and no parity therefore look the same: a modem set to E or N hears a line at
  its speed that is not odd, a modem set to O hears one that is odd. Wrong speed, two
  stop bits, mark or space parity, or a mismatched odd flag: the modem stays silent, as
  a real one would see only framing errors. Until the slave is in raw mode (echo off)
  nothing is heard, so echoed replies are never taken for commands.
)";

// The options that take a value; --help, --version and --wire-time take none.
const std::set<std::string> kValueOptions = {
    "--channel", "--power",   "--air-rate", "--baud",         "--parity",      "--oas",
    "--remote",  "--link",    "--log",      "--answer-delay", "--fault",       "--fault-command",
    "--units",   "--present", "--absent",   "--stray",        "--stray-after", "--stray-pause"};

// Accepts a decimal number from 0 to 10000000 and leaves *value alone on failure. strtol stops at
// the first character it cannot use, so *end tells "12" from "12ms", which is refused. The empty
// text needs its own test because strtol would give 0 for it with *end at the terminator.
bool parseInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // A number too large for long comes back as LONG_MAX and fails the upper bound, so errno need
  // not be read.
  if (*end != '\0' || v < 0 || v > 10000000) return false;
  *value = static_cast<int>(v);
  return true;
}

bool oneOf(const std::string& text, std::initializer_list<const char*> items) {
  for (const char* item : items) {
    if (text == item) return true;
  }
  return false;
}

// "name" or "name=MS": true when text names this fault, with *ms set from a given value.
bool faultNamed(const std::string& text, const std::string& name, int* ms, bool* bad) {
  // The bare name leaves *ms as it was, so -1 still means that no time was given, and "split=100"
  // followed by "split" keeps 100.
  if (text == name) return true;
  // Comparing with the "=" included keeps a longer name from matching: for "split=300" the first
  // six characters are "split=" and "300" goes to parseInt. A shorter text simply compares
  // unequal.
  if (text.compare(0, name.size() + 1, name + "=") != 0) return false;
  *bad = !parseInt(text.substr(name.size() + 1), ms);
  // Still true when the number was bad, as in "split=" or "split=x". The name was recognised, so
  // main() stops trying other faults and reports a bad value through *bad instead of an unknown
  // fault.
  return true;
}

// Splits "3,8,on" at its first two commas: c1 is 1 and c2 is 3, giving channel 3, power "8" and
// feature "on". A further comma stays in the last field, so "3,8,on,x" fails the on/off test.
// *remote is written only when all three fields are valid.
bool parseRemote(const std::string& text, sim::Remote* remote) {
  const auto c1 = text.find(',');
  // Without a first comma c1 is npos and is passed on as c2, because searching from npos + 1 would
  // wrap round to 0. One test of c2 then covers either missing comma.
  const auto c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
  if (c2 == std::string::npos) return false;
  int channel = 0;
  const std::string power = text.substr(c1 + 1, c2 - c1 - 1);
  const std::string oas = text.substr(c2 + 1);
  if (!parseInt(text.substr(0, c1), &channel) || channel < 1 || channel > 16) return false;
  if (!oneOf(power, {"8", "5", "1"}) || !oneOf(oas, {"on", "off"})) return false;
  *remote = sim::Remote{channel, power[0], oas == "on"};
  return true;
}

// Gives main() the exit status 2 for a bad command line or file, while a server that cannot start
// ends with 1. The message goes to stderr, as stdout carries the slave's path.
int usageError(const std::string& message) {
  std::cerr << "dravlin-modem-sim: " << message << "\nTry --help.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sim::ModemSettings settings;
  sim::PtyServerOptions options;
  std::string logPath;
  std::set<std::string> faultCommands;
  std::set<std::string> strayAfter;
  std::string strayLine;
  int strayPauseMs = 3;
  std::vector<sim::Remote> remotes;
  std::set<sim::Fault> faults;
  // -1 marks a time that was not given. parseInt never yields a negative number, so the mark
  // cannot clash with a user's value, and the engine's own default then stays in force.
  int slowMs = -1, splitMs = -1, burstMs = -1, repeatMs = -1, deafMs = -1;
  std::string unitsPath;
  int presentMs = 3000, absentMs = 1000;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "dravlin-modem-sim " << DRAVLIN_VERSION << "\n";
      return 0;
    }
    if (arg == "--wire-time") {
      options.wireTime = true;
      continue;
    }
    if (kValueOptions.count(arg) == 0) return usageError("unknown option " + arg);
    if (i + 1 >= argc) return usageError("option " + arg + " needs a value");
    const std::string value = argv[++i];
    int n = 0;
    if (arg == "--link") {
      options.linkPath = value;
    } else if (arg == "--channel") {
      if (!parseInt(value, &n) || n < 1 || n > 16) return usageError("bad channel " + value);
      settings.channel = n;
    } else if (arg == "--power") {
      if (!oneOf(value, {"8", "5", "1"})) return usageError("bad power " + value);
      settings.powerCode = value[0];
    } else if (arg == "--air-rate") {
      if (!oneOf(value, {"2400", "4800", "10K", "20K", "50K", "100K"})) {
        return usageError("bad air rate " + value);
      }
      settings.airRate = value;
    } else if (arg == "--baud") {
      if (!oneOf(value, {"1200", "2400", "4800", "9600", "19200", "38400"})) {
        return usageError("bad baud " + value);
      }
      settings.serialBaud = std::stoi(value);
    } else if (arg == "--parity") {
      if (!oneOf(value, {"E", "O", "N"})) return usageError("bad parity " + value);
      settings.parity = value[0];
    } else if (arg == "--oas") {
      if (!oneOf(value, {"on", "off"})) return usageError("bad --oas " + value);
      settings.oasOn = value == "on";
    } else if (arg == "--remote") {
      sim::Remote remote;
      if (!parseRemote(value, &remote)) return usageError("bad remote " + value);
      remotes.push_back(remote);
    } else if (arg == "--answer-delay") {
      // MS, or MIN-MAX for a delay drawn anew for each reply.
      const std::size_t dash = value.find('-', 1);
      // The search for the dash starts at 1 so that a leading minus is not taken for a separator;
      // "-5" goes to parseInt whole and is refused. For "20-50" dash is 2, n becomes 20 and most
      // 50. For "20" dash is npos, and substr(0, npos) is the entire text.
      int most = 0;
      if (!parseInt(value.substr(0, dash), &n) ||
          (dash != std::string::npos && (!parseInt(value.substr(dash + 1), &most) || most < n))) {
        return usageError("bad answer delay " + value);
      }
      options.answerDelayMs = n;
      // 0 marks a fixed delay: the server draws a random one only when the maximum is above
      // answerDelayMs. "20-20" is accepted and is fixed as well.
      options.answerDelayMaxMs = dash == std::string::npos ? 0 : most;
    } else if (arg == "--log") {
      logPath = value;
    } else if (arg == "--units") {
      unitsPath = value;
    } else if (arg == "--present") {
      if (!parseInt(value, &presentMs) || presentMs < 1)
        return usageError("bad --present " + value);
    } else if (arg == "--absent") {
      if (!parseInt(value, &absentMs)) return usageError("bad --absent " + value);
    } else if (arg == "--fault-command") {
      faultCommands.insert(value);
    } else if (arg == "--stray") {
      strayLine = value + "\r\n";
    } else if (arg == "--stray-after") {
      strayAfter.insert(value);
    } else if (arg == "--stray-pause") {
      if (!parseInt(value, &strayPauseMs)) return usageError("bad --stray-pause " + value);
    } else if (arg == "--fault") {
      bool bad = false;
      if (value == "no-answer") {
        faults.insert(sim::Fault::NoAnswer);
      } else if (value == "reject") {
        faults.insert(sim::Fault::RejectSettings);
      } else if (value == "noise-before") {
        faults.insert(sim::Fault::NoiseBeforeReply);
      } else if (value == "noise-in") {
        faults.insert(sim::Fault::NoiseInReply);
      } else if (faultNamed(value, "slow-answer", &slowMs, &bad)) {
        faults.insert(sim::Fault::SlowAnswer);
      } else if (faultNamed(value, "split", &splitMs, &bad)) {
        faults.insert(sim::Fault::SplitReply);
      } else if (faultNamed(value, "burst", &burstMs, &bad)) {
        faults.insert(sim::Fault::UnsolicitedBurst);
      } else if (faultNamed(value, "repeat", &repeatMs, &bad)) {
        faults.insert(sim::Fault::RepeatedAnswer);
      } else if (faultNamed(value, "deaf-after-serial", &deafMs, &bad)) {
        faults.insert(sim::Fault::DeafAfterSerialSwitch);
      } else if (value.rfind("dropout=", 0) == 0) {
        // 8 is the length of "dropout=". From "dropout=2000,500" the rest is "2000,500", so atMs
        // becomes 2000 and forMs 500. forMs must be at least 1, while atMs may be 0.
        const std::string times = value.substr(8);
        const std::size_t comma = times.find(',');
        sim::Dropout dropout;
        // The missing comma has to be tested first: comma + 1 would wrap to 0 and the same text
        // would be read for both numbers.
        bad = comma == std::string::npos || !parseInt(times.substr(0, comma), &dropout.atMs) ||
              !parseInt(times.substr(comma + 1), &dropout.forMs) || dropout.forMs < 1;
        options.dropouts.push_back(dropout);
      } else if (value.rfind("unplug-after=", 0) == 0) {
        bad = !parseInt(value.substr(13), &options.unplugAfterMs);
      } else {
        return usageError("unknown fault " + value);
      }
      if (bad) return usageError("bad fault value " + value);
    } else {
      return usageError("unknown option " + arg);
    }
  }

  sim::ModemEngine modem(settings);
  for (sim::Fault fault : faults) modem.setFault(fault, true);
  modem.setFaultCommands(faultCommands);
  modem.strayAfter = strayAfter;
  modem.strayLine = strayLine;
  modem.strayPauseMs = strayPauseMs;
  if (!remotes.empty()) modem.remotes() = remotes;
  if (slowMs >= 0) modem.slowAnswerDelayMs = slowMs;
  if (splitMs >= 0) modem.splitPauseMs = splitMs;
  // A period of 0 is not passed on, unlike the other times, because the server steps from burst to
  // burst by adding the period. With "burst=0" the fault is on and runs at the engine's default
  // period.
  if (burstMs > 0) modem.burstPeriodMs = burstMs;
  if (repeatMs >= 0) modem.repeatPauseMs = repeatMs;
  if (deafMs >= 0) modem.deafAfterSwitchMs = deafMs;
  // The server looks only at the next entry by index, so an early dropout placed behind a late one
  // would come too late. Dropouts given for 5000 and then 2000 are worked through as 2000, 5000.
  std::sort(options.dropouts.begin(), options.dropouts.end(),
            [](const sim::Dropout& a, const sim::Dropout& b) { return a.atMs < b.atMs; });

  std::vector<sim::ModemSettings> units;
  if (!unitsPath.empty()) {
    std::ifstream unitsFile(unitsPath);
    if (!unitsFile) return usageError("cannot open units file " + unitsPath);
    std::string text;
    // Counts blank lines too, although they are skipped, so that the number in an error message is
    // the one an editor shows.
    for (int lineNumber = 1; std::getline(unitsFile, text); ++lineNumber) {
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      sim::ModemSettings unit;
      std::string error;
      if (!sim::parseUnitSettings(text, &unit, &error)) {
        return usageError(unitsPath + ":" + std::to_string(lineNumber) + ": " + error);
      }
      units.push_back(unit);
    }
    // A file of blank lines is refused here; otherwise units would be empty and the program would
    // run without a production line, as if --units had not been given.
    if (units.empty()) return usageError("units file " + unitsPath + " holds no unit");
  }
  // Declared outside the if block because options keeps a plain pointer to it, which the server
  // follows on each pass of its loop.
  std::optional<sim::ProductionLine> productionLine;
  if (!units.empty()) {
    productionLine.emplace(modem, units, presentMs, absentMs);
    options.productionLine = &*productionLine;
  }

  std::ofstream logFile;
  if (!logPath.empty()) {
    logFile.open(logPath, std::ios::app);
    if (!logFile) return usageError("cannot open log " + logPath);
    options.log = &logFile;
  } else {
    options.log = &std::cerr;
  }

  // Installed before the server starts, so that a signal arriving from here on still ends through
  // server.stop() and the link is removed. A signal during poll() makes it fail with EINTR, and
  // runUntil() goes round to test the flag.
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  sim::PtyModemServer server(modem, options);
  std::string error;
  if (!server.start(&error)) {
    std::cerr << "dravlin-modem-sim: " << error << "\n";
    return 1;
  }
  // std::endl flushes, which matters when stdout is a pipe: a script waiting for the path would
  // otherwise get nothing while the server runs.
  std::cout << server.slavePath() << std::endl;
  // Returns on a signal, but also by itself when the device is unplugged, cannot be reopened after
  // a dropout, or poll() fails. All of these end with status 0.
  server.runUntil(g_stop);
  server.stop();
  return 0;
}
