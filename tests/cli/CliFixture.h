#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "engine/ModemEngine.h"
#include "link/SimulatedModemLink.h"
#include "serial/SerialLibrary.h"
#include "support/VirtualClock.h"

// Serves each port number from its own backend, so several simulated modems hang on one
// sio_* layer; before a write reaches a port, an optional hook sees the bytes (to unplug
// the device or change the modem at that moment); line settings that refusesLine names are
// refused (kSioLineRefused) as a driver refuses a speed its device cannot run, the port staying
// usable; stray bytes are read before the port's own (they raise no input notification: a
// session takes them with the next arrival, or at its deadline).
class PortRouter : public SerialBackend {
 public:
  std::map<int, SerialBackend*> ports;
  std::function<void(int port, const std::string& bytes)> beforeWrite;
  std::function<bool(int port, int speedCode)> refusesLine;
  std::string stray;
  int opens = 0;

  int open(int port) override {
    ++opens;
    return at(port) ? at(port)->open(port) : kSioOpenFail;
  }
  int close(int port) override { return at(port) ? at(port)->close(port) : kSioBadPort; }
  int baud(int port, int code) override {
    return at(port) ? at(port)->baud(port, code) : kSioBadPort;
  }
  int ioctl(int port, int code, int mode) override {
    if (at(port) && refusesLine && refusesLine(port, code) && at(port)->iqueue(port) >= 0)
      return kSioLineRefused;
    return at(port) ? at(port)->ioctl(port, code, mode) : kSioBadPort;
  }
  int write(int port, const char* buf, int len) override {
    if (beforeWrite && len > 0) beforeWrite(port, std::string(buf, static_cast<std::size_t>(len)));
    return at(port) ? at(port)->write(port, buf, len) : kSioBadPort;
  }
  int read(int port, char* buf, int len) override {
    if (!at(port)) return kSioBadPort;
    const int own = std::min(len, static_cast<int>(stray.size()));
    stray.copy(buf, static_cast<std::size_t>(own));
    stray.erase(0, static_cast<std::size_t>(own));
    const int more = at(port)->read(port, buf + own, len - own);
    return more < 0 ? more : own + more;
  }
  int iqueue(int port) override {
    if (!at(port)) return kSioBadPort;
    const int own = at(port)->iqueue(port);
    return own < 0 ? own : own + static_cast<int>(stray.size());
  }
  bool watchInput(int port, std::function<void()> onInput) override {
    return at(port) && at(port)->watchInput(port, std::move(onInput));
  }

 private:
  SerialBackend* at(int port) const {
    const auto it = ports.find(port);
    return it == ports.end() ? nullptr : it->second;
  }
};

// Passes everything to a port's backend, but answers its line settings at one speed with a
// chosen result (a refusal, or a failed system call) while the port stays readable.
class LineSettingAnswer : public SerialBackend {
 public:
  LineSettingAnswer(SerialBackend& port, int speedCode, int answer)
      : port_(port), speedCode_(speedCode), answer_(answer) {}
  int open(int port) override { return port_.open(port); }
  int close(int port) override { return port_.close(port); }
  int baud(int port, int code) override { return port_.baud(port, code); }
  int ioctl(int port, int code, int mode) override {
    return code == speedCode_ ? answer_ : port_.ioctl(port, code, mode);
  }
  int write(int port, const char* buf, int len) override { return port_.write(port, buf, len); }
  int read(int port, char* buf, int len) override { return port_.read(port, buf, len); }
  int iqueue(int port) override { return port_.iqueue(port); }
  bool watchInput(int port, std::function<void()> onInput) override {
    return port_.watchInput(port, std::move(onInput));
  }

 private:
  SerialBackend& port_;
  int speedCode_;
  int answer_;
};

