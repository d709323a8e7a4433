#include "cli/ProvisionLog.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

ProvisionLog::~ProvisionLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProvisionLog::open(const std::string& path, const std::string& header, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = strerror(errno);
    return false;
  }
  struct stat st {};
  std::string head(header.size() + 2, '\0');
  const ssize_t n = fstat(fd, &st) == 0 ? pread(fd, head.data(), head.size(), 0) : -1;
  if (n < 0 || S_ISDIR(st.st_mode)) {
    *error = n < 0 ? strerror(errno) : "is a directory";
    ::close(fd);
    return false;
  }
  head.resize(static_cast<std::size_t>(n));
  fd_ = fd;
  if (head.empty()) return writeSynced(header + "\n", error);
  const std::size_t end = head.find('\n');
  std::string first = head.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (end == std::string::npos || first != header) {
    *error = "its first line is not the provision log's header (" + header + ")";
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  char last = '\n';
  if (pread(fd_, &last, 1, st.st_size - 1) == 1 && last != '\n') return writeSynced("\n", error);
  return true;
}

bool ProvisionLog::append(const std::string& row, std::string* error) {
  return writeSynced(row + "\n", error);
}

bool ProvisionLog::writeSynced(const std::string& text, std::string* error) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (fsync(fd_) != 0) {
    *error = strerror(errno);
    return false;
  }
  return true;
}

}  // namespace cli
