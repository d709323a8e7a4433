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
    receivedArrivals.add(receivedText.size(), stepReplies.now());
    while (receivedText.size() >= kMaxGathered) {
      const QByteArray piece = receivedText.left(kMaxGathered);
      const Arrivals pieceArrivals = receivedArrivals;
      receivedText.remove(0, kMaxGathered);
      receivedArrivals = receivedArrivals.dropFront(kMaxGathered);
      interpretReply(piece, pieceArrivals);
    }
    return;
  }
  if (lastReceivedChunk.isEmpty() && !receivedText.isEmpty()) {
    const QByteArray text = receivedText;
    const Arrivals arrivals = receivedArrivals;
    receivedText.clear();
    receivedArrivals.clear();
    interpretReply(text, arrivals);
  }
  lastReceivedChunk.clear();
}
