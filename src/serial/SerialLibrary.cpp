/*
 * Forwards the sio_* calls to the one installed backend and decodes speed codes and mode words
 * into line settings. With no backend installed, calls that return a code answer kSioBadPort, just
 * as for a port that is not open.
 */
#include "serial/SerialLibrary.h"

namespace {

SerialBackend* g_backend = nullptr;

// The speed table's parity codes are the mode word's parity bits.
constexpr bool paritiesAreModeWordCodes() {
  for (const protocol::ParityValue& parity : protocol::kParities) {
    // A letter other than E, O or N gives -1, so a new table entry with a non-negative code stops
    // the build until it is handled here.
    const int bits = parity.letter == 'E'   ? kParityEven
                     : parity.letter == 'O' ? kParityOdd
                     : parity.letter == 'N' ? kParityNone
                                            : -1;
    if (parity.code != bits) return false;
  }
  return true;
}
static_assert(paritiesAreModeWordCodes());

}  // namespace

std::optional<int> baudRateForCode(int speedCode) {
  const std::optional<int> item = protocol::serialSpeedItemForCode(speedCode);
  if (!item) return std::nullopt;
  return protocol::kSerialSpeeds[*item].baud;
}

std::optional<LineConfig> lineConfigFor(int speedCode, int mode) {
  const auto rate = baudRateForCode(speedCode);
  if (!rate || mode < 0 || mode > 0x3F) return std::nullopt;
  LineConfig config;
  config.baudRate = *rate;
  // The two lowest bits count up from 5 data bits: 0 gives 5, 3 gives 8.
  config.dataBits = 5 + (mode & 0x03);
  config.stopBits = (mode & kStop2) ? 2 : 1;
  // Three bits allow eight patterns but only five name a parity; the others make the whole mode
  // invalid.
  switch (mode & 0x38) {
    case kParityNone:
      config.parity = Parity::None;
      break;
    case kParityOdd:
      config.parity = Parity::Odd;
      break;
    case kParityEven:
      config.parity = Parity::Even;
      break;
    case kParityMark:
      config.parity = Parity::Mark;
      break;
    case kParitySpace:
      config.parity = Parity::Space;
      break;
    default:
      return std::nullopt;
  }
  return config;
}

int bitsPerCharacter(const LineConfig& config) {
  // The leading 1 is the start bit. 8 data bits, no parity and 1 stop bit make 1 + 8 + 0 + 1 = 10;
  // 7 data bits, even parity and 2 stop bits make 11.
  return 1 + config.dataBits + (config.parity == Parity::None ? 0 : 1) + config.stopBits;
}

// The backend is not owned: the caller keeps it alive while installed, and can put the returned
// one back afterwards. Null uninstalls.
SerialBackend* sio_set_backend(SerialBackend* backend) {
  SerialBackend* previous = g_backend;
  g_backend = backend;
  return previous;
}

int sio_open(int port) {
  return g_backend ? g_backend->open(port) : kSioBadPort;
}
int sio_close(int port) {
  return g_backend ? g_backend->close(port) : kSioBadPort;
}
int sio_ioctl(int port, int speedCode, int mode) {
  return g_backend ? g_backend->ioctl(port, speedCode, mode) : kSioBadPort;
}
int sio_baud(int port, int speedCode) {
  return g_backend ? g_backend->baud(port, speedCode) : kSioBadPort;
}
int sio_write(int port, const char* buf, int len) {
  return g_backend ? g_backend->write(port, buf, len) : kSioBadPort;
}
int sio_read(int port, char* buf, int len) {
  return g_backend ? g_backend->read(port, buf, len) : kSioBadPort;
}
int sio_iqueue(int port) {
  return g_backend ? g_backend->iqueue(port) : kSioBadPort;
}

bool sio_watch_input(int port, std::function<void()> onInput) {
  return g_backend ? g_backend->watchInput(port, std::move(onInput)) : false;
}
