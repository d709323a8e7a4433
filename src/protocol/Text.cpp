/*
 * Compares and joins plain strings for the other protocol code.
 */
#include "protocol/Text.h"

namespace protocol {

bool startsWith(const std::string& text, const std::string& head) {
  // compare() stops at the end of a shorter text, which then counts as unequal.
  return text.compare(0, head.size(), head) == 0;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator,
                   const std::string& lastSeparator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? lastSeparator : separator;
    out += items[i];
  }
  return out;
}

}  // namespace protocol
