#pragma once

// The seven serial-library calls the tool uses, with the result codes it acts on.
//
// Contract: every call returns an int; 0 or a count means success, a negative value is
// one of the codes below. No call throws, blocks for longer than a write to the device
// takes, or reports through any other channel. Ports are numbered 1..12 (COM1..COM12).
//
// The calls are served by one SerialBackend at a time: the Qt Serial Port backend in the
// program, an in-process simulated modem in tests. Without a backend every call answers
// kSioBadPort.

#include <cstdint>
#include <functional>
#include <optional>

#include "protocol/ValueTables.h"

constexpr int kSioOk = 0;
constexpr int kSioBadPort = -1;        // port not open (or no such port number)
constexpr int kSioOpenFail = -5;       // device missing or busy
constexpr int kSioBadParam = -7;       // a parameter is out of range
constexpr int kSioSystemFail = -8;     // the operating system refused the call
constexpr int kSioLineRefused = -9;    // the open port refused a speed or framing
constexpr int kSioAbortWrite = -11;    // the write was aborted
constexpr int kSioWriteTimeout = -12;  // the write did not complete in time

// Speed codes by name, from the speed table.
constexpr int kB1200 = protocol::serialSpeedCodeForBaud(1200);
constexpr int kB2400 = protocol::serialSpeedCodeForBaud(2400);
constexpr int kB4800 = protocol::serialSpeedCodeForBaud(4800);
constexpr int kB9600 = protocol::serialSpeedCodeForBaud(9600);
constexpr int kB19200 = protocol::serialSpeedCodeForBaud(19200);
constexpr int kB38400 = protocol::serialSpeedCodeForBaud(38400);
static_assert(kB1200 >= 0 && kB2400 >= 0 && kB4800 >= 0 && kB9600 >= 0 && kB19200 >= 0 &&
                  kB38400 >= 0,
              "every named speed is in the speed table");

// Mode word parts: data bits in bits 0-1, stop bits in bit 2, parity in bits 3-5.
constexpr int kBits5 = 0;
constexpr int kBits6 = 1;
constexpr int kBits7 = 2;
constexpr int kBits8 = 3;
constexpr int kStop1 = 0;
constexpr int kStop2 = 4;
constexpr int kParityNone = 0;
constexpr int kParityOdd = 8;
constexpr int kParityEven = 24;
constexpr int kParityMark = 40;
constexpr int kParitySpace = 56;

enum class Parity { None, Odd, Even, Mark, Space };

struct LineConfig {
  int baudRate = 9600;
  int dataBits = 8;
  int stopBits = 1;
  Parity parity = Parity::None;

  bool operator==(const LineConfig& o) const {
    return baudRate == o.baudRate && dataBits == o.dataBits && stopBits == o.stopBits &&
           parity == o.parity;
  }
  bool operator!=(const LineConfig& o) const { return !(*this == o); }
};

// Bits per second for a speed code; nullopt for a code outside the speed table.
std::optional<int> baudRateForCode(int speedCode);
// Data bits, stop bits and parity of a mode word; nullopt when a field holds no valid code.
std::optional<LineConfig> lineConfigFor(int speedCode, int mode);
// Bits one character takes on the wire: start, data, parity, stop.
int bitsPerCharacter(const LineConfig& config);

class SerialBackend {
 public:
  virtual ~SerialBackend() = default;
  virtual int open(int port) = 0;
  virtual int close(int port) = 0;
  virtual int baud(int port, int speedCode) = 0;
  virtual int ioctl(int port, int speedCode, int mode) = 0;
  virtual int write(int port, const char* buf, int len) = 0;
  virtual int read(int port, char* buf, int len) = 0;
  virtual int iqueue(int port) = 0;
  // Calls onInput from the event loop whenever bytes arrive on the open port or its device
  // fails, until the port closes or onInput is replaced (an empty function stops it).
  // False when this backend cannot tell: the caller then polls iqueue().
  virtual bool watchInput(int port, std::function<void()> onInput) {
    (void)port;
    (void)onInput;
    return false;
  }
};

// Installs the backend that serves the calls below (nullptr: none); returns the previous one.
SerialBackend* sio_set_backend(SerialBackend* backend);

int sio_open(int port);
int sio_close(int port);
int sio_ioctl(int port, int speedCode, int mode);
int sio_baud(int port, int speedCode);
int sio_write(int port, const char* buf, int len);
int sio_read(int port, char* buf, int len);
int sio_iqueue(int port);
// The backend's watchInput(); false without a backend.
bool sio_watch_input(int port, std::function<void()> onInput);
