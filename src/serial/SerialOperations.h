#pragma once

#include <QByteArray>

class MessageBoxes;

// The five serial operations the tool uses. Each turns the library's known failure codes
// into a modal box and returns success or failure; none throws. The class holds no port
// state: any instance serves as well as any other.
class SerialOperations {
 public:
  explicit SerialOperations(MessageBoxes& boxes) : boxes_(boxes) {}

  bool openPort(int port);
  bool setLineSettings(int port, int speedCode, int dataBitsCode, int stopBitsCode, int parityCode);
  bool closePort(int port);
  bool sendText(int port, const QByteArray& text, int count);
  // Appends every byte waiting at the port to text, in order of arrival; shows nothing.
  void receiveText(int port, QByteArray& text);

 private:
  MessageBoxes& boxes_;
};
