#pragma once

#include <QByteArray>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "serial/SerialLibrary.h"

// A scripted serial backend, installed for its lifetime. Ports behave like real ones (open
// until closed; configure, write and close of a port that is not open answer kSioBadPort)
// unless a result is scripted for a port. Every call is logged as text, e.g. "ioctl 1 12 3".
class FakeSerial : public SerialBackend {
 public:
  FakeSerial() : previous_(sio_set_backend(this)) {}
  ~FakeSerial() override { sio_set_backend(previous_); }
  FakeSerial(const FakeSerial&) = delete;
  FakeSerial& operator=(const FakeSerial&) = delete;

  // Scripted results by port number; a port without an entry behaves as described above.
  std::map<int, int> openResult;
  std::map<int, int> closeResult;
  std::map<int, int> baudResult;
  std::map<int, int> ioctlResult;
  std::map<int, int> writeResult;

  std::vector<std::string> log;
  std::map<int, QByteArray> written;

  bool isOpen(int port) const { return open_.count(port) != 0; }
  // Bytes the modem side sends; they wait until read.
  void feed(int port, const QByteArray& bytes) { pending_[port].append(bytes); }

  int open(int port) override {
    log.push_back("open " + std::to_string(port));
    const int r = scripted(openResult, port, isOpen(port) ? kSioOpenFail : kSioOk);
    if (r == kSioOk) open_.insert(port);
    return r;
  }
  int close(int port) override {
    log.push_back("close " + std::to_string(port));
    const int r = scripted(closeResult, port, isOpen(port) ? kSioOk : kSioBadPort);
    if (r == kSioOk) open_.erase(port);
    return r;
  }
  int baud(int port, int speedCode) override {
    log.push_back("baud " + std::to_string(port) + " " + std::to_string(speedCode));
    return scripted(baudResult, port, isOpen(port) ? kSioOk : kSioBadPort);
  }
  int ioctl(int port, int speedCode, int mode) override {
    log.push_back("ioctl " + std::to_string(port) + " " + std::to_string(speedCode) + " " +
                  std::to_string(mode));
    return scripted(ioctlResult, port, isOpen(port) ? kSioOk : kSioBadPort);
  }
  int write(int port, const char* buf, int len) override {
    log.push_back("write " + std::to_string(port) + " " + std::string(buf, len));
    const int r = scripted(writeResult, port, isOpen(port) ? len : kSioBadPort);
    if (r >= 0) written[port].append(buf, std::min(r, len));
    return r;
  }
  int read(int port, char* buf, int len) override {
    QByteArray& queue = pending_[port];
    const int n = std::min<int>(len, queue.size());
    std::copy_n(queue.constData(), n, buf);
    queue.remove(0, n);
    return n;
  }
  int iqueue(int port) override { return isOpen(port) ? pending_[port].size() : 0; }

 private:
  static int scripted(const std::map<int, int>& results, int port, int fallback) {
    const auto found = results.find(port);
    return found == results.end() ? fallback : found->second;
  }

  SerialBackend* previous_;
  std::set<int> open_;
  std::map<int, QByteArray> pending_;
};
