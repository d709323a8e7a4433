#include "serial/SerialOperations.h"

#include "platform/MessageBoxes.h"
#include "serial/SerialLibrary.h"

namespace {

const char* const kWin32Failed = "调用Win32函数失败！";
const char* const kOpenNoPort = "打开此端口失败，\r\n无此端口或端口已作它用！";
const char* const kOpenHardware = "打开此端口失败，端口硬件故障！";
const char* const kNotOpenYet = "此端口先前还未打开！";
const char* const kSendNotOpen = "发送信息用到的端口先前还未打开！";
const char* const kSendBadParam = "发送信息的指令的参数出错！";

constexpr int kReceiveBufferSize = 1025;

}  // namespace

bool SerialOperations::openPort(int port) {
  switch (sio_open(port)) {
    case kSioOk:
      return true;
    case kSioSystemFail:
      boxes_.warning(QString::fromUtf8(kWin32Failed));
      return false;
    case kSioOpenFail:
      boxes_.warning(QString::fromUtf8(kOpenNoPort));
      return false;
    case kSioBadPort:
      boxes_.warning(QString::fromUtf8(kOpenHardware));
      return false;
    default:
      return false;
  }
}

bool SerialOperations::setLineSettings(int port, int speedCode, int dataBitsCode, int stopBitsCode,
                                       int parityCode) {
  const int baudResult = sio_baud(port, speedCode);
  if (baudResult == kSioSystemFail) {
    boxes_.warning(QString::fromUtf8(kWin32Failed));
    return false;
  }
  if (baudResult == kSioBadPort) {
    boxes_.warning(QString::fromUtf8(kNotOpenYet));
    return false;
  }
  const int mode = dataBitsCode | stopBitsCode | parityCode;
  switch (sio_ioctl(port, speedCode, mode)) {
    case kSioOk:
      return true;
    case kSioSystemFail:
      boxes_.warning(QString::fromUtf8(kWin32Failed));
      return false;
    case kSioBadPort:
      boxes_.warning(QString::fromUtf8(kNotOpenYet));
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
      boxes_.warning(QString::fromUtf8(kWin32Failed));
      return false;
    default:
      return false;
  }
}

bool SerialOperations::sendText(int port, const QByteArray& text, int count) {
  const int written = sio_write(port, text.constData(), count);
  if (written >= 0) return true;
  switch (written) {
    case kSioBadPort:
      boxes_.warning(QString::fromUtf8(kSendNotOpen));
      break;
    case kSioBadParam:
      boxes_.error(QString::fromUtf8(kSendBadParam));
      break;
    case kSioAbortWrite:
      boxes_.warning(QString::fromUtf8(kSendBadParam));
      break;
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
