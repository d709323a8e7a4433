// The command line's session engine on the virtual clock, fed arbitrary reply bytes at
// arbitrary times. The first byte chooses the command, the second its options (--line,
// --no-verify, --seconds 1 or 2); --timeout is 100. The rest is a list of deliveries: a
// delay in milliseconds after the previous one, a length, and that many bytes put into the
// port's input queue; a length of 255 makes the port fail from then on (unplugged).
// Checked for every input: the session ends within 60 s of virtual time, its status is one
// of the exit statuses, every value it reports is present in a reply it received, and it
// sends only commands the protocol defines. And what a result means: a write that ends with
// status 0 has every setting acknowledged and, unless --no-verify, read back equal to what
// was written; every acknowledged setting has an "OK" all of whose bytes arrived after its
// command was sent; a refusal (status 4) has a "NOT" that arrived after the last command.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "FuzzValueSets.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "line/ModemSession.h"
#include "protocol/Commands.h"
#include "serial/SerialLibrary.h"
#include "support/VirtualClock.h"

namespace {

constexpr int64_t kVirtualLimitMs = 60000;
constexpr int kFailingPort = 255;

void check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_cli_session: %s\n", what.c_str());
  std::abort();
}

// Every command the protocol defines, composed from every value it allows.
std::set<std::string> definedCommands() {
  std::set<std::string> out = {
      protocol::kProbeCommand,       protocol::kReadChannelCommand, protocol::kReadPowerCommand,
      protocol::kReadAirRateCommand, protocol::kReadSerialCommand,  protocol::kTxTestCommand,
      protocol::kRxTestCommand,      protocol::kFrequencyUpCommand, protocol::kFrequencyDownCommand,
      protocol::kResetCommand,       protocol::kOasOnCommand,       protocol::kOasOffCommand,
  };
  for (int channel = 1; channel <= fuzzValues::kChannelCount; ++channel) {
    out.insert(*protocol::channelCommand(std::to_string(channel)));
    out.insert(*protocol::airChannelCommand(std::to_string(channel)));
  }
  for (const char* rate : fuzzValues::kAirRates) out.insert(*protocol::airRateCommand(rate));
  for (int speed : fuzzValues::kSerialSpeeds)
    for (char parity : fuzzValues::kParities)
      out.insert(*protocol::serialCommand(std::to_string(speed), parity));
  for (int item = 0; item < static_cast<int>(fuzzValues::kPowerCodes.size()); ++item) {
    out.insert(*protocol::powerCommand(item));
    out.insert(*protocol::airPowerCommand(item));
  }
  return out;
}

struct Delivery {
  int64_t at;
  std::string bytes;
  bool fails;
};

// One port whose input comes from the scheduled deliveries; writes are recorded.
class ScriptedPort : public SerialBackend {
 public:
  explicit ScriptedPort(const VirtualClock& clock) : clock_(clock) {}

  std::deque<Delivery> schedule;
  std::vector<std::string> written;
  std::vector<int64_t> writtenAt;
  std::string received;  // every byte the session read, in order

  int open(int) override { return failed() ? kSioOpenFail : kSioOk; }
  int close(int) override { return kSioOk; }
  int baud(int, int) override { return failed() ? kSioBadPort : kSioOk; }
  int ioctl(int, int, int) override { return failed() ? kSioBadPort : kSioOk; }
  int write(int, const char* buf, int len) override {
    if (failed()) return kSioBadPort;
    written.emplace_back(buf, static_cast<std::size_t>(len));
    writtenAt.push_back(clock_.now());
    return len;
  }
  int read(int, char* buf, int len) override {
    if (failed()) return kSioBadPort;
    const int n = std::min(len, static_cast<int>(queue_.size()));
    queue_.copy(buf, static_cast<std::size_t>(n));
    received.append(queue_, 0, static_cast<std::size_t>(n));
    queue_.erase(0, static_cast<std::size_t>(n));
    return n;
  }
  int iqueue(int) override {
    if (failed()) return kSioBadPort;
    return static_cast<int>(queue_.size());
  }

 private:
  bool failed() {
    while (!schedule.empty() && schedule.front().at <= clock_.now()) {
      if (schedule.front().fails) failed_ = true;
      queue_ += schedule.front().bytes;
      schedule.pop_front();
    }
    return failed_;
  }

  const VirtualClock& clock_;
  std::string queue_;
  bool failed_ = false;
};

