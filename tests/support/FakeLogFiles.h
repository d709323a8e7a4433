/*
 * Names map to shared nodes, and an open handle holds the node it was opened on. replace() and
 * remove() change only the name map, so the handle goes on reading and appending to its old bytes.
 * Handles also refer back to the fake for the disk space, the sync switch and the name map, so the
 * fake must outlive them.
 */
#pragma once

// The provision log's files in memory, with a disk that fills up, a sync that fails, and a
// path whose file can be replaced or removed underneath an open one.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "line/LogFiles.h"

class FakeLogFiles : public production::LogFiles {
 public:
  struct Node {
    std::string bytes;
    uint64_t index = 0;
  };

  // Bytes that still fit on the disk; unset for no limit.
  std::optional<std::size_t> spaceLeft;
  bool syncFails = false;

  std::string contents(const std::string& path) const {
    const auto it = names_.find(path);
    return it == names_.end() ? std::string() : it->second->bytes;
  }
  bool exists(const std::string& path) const { return names_.count(path) > 0; }
  // A new file under the name, as `mv other path` leaves it; the open file keeps the old one.
  void replace(const std::string& path, const std::string& bytes) {
    // Each node gets a fresh index, so replacing a file changes its identity even when the bytes
    // are equal: the first node has 1, its replacement 2.
    names_[path] = std::make_shared<Node>(Node{bytes, ++lastIndex_});
  }
  void remove(const std::string& path) { names_.erase(path); }

  std::unique_ptr<production::LogFile> open(const std::string& path, std::string*) override {
    // A missing file is created empty; an existing one keeps its bytes.
    if (!exists(path)) replace(path, "");
    return std::make_unique<File>(*this, names_[path]);
  }

  std::optional<production::FileIdentity> identityOf(const std::string& path, bool* missing,
                                                     std::string* error) override {
    *missing = !exists(path);
    if (*missing) {
      *error = "No such file or directory";
      return std::nullopt;
    }
    return production::FileIdentity{1, names_.at(path)->index};
  }

  bool createNew(const std::string& path, const std::string& text, bool* exists,
                 std::string* error) override {
    *exists = this->exists(path);
    if (*exists) {
      *error = "File exists";
      return false;
    }
    replace(path, text);
    return true;
  }

 private:
  class File : public production::LogFile {
   public:
    File(FakeLogFiles& files, std::shared_ptr<Node> node) : files_(files), node_(node) {}
    std::optional<int64_t> size(std::string*) override {
      return static_cast<int64_t>(node_->bytes.size());
    }
    // A read at or past the end succeeds with no bytes, and one that crosses it is cut short: 10
    // bytes from offset 3 of a 5-byte file give 2.
    bool readAt(int64_t offset, std::size_t count, std::string* out, std::string*) override {
      *out = offset < static_cast<int64_t>(node_->bytes.size())
                 ? node_->bytes.substr(static_cast<std::size_t>(offset), count)
                 : std::string();
      return true;
    }
    bool append(const std::string& text, std::string* error) override {
      std::size_t fits = text.size();
      if (files_.spaceLeft) fits = std::min(fits, *files_.spaceLeft);
      // What fits is kept even when the append fails: with 4 bytes left, "abcdef" stores "abcd",
      // leaves 0 and returns false.
      node_->bytes += text.substr(0, fits);
      if (files_.spaceLeft) *files_.spaceLeft -= fits;
      if (fits == text.size()) return true;
      *error = "No space left on device";
      return false;
    }
    bool truncate(int64_t length, std::string*) override {
      node_->bytes.resize(static_cast<std::size_t>(length));
      return true;
    }
    bool sync(std::string* error) override {
      if (!files_.syncFails) return true;
      *error = "Input/output error";
      return false;
    }
    std::optional<production::FileIdentity> identity(std::string*) override {
      return production::FileIdentity{1, node_->index};
    }
    // Looks for the node, not the name, so a file whose name was replaced counts as deleted too.
    bool deleted() override {
      for (const auto& [name, node] : files_.names_) {
        if (node == node_) return false;
      }
      return true;
    }

   private:
    FakeLogFiles& files_;
    std::shared_ptr<Node> node_;
  };

  std::map<std::string, std::shared_ptr<Node>> names_;
  uint64_t lastIndex_ = 0;
};
