/*
 * Converts between a scan index counted from 1 and a pair of items counted from 0, with parity
 * changing fastest.
 */
#include "protocol/ProbeTable.h"

#include "protocol/ValueTables.h"

namespace protocol {

static_assert(kProbeCount == kWindowSerialSpeedCount * kParityCount,
              "the window scans each speed it offers at each parity");

std::optional<Probe> probeByIndex(int index) {
  if (index < 1 || index > kProbeCount) return std::nullopt;
  // Index 12 gives 11 / 3 = speed item 3 (9600) and 11 % 3 = parity item 2 (none).
  const int speedItem = (index - 1) / kParityCount;
  const int parityItem = (index - 1) % kParityCount;
  return Probe{index, speedItem, parityItem, kWindowSerialSpeeds[speedItem].code,
               kParities[parityItem].code};
}

std::optional<int> probeIndexFor(int speedItem, int parityItem) {
  if (speedItem < 0 || speedItem >= kWindowSerialSpeedCount || parityItem < 0 ||
      parityItem >= kParityCount)
    return std::nullopt;
  return kParityCount * speedItem + parityItem + 1;
}

}  // namespace protocol
