#include "line/ProvisionLog.h"

#include <algorithm>
#include <vector>

namespace production {

namespace {

constexpr std::size_t kScanChunk = 64 * 1024;

// The fields of a CSV line as they stand, quotes kept.
std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

void LastRecordEnd::feed(const std::string& piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == '"') {
      quoted_ = !quoted_;  // a doubled quote inside a field toggles twice
    } else if (piece[i] == '\n' && !quoted_) {
      end_ = fed_ + static_cast<int64_t>(i) + 1;
    }
  }
  fed_ += static_cast<int64_t>(piece.size());
}

bool ProvisionLog::open(const std::string& path, const std::string& header, std::string* error,
                        std::vector<std::string> earlierHeaders) {
  path_ = path;
  header_ = header;
  earlierHeaders_ = std::move(earlierHeaders);
  failure_.clear();
  std::unique_ptr<LogFile> file = files_.open(path, error);
  return file && adopt(std::move(file), error);
}

bool ProvisionLog::adopt(std::unique_ptr<LogFile> file, std::string* error) {
  file_.reset();
  const std::optional<int64_t> size = file->size(error);
  std::string head;
  if (!size || !file->readAt(0, header_.size() + 2, &head, error)) return false;
  if (head.empty()) {
    file_ = std::move(file);
    lineEnd_ = "\n";
    columns_.clear();
    return writeSynced(header_ + lineEnd_, error);
  }
  const std::size_t end = head.find('\n');
  std::string first = head.substr(0, end);
  const bool crlf = !first.empty() && first.back() == '\r';
  if (crlf) first.pop_back();
  // A log begun under an earlier header goes on with its own columns, each taken from the
  // row by its name.
  const bool earlier =
      std::find(earlierHeaders_.begin(), earlierHeaders_.end(), first) != earlierHeaders_.end();
  columns_.clear();
  if (earlier && first != header_) {
    const std::vector<std::string> names = csvFields(header_);
    for (const std::string& column : csvFields(first)) {
      const auto at = std::find(names.begin(), names.end(), column);
      if (at == names.end()) {
        columns_.clear();
        break;
      }
      columns_.push_back(static_cast<std::size_t>(at - names.begin()));
    }
  }
  if (end == std::string::npos || (first != header_ && columns_.empty())) {
    *error = "its first line is not the provision log's header (" + header_ + ")";
    return false;
  }
  // The whole file is read once: whether a line end closes a record depends on every quote
  // before it.
  LastRecordEnd records;
  std::string chunk;
  for (int64_t at = 0; at < *size; at += static_cast<int64_t>(chunk.size())) {
    if (!file->readAt(at, kScanChunk, &chunk, error)) return false;
    if (chunk.empty()) break;
    records.feed(chunk);
  }
  if (records.end() < *size && !moveCutTail(*file, records.end(), *size, error)) return false;
  file_ = std::move(file);
  lineEnd_ = crlf ? "\r\n" : "\n";
  return true;
}

bool ProvisionLog::moveCutTail(LogFile& file, int64_t recordEnd, int64_t size, std::string* error) {
  std::string tail;
  if (!file.readAt(recordEnd, static_cast<std::size_t>(size - recordEnd), &tail, error)) {
    return false;
  }
  std::string reason;
  for (int n = 1; n <= 100; ++n) {
    const std::string aside = path_ + ".cut" + (n == 1 ? "" : "-" + std::to_string(n));
    bool exists = false;
    if (files_.createNew(aside, tail, &exists, &reason)) {
      if (!file.truncate(recordEnd, error) || !file.sync(error)) return false;
      note(path_ + ": its last row was cut short; moved it to " + aside +
           " and continued after the last whole row");
      return true;
    }
    if (!exists) break;
  }
  *error = "its last row is cut short and could not be moved aside (" + reason + ")";
  return false;
}

bool ProvisionLog::append(const std::string& row, std::string* error) {
  if (!failure_.empty()) {
    *error = failure_;
    return false;
  }
  if (file_ && followPath(error)) {
    std::string ignored;
    const std::optional<int64_t> before = file_->size(error);
    std::string kept = row;
    if (!columns_.empty()) {
      const std::vector<std::string> fields = csvFields(row);
      kept.clear();
      for (std::size_t column : columns_)
        kept += (kept.empty() ? "" : ",") + (column < fields.size() ? fields[column] : "");
    }
    if (before && writeSynced(kept + lineEnd_, error)) return true;
    // Never leave part of a row behind: the next reader would take it for a whole one.
    if (before && file_->truncate(*before, &ignored)) file_->sync(&ignored);
  }
  failure_ = *error;
  file_.reset();
  return false;
}

bool ProvisionLog::followPath(std::string* error) {
  if (!file_->deleted()) {
    bool missing = false;
    const std::optional<FileIdentity> named = files_.identityOf(path_, &missing, error);
    if (!named && !missing) return false;
    if (named) {
      const std::optional<FileIdentity> open = file_->identity(error);
      if (!open) return false;
      if (*named == *open) return true;
    }
  }
  // The path names another file now, or none. Closed first: on Windows a removed file's
  // name is free only once its last handle is closed.
  file_.reset();
  std::unique_ptr<LogFile> file = files_.open(path_, error);
  if (!file) return false;
  std::string ignored;
  const bool fresh = file->size(&ignored).value_or(0) == 0;
  if (!adopt(std::move(file), error)) {
    *error = path_ + " was replaced by a file that is not this log: " + *error;
    return false;
  }
  note(fresh ? path_ + " was removed; started it afresh with the header"
             : path_ + " was replaced by another file with the log's header; continued in it");
  return true;
}

bool ProvisionLog::writeSynced(const std::string& text, std::string* error) {
  return file_->append(text, error) && file_->sync(error);
}

void ProvisionLog::note(const std::string& text) {
  if (onNote) onNote(text);
}

}  // namespace production
