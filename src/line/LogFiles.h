#pragma once

// The file services the provision log needs, one implementation per system, chosen by the
// build (posix/LogFilesPosix.cpp, windows/LogFilesWindows.cpp), and a double for tests.
//   LogFile     one open file: its length, a range read back, writes at its end, a cut to a
//               length, a sync to the disk (fsync / FlushFileBuffers), its identity, and
//               whether it was deleted
//   LogFiles    opening a path (created when missing, never inherited by a child process),
//               the identity of what a path names now, and a new file written whole
// Errors are values: false (or nothing) and the system's reason in *error.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace production {

// Which file an open handle or a path is: device and inode on POSIX systems, volume serial
// number and file index on Windows.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

class LogFile {
 public:
  virtual ~LogFile() = default;
  virtual std::optional<int64_t> size(std::string* error) = 0;
  // Up to count bytes from offset; fewer at the end of the file.
  virtual bool readAt(int64_t offset, std::size_t count, std::string* out, std::string* error) = 0;
  // All of text at the file's end, or false with the reason (part of it may be written).
  virtual bool append(const std::string& text, std::string* error) = 0;
  virtual bool truncate(int64_t length, std::string* error) = 0;
  virtual bool sync(std::string* error) = 0;
  virtual std::optional<FileIdentity> identity(std::string* error) = 0;
  // Whether the file has no name any more (removed, or another file moved over it); on
  // Windows a removed file keeps its name until its last handle is closed.
  virtual bool deleted() = 0;
};

class LogFiles {
 public:
  virtual ~LogFiles() = default;
  virtual std::unique_ptr<LogFile> open(const std::string& path, std::string* error) = 0;
  // What the path names now; nothing with *missing true when there is no such file.
  virtual std::optional<FileIdentity> identityOf(const std::string& path, bool* missing,
                                                 std::string* error) = 0;
  // A new file holding text, synced; false with *exists true when the name is taken.
  virtual bool createNew(const std::string& path, const std::string& text, bool* exists,
                         std::string* error) = 0;
};

// The running system's files.
LogFiles& systemLogFiles();

}  // namespace production
