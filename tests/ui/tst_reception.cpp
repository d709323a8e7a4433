#include <QLabel>

#include "CountingReads.h"
#include "RadioFixture.h"

namespace {

class Reception : public RadioFixture {
 protected:
  // Advances past the next 100 ms poll boundary plus offset, so bytes land mid-interval.
  void atPollPhase(int offset) { clock.advanceTo((clock.now() / 100 + 1) * 100 + offset); }
};

TEST_F(Reception, ATextIsHandedOverOnTheSecondQuietPoll) {
  atPollPhase(30);
  const int64_t arrived = clock.now();
  link.inject("ZZ\r\n");
  clock.advanceTo(arrived + 70 + 100 + 99);  // polls at +70 (gathers) and +170 (quiet)
  EXPECT_EQ(panel(2), "");
  clock.advanceTo(arrived + 70 + 200);  // second quiet poll
  EXPECT_EQ(panel(2), u8("收到数据:ZZ\\r\\n"));
}

TEST_F(Reception, RepliesCloseTogetherFormOneTextAndAPauseSplitsThem) {
  struct Case {
    int pauseMs;
    QString lastPanel;
    QString earlierPanel;  // what panel 2 showed between the two parts, if they split
  };
  const Case cases[] = {
      {50, u8("收到数据:ABCD"), u8("")},
      {300, u8("收到数据:CD"), u8("收到数据:AB")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pauseMs);
    window->statusPanels->setPanelText(2, "");
    atPollPhase(10);
    link.inject("AB");
    QString between;
    clock.advance(c.pauseMs);
    between = panel(2);
    link.inject("CD");
    clock.advance(1000);
    EXPECT_EQ(between, c.earlierPanel);
    EXPECT_EQ(panel(2), c.lastPanel);
  }
}

TEST_F(Reception, TwoAcknowledgementsFiftyMsApartAreCountedFromOneText) {
  atPollPhase(10);
  link.inject("OK\r\n");
  clock.advance(50);
  link.inject("OK\r\n");
  clock.advance(1000);
  EXPECT_EQ(WriteAckCount, 2);
}

TEST_F(Reception, ModemTextIsShownAsPlainTextWithControlBytesVisible) {
  link.inject(std::string("<b>x</b>&amp;\x01\xff\0!", 17));
  clock.advance(500);
  EXPECT_EQ(panel(2), u8("收到数据:<b>x</b>&amp;\\x01\\xFF\\x00!"));
  EXPECT_EQ(window->statusPanels->panelLabel(2)->textFormat(), Qt::PlainText);
}

TEST_F(Reception, ALineThatNeverGoesQuietIsHandedOverInBoundedPieces) {
  // 38400 Bd of noise, no pause: without a bound the gathered text would grow for ever.
  auto noise = clock.createTimer();
  noise->setInterval(10);
  int64_t injected = 0;
  noise->setOnTick([&] {
    link.inject(std::string(38, 'n'));
    injected += 38;
  });
  noise->setEnabled(true);
  CountingReads reads;
  int largest = 0;
  for (int i = 0; i < 600; ++i) {
    clock.advance(100);
    largest = std::max(largest, int(window->receivedText.size()));
  }
  EXPECT_LE(largest, 4096);
  EXPECT_TRUE(panel(2).startsWith(u8("收到数据:nnnn")));
  EXPECT_EQ(panel(2).size(), u8("收到数据:").size() + 4096);
  noise->setEnabled(false);
  clock.advance(1000);
  EXPECT_TRUE(window->receivedText.isEmpty());
  EXPECT_GT(reads.bytesRead(), 60 * 3000);
  EXPECT_EQ(reads.bytesRead(), injected) << "every byte was taken before the queue overflowed";
}

TEST_F(Reception, BytesArrivingWhileAGuardedBoxIsOpenAreInterpretedOnceAfterIt) {
  ActionStep = 4;
  expectInformation("读取成功！", 2000);
  expectInformation("读取成功！");
  link.inject("CK:9600N\r\n");
  // Inside the open box a second reply arrives; the first text is not handed over again
  // and the second waits until the box is closed.
  size_t boxesInside = 0;
  auto sampler = clock.createTimer();
  sampler->setInterval(1000);
  sampler->setOnTick([&] {
    sampler->setEnabled(false);
    boxesInside = boxes.shown().size();
    link.inject("CK:4800E\r\n");
  });
  sampler->setEnabled(true);
  clock.advance(5000);
  EXPECT_EQ(boxesInside, 1u);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_GE(boxes.shown()[1].openedAt, boxes.shown()[0].openedAt + 2000);
  EXPECT_EQ(window->serialSpeedList->currentText(), "4800");
  EXPECT_EQ(window->serialParityList->currentText(), u8("偶校验"));
  EXPECT_EQ(MsgBoxCount, 0);
}

}  // namespace
