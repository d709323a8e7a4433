#include "protocol/ProbeTable.h"

namespace protocol {

namespace {

// Speed codes: 7 = 1200, 9 = 2400, 10 = 4800, 12 = 9600, 13 = 19200, 14 = 38400 baud.
// Parity codes: 24 = even, 8 = odd, 0 = none.
constexpr Probe kProbes[kProbeCount] = {
    {1, 0, 0, 7, 24},   {2, 0, 1, 7, 8},    {3, 0, 2, 7, 0},   {4, 1, 0, 9, 24},
    {5, 1, 1, 9, 8},    {6, 1, 2, 9, 0},    {7, 2, 0, 10, 24}, {8, 2, 1, 10, 8},
    {9, 2, 2, 10, 0},   {10, 3, 0, 12, 24}, {11, 3, 1, 12, 8}, {12, 3, 2, 12, 0},
    {13, 4, 0, 13, 24}, {14, 4, 1, 13, 8},  {15, 4, 2, 13, 0}, {16, 5, 0, 14, 24},
    {17, 5, 1, 14, 8},  {18, 5, 2, 14, 0},
};

}  // namespace

std::optional<Probe> probeByIndex(int index) {
  if (index < 1 || index > kProbeCount) return std::nullopt;
  return kProbes[index - 1];
}

std::optional<int> probeIndexFor(int speedItem, int parityItem) {
  for (const Probe& probe : kProbes) {
    if (probe.speedItem == speedItem && probe.parityItem == parityItem) return probe.index;
  }
  return std::nullopt;
}

}  // namespace protocol