// The command-line engine on the virtual clock, with simulated modems in-process on ports
// "/dev/modem1", "/dev/modem2", ... (sio ports 1, 2, ...).
class CliFixture : public ::testing::Test {
 protected:
  struct Modem {
    std::unique_ptr<sim::ModemEngine> engine;
    std::unique_ptr<sim::SimulatedModemLink> link;
  };

  struct Run {
    int status = -1;
    std::vector<cli::PortResult> results;
    int64_t tookMs = 0;
    const cli::PortResult& only() const { return results.at(0); }
  };

  void SetUp() override { sio_set_backend(&router); }
  void TearDown() override { sio_set_backend(nullptr); }

  sim::ModemEngine& addModem(sim::ModemSettings settings = {}) {
    const int port = static_cast<int>(modems.size()) + 1;
    Modem modem;
    modem.engine = std::make_unique<sim::ModemEngine>(settings);
    modem.link = std::make_unique<sim::SimulatedModemLink>([this] { return clock.now(); },
                                                           *modem.engine, port);
    modem.link->notifyThrough(clock);
    router.ports[port] = modem.link.get();
    modems.push_back(std::move(modem));
    return *modems.back().engine;
  }
  sim::SimulatedModemLink& link(int port = 1) { return *modems.at(port - 1).link; }

  // Runs a command line on every modem added (unless it names ports itself); the fields
  // of a write come from its options.
  Run run(std::vector<std::string> arguments, int64_t limitMs = 120000) {
    const bool namesPorts =
        std::find(arguments.begin(), arguments.end(), "--port") != arguments.end();
    if (!namesPorts) {
      for (std::size_t i = modems.size(); i > 0; --i) {
        arguments.insert(arguments.begin(), {"--port", "/dev/modem" + std::to_string(i)});
      }
    }
    const cli::ParseResult parsed = cli::parseArguments(arguments);
    EXPECT_TRUE(parsed.invocation.has_value()) << parsed.error;
    if (!parsed.invocation) return {};
    std::vector<cli::PortTarget> targets;
    for (std::size_t i = 0; i < parsed.invocation->ports.size(); ++i) {
      cli::PortTarget target;
      target.name = parsed.invocation->ports[i];
      target.sioPort = std::stoi(target.name.substr(std::string("/dev/modem").size()));
      target.openFailureReason = [] { return std::string("test: device missing"); };
      targets.push_back(target);
    }
    const int64_t started = clock.now();
    cli::CliRunner runner(clock, *cli::sessionOptionsOf(*parsed.invocation), targets);
    runner.start();
    while (!runner.finished() && clock.now() - started < limitMs) {
      clock.advance(1);
      if (duringRun && !runner.finished()) duringRun(runner);
    }
    Run result;
    EXPECT_TRUE(runner.finished()) << "still running after " << limitMs << " ms";
    result.results = runner.results();
    result.status = cli::combinedStatus(result.results);
    result.tookMs = clock.now() - started;
    return result;
  }

  // The command lines the modem heard at its own line settings, in order.
  std::vector<std::string> heard(int port = 1) {
    std::vector<std::string> out;
    for (const auto& r : link(port).received()) {
      if (r.heard) out.push_back(r.bytes);
    }
    return out;
  }
  // Every command line on the wire, heard or not.
  std::vector<std::string> sent(int port = 1) {
    std::vector<std::string> out;
    for (const auto& r : link(port).received()) out.push_back(r.bytes);
    return out;
  }

  // Runs after every millisecond of a run, outside the runner's own calls (a stop request).
  std::function<void(cli::CliRunner&)> duringRun;
  VirtualClock clock;
  PortRouter router;
  std::vector<Modem> modems;
};

// A modem on channel 7 at middle power and 20K in the air; its port at 19200 odd.
inline sim::ModemSettings channel7Modem() {
  sim::ModemSettings settings;
  settings.channel = 7;
  settings.powerCode = '5';
  settings.airRate = "20K";
  settings.serialBaud = 19200;
  settings.parity = 'O';
  return settings;
}
