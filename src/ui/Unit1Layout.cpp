/*
 * Builds the main window's toolbar, tab page, groups, status bar and menus in code, with fixed
 * positions inside a small outer layout. buildUi works from the outside in: the containers come
 * first, because each control is created under its parent, and a group must exist before its title
 * can go into the accessible names of its controls. The lists and edits made here are storage that
 * the other TForm1 methods share: read replies select list rows, and write steps take the current
 * row or text back out. The item order is therefore part of the logic, not just of the display.
 */
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/Controls.h"
#include "ui/Unit1.h"

namespace {

const char* const kCaption = "KD-MW806设置软件 (V1.1)";
const char* const kCompanyText = "Vantrel";
constexpr int kWindowWidth = 803;
constexpr int kWindowHeight = 586;
constexpr int kToolbarHeight = 36;
constexpr int kStatusBarHeight = 20;

QStringList channelItems() {
  QStringList items;
  // Row 0 is channel 1 and row 15 is channel 16, so code that needs the channel number has to use
  // the item text, not the row.
  for (int channel = 1; channel <= 16; ++channel) items << QString::number(channel);
  return items;
}

// The row carries the meaning: ParseReply selects rows 0, 1 and 2 for the power digits 8, 5 and 1,
// and SpeedButton5Click sends by row. Reordering these items would show and set the wrong power.
const QStringList kPowerItems = {"高(+20dBm)", "中(+11dBm)", "低(+1dBm)"};
// Replies are matched against these texts and SpeedButton9Click builds its command from the
// selected one, so a changed spelling breaks both directions.
const QStringList kAirRateItems = {"2400", "4800", "10K", "20K", "50K", "100K"};
// The rows run in the same order as the codes in speedItemForCode, and the row is copied to the
// port dialog's list after a read or write, so both lists must keep this order.
const QStringList kSerialSpeedItems = {"1200", "2400", "4800", "9600", "19200", "38400"};
// Row 0 is even, 1 is odd and 2 is none, as in parityItemForCode and for the parity letters E, O
// and N of a serial reply.
const QStringList kParityItems = {"偶校验", "奇校验", "无校验"};

using controls::makeButton;
using controls::makeLabel;

QComboBox* makeList(QWidget* parent, const char* name, const QRect& geometry,
                    const QStringList& items, const QString& accessibleName) {
  // The qualified call reaches the shared builder; without the prefix the name would find this
  // function and recurse.
  auto* list = controls::makeList(parent, name, geometry, items, accessibleName);
  // The accessible name now tells the lists apart, so the current item goes to the description.
  QObject::connect(list, &QComboBox::currentTextChanged, list,
                   [list](const QString& text) { list->setAccessibleDescription(text); });
  return list;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry, bool readOnly,
                    const QString& accessibleName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  edit->setReadOnly(readOnly);
  edit->setAccessibleName(accessibleName);
  return edit;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& caption,
                     const QRect& geometry, bool visible = true) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(geometry);
  // Hiding the group hides the controls placed in it as well. A group that should show is left
  // alone and appears together with its page.
  if (!visible) group->setVisible(false);
  return group;
}

QString nameOf(const QGroupBox* group, const QString& label) {
  // For the group titled 信道与频率 and the label 信道 this gives "信道与频率 信道", which tells apart lists
  // whose short labels repeat in several groups.
  return group->title() + QLatin1Char(' ') + label;
}

// The hidden groups repeat the visible groups' captions; their edits hold read results.
QString readNameOf(const QGroupBox* group, const QString& label) {
  return nameOf(group, label) + QStringLiteral(" (读取)");
}

}  // namespace

