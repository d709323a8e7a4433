#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <memory>

#include "serial/GlobleVar.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeShellOpener.h"
#include "support/VirtualClock.h"
#include "ui/FakeSerial.h"
#include "ui/OperationState.h"
#include "ui/Portset.h"
#include "ui/Unit1.h"

namespace {

struct GlobalsAtStart {
  GlobalsAtStart() {
    resetLineSettings();
    resetOperationState();
  }
};

// The program's start: the window, then the port dialog opening COM1 on a usable port.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : boxes(clock), platform{clock, boxes, shell}, form(platform) {
    dialog = std::make_unique<TfrmPortSet>(platform, form);
    form.setPortDialog(dialog.get());
    serial.log.clear();
  }
  ~MainWindowTest() override {
    EXPECT_EQ(boxes.outstanding(), 0) << "an expected box never opened";
  }

  // The user's pick in a list: the list selects the item, then reports the activation.
  static void pick(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  bool anythingWritten() const {
    for (const std::string& call : serial.log)
      if (call.rfind("write", 0) == 0) return true;
    return false;
  }

  GlobalsAtStart globals;
  VirtualClock clock;
  FakeMessageBoxes boxes;
  FakeShellOpener shell;
  Platform platform;
  FakeSerial serial;
  TForm1 form;
  std::unique_ptr<TfrmPortSet> dialog;
};

const char* const kFrequencies[16] = {"[485.88MHz]", "[486.23MHz]", "[486.63MHz]", "[487.24MHz]",
                                      "[487.71MHz]", "[488.10MHz]", "[488.63MHz]", "[489.32MHz]",
                                      "[490.07MHz]", "[490.50MHz]", "[491.29MHz]", "[491.63MHz]",
                                      "[492.33MHz]", "[492.86MHz]", "[493.68MHz]", "[494.30MHz]"};

TEST_F(MainWindowTest, StartsWithTheDefaultSelectionsTextsAndPanels) {
  const struct {
    QComboBox* list;
    const char* text;
  } lists[] = {
      {form.ComboBox4, "1"},          {form.ComboBox6, "高(+20dBm)"}, {form.ComboBox1, "2400"},
      {form.ComboBox2, "9600"},       {form.ComboBox3, "无校验"},     {form.ComboBox5, "1"},
      {form.ComboBox9, "高(+20dBm)"},
  };
  for (const auto& c : lists)
    EXPECT_EQ(c.list->currentText(), QString::fromUtf8(c.text))
        << c.list->objectName().toStdString();
  EXPECT_EQ(form.Edit1->text(), "[485.88MHz]");
  EXPECT_EQ(form.Edit15->text(), "[485.88MHz]");
  EXPECT_TRUE(form.Edit1->isReadOnly());
  EXPECT_TRUE(form.Edit15->isReadOnly());

  EXPECT_EQ(form.StatusBar1->panelText(0), "Vantrel");
  EXPECT_EQ(form.StatusBar1->panelText(1), "9600,NONE(无校验)8,1");
  EXPECT_EQ(form.StatusBar1->panelText(2), "");
  EXPECT_EQ(form.windowTitle(), "KD-MW806设置软件 (V1.1)");
  EXPECT_EQ(form.size(), QSize(803, 586));
  EXPECT_EQ(form.PageControl1->count(), 1);
  EXPECT_EQ(form.PageControl1->tabText(0), "电台参数");
  EXPECT_EQ(form.Panel1->height(), 36);
}

TEST_F(MainWindowTest, CreationResetsTheModeAndTheBoxGuard) {
  WorkMode = mdRead;
  MsgBoxCount = 3;
  TForm1 second(platform);
  EXPECT_EQ(WorkMode, mdIdle);
  EXPECT_EQ(MsgBoxCount, 0);
}

