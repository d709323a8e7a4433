#pragma once

// The CSV log of a production-line run: one row per unit, each written whole and synced to
// disk before the next unit starts.
//   open()    opens or creates the file for appending. A new or empty file gets the header
//             row first; a file that begins with the same header is continued (a last row
//             cut short gets its line ended); one with another first line, or a file that
//             cannot be opened, is refused with the reason, before anything is sent.
//   append()  writes one row and its line end, then syncs; false with the reason on a fault.

#include <memory>
#include <string>

#include "cli/LogFiles.h"

namespace cli {

class ProvisionLog {
 public:
  explicit ProvisionLog(LogFiles& files = systemLogFiles()) : files_(files) {}

  bool open(const std::string& path, const std::string& header, std::string* error);
  bool append(const std::string& row, std::string* error);
  bool isOpen() const { return file_ != nullptr; }

 private:
  bool writeSynced(const std::string& text, std::string* error);

  LogFiles& files_;
  std::unique_ptr<LogFile> file_;
};

}  // namespace cli
