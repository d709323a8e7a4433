/*
 * Implements the log file interface on POSIX descriptors. systemLogFiles() hands out the one
 * opener; its open() returns an object that owns its descriptor until destroyed, while
 * identityOf() and createNew() work on a path and keep nothing open. Failures come back as a false
 * or empty result with the system's text in error. Comparing identity() of an open file with
 * identityOf() its path shows whether the path still leads to that file.
 */
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "line/LogFiles.h"

namespace production {

namespace {

// Reads errno, so it must run before another call can change it.
std::string lastError() {
  return strerror(errno);
}

// Device and inode together name a file; an inode number alone can recur on another device.
FileIdentity identityOfStat(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// write() may take fewer bytes than asked, so the loop goes on from what was taken. On failure the
// part already written stays in the file.
bool writeAll(int fd, const std::string& text, std::string* error) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too; otherwise the loop could spin without progress.
    if (n <= 0) {
      *error = n < 0 ? lastError() : "nothing could be written";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

class PosixLogFile final : public LogFile {
 public:
  explicit PosixLogFile(int fd) : fd_(fd) {}
  ~PosixLogFile() override { ::close(fd_); }

  std::optional<int64_t> size(std::string* error) override {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
      *error = lastError();
      return std::nullopt;
    }
    return static_cast<int64_t>(st.st_size);
  }

  // Reaching the file's end is no error: asked for 100 bytes where 40 remain, it returns true with
  // out cut to 40. Callers must look at out's size.
  bool readAt(int64_t offset, std::size_t count, std::string* out, std::string* error) override {
    out->assign(count, '\0');
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = pread(fd_, out->data() + done, count - done, offset + done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = lastError();
        return false;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    out->resize(done);
    return true;
  }

  bool append(const std::string& text, std::string* error) override {
    return writeAll(fd_, text, error);
  }

  // Repeats when a signal interrupts it. Later appends land at the new end, because the descriptor
  // is in append mode.
  bool truncate(int64_t length, std::string* error) override {
    while (ftruncate(fd_, length) != 0) {
      if (errno != EINTR) {
        *error = lastError();
        return false;
      }
    }
    return true;
  }

  bool sync(std::string* error) override {
    if (fsync(fd_) == 0) return true;
    *error = lastError();
    return false;
  }

  std::optional<FileIdentity> identity(std::string* error) override {
    struct stat st {};
    if (fstat(fd_, &st) == 0) return identityOfStat(st);
    *error = lastError();
    return std::nullopt;
  }

  // A link count of zero means no name leads to the file any more, though the open descriptor
  // still works. A failed fstat() answers false.
  bool deleted() override {
    struct stat st {};
    return fstat(fd_, &st) == 0 && st.st_nlink == 0;
  }

 private:
  int fd_;
};

class PosixLogFiles final : public LogFiles {
 public:
  std::unique_ptr<LogFile> open(const std::string& path, std::string* error) override {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
      *error = lastError();
      return nullptr;
    }
    return std::make_unique<PosixLogFile>(fd);
  }

  std::optional<FileIdentity> identityOf(const std::string& path, bool* missing,
                                         std::string* error) override {
    struct stat st {};
    *missing = false;
    if (::stat(path.c_str(), &st) == 0) return identityOfStat(st);
    *missing = errno == ENOENT;
    *error = lastError();
    return std::nullopt;
  }

  bool createNew(const std::string& path, const std::string& text, bool* exists,
                 std::string* error) override {
    // O_EXCL makes the check and the creation one step, so of two runs creating the same path only
    // one succeeds.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    *exists = fd < 0 && errno == EEXIST;
    if (fd < 0) {
      *error = lastError();
      return false;
    }
    const bool written = writeAll(fd, text, error);
    const bool synced = written && fsync(fd) == 0;
    // Taken before close(), which may change errno. A failed write has already set its own text.
    if (written && !synced) *error = lastError();
    ::close(fd);
    return synced;
  }
};

}  // namespace

LogFiles& systemLogFiles() {
  static PosixLogFiles files;
  return files;
}

}  // namespace production
