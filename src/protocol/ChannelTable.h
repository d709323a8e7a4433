#pragma once

// The fixed frequency of each of the 16 channels, as shown beside the channel lists.

#include <optional>
#include <string>

namespace protocol {

constexpr int kChannelCount = 16;

// "[485.88MHz]" for item index 0 (channel 1) .. "[494.30MHz]" for 15; nullopt outside.
std::optional<std::string> frequencyForChannelIndex(int itemIndex);

}  // namespace protocol
