// The simulated modem's command parser on arbitrary bytes: the first two bytes choose the
// faults and the commands they hit, the rest is what the PC sends. Every reply is one of
// the modem's replies (after the configured noise is taken out), the state stays valid,
// a line never grows past the bound, and the answers do not depend on how the bytes were
// split into pieces.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FuzzValueSets.h"
#include "engine/ModemEngine.h"

namespace {

// Aborting is how a broken rule reaches the fuzzer, which then keeps the input as a crash. Unlike
// assert, this still works in a build with NDEBUG defined.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_modem_engine: %s\n", what);
  std::abort();
}

// A text shorter than the prefix compares unequal instead of throwing, because compare cuts its
// range at the end of the text.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Held as std::string so that a lookup compares the text of a rate, not the pointers the array
// stores.
const std::set<std::string> kRates(fuzzValues::kAirRates.begin(), fuzzValues::kAirRates.end());
const std::set<int> kSpeeds(fuzzValues::kSerialSpeeds.begin(), fuzzValues::kSerialSpeeds.end());

bool isPower(char c) {
  return std::count(fuzzValues::kPowerCodes.begin(), fuzzValues::kPowerCodes.end(), c) != 0;
}
bool isParity(char c) {
  return std::count(fuzzValues::kParities.begin(), fuzzValues::kParities.end(), c) != 0;
}

// Builds the whole expected body for each channel, so the number and the frequency must belong
// together: channel 7 followed by channel 8's frequency is no match.
bool isChannelReply(const std::string& body) {
  for (int channel = 1; channel <= fuzzValues::kChannelCount; ++channel) {
    if (body == "XD:" + std::to_string(channel) + *sim::ModemEngine::frequencyText(channel))
      return true;
  }
  return false;
}

// The minimum of 5 leaves at least one character between "CK:" and the parity letter. For
// "CK:9600N", 8 characters long, the speed is the 4 characters from position 3. It is compared as
// text, so "09600" does not pass as 9600.
bool isSerialReply(const std::string& body) {
  if (!startsWith(body, "CK:") || body.size() < 5 || !isParity(body.back())) return false;
  const std::string speed = body.substr(3, body.size() - 4);
  for (int s : kSpeeds) {
    if (speed == std::to_string(s)) return true;
  }
  return false;
}

// Needs exactly one reply: a second reply run on after the first leaves a CR LF inside the body,
// which then matches none of the forms.
bool isModemReply(const std::string& reply) {
  if (reply.size() < 2 || reply.compare(reply.size() - 2, 2, "\r\n") != 0) return false;
  const std::string body = reply.substr(0, reply.size() - 2);
  if (body == "OK" || body == "NOT" || body == "COMISOK") return true;
  if (startsWith(body, "GL:")) return body.size() == 4 && isPower(body[3]);
  if (startsWith(body, "KZ:")) return kRates.count(body.substr(3)) != 0;
  return isChannelReply(body) || isSerialReply(body);
}

// The reply as the modem meant it: the configured noise removed from where it was put.
std::string withoutNoise(std::string reply, const sim::ModemEngine& modem, bool applies) {
  const std::string& noise = modem.noise;
  // The leading noise has to go first, since the middle worked out below is that of the reply
  // without it.
  if (applies && modem.hasFault(sim::Fault::NoiseBeforeReply)) {
    check(startsWith(reply, noise), "the noise does not precede the reply");
    reply.erase(0, noise.size());
  }
  if (applies && modem.hasFault(sim::Fault::NoiseInReply)) {
    // Must come before the subtraction, which is unsigned and would wrap to a huge position.
    check(reply.size() >= noise.size(), "the reply is shorter than its noise");
    // Half of the length without noise, rounded down: for "OK\r\n" with 3 bytes of noise, (7 - 3)
    // / 2 = 2, right after "OK".
    const std::size_t at = (reply.size() - noise.size()) / 2;
    check(reply.compare(at, noise.size(), noise) == 0, "the noise is not in the middle");
    reply.erase(at, noise.size());
  }
  return reply;
}

// An empty list means the faults hit every command. An entry ending in ':' matches as a prefix,
// any other only as the whole line: "XD:" covers "XD:5", while "XD" does not.
bool faultApplies(const sim::ModemEngine& modem, const std::string& line) {
  const auto& commands = modem.faultCommands();
  if (commands.empty()) return true;
  for (const std::string& entry : commands) {
    if (line == entry) return true;
    if (!entry.empty() && entry.back() == ':' && startsWith(line, entry)) return true;
  }
  return false;
}

void checkResponse(const sim::Response& r, const sim::ModemEngine& modem) {
  // The 2 counts the CR LF, which the command is stored without.
  check(r.command.size() + 2 <= sim::ModemEngine::kMaxLineLength, "a line past the bound");
  check(r.command.find("\r\n") == std::string::npos, "a line holds a line ending");
  const bool applies = faultApplies(modem, r.command);
  if (r.parts.empty()) {
    // Silence is accepted for an empty line, a reset and the two YC commands whatever the faults
    // are; any other command may go unanswered only when NoAnswer is set and applies to it.
    const bool silentCommand = r.command.empty() || r.command == "RESET" ||
                               startsWith(r.command, "YCXD:") || startsWith(r.command, "YCGL:");
    check(silentCommand || (applies && modem.hasFault(sim::Fault::NoAnswer)),
          "a command that must be answered got no answer");
    check(!r.switchesSerial, "a serial switch without an acknowledgement");
    return;
  }
  // The parts are joined before judging, as a single part need not be a complete reply.
  std::string reply;
  for (const sim::ReplyPart& part : r.parts) {
    check(part.pauseMs >= 0, "a negative pause");
    reply += part.bytes;
  }
  check(isModemReply(withoutNoise(reply, modem, applies)), "a reply the modem does not send");
  if (r.switchesSerial) check(modem.pendingSerialSwitch().has_value(), "a switch to nothing");
}