TEST_F(MainWindowTest, ControlsSitAtTheirPositionsWithTheirCaptions) {
  const struct {
    const char* name;
    const char* parent;
    QRect geometry;
    const char* caption;
  } controls[] = {
      {"SpeedButton1", "Panel1", {6, 2, 83, 25}, "串口设置(&P)"},
      {"SpeedButton20", "Panel1", {98, 2, 79, 25}, "电台检测(&C)"},
      {"SpeedButton3", "Panel1", {218, 2, 69, 25}, "读电台(&R)"},
      {"SpeedButton21", "Panel1", {287, 2, 66, 25}, "写电台(&W)"},
      {"SpeedButton6", "Panel1", {365, 2, 66, 25}, "帮助(&H)"},
      {"SpeedButton7", "Panel1", {434, 2, 66, 25}, "退出(&X)"},
      {"GroupBox3", "TabSheet1", {78, 42, 267, 95}, "信道与频率"},
      {"ComboBox4", "GroupBox3", {100, 24, 93, 20}, nullptr},
      {"Edit1", "GroupBox3", {100, 56, 93, 20}, nullptr},
      {"SpeedButton8", "GroupBox3", {200, 40, 73, 25}, "设置(&1)"},
      {"GroupBox18", "TabSheet1", {78, 144, 267, 65}, "发射功率"},
      {"ComboBox6", "GroupBox18", {100, 24, 93, 20}, nullptr},
      {"SpeedButton5", "GroupBox18", {200, 32, 73, 25}, "设置(&7)"},
      {"GroupBox1", "TabSheet1", {78, 216, 267, 65}, "空中波特率"},
      {"ComboBox1", "GroupBox1", {100, 24, 95, 20}, nullptr},
      {"SpeedButton9", "GroupBox1", {200, 32, 73, 25}, "设置(&2)"},
      {"GroupBox2", "TabSheet1", {78, 288, 267, 97}, "串口波特率"},
      {"ComboBox2", "GroupBox2", {100, 24, 97, 20}, nullptr},
      {"ComboBox3", "GroupBox2", {100, 56, 97, 20}, nullptr},
      {"SpeedButton10", "GroupBox2", {204, 40, 72, 25}, "设置(&3)"},
      {"GroupBox20", "TabSheet1", {376, 48, 329, 97}, "空中设置功能开启和关闭"},
      {"SpeedButton26", "GroupBox20", {72, 40, 73, 25}, "开启"},
      {"SpeedButton27", "GroupBox20", {184, 40, 73, 25}, "关闭"},
      {"GroupBox13", "TabSheet1", {376, 176, 161, 209}, "信道与频率空中设置"},
      {"ComboBox5", "GroupBox13", {49, 36, 96, 20}, nullptr},
      {"Edit15", "GroupBox13", {49, 68, 96, 20}, nullptr},
      {"SpeedButton2", "GroupBox13", {48, 112, 73, 25}, "启动"},
      {"SpeedButton23", "GroupBox13", {48, 152, 73, 25}, "停止"},
      {"GroupBox7", "TabSheet1", {544, 176, 161, 209}, "发射功率空中设置"},
      {"ComboBox9", "GroupBox7", {49, 48, 96, 20}, nullptr},
      {"SpeedButton18", "GroupBox7", {48, 112, 73, 25}, "启动"},
      {"SpeedButton19", "GroupBox7", {48, 152, 73, 25}, "停止"},
      {"GroupBox4", "TabSheet1", {77, 631, 281, 86}, "信道与频率"},
      {"GroupBox19", "TabSheet1", {381, 559, 281, 66}, "发射功率"},
      {"GroupBox5", "TabSheet1", {77, 551, 281, 73}, "空中波特率"},
      {"GroupBox6", "TabSheet1", {381, 630, 281, 83}, "串口波特率"},
      {"GroupBox12", "TabSheet1", {704, 546, 329, 167}, "发射与接收调试"},
      {"SpeedButton14", "GroupBox12", {}, "发射状态"},
      {"SpeedButton4", "GroupBox12", {}, "退出调试"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    const auto* widget = form.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    if (!c.geometry.isNull()) {
      EXPECT_EQ(widget->geometry(), c.geometry);
    }
    if (!c.caption) continue;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    } else {
      EXPECT_EQ(qobject_cast<const QGroupBox*>(widget)->title(), QString::fromUtf8(c.caption));
    }
  }

  const struct {
    QLabel* label;
    QPoint at;
    const char* text;
    QWidget* buddy;
  } labels[] = {
      {form.Label4, {55, 28}, "信道", form.ComboBox4},
      {form.Label5, {55, 60}, "频率", form.Edit1},
      {form.Label30, {55, 28}, "功率", form.ComboBox6},
      {form.Label1, {50, 28}, "波特率", form.ComboBox1},
      {form.Label2, {62, 28}, "波特率", form.ComboBox2},
      {form.Label3, {62, 60}, "校验", form.ComboBox3},
      {form.Label28, {16, 40}, "信道", form.ComboBox5},
      {form.Label29, {16, 72}, "频率", form.Edit15},
      {form.Label13, {16, 52}, "功率", form.ComboBox9},
  };
  for (const auto& l : labels) {
    EXPECT_EQ(l.label->pos(), l.at) << l.text;
    EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text));
    EXPECT_EQ(l.label->buddy(), l.buddy) << l.text;
  }
}

