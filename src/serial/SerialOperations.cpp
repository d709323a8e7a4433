/*
 * Wraps the sio_* calls so that a failure code the user can act on becomes a translated message
 * box and the caller sees only a bool. A port must be opened before line settings, sending or
 * receiving can succeed. Codes without a case of their own return false with no box, so a caller
 * cannot assume that the user was told. Nothing is remembered between calls, and port state stays
 * with the serial library.
 */
#include "serial/SerialOperations.h"

#include <QCoreApplication>

#include "platform/MessageBoxes.h"
#include "serial/SerialLibrary.h"

namespace {

// A text in the chosen language.
QString translated(const char* sourceText) {
  // The context must equal the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds
  // nothing and returns the source text. Looking up at each call lets a language change take
  // effect at once.
  return QCoreApplication::translate("SerialOperations", sourceText);
}

const char* const kWin32Failed = QT_TRANSLATE_NOOP("SerialOperations", "调用Win32函数失败！");
const char* const kOpenNoPort =
    QT_TRANSLATE_NOOP("SerialOperations", "打开此端口失败，\r\n无此端口或端口已作它用！");
const char* const kOpenHardware =
    QT_TRANSLATE_NOOP("SerialOperations", "打开此端口失败，端口硬件故障！");
const char* const kNotOpenYet = QT_TRANSLATE_NOOP("SerialOperations", "此端口先前还未打开！");
const char* const kSendNotOpen =
    QT_TRANSLATE_NOOP("SerialOperations", "发送信息用到的端口先前还未打开！");
const char* const kSendBadParam =
    QT_TRANSLATE_NOOP("SerialOperations", "发送信息的指令的参数出错！");

constexpr int kReceiveBufferSize = 1025;

}  // namespace

bool SerialOperations::openPort(int port) {
  switch (sio_open(port)) {
    case kSioOk:
      return true;
    case kSioSystemFail:
      boxes_.warning(translated(kWin32Failed));
      return false;
    case kSioOpenFail:
      boxes_.warning(translated(kOpenNoPort));
      return false;
    // On opening, this code means the port could not be taken into use, so its text differs from
    // the "not open yet" one that the other operations show for the same code.
    case kSioBadPort:
      boxes_.warning(translated(kOpenHardware));
      return false;
    default:
      return false;
  }
}

bool SerialOperations::setLineSettings(int port, int speedCode, int dataBitsCode, int stopBitsCode,
                                       int parityCode) {
  const int baudResult = sio_baud(port, speedCode);
  if (baudResult == kSioSystemFail || baudResult == kSioLineRefused) {
    boxes_.warning(translated(kWin32Failed));
    return false;
  }
  // Other failures, such as kSioBadParam, fall through, and the result of sio_ioctl decides.
  if (baudResult == kSioBadPort) {
    boxes_.warning(translated(kNotOpenYet));
    return false;
  }
  // The three codes occupy separate bits, so OR joins them: 8 data bits (3), one stop bit (0) and
  // even parity (24) give 27.
  const int mode = dataBitsCode | stopBitsCode | parityCode;
  switch (sio_ioctl(port, speedCode, mode)) {
    case kSioOk:
      return true;
    case kSioSystemFail:
    case kSioLineRefused:
      boxes_.warning(translated(kWin32Failed));
      return false;
    case kSioBadPort:
      boxes_.warning(translated(kNotOpenYet));
      return false;
    default:
      return false;
  }
}

bool SerialOperations::closePort(int port) {
  switch (sio_close(port)) {
    case kSioOk:
      return true;
    case kSioSystemFail:
      boxes_.warning(translated(kWin32Failed));
      return false;
    // Closing a port that is not open ends here: false, without a box.
    default:
      return false;
  }
}

// count must not exceed the size of text, since it goes to the library unchecked.
bool SerialOperations::sendText(int port, const QByteArray& text, int count) {
  const int written = sio_write(port, text.constData(), count);
  if (written >= 0) return true;
  switch (written) {
    case kSioBadPort:
      boxes_.warning(translated(kSendNotOpen));
      break;
    case kSioBadParam:
      boxes_.error(translated(kSendBadParam));
      break;
    case kSioAbortWrite:
      boxes_.warning(translated(kSendBadParam));
      break;
    // A write timeout lands here and fails silently.
    default:
      break;
  }
  return false;
}

void SerialOperations::receiveText(int port, QByteArray& text) {
  if (sio_iqueue(port) <= 0) return;
  // Read in buffer-sized pieces until the queue is dry, so bytes that arrive between two
  // reads and counts above the buffer size are all kept, in order.
  char buffer[kReceiveBufferSize];
  for (;;) {
    const int n = sio_read(port, buffer, kReceiveBufferSize);
    if (n <= 0) break;
    text.append(buffer, n);
  }
}
