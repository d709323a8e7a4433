#pragma once

// Whether what was written to a stream so far reached its file, pipe or terminal.
//   writeFailure()  flushes the stream; nothing when every write went through, else the
//                   system's reason ("Broken pipe", "File too large", "No space left on
//                   device"). The stream stays failed: later writes are lost as well.

#include <iosfwd>
#include <optional>
#include <string>

namespace cli {

std::optional<std::string> writeFailure(std::ostream& stream);

}  // namespace cli
