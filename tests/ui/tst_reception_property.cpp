#include <algorithm>
#include <random>

#include "RadioFixture.h"
#include "protocol/Replies.h"

namespace {

struct Delivery {
  int64_t at;
  std::string bytes;
};

// Every byte value except those that could begin a recognised reply ("OK", "NOT",
// "COMISOK", "XD", "GL", "KZ", "CK", a lone LF), so the interpreter shows each text it is
// handed whole, and the texts shown add up to exactly what it was handed.
std::vector<char> alphabet() {
  std::vector<char> out;
  for (int b = 0; b < 256; ++b) {
    if (std::string("\nCGKNOX").find(char(b)) == std::string::npos) out.push_back(char(b));
  }
  return out;
}

// A long stream cut into random pieces at random times: mostly small pieces close together
// (long bursts that outlast the 4096-byte bound), now and then a block above the 1025-byte
// receive buffer, and now and then a pause long enough to end a text. At most 2000 bytes a
// 100 ms plus one block come between two polls, so the port's input queue never overflows.
std::vector<Delivery> randomDeliveries(uint32_t seed, size_t total, int64_t from) {
  const std::vector<char> bytes = alphabet();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<size_t> pick(0, bytes.size() - 1);
  std::uniform_int_distribution<int> oneIn(0, 29);
  std::uniform_int_distribution<size_t> small(1, 300);
  std::uniform_int_distribution<size_t> block(1026, 1500);
  std::uniform_int_distribution<int> shortGap(0, 60);
  std::uniform_int_distribution<int> longGap(100, 450);
  std::vector<Delivery> out;
  int64_t at = from;
  size_t sent = 0;
  while (sent < total) {
    const size_t n = std::min(total - sent, oneIn(rng) < 4 ? block(rng) : small(rng));
    std::string piece(n, '\0');
    for (char& c : piece) c = bytes[pick(rng)];
    out.push_back({at, piece});
    sent += n;
    at += oneIn(rng) == 0 ? longGap(rng) : std::max<int64_t>(shortGap(rng), int64_t(n) / 20);
  }
  return out;
}

class ReceptionProperty : public FastLineFixture {
 protected:
  // Runs the clock to t and, after every 100 ms poll on the way, takes what the interpreter
  // showed since the last look (at most one text per poll, since fewer than 4096 bytes
  // arrive between two polls).
  void runTo(int64_t t) {
    while (nextPoll_ <= t) {
      clock.advanceTo(nextPoll_);
      takeShown();
      nextPoll_ += 100;
    }
    clock.advanceTo(t);
  }

  void takeShown() {
    const QString text = panel(2);
    if (text.isEmpty()) return;
    const QString prefix = u8("收到数据:");
    ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
    texts_.push_back(text.mid(prefix.size()).toStdString());
    window->statusPanels->setPanelText(2, QString());
  }

  std::vector<std::string> texts_;
  int64_t nextPoll_ = 100;
};

TEST_F(ReceptionProperty, EveryByteReachesTheInterpreterOnceAndInOrder) {
  for (uint32_t seed : {1u, 2u, 3u, 806u, 38400u}) {
    SCOPED_TRACE(seed);
    texts_.clear();
    const auto deliveries = randomDeliveries(seed, 120000, clock.now() + 1);
    std::string stream;
    for (const Delivery& d : deliveries) {
      runTo(d.at);
      link.inject(d.bytes);
      stream += d.bytes;
    }
    runTo(clock.now() + 400);
    EXPECT_TRUE(window->receivedText.isEmpty());

    // Where, in the readable form of the stream, each byte begins.
    std::vector<size_t> shownAt{0};
    for (char c : stream)
      shownAt.push_back(shownAt.back() + protocol::visibleText(std::string(1, c)).size());
    std::string shown;
    size_t handed = 0;
    int pieces = 0;
    for (const std::string& text : texts_) {
      shown += text;
      // Each text stands for a whole run of bytes: it ends on a byte boundary.
      const auto end = std::lower_bound(shownAt.begin(), shownAt.end(), shown.size());
      ASSERT_TRUE(end != shownAt.end() && *end == shown.size()) << "a byte cut in two";
      const size_t upTo = size_t(end - shownAt.begin());
      if (upTo - handed == 4096) ++pieces;
      handed = upTo;
    }
    EXPECT_EQ(handed, stream.size());
    ASSERT_EQ(shown.size(), shownAt.back()) << "bytes lost or repeated";
    EXPECT_TRUE(shown == protocol::visibleText(stream)) << "bytes out of order or changed";
    // The run took both ways of handing over: bounded pieces and quiet ends of a text.
    EXPECT_GT(pieces, 3);
    EXPECT_GT(int(texts_.size()) - pieces, 3);
  }
}

}  // namespace