void TForm1::buildUi() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setFont(controls::windowFont(font()));

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("CentralArea"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Panel1 = new QWidget(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kToolbarHeight);
  column->addWidget(Panel1);

  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // Created without a parent because addTab puts the page under the tab widget, which then owns
  // it.
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QStringLiteral("电台参数"));
  column->addWidget(PageControl1, 1);
  setCentralWidget(central);

  StatusBar1 = new TStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);
  // Panel 0 holds this text; panel 1 shows the serial line settings and panel 2 the progress and
  // result of operations.
  StatusBar1->setPanelText(0, QString::fromLatin1(kCompanyText));
  setStatusBar(StatusBar1);

  SpeedButton1 = makeButton(Panel1, "SpeedButton1", "串口设置(&P)", {6, 2, 83, 25});
  SpeedButton20 = makeButton(Panel1, "SpeedButton20", "电台检测(&C)", {98, 2, 79, 25});
  SpeedButton3 = makeButton(Panel1, "SpeedButton3", "读电台(&R)", {218, 2, 69, 25});
  SpeedButton21 = makeButton(Panel1, "SpeedButton21", "写电台(&W)", {287, 2, 66, 25});
  SpeedButton6 = makeButton(Panel1, "SpeedButton6", "帮助(&H)", {365, 2, 66, 25});
  SpeedButton7 = makeButton(Panel1, "SpeedButton7", "退出(&X)", {434, 2, 66, 25});
  // Hidden here, while the help menu below carries entries with the same two captions.
  SpeedButton6->setVisible(false);
  SpeedButton7->setVisible(false);

  GroupBox3 = makeGroup(TabSheet1, "GroupBox3", "信道与频率", {78, 42, 267, 95});
  ComboBox4 = makeList(GroupBox3, "ComboBox4", {100, 24, 93, 20}, channelItems(),
                       nameOf(GroupBox3, "信道"));
  // Read-only because the frequency is not chosen here: ParseReply fills it from a channel reply.
  Edit1 = makeEdit(GroupBox3, "Edit1", {100, 56, 93, 20}, true, nameOf(GroupBox3, "频率"));
  Label4 = makeLabel(GroupBox3, "Label4", "信道", 55, 28, ComboBox4);
  Label5 = makeLabel(GroupBox3, "Label5", "频率", 55, 60, Edit1);
  SpeedButton8 = makeButton(GroupBox3, "SpeedButton8", "设置(&1)", {200, 40, 73, 25});
  // Only the button is hidden; Timer2Timer calls SpeedButton8Click directly as the first write
  // step. The same holds for the hidden set buttons of the next three groups, which belong to
  // steps two to four.
  SpeedButton8->setVisible(false);

  GroupBox18 = makeGroup(TabSheet1, "GroupBox18", "发射功率", {78, 144, 267, 65});
  ComboBox6 =
      makeList(GroupBox18, "ComboBox6", {100, 24, 93, 20}, kPowerItems, nameOf(GroupBox18, "功率"));
  Label30 = makeLabel(GroupBox18, "Label30", "功率", 55, 28, ComboBox6);
  SpeedButton5 = makeButton(GroupBox18, "SpeedButton5", "设置(&7)", {200, 32, 73, 25});
  SpeedButton5->setVisible(false);

  GroupBox1 = makeGroup(TabSheet1, "GroupBox1", "空中波特率", {78, 216, 267, 65});
  ComboBox1 = makeList(GroupBox1, "ComboBox1", {100, 24, 95, 20}, kAirRateItems,
                       nameOf(GroupBox1, "波特率"));
  Label1 = makeLabel(GroupBox1, "Label1", "波特率", 50, 28, ComboBox1);
  SpeedButton9 = makeButton(GroupBox1, "SpeedButton9", "设置(&2)", {200, 32, 73, 25});
  SpeedButton9->setVisible(false);

  GroupBox2 = makeGroup(TabSheet1, "GroupBox2", "串口波特率", {78, 288, 267, 97});
  ComboBox2 = makeList(GroupBox2, "ComboBox2", {100, 24, 97, 20}, kSerialSpeedItems,
                       nameOf(GroupBox2, "波特率"));
  ComboBox3 =
      makeList(GroupBox2, "ComboBox3", {100, 56, 97, 20}, kParityItems, nameOf(GroupBox2, "校验"));
  Label2 = makeLabel(GroupBox2, "Label2", "波特率", 62, 28, ComboBox2);
  Label3 = makeLabel(GroupBox2, "Label3", "校验", 62, 60, ComboBox3);
  SpeedButton10 = makeButton(GroupBox2, "SpeedButton10", "设置(&3)", {204, 40, 72, 25});
  SpeedButton10->setVisible(false);

  GroupBox20 = makeGroup(TabSheet1, "GroupBox20", "空中设置功能开启和关闭", {376, 48, 329, 97});
  SpeedButton26 = makeButton(GroupBox20, "SpeedButton26", "开启", {72, 40, 73, 25});
  SpeedButton27 = makeButton(GroupBox20, "SpeedButton27", "关闭", {184, 40, 73, 25});

  GroupBox13 = makeGroup(TabSheet1, "GroupBox13", "信道与频率空中设置", {376, 176, 161, 209});
  // Has its own channel list and selection; a channel reply goes to ComboBox4 and Edit1 and leaves
  // this pair unchanged.
  ComboBox5 = makeList(GroupBox13, "ComboBox5", {49, 36, 96, 20}, channelItems(),
                       nameOf(GroupBox13, "信道"));
  Edit15 = makeEdit(GroupBox13, "Edit15", {49, 68, 96, 20}, true, nameOf(GroupBox13, "频率"));
  Label28 = makeLabel(GroupBox13, "Label28", "信道", 16, 40, ComboBox5);
  Label29 = makeLabel(GroupBox13, "Label29", "频率", 16, 72, Edit15);
  SpeedButton2 = makeButton(GroupBox13, "SpeedButton2", "启动", {48, 112, 73, 25});
  SpeedButton23 = makeButton(GroupBox13, "SpeedButton23", "停止", {48, 152, 73, 25});

  GroupBox7 = makeGroup(TabSheet1, "GroupBox7", "发射功率空中设置", {544, 176, 161, 209});
  ComboBox9 =
      makeList(GroupBox7, "ComboBox9", {49, 48, 96, 20}, kPowerItems, nameOf(GroupBox7, "功率"));
  Label13 = makeLabel(GroupBox7, "Label13", "功率", 16, 52, ComboBox9);
  SpeedButton18 = makeButton(GroupBox7, "SpeedButton18", "启动", {48, 112, 73, 25});
  SpeedButton19 = makeButton(GroupBox7, "SpeedButton19", "停止", {48, 152, 73, 25});

  // The hidden groups keep the controls the sequencer's read and write steps work with.
  GroupBox4 = makeGroup(TabSheet1, "GroupBox4", "信道与频率", {77, 631, 281, 86}, false);
  Edit2 = makeEdit(GroupBox4, "Edit2", {100, 20, 93, 20}, true, readNameOf(GroupBox4, "信道"));
  Edit10 = makeEdit(GroupBox4, "Edit10", {100, 52, 93, 20}, false, readNameOf(GroupBox4, "频率"));
  Label6 = makeLabel(GroupBox4, "Label6", "信道", 55, 24, Edit2);
  Label7 = makeLabel(GroupBox4, "Label7", "频率", 55, 56, Edit10);
  // SpeedButton11Click is the first read step, which the sequencer calls without the button being
  // seen or pressed.
  SpeedButton11 = makeButton(GroupBox4, "SpeedButton11", "读取(&4)", {200, 36, 73, 25});

  GroupBox19 = makeGroup(TabSheet1, "GroupBox19", "发射功率", {381, 559, 281, 66}, false);
  Edit16 = makeEdit(GroupBox19, "Edit16", {100, 24, 93, 20}, false, readNameOf(GroupBox19, "功率"));
  Label31 = makeLabel(GroupBox19, "Label31", "功率", 55, 28, Edit16);
  SpeedButton22 = makeButton(GroupBox19, "SpeedButton22", "读取(&8)", {200, 24, 73, 25});

  GroupBox5 = makeGroup(TabSheet1, "GroupBox5", "空中波特率", {77, 551, 281, 73}, false);
  Edit12 = makeEdit(GroupBox5, "Edit12", {100, 24, 93, 20}, false, readNameOf(GroupBox5, "波特率"));
  Label8 = makeLabel(GroupBox5, "Label8", "波特率", 50, 28, Edit12);
  SpeedButton12 = makeButton(GroupBox5, "SpeedButton12", "读取(&5)", {200, 24, 73, 25});

  GroupBox6 = makeGroup(TabSheet1, "GroupBox6", "串口波特率", {381, 630, 281, 83}, false);
  Edit13 = makeEdit(GroupBox6, "Edit13", {100, 20, 93, 20}, false, readNameOf(GroupBox6, "波特率"));
  Edit14 = makeEdit(GroupBox6, "Edit14", {100, 52, 93, 20}, false, readNameOf(GroupBox6, "校验"));
  Label9 = makeLabel(GroupBox6, "Label9", "波特率", 50, 24, Edit13);
  Label10 = makeLabel(GroupBox6, "Label10", "校验", 50, 56, Edit14);
  SpeedButton13 = makeButton(GroupBox6, "SpeedButton13", "读取(&6)", {200, 32, 73, 25});

  // Starts hidden like the read groups, with the buttons whose handlers start, steer and leave the
  // transmit and receive tests.
  GroupBox12 = makeGroup(TabSheet1, "GroupBox12", "发射与接收调试", {704, 546, 329, 167}, false);
  SpeedButton14 = makeButton(GroupBox12, "SpeedButton14", "发射状态", {24, 32, 73, 25});
  SpeedButton15 = makeButton(GroupBox12, "SpeedButton15", "接收状态", {128, 32, 73, 25});
  SpeedButton4 = makeButton(GroupBox12, "SpeedButton4", "退出调试", {232, 32, 73, 25});
  SpeedButton24 = makeButton(GroupBox12, "SpeedButton24", "频点调高", {24, 96, 73, 25});
  SpeedButton25 = makeButton(GroupBox12, "SpeedButton25", "频点调低", {128, 96, 73, 25});

  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // Each top-level entry is a QMenu and its items are QAction objects, so the same caption on N1
  // and N2 belongs to two different objects.
  N1 = bar->addMenu(QStringLiteral("串口设置"));
  N1->setObjectName(QStringLiteral("N1"));
  N2 = N1->addAction(QStringLiteral("串口设置"));
  N2->setObjectName(QStringLiteral("N2"));
  N3 = bar->addMenu(QStringLiteral("电台检测"));
  N3->setObjectName(QStringLiteral("N3"));
  N14 = N3->addAction(QStringLiteral("电台检测"));
  N14->setObjectName(QStringLiteral("N14"));
  N4 = bar->addMenu(QStringLiteral("读写电台"));
  N4->setObjectName(QStringLiteral("N4"));
  N5 = N4->addAction(QStringLiteral("读电台"));
  N5->setObjectName(QStringLiteral("N5"));
  N6 = N4->addAction(QStringLiteral("写电台"));
  N6->setObjectName(QStringLiteral("N6"));
  N10 = bar->addMenu(QStringLiteral("帮助"));
  N10->setObjectName(QStringLiteral("N10"));
  N11 = N10->addAction(QStringLiteral("帮助"));
  N11->setObjectName(QStringLiteral("N11"));
  N12 = N10->addSeparator();
  N12->setObjectName(QStringLiteral("N12"));
  N13 = N10->addAction(QStringLiteral("退出"));
  N13->setObjectName(QStringLiteral("N13"));

  resize(kWindowWidth, kWindowHeight);
  // A window without a screen keeps the position it has.
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    // Centres by the top-left corner: an available area of 1920 by 1040 at 0,0 has its centre at
    // 959,519, and taking off 401 and 293 puts the window at 558,226.
    move(area.center() - QPoint(kWindowWidth / 2, kWindowHeight / 2));
  }
}
