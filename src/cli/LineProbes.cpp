/*
 * Translates between a serial line (speed and parity letter) and an entry of the probe table, and
 * builds the search order from it. Positions in the two arrays serve as the table's item numbers
 * in both directions.
 */
#include "cli/LineProbes.h"

#include <algorithm>

#include "serial/SerialLibrary.h"

namespace cli {

namespace {

// The order matters: 9600 is at position 3 and must be the table's speed item 3.
constexpr int kSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400};
constexpr char kParityLetters[] = {'E', 'O', 'N'};  // the probe table's parity items

}  // namespace

std::optional<protocol::Probe> probeForLine(const LineSpec& line) {
  const auto speed = std::find(std::begin(kSpeeds), std::end(kSpeeds), line.speed);
  const auto parity = std::find(std::begin(kParityLetters), std::end(kParityLetters), line.parity);
  if (speed == std::end(kSpeeds) || parity == std::end(kParityLetters)) return std::nullopt;
  const auto index = protocol::probeIndexFor(static_cast<int>(speed - std::begin(kSpeeds)),
                                             static_cast<int>(parity - std::begin(kParityLetters)));
  return index ? protocol::probeByIndex(*index) : std::nullopt;
}

std::vector<LineSpec> probeOrderFrom(const LineSpec& first) {
  const int firstIndex = probeForLine(first)->index;
  std::vector<LineSpec> order;
  // Table indexes start at 1, hence the shift around the modulo: from entry 17 of 18 the order
  // runs 17, 18, 1 and on to 16.
  for (int i = 0; i < protocol::kProbeCount; ++i) {
    const auto probe = protocol::probeByIndex((firstIndex - 1 + i) % protocol::kProbeCount + 1);
    order.push_back(LineSpec{kSpeeds[probe->speedItem], kParityLetters[probe->parityItem]});
  }
  return order;
}

bool applyProbeLine(int sioPort, const LineSpec& line) {
  const auto probe = probeForLine(line);
  return probe &&
         sio_ioctl(sioPort, probe->baudCode, probe->parityCode | kBits8 | kStop1) == kSioOk;
}

std::string lineText(const LineSpec& line) {
  return std::to_string(line.speed) + line.parity;
}

}  // namespace cli
