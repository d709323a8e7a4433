#include "RadioFixture.h"

namespace {

using Handler = void (TForm1::*)();

struct Named {
  const char* name;
  Handler handler;
};

const Named kStarts[] = {
    {"read", &TForm1::SpeedButton3Click},       {"write", &TForm1::SpeedButton21Click},
    {"detect", &TForm1::SpeedButton20Click},    {"tx test", &TForm1::SpeedButton14Click},
    {"rx test", &TForm1::SpeedButton15Click},   {"oas on", &TForm1::SpeedButton26Click},
    {"oas off", &TForm1::SpeedButton27Click},   {"air channel", &TForm1::SpeedButton2Click},
    {"air power", &TForm1::SpeedButton18Click},
};

class OperationState : public RadioFixture {};

TEST_F(OperationState, EveryStartIsRefusedWhileAnyModeIsHeld) {
  modem.setFault(sim::Fault::NoAnswer, true);
  form->SpeedButton3Click();  // a read that keeps scanning
  ASSERT_EQ(WorkMode, mdRead);
  clock.advance(100);
  const size_t sentBefore = sent().size();
  for (const Named& start : kStarts) {
    SCOPED_TRACE(start.name);
    form->StatusBar1->setPanelText(2, "unchanged");
    expectWarning("请先停止其他设置模式!");
    (form.get()->*start.handler)();
    EXPECT_EQ(WorkMode, mdRead);
    EXPECT_EQ(PendingAction, kActionRead);
    EXPECT_EQ(panel(2), "unchanged");
  }
  // The menu items obey the same rule.
  for (QAction* item : {form->N14, form->N5, form->N6}) {
    expectWarning("请先停止其他设置模式!");
    item->trigger();
  }
  EXPECT_EQ(sent().size(), sentBefore);
  // The read goes on undisturbed.
  clock.advance(800);
  EXPECT_EQ(sent().size(), sentBefore + 1);
}

TEST_F(OperationState, HandlersInTheWrongModeShowTheirGuardTextAndDoNothing) {
  struct Case {
    Handler handler;
    int wrongMode;
    const char* text;
  };
  const Case cases[] = {
      {&TForm1::SpeedButton11Click, mdWrite, "请先进入读电台模式!"},
      {&TForm1::SpeedButton22Click, mdIdle, "请先进入读电台模式!"},
      {&TForm1::SpeedButton12Click, mdIdle, "请先进入读电台模式!"},
      {&TForm1::SpeedButton13Click, mdIdle, "请先进入读电台模式!"},
      {&TForm1::SpeedButton8Click, mdRead, "请先进入写电台模式!"},
      {&TForm1::SpeedButton5Click, mdIdle, "请先进入写电台模式!"},
      {&TForm1::SpeedButton9Click, mdIdle, "请先进入写电台模式!"},
      {&TForm1::SpeedButton10Click, mdIdle, "请先进入写电台模式!"},
      {&TForm1::SpeedButton4Click, mdIdle, "请先进入发射或接收状态!"},
      {&TForm1::SpeedButton24Click, mdRxTest, "请先进入发射状态!"},
      {&TForm1::SpeedButton25Click, mdIdle, "请先进入发射状态!"},
      {&TForm1::SpeedButton23Click, mdAirPower, "请先启动信道与频率空中设置!"},
      {&TForm1::SpeedButton19Click, mdAirChannel, "请先启动发射功率空中设置!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WorkMode = c.wrongMode;
    form->ComboBox4->setCurrentIndex(3);
    form->StatusBar1->setPanelText(2, "unchanged");
    expectWarning(c.text);
    (form.get()->*c.handler)();
    EXPECT_EQ(WorkMode, c.wrongMode);
    EXPECT_EQ(panel(2), "unchanged");
    EXPECT_EQ(form->ComboBox4->currentIndex(), 3) << "nothing is cleared";
    EXPECT_FALSE(form->Timer2->enabled());
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(OperationState, RepeatTimersSwitchThemselvesOffOutsideTheirMode) {
  form->Timer6->setEnabled(true);
  form->Timer3->setEnabled(true);
  clock.advance(1000);
  EXPECT_FALSE(form->Timer6->enabled());
  EXPECT_FALSE(form->Timer3->enabled());
  EXPECT_TRUE(sent().empty());
}

TEST_F(OperationState, TwoGuardedBoxesDueAtOnceShowOnlyTheFirst) {
  PendingAction = kActionOasOn;
  expectInformation("空中设置功能开启成功!", 1000);
  // Inside the open box another guarded box falls due: it finds the count at 1.
  auto nested = clock.createTimer();
  nested->setInterval(300);
  nested->setOnTick([&] {
    nested->setEnabled(false);
    form->ParseReply("OK\r\n");
    EXPECT_EQ(MsgBoxCount, 0);
  });
  nested->setEnabled(true);
  form->ParseReply("OK\r\n");
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(MsgBoxCount, 0);
  expectInformation("空中设置功能开启成功!");
  form->ParseReply("OK\r\n");
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(OperationState, ASequencerTickWithAStepOutOfRangeEndsTheOperation) {
  for (int step : {0, 5}) {
    WorkMode = mdWrite;
    PendingAction = kActionWrite;
    ActionStep = step;
    form->Timer2->setEnabled(true);
    clock.advance(800);
    EXPECT_EQ(WorkMode, mdIdle);
    EXPECT_FALSE(form->Timer2->enabled());
  }
  EXPECT_TRUE(sent().empty());
}

}  // namespace
