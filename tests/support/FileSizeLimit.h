#pragma once

// A limit on the size of the files this process writes, to make the file system refuse a
// write half-way. POSIX has one that binds root too (RLIMIT_FSIZE, with SIGXFSZ ignored so the
// write fails instead of the process); Windows has none, and there kFileSizeLimits is false and
// the limit does nothing.
#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>

inline constexpr bool kFileSizeLimits = true;

class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes) {
    getrlimit(RLIMIT_FSIZE, &unlimited_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = unlimited_;
    tight.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~FileSizeLimit() {
    lift();
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  void lift() { setrlimit(RLIMIT_FSIZE, &unlimited_); }

 private:
  struct rlimit unlimited_ {};
  void (*previousHandler_)(int) = nullptr;
};
#else
inline constexpr bool kFileSizeLimits = false;

class FileSizeLimit {
 public:
  explicit FileSizeLimit(long) {}
  void lift() {}
};
#endif
