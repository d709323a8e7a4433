/*
 * Opens a run's CSV log, continues an existing one only under the same header, and syncs each text
 * it writes before reporting success.
 */
#include "cli/ProvisionLog.h"

namespace cli {

bool ProvisionLog::open(const std::string& path, const std::string& header, std::string* error) {
  std::unique_ptr<LogFile> file = files_.open(path, error);
  if (!file) return false;
  const std::optional<int64_t> size = file->size(error);
  std::string head;
  // Two bytes beyond the header leave room for CR LF, so a header line ended either way is
  // recognised.
  if (!size || !file->readAt(0, header.size() + 2, &head, error)) return false;
  file_ = std::move(file);
  if (head.empty()) return writeSynced(header + "\n", error);
  const std::size_t end = head.find('\n');
  std::string first = head.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (end == std::string::npos || first != header) {
    *error = "its first line is not the provision log's header (" + header + ")";
    file_.reset();
    return false;
  }
  // head was not empty, so the size is at least 1 and this offset cannot be negative.
  std::string last;
  if (!file_->readAt(*size - 1, 1, &last, error)) return false;
  if (last != "\n") return writeSynced("\n", error);
  return true;
}

bool ProvisionLog::append(const std::string& row, std::string* error) {
  return writeSynced(row + "\n", error);
}

bool ProvisionLog::writeSynced(const std::string& text, std::string* error) {
  return file_->append(text, error) && file_->sync(error);
}

}  // namespace cli
