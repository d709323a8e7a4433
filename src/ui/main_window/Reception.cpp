#include "serial/LineSettings.h"
#include "ui/main_window/MainWindow.h"

namespace {

// A line that never goes quiet (a busy radio channel relayed by the modem) is handed over
// in pieces of this size, so the gathered text stays bounded and no byte is dropped.
constexpr int kMaxGathered = 4096;

}  // namespace

void MainWindow::onReceivePoll() {
  QByteArray chunk;
  serialOperations_->receiveText(lineSettings::port, chunk);
  if (!chunk.isEmpty()) {
    lastReceivedChunk = chunk;
    receivedText.append(chunk);
    while (receivedText.size() >= kMaxGathered) {
      const QByteArray piece = receivedText.left(kMaxGathered);
      receivedText.remove(0, kMaxGathered);
      interpretReply(piece);
    }
    return;
  }
  if (lastReceivedChunk.isEmpty() && !receivedText.isEmpty()) {
    const QByteArray text = receivedText;
    receivedText.clear();
    interpretReply(text);
  }
  lastReceivedChunk.clear();
}