TEST_F(MainWindowTest, ListsHoldTheirItemsInOrderAndAreFixedChoice) {
  const QStringList channels = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                "9", "10", "11", "12", "13", "14", "15", "16"};
  const QStringList powers = {"高(+20dBm)", "中(+11dBm)", "低(+1dBm)"};
  const struct {
    QComboBox* list;
    QStringList items;
  } lists[] = {
      {form.ComboBox4, channels},
      {form.ComboBox5, channels},
      {form.ComboBox6, powers},
      {form.ComboBox9, powers},
      {form.ComboBox1, {"2400", "4800", "10K", "20K", "50K", "100K"}},
      {form.ComboBox2, {"1200", "2400", "4800", "9600", "19200", "38400"}},
      {form.ComboBox3, {"偶校验", "奇校验", "无校验"}},
  };
  for (const auto& c : lists) {
    QStringList items;
    for (int i = 0; i < c.list->count(); ++i) items << c.list->itemText(i);
    EXPECT_EQ(items, c.items) << c.list->objectName().toStdString();
    EXPECT_FALSE(c.list->isEditable());
  }
}

TEST_F(MainWindowTest, HiddenButtonsAndGroupsStayHiddenWhenTheWindowShows) {
  form.show();
  const QWidget* hidden[] = {form.SpeedButton8,  form.SpeedButton5, form.SpeedButton9,
                             form.SpeedButton10, form.SpeedButton6, form.SpeedButton7,
                             form.GroupBox4,     form.GroupBox19,   form.GroupBox5,
                             form.GroupBox6,     form.GroupBox12};
  for (const QWidget* w : hidden) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  const QWidget* shown[] = {form.SpeedButton1,  form.SpeedButton20, form.SpeedButton3,
                            form.SpeedButton21, form.GroupBox3,     form.GroupBox18,
                            form.GroupBox1,     form.GroupBox2,     form.GroupBox20,
                            form.GroupBox13,    form.GroupBox7,     form.StatusBar1};
  for (const QWidget* w : shown) EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  form.hide();
}

TEST_F(MainWindowTest, EveryListAndEditHasItsOwnAccessibleName) {
  QSet<QString> names;
  const auto lists = form.findChildren<QComboBox*>();
  const auto edits = form.findChildren<QLineEdit*>();
  for (const QWidget* w : lists) names.insert(w->accessibleName());
  for (const QWidget* w : edits) names.insert(w->accessibleName());
  EXPECT_EQ(names.size(), lists.size() + edits.size());
  EXPECT_FALSE(names.contains(QString()));
  EXPECT_EQ(form.ComboBox4->accessibleName(), "信道与频率 信道");
  EXPECT_EQ(form.Edit15->accessibleName(), "信道与频率空中设置 频率");
}

TEST_F(MainWindowTest, MainMenuHasItsItemsInOrder) {
  QStringList menus;
  for (const QAction* a : form.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"串口设置", "电台检测", "读写电台", "帮助"}));
  const struct {
    QMenu* menu;
    QList<QAction*> items;
    QStringList texts;
  } cases[] = {
      {form.N1, {form.N2}, {"串口设置"}},
      {form.N3, {form.N14}, {"电台检测"}},
      {form.N4, {form.N5, form.N6}, {"读电台", "写电台"}},
      {form.N10, {form.N11, form.N12, form.N13}, {"帮助", "", "退出"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.menu->actions(), c.items) << c.menu->title().toStdString();
    QStringList texts;
    for (const QAction* a : c.menu->actions()) texts << a->text();
    EXPECT_EQ(texts, c.texts);
  }
  EXPECT_TRUE(form.N12->isSeparator());
}

