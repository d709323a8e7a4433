#include "cli/WriteFailure.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace cli {

std::optional<std::string> writeFailure(std::ostream& stream) {
  errno = 0;
  stream.flush();
  if (stream) return std::nullopt;
  // The stream keeps no reason of its own; the system's is in errno just after the flush.
  const int reason = errno;
  return reason != 0 ? std::string(std::strerror(reason)) : std::string("the write failed");
}

}  // namespace cli
