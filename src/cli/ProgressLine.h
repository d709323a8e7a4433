#pragma once

// The bytes that redraw the one progress line on stderr. Where the console takes terminal
// escapes the line is rewritten and its rest erased ("\033[K"); where it takes none (a
// Windows console without virtual-terminal processing) spaces cover what the last line
// showed beyond the new one, so no escape ever shows as text.
//   progressRedraw()  from the line shown now to the next one
//   progressErase()   the shown line gone, the cursor at its start

#include <string>

namespace cli {

std::string progressRedraw(const std::string& shown, const std::string& next, bool escapes);
std::string progressErase(const std::string& shown, bool escapes);

}  // namespace cli
