/*
 * Gives the display text of a channel's frequency by zero-based item index. The range is checked
 * before the array is read, so -1 and 16 both give nullopt.
 */
#include "protocol/ChannelTable.h"

#include <array>

namespace protocol {

namespace {

// Each text is 11 characters long, the length the channel reply parser cuts from the end of its
// line.
const std::array<const char*, kChannelCount> kFrequencies = {
    "[485.88MHz]", "[486.23MHz]", "[486.63MHz]", "[487.24MHz]", "[487.71MHz]", "[488.10MHz]",
    "[488.63MHz]", "[489.32MHz]", "[490.07MHz]", "[490.50MHz]", "[491.29MHz]", "[491.63MHz]",
    "[492.33MHz]", "[492.86MHz]", "[493.68MHz]", "[494.30MHz]"};

}  // namespace

std::optional<std::string> frequencyForChannelIndex(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= kChannelCount) return std::nullopt;
  return std::string(kFrequencies[itemIndex]);
}

}  // namespace protocol
