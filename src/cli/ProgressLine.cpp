/*
 * Builds the byte strings that rewrite or erase a one-line progress display; nothing is remembered
 * here, so the caller passes the text shown now.
 */
#include "cli/ProgressLine.h"

namespace cli {

namespace {

// Characters a console shows for UTF-8 text: every byte but continuation bytes.
std::size_t shownWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

std::string cover(const std::string& shown, const std::string& next) {
  const std::size_t had = shownWidth(shown);
  const std::size_t has = shownWidth(next);
  return had > has ? std::string(had - has, ' ') : std::string();
}

}  // namespace

std::string progressRedraw(const std::string& shown, const std::string& next, bool escapes) {
  if (escapes) return "\r" + next + "\033[K";
  const std::string spaces = cover(shown, next);
  // The second copy brings the cursor back to the end of the text: going from 14 characters to 4
  // writes 10 spaces, then the 4 again.
  return "\r" + next + spaces + (spaces.empty() ? "" : "\r" + next);
}

std::string progressErase(const std::string& shown, bool escapes) {
  if (escapes) return "\r\033[K";
  return "\r" + std::string(shownWidth(shown), ' ') + "\r";
}

}  // namespace cli