TEST_F(MainWindowTest, PickingAChannelShowsItsFrequencyBesideThatListOnly) {
  for (int index = 0; index < 16; ++index) {
    pick(form.ComboBox4, index);
    EXPECT_EQ(form.Edit1->text(), kFrequencies[index]) << "channel " << index + 1;
  }
  EXPECT_EQ(form.Edit15->text(), "[485.88MHz]");

  pick(form.ComboBox4, 15);
  pick(form.ComboBox5, 6);
  EXPECT_EQ(form.Edit15->text(), "[488.63MHz]");
  EXPECT_EQ(form.Edit1->text(), "[494.30MHz]");
}

TEST_F(MainWindowTest, SelectingAChannelFromCodeLeavesTheFrequencyAlone) {
  form.ComboBox4->setCurrentIndex(15);
  form.ComboBox5->setCurrentIndex(6);
  EXPECT_EQ(form.Edit1->text(), "[485.88MHz]");
  EXPECT_EQ(form.Edit15->text(), "[485.88MHz]");

  form.ComboBox4->setCurrentIndex(-1);
  form.ComboBox4Click();
  EXPECT_EQ(form.Edit1->text(), "[485.88MHz]");
}

TEST_F(MainWindowTest, HelpOpensTheReadmeOfTheCurrentDirectory) {
  const QString path = QDir::currentPath() + "/readme.txt";
  form.N11->trigger();
  EXPECT_EQ(shell.opened, QStringList{path});
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindowTest, HelpThatCannotOpenWarnsWithThePath) {
  const QString path = QDir::currentPath() + "/readme.txt";
  shell.succeed = false;
  boxes.expect(BoxKind::Warning, path + "文件打开出错！");
  form.N11->trigger();
  EXPECT_EQ(shell.opened, QStringList{path});
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
  form.show();
  form.N13->trigger();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindowTest, PortSettingsShowTheDialogModallyAndChangeNothingOnCancel) {
  bool shownModal = false;
  QTimer::singleShot(0, dialog.get(), [&] {
    shownModal = dialog->isVisible() && dialog->isModal();
    dialog->SpeedButton3->click();
  });
  form.N2->trigger();
  EXPECT_TRUE(shownModal);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(serial.log.empty());

  QTimer::singleShot(0, dialog.get(), [&] { dialog->reject(); });
  form.SpeedButton1->click();
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainWindowTest, MenuItemsAndButtonsRefuseToStartWhileAnotherModeRuns) {
  WorkMode = mdRead;
  const struct {
    const char* name;
    std::function<void()> press;
  } starts[] = {
      {"N14", [this] { form.N14->trigger(); }},
      {"N5", [this] { form.N5->trigger(); }},
      {"N6", [this] { form.N6->trigger(); }},
      {"SpeedButton20", [this] { form.SpeedButton20->click(); }},
      {"SpeedButton3", [this] { form.SpeedButton3->click(); }},
      {"SpeedButton21", [this] { form.SpeedButton21->click(); }},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.name);
    boxes.expect(BoxKind::Warning, "请先停止其他设置模式!");
    s.press();
    EXPECT_EQ(boxes.outstanding(), 0);
    EXPECT_EQ(WorkMode, mdRead);
    EXPECT_FALSE(anythingWritten());
  }
}

TEST_F(MainWindowTest, TimersStartWithTheirIntervalsAndStates) {
  const struct {
    const char* name;
    const Timer* timer;
    int interval;
    bool enabled;
  } timers[] = {
      {"Timer1", form.Timer1.get(), 100, true},  {"Timer2", form.Timer2.get(), 800, false},
      {"Timer4", form.Timer4.get(), 800, false}, {"Timer6", form.Timer6.get(), 1000, false},
      {"Timer3", form.Timer3.get(), 1000, true},
  };
  for (const auto& t : timers) {
    EXPECT_EQ(t.timer->interval(), t.interval) << t.name;
    EXPECT_EQ(t.timer->enabled(), t.enabled) << t.name;
  }
}

TEST_F(MainWindowTest, PowerRepeatSwitchesItselfOffAfterOneSecondWithoutSending) {
  clock.advance(999);
  EXPECT_TRUE(form.Timer3->enabled());
  clock.advance(1);
  EXPECT_FALSE(form.Timer3->enabled());
  EXPECT_TRUE(form.Timer1->enabled());
  EXPECT_FALSE(anythingWritten());
}

}  // namespace
