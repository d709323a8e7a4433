#pragma once

#include <cstdint>

#include "serial/SerialLibrary.h"

// Passes every serial call on to the backend installed before it and counts the bytes the
// program took out of the input queues, so a test can tell what the program actually read.
class CountingReads : public SerialBackend {
 public:
  CountingReads() : inner_(sio_set_backend(this)) {}
  ~CountingReads() override { sio_set_backend(inner_); }
  CountingReads(const CountingReads&) = delete;
  CountingReads& operator=(const CountingReads&) = delete;

  int64_t bytesRead() const { return bytesRead_; }

  int open(int port) override { return inner_->open(port); }
  int close(int port) override { return inner_->close(port); }
  int baud(int port, int speedCode) override { return inner_->baud(port, speedCode); }
  int ioctl(int port, int speedCode, int mode) override {
    return inner_->ioctl(port, speedCode, mode);
  }
  int write(int port, const char* buf, int len) override { return inner_->write(port, buf, len); }
  int read(int port, char* buf, int len) override {
    const int n = inner_->read(port, buf, len);
    if (n > 0) bytesRead_ += n;
    return n;
  }
  int iqueue(int port) override { return inner_->iqueue(port); }

 private:
  SerialBackend* inner_;
  int64_t bytesRead_ = 0;
};
