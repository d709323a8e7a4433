/*
 * Maps line settings to the probe table's entries and to sio_ioctl codes, and builds the order in
 * which a search goes through them; it holds no state.
 */
#include "line/LineProbes.h"

#include "protocol/ValueTables.h"
#include "serial/SerialLibrary.h"

namespace production {

std::optional<protocol::Probe> probeForLine(const LineSpec& line) {
  const auto speed = protocol::windowSerialSpeedItemForBaud(line.speed);
  const auto parity = protocol::parityItemForLetter(line.parity);
  if (!speed || !parity) return std::nullopt;
  const auto index = protocol::probeIndexFor(*speed, *parity);
  return index ? protocol::probeByIndex(*index) : std::nullopt;
}

std::vector<LineSpec> probeOrderFrom(const LineSpec& first) {
  // A line the window does not scan is tried first, then the window's 18 from its start.
  const std::optional<protocol::Probe> firstProbe = probeForLine(first);
  std::vector<LineSpec> order;
  if (!firstProbe) order.push_back(first);
  const int firstIndex = firstProbe ? firstProbe->index : 1;
  for (int i = 0; i < protocol::kProbeCount; ++i) {
    // Probe indices run from 1, so the wrap is done on index - 1: starting at 17 of 18 gives 17,
    // 18, 1 and so on up to 16.
    const auto probe = protocol::probeByIndex((firstIndex - 1 + i) % protocol::kProbeCount + 1);
    order.push_back(LineSpec{protocol::kWindowSerialSpeeds[probe->speedItem].baud,
                             protocol::kParities[probe->parityItem].letter});
  }
  return order;
}

// Looks the speed up in the serial speed table, not the window's, and gives up before touching the
// port when either lookup fails.
int applyProbeLine(int sioPort, const LineSpec& line) {
  const auto speed = protocol::serialSpeedItemForBaud(line.speed);
  const auto parity = protocol::parityItemForLetter(line.parity);
  if (!speed || !parity) return kSioBadParam;
  return sio_ioctl(sioPort, protocol::kSerialSpeeds[*speed].code,
                   protocol::kParities[*parity].code | kBits8 | kStop1);
}

}  // namespace production