std::vector<std::string> commandLine(uint8_t command, uint8_t options) {
  static const std::vector<std::vector<std::string>> kCommands = {
      {"detect"},
      {"read"},
      {"write", "--channel", "12", "--power", "low"},
      {"write", "--air-rate", "50K", "--serial", "4800E"},
      {"write", "--channel", "3", "--power", "middle", "--air-rate", "10K", "--serial", "19200O"},
      {"oas", "on"},
      {"oas", "off"},
      {"broadcast", "channel", "9"},
      {"broadcast", "power", "high"},
      {"test", "tx", "--trim", "up", "--trim", "down"},
      {"test", "rx"},
      {"test", "exit"},
  };
  static const char* const kLines[] = {"9600N", "1200E", "38400O"};
  std::vector<std::string> args = {"--port", "/dev/fuzz", "--timeout", "100"};
  if (options & 1) args.insert(args.end(), {"--line", kLines[(options >> 1) % 3]});
  const auto& chosen = kCommands[command % kCommands.size()];
  args.insert(args.end(), chosen.begin(), chosen.end());
  if (chosen[0] == "write" && (options & 8)) args.push_back("--no-verify");
  if (chosen[0] == "broadcast") args.insert(args.end(), {"--seconds", options & 16 ? "2" : "1"});
  return args;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// What the replies in the bytes read could tell, as "power 5", "channel 7", "frequency
// 488.63MHz", "air rate 10K", "serial 9600N": from every line ending CR LF, and from each
// of its tails that begins with a reply's two letters (the session may have dropped the
// bytes before them), the field the modem's reply format puts at its place.
std::set<std::string> toldByReplies(const std::string& bytes) {
  std::set<std::string> told;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = bytes.substr(start, end - start);
    for (std::size_t at = 0; at + 2 <= line.size(); ++at) {
      const std::string reply = line.substr(at);
      const std::string head = reply.substr(0, 2);
      const std::size_t length = reply.size();
      if (head == "XD" && length > 14) {
        told.insert("channel " + reply.substr(3, length - 14));
        const std::string frequency = reply.substr(length - 11);
        told.insert("frequency " + frequency);
        if (frequency.front() == '[' && frequency.back() == ']')
          told.insert("frequency " + frequency.substr(1, 9));
      } else if (head == "GL" && length > 3) {
        told.insert(std::string("power ") + reply[3]);
      } else if (head == "KZ" && length > 3) {
        told.insert("air rate " + upper(reply.substr(3)));
      } else if (head == "CK" && length > 4) {
        told.insert("serial " + reply.substr(3));
      } else if (reply == "COMISOK") {
        told.insert("detected");
      }
    }
  }
  return told;
}

void checkValues(const cli::PortResult& result, const ScriptedPort& port) {
  const std::set<std::string> told = toldByReplies(port.received);
  const auto wasTold = [&told](const std::string& what) {
    check(told.count(what) != 0, "reported " + what + " that no reply held");
  };
  const production::ReadValues& v = result.values;
  if (v.channel) wasTold("channel " + std::to_string(*v.channel));
  if (v.frequency) wasTold("frequency " + *v.frequency);
  if (v.powerItem) {
    check(*v.powerItem >= 0 && *v.powerItem < static_cast<int>(fuzzValues::kPowerCodes.size()),
          "power item out of range");
    wasTold(std::string("power ") + fuzzValues::kPowerCodes[*v.powerItem]);
  }
  if (v.airRate) wasTold("air rate " + *v.airRate);
  if (v.serial) wasTold("serial " + std::to_string(v.serial->speed) + v.serial->parity);
  if (result.foundAt) wasTold("detected");
}

// Every byte delivered, with the millisecond it arrived at.
struct Arrivals {
  std::string bytes;
  std::vector<int64_t> at;

  explicit Arrivals(const std::deque<Delivery>& schedule) {
    for (const Delivery& d : schedule) {
      bytes += d.bytes;
      at.insert(at.end(), d.bytes.size(), d.at);
    }
  }

  // Whether line (ending CR LF) arrived whole after `after`, and by `by`.
  bool cameBetween(const std::string& line, int64_t after, int64_t by) const {
    for (std::size_t p = bytes.find(line); p != std::string::npos; p = bytes.find(line, p + 1)) {
      if (at[p] > after && at[p + line.size() - 1] <= by) return true;
    }
    return false;
  }
};

