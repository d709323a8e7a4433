#pragma once

// The CSV log of a production-line run: one row per unit, each written whole and synced to
// disk before the next unit starts, in the file its path names.
//   open()    opens or creates the file. A new or empty file gets the header row first; a
//             file that begins with the same header is continued with the header's line
//             end (LF, or CR LF); so is a file that begins with one of the earlier
//             headers (before columns were added), whose rows then keep that header's
//             columns, each taken from the row by its name. A last record cut short (no
//             line end after it, quotes respected as in RFC 4180) is moved out into a new
//             file beside the log (FILE.cut, FILE.cut-2, ...) and the log cut back to its
//             last whole record, so no row is ever continued into. A file with another first line,
//             a file that cannot be opened or a tail that cannot be moved is refused with the
//             reason, before anything is sent.
//   append()  first checks that the path still names the open file: a file put in its
//             place (an editor's save) is continued when it starts with the header, and a
//             removed one is started afresh with the header. Then writes the row and its
//             line end and syncs. When that fails the file is cut back to its length
//             before the row, so it never holds part of a row, and the log takes no more
//             rows: every later append() fails too. False with the reason.
//   onNote    gets what the technician should know that is no fault: the tail moved
//             aside, a removed log started afresh.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "line/LogFiles.h"

namespace production {

class ProvisionLog {
 public:
  explicit ProvisionLog(LogFiles& files = systemLogFiles()) : files_(files) {}

  // earlierHeaders: the headers the log had before columns were added.
  bool open(const std::string& path, const std::string& header, std::string* error,
            std::vector<std::string> earlierHeaders = {});
  bool append(const std::string& row, std::string* error);
  bool isOpen() const { return file_ != nullptr; }

  std::function<void(const std::string&)> onNote;

 private:
  bool adopt(std::unique_ptr<LogFile> file, std::string* error);
  bool moveCutTail(LogFile& file, int64_t recordEnd, int64_t size, std::string* error);
  bool followPath(std::string* error);
  bool writeSynced(const std::string& text, std::string* error);
  void note(const std::string& text);

  LogFiles& files_;
  std::string path_;
  std::string header_;
  std::vector<std::string> earlierHeaders_;
  std::string lineEnd_ = "\n";
  // Under an earlier header: the row's fields, by their place in the header, that its
  // columns take; empty under the header itself.
  std::vector<std::size_t> columns_;
  std::unique_ptr<LogFile> file_;
  std::string failure_;  // why the log takes no more rows
};

// Where the last whole record of CSV text ends, the text fed in pieces from its start: just
// past its last line end outside quotes (0 when there is none).
class LastRecordEnd {
 public:
  void feed(const std::string& piece);
  int64_t end() const { return end_; }

 private:
  bool quoted_ = false;
  int64_t fed_ = 0;
  int64_t end_ = 0;
};

}  // namespace production
