/*
 * Checks the main window as it stands after the program's start: selections, texts, positions,
 * menus, hidden controls, help, the modal port dialog, the refusal to start a second operation,
 * and the timers. MainWindowTest builds it on a virtual clock, a fake serial port and fake boxes,
 * shell and file chooser, then opens the default port and empties the call log, so that a test
 * sees only the port calls its own actions cause. Tests act through the widgets and their signals
 * and read the results from the widgets, the global WorkMode and the fakes. An expected box has to
 * be queued before the action that opens it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "platform/QtModalDialogs.h"
#include "serial/LineSettings.h"
#include "support/AccessibleTexts.h"
#include "support/FakeFileChooser.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeShellOpener.h"
#include "support/SystemPaths.h"
#include "support/VirtualClock.h"
#include "ui/FakeSerial.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"

namespace {

// The line settings and the operation state are globals that outlive a test. Resetting them in a
// constructor lets a member do it before the window is built.
struct GlobalsAtStart {
  GlobalsAtStart() {
    lineSettings::reset();
    resetOperationState();
  }
};

// The program's start: the window, then the port dialog opening COM1 on a usable port.
class MainWindowTest : public ::testing::Test {
 protected:
  // The window is given a platform made of references to the members before it, so this order
  // follows the declarations below.
  MainWindowTest() : boxes(clock), platform{clock, boxes, shell, dialogs, files}, window(platform) {
    dialog = &window.portDialog();
    dialog->openDefaultPort();
    // Drops the calls made while opening the port; otherwise the tests that expect an empty log
    // would fail.
    serial.log.clear();
  }
  // Runs while the members still exist, so a test that queues a box and forgets to check it fails
  // here.
  ~MainWindowTest() override {
    EXPECT_EQ(boxes.outstanding(), 0) << "an expected box never opened";
  }

  // The user's pick in a list: the list selects the item, then reports the activation.
  static void pick(QComboBox* list, int index) {
    // Qt emits activated only for a user's choice, not for setCurrentIndex, hence the explicit
    // emit. The selection has to change first: onChannelPicked is called without an index and must
    // find the new item in the list.
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  // rfind with position 0 matches only at the start of the text, so a call that merely contains
  // "write" further on does not count.
  bool anythingWritten() const {
    for (const std::string& call : serial.log)
      if (call.rfind("write", 0) == 0) return true;
    return false;
  }

  // Must stay the first member: members are built in declaration order, and the reset has to come
  // before the window.
  GlobalsAtStart globals;
  // Stands before boxes, which takes the clock in its constructor.
  VirtualClock clock;
  FakeMessageBoxes boxes;
  FakeShellOpener shell;
  // The port dialog is shown by Qt itself here: these tests check its real modal showing.
  QtModalDialogs dialogs;
  FakeFileChooser files;
  Platform platform;
  // Declared before the window, so the port exists when the window is built and outlives it on
  // destruction.
  FakeSerial serial;
  // Destroyed ahead of the fakes and the platform it uses, because members go in reverse order.
  MainWindow window;
  // Belongs to the window; it is only borrowed here.
  PortDialog* dialog = nullptr;
};

// Indexed by list item, which is the channel less one: item 6 is channel 7, "[488.63MHz]". The
// steps are uneven (0.35 MHz from channel 1 to 2, 0.40 from 2 to 3), so the values cannot be
// computed from the channel. The brackets are part of the shown text.
const char* const kFrequencies[16] = {"[485.88MHz]", "[486.23MHz]", "[486.63MHz]", "[487.24MHz]",
                                      "[487.71MHz]", "[488.10MHz]", "[488.63MHz]", "[489.32MHz]",
                                      "[490.07MHz]", "[490.50MHz]", "[491.29MHz]", "[491.63MHz]",
                                      "[492.33MHz]", "[492.86MHz]", "[493.68MHz]", "[494.30MHz]"};

TEST_F(MainWindowTest, StartsWithTheDefaultSelectionsTextsAndPanels) {
  const struct {
    QComboBox* list;
    const char* text;
  } lists[] = {
      {window.channelList, "1"},
      {window.powerList, "高(+20dBm)"},
      {window.airRateList, "2400"},
      {window.serialSpeedList, "9600"},
      {window.serialParityList, "无校验"},
      {window.broadcastChannelList, "1"},
      {window.broadcastPowerList, "高(+20dBm)"},
  };
  for (const auto& c : lists)
    EXPECT_EQ(c.list->currentText(), QString::fromUtf8(c.text))
        << c.list->objectName().toStdString();
  EXPECT_EQ(window.frequencyEdit->text(), "[485.88MHz]");
  EXPECT_EQ(window.broadcastFrequencyEdit->text(), "[485.88MHz]");
  EXPECT_TRUE(window.frequencyEdit->isReadOnly());
  EXPECT_TRUE(window.broadcastFrequencyEdit->isReadOnly());

  EXPECT_EQ(window.statusPanels->panelText(0), "Vantrel");
  // The line COM1 was opened with in the fixture's constructor: speed, parity, 8 data bits, 1 stop
  // bit.
  EXPECT_EQ(window.statusPanels->panelText(1), "9600,NONE(无校验)8,1");
  // The operation's progress text goes here, and none has started yet.
  EXPECT_EQ(window.statusPanels->panelText(2), "");
  EXPECT_EQ(window.windowTitle(), "KD-MW806设置软件 (V1.1)");
  EXPECT_EQ(window.size(), QSize(803, 586));
  // The test page is absent until showTestPanel asks for it.
  EXPECT_EQ(window.pages->count(), 1);
  EXPECT_EQ(window.pages->tabText(0), "电台参数");
  EXPECT_EQ(window.toolBar->height(), 36);
}

// The fixture's window has already been created, so a second one is needed to see its constructor
// act on globals that were changed beforehand.
TEST_F(MainWindowTest, CreationResetsTheModeAndTheBoxGuard) {
  WorkMode = Mode::Read;
  MsgBoxCount = 3;
  MainWindow second(platform);
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_EQ(MsgBoxCount, 0);
}

TEST_F(MainWindowTest, ControlsSitAtTheirPositionsWithTheirCaptions) {
  const struct {
    const char* name;
    // The direct parent's object name; geometry is relative to that parent. The power list at
    // (100, 24) in a group at (78, 144) is therefore at (178, 168) on the page, and lists in
    // different groups can share one position.
    const char* parent;
    // An empty rectangle means that the position is not checked, as for the two test buttons.
    QRect geometry;
    // Null for lists and edits, which have no caption of their own.
    const char* caption;
  } controls[] = {
      {"portSettingsButton", "toolBar", {6, 2, 83, 25}, "串口设置(&P)"},
      {"detectButton", "toolBar", {98, 2, 79, 25}, "电台检测(&C)"},
      {"readButton", "toolBar", {218, 2, 69, 25}, "读电台(&R)"},
      {"writeButton", "toolBar", {287, 2, 66, 25}, "写电台(&W)"},
      {"helpButton", "toolBar", {365, 2, 66, 25}, "帮助(&H)"},
      {"exitButton", "toolBar", {434, 2, 66, 25}, "退出(&X)"},
      {"channelGroup", "radioParametersPage", {78, 42, 267, 95}, "信道与频率"},
      {"channelList", "channelGroup", {100, 24, 93, 20}, nullptr},
      {"frequencyEdit", "channelGroup", {100, 56, 93, 20}, nullptr},
      {"writeChannelButton", "channelGroup", {200, 40, 73, 25}, "设置(&1)"},
      {"powerGroup", "radioParametersPage", {78, 144, 267, 65}, "发射功率"},
      {"powerList", "powerGroup", {100, 24, 93, 20}, nullptr},
      {"writePowerButton", "powerGroup", {200, 32, 73, 25}, "设置(&7)"},
      {"airRateGroup", "radioParametersPage", {78, 216, 267, 65}, "空中波特率"},
      {"airRateList", "airRateGroup", {100, 24, 95, 20}, nullptr},
      {"writeAirRateButton", "airRateGroup", {200, 32, 73, 25}, "设置(&2)"},
      {"serialGroup", "radioParametersPage", {78, 288, 267, 97}, "串口波特率"},
      {"serialSpeedList", "serialGroup", {100, 24, 97, 20}, nullptr},
      {"serialParityList", "serialGroup", {100, 56, 97, 20}, nullptr},
      {"writeSerialButton", "serialGroup", {204, 40, 72, 25}, "设置(&3)"},
      {"oasGroup", "radioParametersPage", {376, 48, 329, 97}, "空中设置功能开启和关闭"},
      {"oasOnButton", "oasGroup", {72, 40, 73, 25}, "开启"},
      {"oasOffButton", "oasGroup", {184, 40, 73, 25}, "关闭"},
      {"channelBroadcastGroup", "radioParametersPage", {376, 176, 161, 209}, "信道与频率空中设置"},
      {"broadcastChannelList", "channelBroadcastGroup", {49, 36, 96, 20}, nullptr},
      {"broadcastFrequencyEdit", "channelBroadcastGroup", {49, 68, 96, 20}, nullptr},
      {"channelBroadcastStartButton", "channelBroadcastGroup", {48, 112, 73, 25}, "启动"},
      {"channelBroadcastStopButton", "channelBroadcastGroup", {48, 152, 73, 25}, "停止"},
      {"powerBroadcastGroup", "radioParametersPage", {544, 176, 161, 209}, "发射功率空中设置"},
      {"broadcastPowerList", "powerBroadcastGroup", {49, 48, 96, 20}, nullptr},
      {"powerBroadcastStartButton", "powerBroadcastGroup", {48, 112, 73, 25}, "启动"},
      {"powerBroadcastStopButton", "powerBroadcastGroup", {48, 152, 73, 25}, "停止"},
      {"readChannelGroup", "radioParametersPage", {77, 631, 281, 86}, "信道与频率"},
      {"readPowerGroup", "radioParametersPage", {381, 559, 281, 66}, "发射功率"},
      {"readAirRateGroup", "radioParametersPage", {77, 551, 281, 73}, "空中波特率"},
      {"readSerialGroup", "radioParametersPage", {381, 630, 281, 83}, "串口波特率"},
      {"testGroup", "radioParametersPage", {704, 546, 329, 167}, "发射与接收调试"},
      {"txTestButton", "testGroup", {}, "发射状态"},
      {"exitTestButton", "testGroup", {}, "退出调试"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    const auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.name));
    // Fatal, since the pointer is used right below; the trace names the control that was not
    // found.
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    if (!c.geometry.isNull()) {
      EXPECT_EQ(widget->geometry(), c.geometry);
    }
    if (!c.caption) continue;
    // Rows with a caption may name only buttons and group boxes: whatever is not a button is cast
    // to a group box, and the cast gives null for any other widget.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    } else {
      EXPECT_EQ(qobject_cast<const QGroupBox*>(widget)->title(), QString::fromUtf8(c.caption));
    }
  }

  // Several labels share a text, such as the two reading "波特率", so the buddy is what ties each to
  // its own control.
  const struct {
    QLabel* label;
    QPoint at;
    const char* text;
    QWidget* buddy;
  } labels[] = {
      {window.channelLabel, {55, 28}, "信道", window.channelList},
      {window.frequencyLabel, {55, 60}, "频率", window.frequencyEdit},
      {window.powerLabel, {55, 28}, "功率", window.powerList},
      {window.airRateLabel, {50, 28}, "波特率", window.airRateList},
      {window.serialSpeedLabel, {62, 28}, "波特率", window.serialSpeedList},
      {window.serialParityLabel, {62, 60}, "校验", window.serialParityList},
      {window.broadcastChannelLabel, {16, 40}, "信道", window.broadcastChannelList},
      {window.broadcastFrequencyLabel, {16, 72}, "频率", window.broadcastFrequencyEdit},
      {window.broadcastPowerLabel, {16, 52}, "功率", window.broadcastPowerList},
  };
  for (const auto& l : labels) {
    EXPECT_EQ(l.label->pos(), l.at) << l.text;
    EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text));
    EXPECT_EQ(l.label->buddy(), l.buddy) << l.text;
  }
}

// The order matters as much as the texts, because selections work by index: channel item 6 must be
// channel 7, and parity item 1 must be odd.
TEST_F(MainWindowTest, ListsHoldTheirItemsInOrderAndAreFixedChoice) {
  const QStringList channels = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                "9", "10", "11", "12", "13", "14", "15", "16"};
  const QStringList powers = {"高(+20dBm)", "中(+11dBm)", "低(+1dBm)"};
  const struct {
    QComboBox* list;
    QStringList items;
  } lists[] = {
      {window.channelList, channels},
      {window.broadcastChannelList, channels},
      {window.powerList, powers},
      {window.broadcastPowerList, powers},
      {window.airRateList, {"2400", "4800", "10K", "20K", "50K", "100K"}},
      {window.serialSpeedList, {"1200", "2400", "4800", "9600", "19200", "38400"}},
      {window.serialParityList, {"偶校验", "奇校验", "无校验"}},
  };
  for (const auto& c : lists) {
    QStringList items;
    for (int i = 0; i < c.list->count(); ++i) items << c.list->itemText(i);
    EXPECT_EQ(items, c.items) << c.list->objectName().toStdString();
    // A user can only choose one of the items, not type another value.
    EXPECT_FALSE(c.list->isEditable());
  }
}

TEST_F(MainWindowTest, HiddenButtonsAndGroupsStayHiddenWhenTheWindowShows) {
  // Every child of a window that is not shown counts as invisible, so without this the first loop
  // would pass whatever the buttons' own state.
  window.show();
  const QWidget* hidden[] = {
      window.writeChannelButton, window.writePowerButton, window.writeAirRateButton,
      window.writeSerialButton,  window.helpButton,       window.exitButton,
      window.readChannelGroup,   window.readPowerGroup,   window.readAirRateGroup,
      window.readSerialGroup,    window.testGroup};
  for (const QWidget* w : hidden) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  // These show that the window really is visible and that only the listed controls were held back.
  const QWidget* shown[] = {
      window.portSettingsButton,    window.detectButton,        window.readButton,
      window.writeButton,           window.channelGroup,        window.powerGroup,
      window.airRateGroup,          window.serialGroup,         window.oasGroup,
      window.channelBroadcastGroup, window.powerBroadcastGroup, window.statusPanels};
  for (const QWidget* w : shown) EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  window.hide();
}

TEST_F(MainWindowTest, TestPanelGetsAPageOfItsOwnOnlyWhenAskedFor) {
  QPushButton* const testButtons[] = {window.txTestButton, window.rxTestButton,
                                      window.exitTestButton, window.frequencyUpButton,
                                      window.frequencyDownButton};
  window.show();
  // The tabs are read by index below, so the count has to be right before going on.
  ASSERT_EQ(window.pages->count(), 1);
  EXPECT_EQ(window.testGroup->parentWidget(), window.radioParametersPage);
  EXPECT_FALSE(window.testGroup->isVisible());
  EXPECT_EQ(window.testPage, nullptr);

  window.showTestPanel();
  // The second call is deliberate: asking again must not add a third page.
  window.showTestPanel();
  ASSERT_EQ(window.pages->count(), 2);
  EXPECT_EQ(window.pages->tabText(0), "电台参数");
  EXPECT_EQ(window.pages->tabText(1), "发射与接收调试");
  // Adding the page leaves the user on the radio settings.
  EXPECT_EQ(window.pages->currentIndex(), 0);
  EXPECT_EQ(window.pages->widget(1), window.testPage);
  EXPECT_EQ(window.testGroup->parentWidget(), window.testPage);
  // Moved from (704, 546) to (78, 42) with its size of 329 by 167 kept.
  EXPECT_EQ(window.testGroup->geometry(), QRect(78, 42, 329, 167));
  // The group was moved to the new page, not copied: the old page no longer has one.
  EXPECT_EQ(window.radioParametersPage->findChild<QGroupBox*>("testGroup"), nullptr);

  // A tab widget shows only its current page, so the group cannot be visible before this switch.
  window.pages->setCurrentIndex(1);
  EXPECT_TRUE(window.testGroup->isVisible());
  for (const QPushButton* button : testButtons) {
    EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    EXPECT_EQ(button->parentWidget(), window.testGroup);
  }
  // Its page is now the one behind.
  EXPECT_FALSE(window.channelGroup->isVisible());

  // The shown button reaches its handler: the transmit test starts with the first probe.
  window.txTestButton->click();
  // The clock has not moved since the click, so the mode and the first write both come from the
  // click itself.
  EXPECT_EQ(WorkMode, Mode::TxTest);
  EXPECT_TRUE(anythingWritten());
  window.hide();
}

TEST_F(MainWindowTest, EveryListAndEditHasItsOwnAccessibleName) {
  // A Qt built without accessibility support keeps no such names, and the checks below would have
  // nothing to read.
  if (!kAccessibleTexts) GTEST_SKIP() << "this Qt keeps no accessible texts";
  QSet<QString> names;
  const auto lists = window.findChildren<QComboBox*>();
  const auto edits = window.findChildren<QLineEdit*>();
  for (const QWidget* w : lists) names.insert(accessibleNameOf(w));
  for (const QWidget* w : edits) names.insert(accessibleNameOf(w));
  // A set drops duplicates, so the sizes agree only if no two controls share a name. One unnamed
  // control would still keep the sizes equal, which is why the empty name is checked apart.
  EXPECT_EQ(names.size(), lists.size() + edits.size());
  EXPECT_FALSE(names.contains(QString()));
  // The group's title followed by the label's text, which tells this list from the broadcast one
  // with the same label.
  EXPECT_EQ(accessibleNameOf(window.channelList), "信道与频率 信道");
  EXPECT_EQ(accessibleNameOf(window.broadcastFrequencyEdit), "信道与频率空中设置 频率");
}

TEST_F(MainWindowTest, MainMenuHasItsItemsInOrder) {
  QStringList menus;
  for (const QAction* a : window.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"串口设置", "电台检测", "读写电台", "帮助"}));
  const struct {
    QMenu* menu;
    QList<QAction*> items;
    QStringList texts;
  } cases[] = {
      {window.portMenu, {window.portSettingsAction}, {"串口设置"}},
      {window.detectMenu, {window.detectAction}, {"电台检测"}},
      {window.radioMenu,
       {window.readAction, window.writeAction, window.settingsSeparator, window.saveSettingsAction,
        window.loadSettingsAction},
       {"读电台", "写电台", "", "保存参数...", "载入参数..."}},
      {window.helpMenu,
       {window.helpAction, window.helpSeparator, window.exitAction},
       {"帮助", "", "退出"}},
  };
  for (const auto& c : cases) {
    // Compares the action objects themselves, so a different action with the same text in that
    // place would fail.
    EXPECT_EQ(c.menu->actions(), c.items) << c.menu->title().toStdString();
    QStringList texts;
    for (const QAction* a : c.menu->actions()) texts << a->text();
    EXPECT_EQ(texts, c.texts);
  }
  // A separator's text is empty in the table above, but so would be that of an ordinary item
  // without a caption; this tells them apart.
  EXPECT_TRUE(window.helpSeparator->isSeparator());
  EXPECT_TRUE(window.settingsSeparator->isSeparator());
}

TEST_F(MainWindowTest, PickingAChannelShowsItsFrequencyBesideThatListOnly) {
  for (int index = 0; index < 16; ++index) {
    pick(window.channelList, index);
    EXPECT_EQ(window.frequencyEdit->text(), kFrequencies[index]) << "channel " << index + 1;
  }
  // Sixteen picks in the first list have left the broadcast frequency at channel 1's value.
  EXPECT_EQ(window.broadcastFrequencyEdit->text(), "[485.88MHz]");

  // Two different channels are picked, 16 and 7, so that an edit fed from the wrong list would
  // show the other's frequency.
  pick(window.channelList, 15);
  pick(window.broadcastChannelList, 6);
  EXPECT_EQ(window.broadcastFrequencyEdit->text(), "[488.63MHz]");
  EXPECT_EQ(window.frequencyEdit->text(), "[494.30MHz]");
}

// setCurrentIndex does not emit activated, so the frequency keeps channel 1's text although the
// lists now stand at 16 and 7.
TEST_F(MainWindowTest, SelectingAChannelFromCodeLeavesTheFrequencyAlone) {
  window.channelList->setCurrentIndex(15);
  window.broadcastChannelList->setCurrentIndex(6);
  EXPECT_EQ(window.frequencyEdit->text(), "[485.88MHz]");
  EXPECT_EQ(window.broadcastFrequencyEdit->text(), "[485.88MHz]");

  // Index -1 is Qt's value for no selection. The handler, called directly here, must leave the
  // text as it is, since there is no frequency for that index.
  window.channelList->setCurrentIndex(-1);
  window.onChannelPicked();
  EXPECT_EQ(window.frequencyEdit->text(), "[485.88MHz]");
}

TEST_F(MainWindowTest, HelpOpensTheReadmeOfTheCurrentDirectory) {
  const QString path = QDir::currentPath() + "/readme.txt";
  window.helpAction->trigger();
  EXPECT_EQ(shell.opened, QStringList{path});
  // A guide that the shell opens needs no message, even though no viewer really ran.
  EXPECT_TRUE(boxes.shown().empty());
}

// The desktop's viewer first; without one, the system's own plain-text viewer for a guide
// that is there; the box, in the system's way of writing the path, when neither opens it.
TEST_F(MainWindowTest, HelpThatCannotOpenTriesThePlainTextViewerThenWarnsWithThePath) {
  const struct {
    const char* name;
    // In the last row the plain-text viewer would succeed, yet the box is expected: with no guide
    // there it must not be tried at all.
    bool guideThere, plainTextSucceeds, box;
  } cases[] = {
      {"no viewer for the guide: the plain-text viewer", true, true, false},
      {"neither opens it", true, false, true},
      {"no guide: only the box", false, true, true},
  };
  // The working folder belongs to the whole process, so it has to be put back for the tests that
  // follow.
  const QString workingFolder = QDir::currentPath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // Asked from the system after the change instead of built from folder.path(), because the two
    // can be spelled differently, for example through a symbolic link.
    const QString path = QDir::currentPath() + "/readme.txt";
    if (c.guideThere) {
      // An empty file is enough, as only its presence matters; opening it for writing creates it.
      QFile guide(path);
      ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    }
    // A fresh opener forgets the paths recorded in the previous case; both lists are compared in
    // full below.
    shell = FakeShellOpener{};
    shell.succeed = false;
    shell.plainTextSucceeds = c.plainTextSucceeds;
    if (c.box) boxes.expect(BoxKind::Warning, systemWritten(path) + "文件打开出错！");
    window.helpAction->trigger();
    EXPECT_EQ(shell.opened, QStringList{path});
    EXPECT_EQ(shell.openedAsPlainText, c.guideThere ? QStringList{path} : QStringList{});
    EXPECT_EQ(boxes.outstanding(), 0);
    // Leaves the temporary folder before its object removes it at the end of this pass; Windows
    // does not remove a folder that is in use as the working one.
    ASSERT_TRUE(QDir::setCurrent(workingFolder));
  }
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
  // Without this the window would be invisible from the start and the check would prove nothing.
  window.show();
  window.exitAction->trigger();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, PortSettingsShowTheDialogModallyAndChangeNothingOnCancel) {
  bool shownModal = false;
  // The modal showing runs its own event loop and does not return until the dialog closes. The
  // timer is set beforehand so that it fires inside that loop, notes the state and closes the
  // dialog; without it trigger() would wait forever.
  QTimer::singleShot(0, dialog, [&] {
    shownModal = dialog->isVisible() && dialog->isModal();
    dialog->cancelButton->click();
  });
  window.portSettingsAction->trigger();
  EXPECT_TRUE(shownModal);
  EXPECT_FALSE(dialog->isVisible());
  // Neither opening the dialog nor cancelling it may touch the port.
  EXPECT_TRUE(serial.log.empty());

  // Cleared so that the second half cannot pass on the first half's result.
  shownModal = false;
  QTimer::singleShot(0, dialog, [&] {
    shownModal = dialog->isVisible() && dialog->isModal();
    // The way out that the Escape key takes in a Qt dialog, instead of the Cancel button.
    dialog->reject();
  });
  window.portSettingsButton->click();
  EXPECT_TRUE(shownModal);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainWindowTest, MenuItemsAndButtonsRefuseToStartWhileAnotherModeRuns) {
  // Set by hand with no operation behind it, so that anything written to the port could only come
  // from a start that was not refused.
  WorkMode = Mode::Read;
  const struct {
    const char* name;
    std::function<void()> press;
  } starts[] = {
      {"detectAction", [this] { window.detectAction->trigger(); }},
      {"readAction", [this] { window.readAction->trigger(); }},
      {"writeAction", [this] { window.writeAction->trigger(); }},
      {"detectButton", [this] { window.detectButton->click(); }},
      {"readButton", [this] { window.readButton->click(); }},
      {"writeButton", [this] { window.writeButton->click(); }},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.name);
    // One box per start: if a start opens none, the count two lines down is 1 and the trace names
    // the culprit.
    boxes.expect(BoxKind::Warning, "请先停止其他设置模式!");
    s.press();
    EXPECT_EQ(boxes.outstanding(), 0);
    // A refused start must leave the running mode in place, neither ending it nor replacing it.
    EXPECT_EQ(WorkMode, Mode::Read);
    EXPECT_FALSE(anythingWritten());
  }
}

// Two timers run from creation, the receive poll and the power broadcast; the other three wait for
// an operation. The clock has not advanced, so these are the states the window's constructor and
// the opening of the port left.
TEST_F(MainWindowTest, TimersStartWithTheirIntervalsAndStates) {
  const struct {
    const char* name;
    const Timer* timer;
    int interval;
    bool enabled;
  } timers[] = {
      {"receivePollTimer", window.receivePollTimer.get(), 100, true},
      {"stepTimer", window.stepTimer.get(), 800, false},
      {"scanTimer", window.scanTimer.get(), 800, false},
      {"channelBroadcastTimer", window.channelBroadcastTimer.get(), 1000, false},
      {"powerBroadcastTimer", window.powerBroadcastTimer.get(), 1000, true},
  };
  for (const auto& t : timers) {
    EXPECT_EQ(t.timer->interval(), t.interval) << t.name;
    EXPECT_EQ(t.timer->enabled(), t.enabled) << t.name;
  }
}

TEST_F(MainWindowTest, PowerRepeatSwitchesItselfOffAfterOneSecondWithoutSending) {
  // One millisecond short of the timer's 1000 ms interval, so it has not fired yet.
  clock.advance(999);
  EXPECT_TRUE(window.powerBroadcastTimer->enabled());
  clock.advance(1);
  // The first firing at 1000 ms finds no power broadcast under way and turns the timer off.
  EXPECT_FALSE(window.powerBroadcastTimer->enabled());
  // The 100 ms poll has come due ten times by now and must keep running, as it is not tied to an
  // operation.
  EXPECT_TRUE(window.receivePollTimer->enabled());
  EXPECT_FALSE(anythingWritten());
}

}  // namespace
