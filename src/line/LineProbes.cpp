#include "line/LineProbes.h"

#include "protocol/ValueTables.h"
#include "serial/SerialLibrary.h"

namespace production {

std::optional<protocol::Probe> probeForLine(const LineSpec& line) {
  const auto speed = protocol::serialSpeedItemForBaud(line.speed);
  const auto parity = protocol::parityItemForLetter(line.parity);
  if (!speed || !parity) return std::nullopt;
  const auto index = protocol::probeIndexFor(*speed, *parity);
  return index ? protocol::probeByIndex(*index) : std::nullopt;
}

std::vector<LineSpec> probeOrderFrom(const LineSpec& first) {
  const int firstIndex = probeForLine(first)->index;
  std::vector<LineSpec> order;
  for (int i = 0; i < protocol::kProbeCount; ++i) {
    const auto probe = protocol::probeByIndex((firstIndex - 1 + i) % protocol::kProbeCount + 1);
    order.push_back(LineSpec{protocol::kSerialSpeeds[probe->speedItem].baud,
                             protocol::kParities[probe->parityItem].letter});
  }
  return order;
}

bool applyProbeLine(int sioPort, const LineSpec& line) {
  const auto probe = probeForLine(line);
  return probe &&
         sio_ioctl(sioPort, probe->baudCode, probe->parityCode | kBits8 | kStop1) == kSioOk;
}

}  // namespace production