std::string commandFor(production::Field field, const cli::WriteFields& fields) {
  switch (field) {
    case production::Field::Channel:
      return *protocol::channelCommand(std::to_string(*fields.channel));
    case production::Field::Power:
      return *protocol::powerCommand(*fields.powerItem);
    case production::Field::AirRate:
      return *protocol::airRateCommand(*fields.airRate);
    case production::Field::Serial:
      break;
  }
  return *protocol::serialCommand(std::to_string(fields.serial->speed), fields.serial->parity);
}

// What a write's and a refusal's result claim, held against what the port saw.
void checkMeaning(const cli::Invocation& invocation, const cli::PortResult& result,
                  const ScriptedPort& port, const Arrivals& arrivals) {
  const auto sentAt = [&port](const std::string& command, int64_t* at, int64_t* nextAt) {
    for (std::size_t i = 0; i < port.written.size(); ++i) {
      if (port.written[i] != command) continue;
      *at = port.writtenAt[i];
      *nextAt = i + 1 < port.written.size() ? port.writtenAt[i + 1] : kVirtualLimitMs;
      return true;
    }
    return false;
  };
  if (invocation.command == cli::Command::Write) {
    for (const auto& setting : result.settings.settings()) {
      if (setting.state != production::SettingState::Acknowledged) {
        check(result.status != production::kDone,
              "status 0 with " + production::settingLabel(setting) + " unacknowledged");
        continue;
      }
      int64_t at = 0, nextAt = 0;
      check(sentAt(commandFor(setting.field, invocation.write), &at, &nextAt),
            production::settingLabel(setting) + " acknowledged but never sent");
      check(arrivals.cameBetween("OK\r\n", at, nextAt),
            production::settingLabel(setting) + " acknowledged without an OK after its command");
    }
    if (result.status == production::kDone && invocation.verify) {
      const production::ReadValues& v = result.values;
      const cli::WriteFields& w = invocation.write;
      check(!w.channel || v.channel == w.channel, "status 0, channel read back differs");
      check(!w.powerItem || v.powerItem == w.powerItem, "status 0, power read back differs");
      check(!w.airRate || v.airRate == w.airRate, "status 0, air rate read back differs");
      check(!w.serial || v.serial == w.serial, "status 0, serial read back differs");
    }
  }
  if (result.status == production::kRefused) {
    check(!port.written.empty(), "a refusal with nothing sent");
    check(arrivals.cameBetween("NOT\r\n", port.writtenAt.back(), kVirtualLimitMs),
          "a refusal without a NOT after the last command");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const std::set<std::string> kDefined = definedCommands();

  VirtualClock clock;
  ScriptedPort port(clock);
  int64_t at = 0;
  for (std::size_t i = 2; i + 1 < size;) {
    at += data[i];
    const int length = data[i + 1];
    i += 2;
    if (length == kFailingPort) {
      port.schedule.push_back({at, {}, true});
      continue;
    }
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), size - i);
    port.schedule.push_back({at, std::string(reinterpret_cast<const char*>(data + i), n), false});
    i += n;
  }

  const Arrivals arrivals(port.schedule);
  const cli::ParseResult parsed = cli::parseArguments(commandLine(data[0], data[1]));
  check(parsed.invocation.has_value(), "a command line of the target refused: " + parsed.error);
  SerialBackend* previous = sio_set_backend(&port);
  cli::PortTarget target;
  target.name = "/dev/fuzz";
  target.sioPort = 1;
  {
    cli::CliRunner runner(clock, *cli::sessionOptionsOf(*parsed.invocation), {target});
    runner.start();
    while (!runner.finished() && clock.now() < kVirtualLimitMs) clock.advance(1);
    check(runner.finished(), "overrun: still running after 60 s of virtual time");

    const std::vector<cli::PortResult> results = runner.results();
    check(results.size() == 1, "one result per port");
    const cli::PortResult& result = results[0];
    check(result.status >= production::kDone && result.status <= production::kStoppedAnswering,
          "status outside the table: " + std::to_string(result.status));
    check(cli::combinedStatus(results) == result.status, "combined status differs");
    checkValues(result, port);
    checkMeaning(*parsed.invocation, result, port, arrivals);
    if (parsed.invocation->command == cli::Command::Detect && result.status == production::kDone)
      check(result.foundAt.has_value(), "detected without the settings found");
    for (const std::string& command : port.written)
      check(kDefined.count(command) != 0,
            "sent a command the protocol does not define: " + command);
  }
  sio_set_backend(previous);
  return 0;
}
