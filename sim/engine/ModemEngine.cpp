/*
 * Turns command bytes into replies and state changes, with no clock of its own. receive() gathers
 * bytes into line_ and hands each finished line to answer(). For a setting, answer() picks the
 * reply and stores the change as a function, then lets the faults decide whether it runs and how
 * the reply is cut into parts. A serial change only fills pendingSerial_, so the caller must run
 * applySerialSwitch() once the reply is out.
 */
#include "engine/ModemEngine.h"

#include <array>
#include <functional>

namespace sim {

namespace {

const std::string kOk = "OK\r\n";
const std::string kNot = "NOT\r\n";

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Compares with the plain decimal form of each channel, so "7" gives 7 while "07", "+7", "0", "17"
// and an empty text give nullopt.
std::optional<int> parseChannel(const std::string& text) {
  for (int channel = 1; channel <= 16; ++channel) {
    if (text == std::to_string(channel)) return channel;
  }
  return std::nullopt;
}

bool isPowerCode(const std::string& text) {
  return text == "8" || text == "5" || text == "1";
}

bool isAirRate(const std::string& text) {
  static const std::array<const char*, 6> kRates = {"2400", "4800", "10K", "20K", "50K", "100K"};
  for (const char* rate : kRates) {
    if (text == rate) return true;
  }
  return false;
}

std::optional<int> parseSerialSpeed(const std::string& text) {
  static const std::array<int, 6> kSpeeds = {1200, 2400, 4800, 9600, 19200, 38400};
  for (int speed : kSpeeds) {
    if (text == std::to_string(speed)) return speed;
  }
  return std::nullopt;
}

bool isParityLetter(char c) {
  return c == 'E' || c == 'O' || c == 'N';
}

bool isRead(const std::string& line) {
  return line == "XD" || line == "GL" || line == "KZ" || line == "CK";
}

}  // namespace

ModemEngine::ModemEngine(ModemSettings initial)
    : settings_(std::move(initial)), remotes_(defaultRemotes()) {}

std::vector<Remote> ModemEngine::defaultRemotes() {
  return {Remote{1, '8', true}, Remote{1, '8', false}, Remote{2, '8', true}};
}

void ModemEngine::setFault(Fault fault, bool on) {
  if (on) {
    faults_.insert(fault);
  } else {
    faults_.erase(fault);
  }
}

std::optional<std::string> ModemEngine::frequencyText(int channel) {
  static const std::array<const char*, 16> kFrequencies = {
      "[485.88MHz]", "[486.23MHz]", "[486.63MHz]", "[487.24MHz]", "[487.71MHz]", "[488.10MHz]",
      "[488.63MHz]", "[489.32MHz]", "[490.07MHz]", "[490.50MHz]", "[491.29MHz]", "[491.63MHz]",
      "[492.33MHz]", "[492.86MHz]", "[493.68MHz]", "[494.30MHz]"};
  if (channel < 1 || channel > 16) return std::nullopt;
  return std::string(kFrequencies[channel - 1]);
}

void ModemEngine::setPresent(bool present) {
  present_ = present;
  if (present_) return;
  line_.clear();
  // A serial change still waiting is lost here, so a later applySerialSwitch() finds nothing and
  // keeps the old settings.
  pendingSerial_.reset();
}

std::vector<Response> ModemEngine::receive(const std::string& bytes) {
  std::vector<Response> responses;
  if (!present_) return responses;
  for (char c : bytes) {
    line_.push_back(c);
    const std::size_t n = line_.size();
    // The line end is tested before the length limit, so a command whose CR LF brings it to
    // exactly 256 bytes is still answered. Without a line end the buffer is emptied at 256, and
    // the bytes that follow start a new line.
    if (n >= 2 && line_[n - 2] == '\r' && line_[n - 1] == '\n') {
      responses.push_back(answer(line_.substr(0, n - 2)));
      line_.clear();
    } else if (n >= kMaxLineLength) {
      line_.clear();
    }
  }
  return responses;
}

void ModemEngine::applySerialSwitch() {
  if (!pendingSerial_) return;
  settings_.serialBaud = pendingSerial_->baud;
  settings_.parity = pendingSerial_->parity;
  pendingSerial_.reset();
}

namespace {

bool listed(const std::set<std::string>& commands, const std::string& line) {
  for (const std::string& entry : commands) {
    if (line == entry) return true;
    if (!entry.empty() && entry.back() == ':' && startsWith(line, entry)) return true;
  }
  return false;
}

}  // namespace

bool ModemEngine::faultApplies(const std::string& line) const {
  return faultCommands_.empty() || faultNames(line);
}

bool ModemEngine::faultNames(const std::string& line) const {
  return listed(faultCommands_, line);
}

// Both prefixes are five characters long, so substr(5) is the value in either branch. A value that
// does not parse leaves the remotes as they were.
void ModemEngine::broadcast(const std::string& line) {
  const int senderChannel = settings_.channel;
  if (startsWith(line, "YCXD:")) {
    const auto channel = parseChannel(line.substr(5));
    if (!channel) return;
    for (Remote& remote : remotes_) {
      if (remote.oasOn && remote.channel == senderChannel) remote.channel = *channel;
    }
  } else {
    const std::string code = line.substr(5);
    if (!isPowerCode(code)) return;
    for (Remote& remote : remotes_) {
      if (remote.oasOn && remote.channel == senderChannel) remote.powerCode = code[0];
    }
  }
}

Response ModemEngine::answer(const std::string& line) {
  Response response;
  response.command = line;
  if (line.empty()) return response;
  const bool applies = faultApplies(line);
  // Returns before the branches below, so a silenced command also changes nothing, RESET and the
  // broadcasts included.
  if (applies && hasFault(Fault::NoAnswer)) return response;

  std::string reply;
  // A setting is carried out only when it is acknowledged, so a rejected one changes nothing.
  std::function<void()> change;
  const auto setting = [&](std::function<void()> f) {
    reply = kOk;
    change = std::move(f);
  };

  if (line == "%^CTS") {
    reply = "COMISOK\r\n";
  } else if (line == "XD") {
    // The dereference needs settings_.channel within 1..16, as frequencyText() gives nullopt
    // outside it.
    reply = "XD:" + std::to_string(settings_.channel) + *frequencyText(settings_.channel) + "\r\n";
  } else if (line == "GL") {
    reply = std::string("GL:") + settings_.powerCode + "\r\n";
  } else if (line == "KZ") {
    reply = "KZ:" + settings_.airRate + "\r\n";
  } else if (line == "CK") {
    reply = "CK:" + std::to_string(settings_.serialBaud) + settings_.parity + "\r\n";
  } else if (startsWith(line, "XD:")) {
    if (const auto channel = parseChannel(line.substr(3))) {
      setting([this, c = *channel] { settings_.channel = c; });
    } else {
      reply = kNot;
    }
  } else if (startsWith(line, "GL:")) {
    const std::string code = line.substr(3);
    if (isPowerCode(code)) {
      setting([this, c = code[0]] { settings_.powerCode = c; });
    } else {
      reply = kNot;
    }
  } else if (startsWith(line, "KZSULV:")) {
    const std::string rate = line.substr(7);
    if (isAirRate(rate)) {
      setting([this, rate] { settings_.airRate = rate; });
    } else {
      reply = kNot;
    }
  } else if (startsWith(line, "CKSULV:")) {
    const std::string value = line.substr(7);
    // Splits "9600N" into the speed "9600" and the letter 'N'. The size test keeps size() - 1 from
    // wrapping around on an empty value, and value.back() below is reached only when a speed was
    // found.
    const auto speed =
        value.size() >= 2 ? parseSerialSpeed(value.substr(0, value.size() - 1)) : std::nullopt;
    if (speed && isParityLetter(value.back())) {
      // response is captured by reference, which holds because change() runs before answer()
      // returns. When the setting is rejected, switchesSerial stays false and no switch gets
      // scheduled.
      setting([this, s = SerialSetting{*speed, value.back()}, &response] {
        pendingSerial_ = s;
        response.switchesSerial = true;
      });
    } else {
      reply = kNot;
    }
  } else if (line == "TXTEST") {
    setting([this] { testState_ = TestState::Transmit; });
  } else if (line == "RXTEST") {
    setting([this] { testState_ = TestState::Receive; });
  } else if (line == "LCAPDEC") {
    setting([this] { ++frequencyTrim_; });
  } else if (line == "LCAPINC") {
    setting([this] { --frequencyTrim_; });
  } else if (line == "OASON") {
    setting([this] { settings_.oasOn = true; });
  } else if (line == "OASOFF") {
    setting([this] { settings_.oasOn = false; });
  } else if (line == "RESET") {
    testState_ = TestState::Normal;
    // Leaving here skips the reply faults and the stray line below, so RESET has no parts to send.
    return response;
  } else if (startsWith(line, "YCXD:") || startsWith(line, "YCGL:")) {
    broadcast(line);
    return response;
  } else {
    reply = kNot;
  }

  if (change) {
    if (applies && hasFault(Fault::RejectSettings)) {
      reply = kNot;
    } else {
      change();
    }
  } else if (hasFault(Fault::RejectSettings) && faultNames(line) && isRead(line)) {
    // Only a read chosen by name is refused, so a refusing modem can still be detected.
    reply = kNot;
  }

  // Noise goes in before the split, so the halves are taken from the noisy text. Without noise the
  // four bytes of kOk split into two and two.
  if (applies && hasFault(Fault::NoiseInReply)) reply.insert(reply.size() / 2, noise);
  if (applies && hasFault(Fault::NoiseBeforeReply)) reply.insert(0, noise);
  if (applies && hasFault(Fault::SlowAnswer)) response.answerDelayMs = slowAnswerDelayMs;
  if (applies && hasFault(Fault::SplitReply) && reply.size() >= 2) {
    const std::size_t half = reply.size() / 2;
    response.parts.push_back(ReplyPart{0, reply.substr(0, half)});
    response.parts.push_back(ReplyPart{splitPauseMs, reply.substr(half)});
  } else {
    response.parts.push_back(ReplyPart{0, reply});
  }
  if (hasFault(Fault::RepeatedAnswer)) {
    // The copy is needed because a vector must not be given its own range to insert. Only the
    // first copied part gets the extra pause: with the default tuning a split reply has pauses of
    // 0, 300, 25 and 300 ms.
    std::vector<ReplyPart> again = response.parts;
    again.front().pauseMs += repeatPauseMs;
    response.parts.insert(response.parts.end(), again.begin(), again.end());
  }
  if (!strayLine.empty() && listed(strayAfter, line))
    response.parts.push_back(ReplyPart{strayPauseMs, strayLine});
  return response;
}

}  // namespace sim
