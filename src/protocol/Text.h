#pragma once

// Small text helpers every layer uses. Pure: no Qt, no I/O.

#include <string>
#include <vector>

namespace protocol {

bool startsWith(const std::string& text, const std::string& head);

// Items joined by separator, the last two by lastSeparator: "1200, 2400 or 4800".
std::string joined(const std::vector<std::string>& items, const std::string& separator,
                   const std::string& lastSeparator);

}  // namespace protocol
