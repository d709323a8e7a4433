#pragma once

// The 18 speed and parity combinations of the window's detection scan. Index = 3 x speed item
// + parity item + 1, with the items of the window's speeds and the parity table
// (ValueTables.h): speed items 0..5 (1200..38400) and parity items 0 even, 1 odd, 2 none, as
// ordered in the port dialog's lists.

#include <optional>

namespace protocol {

constexpr int kProbeCount = 18;

struct Probe {
  int index;       // 1..18
  int speedItem;   // 0..5
  int parityItem;  // 0..2
  int baudCode;    // serial-library speed code
  int parityCode;  // serial-library parity code
};

// The probe of an index 1..18; nullopt outside.
std::optional<Probe> probeByIndex(int index);
// The index for a speed and a parity item; nullopt when either is outside its list.
std::optional<int> probeIndexFor(int speedItem, int parityItem);

}  // namespace protocol