void checkState(const sim::ModemEngine& modem) {
  const sim::ModemSettings& s = modem.settings();
  check(s.channel >= 1 && s.channel <= fuzzValues::kChannelCount, "channel out of range");
  check(isPower(s.powerCode), "power code out of range");
  check(kRates.count(s.airRate) != 0, "air rate out of range");
  check(kSpeeds.count(s.serialBaud) != 0, "serial speed out of range");
  check(isParity(s.parity), "parity out of range");
  for (const sim::Remote& remote : modem.remotes()) {
    check(remote.channel >= 1 && remote.channel <= fuzzValues::kChannelCount &&
              isPower(remote.powerCode),
          "a remote modem out of range");
  }
}

// Pauses, delays and the borders between parts count too, so equal bytes with different timing
// still differ.
bool sameResponses(const std::vector<sim::Response>& a, const std::vector<sim::Response>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].command != b[i].command || a[i].answerDelayMs != b[i].answerDelayMs ||
        a[i].switchesSerial != b[i].switchesSerial || a[i].parts.size() != b[i].parts.size())
      return false;
    for (std::size_t j = 0; j < a[i].parts.size(); ++j) {
      if (a[i].parts[j].pauseMs != b[i].parts[j].pauseMs ||
          a[i].parts[j].bytes != b[i].parts[j].bytes)
        return false;
    }
  }
  return true;
}

// A serial switch waits until the end: when the link applies it depends on wire timing,
// which would make the answers depend on the split for a reason outside the parser.
std::vector<sim::Response> hear(sim::ModemEngine& modem, const std::string& bytes) {
  // The responses are checked once the whole batch has been received, against the modem as it then
  // stands. That works for the faults because this target sets them only in configure, before any
  // bytes.
  std::vector<sim::Response> responses = modem.receive(bytes);
  for (const sim::Response& r : responses) checkResponse(r, modem);
  checkState(modem);
  return responses;
}

void configure(sim::ModemEngine& modem, uint8_t faults, uint8_t target) {
  const sim::Fault kFaults[] = {sim::Fault::NoAnswer,         sim::Fault::SlowAnswer,
                                sim::Fault::RejectSettings,   sim::Fault::NoiseBeforeReply,
                                sim::Fault::NoiseInReply,     sim::Fault::SplitReply,
                                sim::Fault::UnsolicitedBurst, sim::Fault::Unplugged};
  // Bit n switches the fault at place n: 0x05 sets NoAnswer and RejectSettings and clears the
  // rest.
  for (int bit = 0; bit < 8; ++bit) modem.setFault(kFaults[bit], (faults >> bit) & 1);
  static const char* const kTargets[] = {
      "%^CTS", "XD", "GL", "KZ", "CK", "XD:", "GL:", "KZSULV:", "CKSULV:", "OASON", "TXTEST"};
  constexpr int kTargetCount = sizeof(kTargets) / sizeof(kTargets[0]);
  // One remainder of the 12 is kept for "no list", where the faults hit every command. A target of
  // 14 gives 2, which picks "XD" at index 1.
  if (target % (kTargetCount + 1) != 0)
    modem.setFaultCommands({kTargets[target % (kTargetCount + 1) - 1]});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const uint8_t faults = data[0];
  const uint8_t target = data[1];
  // The cuts follow from the input byte alone, so a failing input replays with the same pieces.
  uint32_t split = data[2] | 1u;
  const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);

  sim::ModemEngine whole;
  sim::ModemEngine pieces;
  configure(whole, faults, target);
  configure(pieces, faults, target);

  std::vector<sim::Response> fromWhole = hear(whole, bytes);
  std::vector<sim::Response> fromPieces;
  for (std::size_t at = 0; at < bytes.size();) {
    split = split * 1103515245u + 12345u;
    // Always 1 to 64, so the loop advances; substr shortens the last piece when fewer bytes
    // remain.
    const std::size_t n = 1 + (split >> 16) % 64;
    for (sim::Response& r : hear(pieces, bytes.substr(at, n))) fromPieces.push_back(std::move(r));
    at += n;
  }
  check(sameResponses(fromWhole, fromPieces), "the answers depend on how the bytes were split");
  // Equal answers are not enough: a command that draws no reply can show a difference only in the
  // state.
  const sim::ModemSettings& a = whole.settings();
  const sim::ModemSettings& b = pieces.settings();
  check(a.channel == b.channel && a.powerCode == b.powerCode && a.airRate == b.airRate &&
            a.serialBaud == b.serialBaud && a.parity == b.parity && a.oasOn == b.oasOn &&
            whole.remotes() == pieces.remotes() && whole.testState() == pieces.testState() &&
            whole.frequencyTrim() == pieces.frequencyTrim(),
        "the modem's state depends on how the bytes were split");

  // Whatever was left unfinished, the line that a CR LF now ends is within the bound.
  hear(whole, "\r\n");
  // Copied before the switch is applied, because applying must clear the pending one and the
  // values are still needed for the comparison. With nothing pending, only the cleared state is
  // checked.
  const std::optional<sim::SerialSetting> pending = whole.pendingSerialSwitch();
  whole.applySerialSwitch();
  check(
      !whole.pendingSerialSwitch() && (!pending || (whole.settings().serialBaud == pending->baud &&
                                                    whole.settings().parity == pending->parity)),
      "an acknowledged serial switch does not apply");
  // The speed and parity may have changed since hear last checked them.
  checkState(whole);
  return 0;
}
