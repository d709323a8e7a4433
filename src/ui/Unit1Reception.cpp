#include "serial/GlobleVar.h"
#include "ui/Unit1.h"

namespace {

// A line that never goes quiet (a busy radio channel relayed by the modem) is handed over
// in pieces of this size, so the gathered text stays bounded and no byte is dropped.
constexpr int kMaxGathered = 4096;

}  // namespace

void TForm1::Timer1Timer() {
  QByteArray chunk;
  CommFun->ReceiveString(PortNo, chunk);
  if (!chunk.isEmpty()) {
    LastRx = chunk;
    RxText.append(chunk);
    while (RxText.size() >= kMaxGathered) {
      const QByteArray piece = RxText.left(kMaxGathered);
      RxText.remove(0, kMaxGathered);
      ParseReply(piece);
    }
    return;
  }
  if (LastRx.isEmpty() && !RxText.isEmpty()) {
    const QByteArray text = RxText;
    RxText.clear();
    ParseReply(text);
  }
  LastRx.clear();
}
