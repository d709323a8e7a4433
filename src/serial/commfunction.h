#pragma once

#include <QByteArray>

class MessageBoxes;

// The five serial operations the tool uses. Each turns the library's known failure codes
// into a modal box and returns success or failure; none throws. The class holds no port
// state: any instance serves as well as any other.
class TCommFun {
 public:
  explicit TCommFun(MessageBoxes& boxes) : boxes_(boxes) {}

  bool OpenPort(int port);
  bool SetPortParams(int port, int speedCode, int dataBitsCode, int stopBitsCode,
                     int parityCode);
  bool ClosePort(int port);
  bool SendString(int port, const QByteArray& text, int count);
  // Appends every byte waiting at the port to text, in order of arrival; shows nothing.
  void ReceiveString(int port, QByteArray& text);

 private:
  MessageBoxes& boxes_;
};
