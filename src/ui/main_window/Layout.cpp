#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <iterator>

#include "protocol/ValueTables.h"
#include "ui/AccessibleText.h"
#include "ui/Controls.h"
#include "ui/ValueItems.h"
#include "ui/WindowPlacement.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

const char* const kCompanyText = "Vantrel";
// The opening size and also the minimum. Of the 586 pixels of height the tool bar takes 36 and the
// status bar 20, which leaves 530 for the menu bar and the tabs. The visible groups end at x 705
// and y 385 on their page, so a group added beyond that needs these sizes checked.
constexpr int kWindowWidth = 803;
constexpr int kWindowHeight = 586;
constexpr int kToolbarHeight = 36;
constexpr int kStatusBarHeight = 20;
// Where the test group sits on its own page: the left edge and top of the first page's groups.
constexpr QPoint kTestPanelPosition = {78, 42};

// The item index is the channel less one: index 0 shows "1" and index 15 shows "16". The frequency
// lookup takes the index, while the channel commands take the item's text, so order and text must
// both stay as they are.
QStringList channelItems() {
  QStringList items;
  for (int channel = 1; channel <= 16; ++channel) items << QString::number(channel);
  return items;
}

// The items' texts by the item indexes of the power and parity tables.
const char* const kPowerItems[] = {QT_TRANSLATE_NOOP("MainWindow", "高(+20dBm)"),
                                   QT_TRANSLATE_NOOP("MainWindow", "中(+11dBm)"),
                                   QT_TRANSLATE_NOOP("MainWindow", "低(+1dBm)")};
// The default parity in MainWindow.cpp is an index into this order: 2 picks the third entry, no
// parity.
const char* const kParityItems[] = {QT_TRANSLATE_NOOP("MainWindow", "偶校验"),
                                    QT_TRANSLATE_NOOP("MainWindow", "奇校验"),
                                    QT_TRANSLATE_NOOP("MainWindow", "无校验")};
// Only the number of entries is checked, not their order. The broadcast passes the list's index
// straight to airPowerCommand, so two swapped texts would still compile but send a power other
// than the one shown.
static_assert(std::size(kPowerItems) == std::size(protocol::kPowers),
              "one power item per entry of the power table");
static_assert(std::size(kParityItems) == std::size(protocol::kParities),
              "one parity item per entry of the parity table");
// These two lists are filled during static initialisation, before the window exists, so the
// functions behind them must not rely on another file's dynamically initialised objects. The word
// lists above are plain literals instead, and are translated only when the window is built.
const QStringList kAirRateItems = valueItems::airRates();
const QStringList kSerialSpeedItems = valueItems::serialSpeeds();

// The items of a list whose items are words, in the chosen language.
template <size_t N>
QStringList translatedItems(const char* const (&sourceTexts)[N]) {
  // The lookup happens at the call, so a translator must be installed before buildUi runs. The
  // texts were marked under the context "MainWindow", the same one that MainWindow::tr searches;
  // another context would find no translation.
  QStringList items;
  for (const char* text : sourceTexts) items << MainWindow::tr(text);
  return items;
}

using controls::makeButton;
using controls::makeLabel;

QComboBox* makeList(QWidget* parent, const char* name, const QRect& geometry,
                    const QStringList& items, const QString& accessibleName) {
  // currentTextChanged also fires for selections made from code, unlike the activated signal used
  // for the frequency edits, so the description follows both. The list is sender and context of
  // the connection at once, so the captured pointer cannot outlive it.
  auto* list = controls::makeList(parent, name, geometry, items, accessibleName);
  // The accessible name now tells the lists apart, so the current item goes to the description.
  QObject::connect(list, &QComboBox::currentTextChanged, list,
                   [list](const QString& text) { accessible::setDescription(list, text); });
  return list;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry, bool readOnly,
                    const QString& accessibleName) {
  // The parent owns the edit and deletes it, so the window's raw pointers need no delete. The same
  // holds for the groups below.
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  edit->setReadOnly(readOnly);
  accessible::setName(edit, accessibleName);
  return edit;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& caption,
                     const QRect& geometry, bool visible = true) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(geometry);
  // A child normally appears together with its parent, so only the hidden case needs a call. An
  // explicit hide keeps the group out of sight when the page is shown.
  if (!visible) group->setVisible(false);
  return group;
}

QString nameOf(const QGroupBox* group, const QString& label) {
  // Puts the group's caption before the label, because labels repeat between groups: the air rate
  // and the serial speed have the same label text, and only the caption tells their lists apart.
  return group->title() + QLatin1Char(' ') + label;
}

// The hidden groups repeat the visible groups' captions; their edits hold read results.
QString readNameOf(const QGroupBox* group, const QString& label) {
  return MainWindow::tr("%1 (读取)").arg(nameOf(group, label));
}

}  // namespace

// Within each group the list or edit is made before its label, because makeLabel receives the
// pointer to it. Swapping the two would hand over a member that is still null.
void MainWindow::buildUi() {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(tr("KD-MW806设置软件 (V1.1)"));
  setFont(controls::windowFont(font()));

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("CentralArea"));
  auto* column = new QVBoxLayout(central);
  // Without margins and spacing the tool bar and the tabs touch the window's edges and each other,
  // as the fixed sizes expect.
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  toolBar = new QWidget(central);
  toolBar->setObjectName(QStringLiteral("toolBar"));
  toolBar->setFixedHeight(kToolbarHeight);
  column->addWidget(toolBar);

  pages = new QTabWidget(central);
  pages->setObjectName(QStringLiteral("pages"));
  // Made without a parent because addTab puts the page into the tab widget, which then owns it.
  radioParametersPage = new QWidget;
  radioParametersPage->setObjectName(QStringLiteral("radioParametersPage"));
  pages->addTab(radioParametersPage, tr("电台参数"));
  // The stretch of 1 gives the tabs all the height that the fixed tool bar leaves, also when the
  // user enlarges the window.
  column->addWidget(pages, 1);
  setCentralWidget(central);

  statusPanels = new PanelStatusBar(this);
  statusPanels->setObjectName(QStringLiteral("statusPanels"));
  statusPanels->setFixedHeight(kStatusBarHeight);
  statusPanels->setPanelText(0, QString::fromLatin1(kCompanyText));
  setStatusBar(statusPanels);

  // Geometries are x, y, width and height within the parent. The letter after the ampersand is the
  // Alt shortcut, and it must differ from that of the other visible buttons, since a shared one
  // becomes ambiguous.
  portSettingsButton =
      makeButton(toolBar, "portSettingsButton", tr("串口设置(&P)"), {6, 2, 83, 25});
  detectButton = makeButton(toolBar, "detectButton", tr("电台检测(&C)"), {98, 2, 79, 25});
  readButton = makeButton(toolBar, "readButton", tr("读电台(&R)"), {218, 2, 69, 25});
  writeButton = makeButton(toolBar, "writeButton", tr("写电台(&W)"), {287, 2, 66, 25});
  helpButton = makeButton(toolBar, "helpButton", tr("帮助(&H)"), {365, 2, 66, 25});
  exitButton = makeButton(toolBar, "exitButton", tr("退出(&X)"), {434, 2, 66, 25});
  // Hiding these two loses no function: the help and exit menu items run the same handlers.
  helpButton->setVisible(false);
  exitButton->setVisible(false);

  // The left column's groups stand 7 pixels apart. This one ends at 42 + 95 = 137 and the next
  // starts at 144, so a change of height means moving every group below it.
  channelGroup =
      makeGroup(radioParametersPage, "channelGroup", tr("信道与频率"), {78, 42, 267, 95});
  channelList = makeList(channelGroup, "channelList", {100, 24, 93, 20}, channelItems(),
                         nameOf(channelGroup, tr("信道")));
  // Read-only stops typing but not setText, through which the window shows the frequency of the
  // chosen channel.
  frequencyEdit = makeEdit(channelGroup, "frequencyEdit", {100, 56, 93, 20}, true,
                           nameOf(channelGroup, tr("频率")));
  channelLabel = makeLabel(channelGroup, "channelLabel", tr("信道"), 55, 28, channelList);
  frequencyLabel = makeLabel(channelGroup, "frequencyLabel", tr("频率"), 55, 60, frequencyEdit);
  writeChannelButton =
      makeButton(channelGroup, "writeChannelButton", tr("设置(&1)"), {200, 40, 73, 25});
  // Hidden here, but still created: connectHandlers connects every button in its table, this one
  // included, so the pointer must be valid.
  writeChannelButton->setVisible(false);

  powerGroup = makeGroup(radioParametersPage, "powerGroup", tr("发射功率"), {78, 144, 267, 65});
  powerList = makeList(powerGroup, "powerList", {100, 24, 93, 20}, translatedItems(kPowerItems),
                       nameOf(powerGroup, tr("功率")));
  powerLabel = makeLabel(powerGroup, "powerLabel", tr("功率"), 55, 28, powerList);
  writePowerButton = makeButton(powerGroup, "writePowerButton", tr("设置(&7)"), {200, 32, 73, 25});
  writePowerButton->setVisible(false);

  airRateGroup =
      makeGroup(radioParametersPage, "airRateGroup", tr("空中波特率"), {78, 216, 267, 65});
  airRateList = makeList(airRateGroup, "airRateList", {100, 24, 95, 20}, kAirRateItems,
                         nameOf(airRateGroup, tr("波特率")));
  airRateLabel = makeLabel(airRateGroup, "airRateLabel", tr("波特率"), 50, 28, airRateList);
  writeAirRateButton =
      makeButton(airRateGroup, "writeAirRateButton", tr("设置(&2)"), {200, 32, 73, 25});
  writeAirRateButton->setVisible(false);

  serialGroup = makeGroup(radioParametersPage, "serialGroup", tr("串口波特率"), {78, 288, 267, 97});
  // The second argument of tr separates this text from the identical air rate label, so a
  // translator can word them differently. The accessible name, the label and the hidden read group
  // must all pass the same string, or they could end up with different translations.
  serialSpeedList = makeList(serialGroup, "serialSpeedList", {100, 24, 97, 20}, kSerialSpeedItems,
                             nameOf(serialGroup, tr("波特率", "serial speed")));
  serialParityList = makeList(serialGroup, "serialParityList", {100, 56, 97, 20},
                              translatedItems(kParityItems), nameOf(serialGroup, tr("校验")));
  serialSpeedLabel = makeLabel(serialGroup, "serialSpeedLabel", tr("波特率", "serial speed"), 62,
                               28, serialSpeedList);
  serialParityLabel =
      makeLabel(serialGroup, "serialParityLabel", tr("校验"), 62, 60, serialParityList);
  writeSerialButton =
      makeButton(serialGroup, "writeSerialButton", tr("设置(&3)"), {204, 40, 72, 25});
  writeSerialButton->setVisible(false);

  // The right column spans x 376 to 705. The two broadcast groups below share that width as 161 +
  // 7 + 161 = 329, and end at y 385 level with the serial group on the left.
  oasGroup =
      makeGroup(radioParametersPage, "oasGroup", tr("空中设置功能开启和关闭"), {376, 48, 329, 97});
  oasOnButton = makeButton(oasGroup, "oasOnButton", tr("开启"), {72, 40, 73, 25});
  oasOffButton = makeButton(oasGroup, "oasOffButton", tr("关闭"), {184, 40, 73, 25});

  channelBroadcastGroup = makeGroup(radioParametersPage, "channelBroadcastGroup",
                                    tr("信道与频率空中设置"), {376, 176, 161, 209});
  // Filled from the same channelItems as channelList, so an index means the same channel in both
  // lists and one frequency lookup serves both.
  broadcastChannelList = makeList(channelBroadcastGroup, "broadcastChannelList", {49, 36, 96, 20},
                                  channelItems(), nameOf(channelBroadcastGroup, tr("信道")));
  broadcastFrequencyEdit =
      makeEdit(channelBroadcastGroup, "broadcastFrequencyEdit", {49, 68, 96, 20}, true,
               nameOf(channelBroadcastGroup, tr("频率")));
  // This label has a third less room than the others of its kind.
  broadcastChannelLabel = makeLabel(channelBroadcastGroup, "broadcastChannelLabel",
                                    tr("信道", "narrow label"), 16, 40, broadcastChannelList);
  broadcastFrequencyLabel = makeLabel(channelBroadcastGroup, "broadcastFrequencyLabel", tr("频率"),
                                      16, 72, broadcastFrequencyEdit);
  // Nothing here disables one button of the pair while the other applies. The click handlers check
  // WorkMode and refuse a start during another operation, or a stop without a broadcast.
  channelBroadcastStartButton = makeButton(channelBroadcastGroup, "channelBroadcastStartButton",
                                           tr("启动"), {48, 112, 73, 25});
  channelBroadcastStopButton = makeButton(channelBroadcastGroup, "channelBroadcastStopButton",
                                          tr("停止"), {48, 152, 73, 25});

  powerBroadcastGroup = makeGroup(radioParametersPage, "powerBroadcastGroup",
                                  tr("发射功率空中设置"), {544, 176, 161, 209});
  broadcastPowerList =
      makeList(powerBroadcastGroup, "broadcastPowerList", {49, 48, 96, 20},
               translatedItems(kPowerItems), nameOf(powerBroadcastGroup, tr("功率")));
  broadcastPowerLabel =
      makeLabel(powerBroadcastGroup, "broadcastPowerLabel", tr("功率"), 16, 52, broadcastPowerList);
  powerBroadcastStartButton =
      makeButton(powerBroadcastGroup, "powerBroadcastStartButton", tr("启动"), {48, 112, 73, 25});
  powerBroadcastStopButton =
      makeButton(powerBroadcastGroup, "powerBroadcastStopButton", tr("停止"), {48, 152, 73, 25});

  // The hidden groups keep the controls the sequencer's read and write steps work with.
  readChannelGroup = makeGroup(radioParametersPage, "readChannelGroup", tr("信道与频率"),
                               {77, 631, 281, 86}, false);
  readChannelEdit = makeEdit(readChannelGroup, "readChannelEdit", {100, 20, 93, 20}, true,
                             readNameOf(readChannelGroup, tr("信道")));
  readFrequencyEdit = makeEdit(readChannelGroup, "readFrequencyEdit", {100, 52, 93, 20}, false,
                               readNameOf(readChannelGroup, tr("频率")));
  readChannelLabel =
      makeLabel(readChannelGroup, "readChannelLabel", tr("信道"), 55, 24, readChannelEdit);
  readFrequencyLabel =
      makeLabel(readChannelGroup, "readFrequencyLabel", tr("频率"), 55, 56, readFrequencyEdit);
  readChannelButton =
      makeButton(readChannelGroup, "readChannelButton", tr("读取(&4)"), {200, 36, 73, 25});

  // This place lies below what the page shows at the opening size, but a larger window would reach
  // it, so it is the false at the end that keeps the group out of sight.
  readPowerGroup =
      makeGroup(radioParametersPage, "readPowerGroup", tr("发射功率"), {381, 559, 281, 66}, false);
  readPowerEdit = makeEdit(readPowerGroup, "readPowerEdit", {100, 24, 93, 20}, false,
                           readNameOf(readPowerGroup, tr("功率")));
  readPowerLabel = makeLabel(readPowerGroup, "readPowerLabel", tr("功率"), 55, 28, readPowerEdit);
  readPowerButton =
      makeButton(readPowerGroup, "readPowerButton", tr("读取(&8)"), {200, 24, 73, 25});

  readAirRateGroup = makeGroup(radioParametersPage, "readAirRateGroup", tr("空中波特率"),
                               {77, 551, 281, 73}, false);
  readAirRateEdit = makeEdit(readAirRateGroup, "readAirRateEdit", {100, 24, 93, 20}, false,
                             readNameOf(readAirRateGroup, tr("波特率")));
  readAirRateLabel =
      makeLabel(readAirRateGroup, "readAirRateLabel", tr("波特率"), 50, 28, readAirRateEdit);
  readAirRateButton =
      makeButton(readAirRateGroup, "readAirRateButton", tr("读取(&5)"), {200, 24, 73, 25});

  readSerialGroup = makeGroup(radioParametersPage, "readSerialGroup", tr("串口波特率"),
                              {381, 630, 281, 83}, false);
  readSerialSpeedEdit = makeEdit(readSerialGroup, "readSerialSpeedEdit", {100, 20, 93, 20}, false,
                                 readNameOf(readSerialGroup, tr("波特率", "serial speed")));
  readSerialParityEdit = makeEdit(readSerialGroup, "readSerialParityEdit", {100, 52, 93, 20}, false,
                                  readNameOf(readSerialGroup, tr("校验")));
  readSerialSpeedLabel = makeLabel(readSerialGroup, "readSerialSpeedLabel",
                                   tr("波特率", "serial speed"), 50, 24, readSerialSpeedEdit);
  readSerialParityLabel =
      makeLabel(readSerialGroup, "readSerialParityLabel", tr("校验"), 50, 56, readSerialParityEdit);
  readSerialButton =
      makeButton(readSerialGroup, "readSerialButton", tr("读取(&6)"), {200, 32, 73, 25});

  // This position counts only until showTestPanel moves the group. The buttons inside are created
  // now, so connectHandlers can connect them even if the panel is never shown.
  testGroup = makeGroup(radioParametersPage, "testGroup", tr("发射与接收调试"),
                        {704, 546, 329, 167}, false);
  txTestButton = makeButton(testGroup, "txTestButton", tr("发射状态"), {24, 32, 73, 25});
  rxTestButton = makeButton(testGroup, "rxTestButton", tr("接收状态"), {128, 32, 73, 25});
  exitTestButton = makeButton(testGroup, "exitTestButton", tr("退出调试"), {232, 32, 73, 25});
  frequencyUpButton = makeButton(testGroup, "frequencyUpButton", tr("频点调高"), {24, 96, 73, 25});
  frequencyDownButton =
      makeButton(testGroup, "frequencyDownButton", tr("频点调低"), {128, 96, 73, 25});

  // QMainWindow creates the menu bar on the first call and owns it. The menus own their actions in
  // turn, so the members only point to them.
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mainMenu"));
  portMenu = bar->addMenu(tr("串口设置"));
  portMenu->setObjectName(QStringLiteral("portMenu"));
  portSettingsAction = portMenu->addAction(tr("串口设置"));
  portSettingsAction->setObjectName(QStringLiteral("portSettingsAction"));
  detectMenu = bar->addMenu(tr("电台检测"));
  detectMenu->setObjectName(QStringLiteral("detectMenu"));
  detectAction = detectMenu->addAction(tr("电台检测"));
  detectAction->setObjectName(QStringLiteral("detectAction"));
  radioMenu = bar->addMenu(tr("读写电台"));
  radioMenu->setObjectName(QStringLiteral("radioMenu"));
  readAction = radioMenu->addAction(tr("读电台"));
  readAction->setObjectName(QStringLiteral("readAction"));
  writeAction = radioMenu->addAction(tr("写电台"));
  writeAction->setObjectName(QStringLiteral("writeAction"));
  // Object names go to separators too, so every entry of the menu can be found by name.
  settingsSeparator = radioMenu->addSeparator();
  settingsSeparator->setObjectName(QStringLiteral("settingsSeparator"));
  saveSettingsAction = radioMenu->addAction(qs(texts::kSaveSettingsItem));
  saveSettingsAction->setObjectName(QStringLiteral("saveSettingsAction"));
  // The standard key follows the platform, for example Ctrl+S on Windows. It works without the
  // menu being open, because the action belongs to this window's menu.
  saveSettingsAction->setShortcut(QKeySequence::Save);
  loadSettingsAction = radioMenu->addAction(qs(texts::kLoadSettingsItem));
  loadSettingsAction->setObjectName(QStringLiteral("loadSettingsAction"));
  loadSettingsAction->setShortcut(QKeySequence::Open);
  helpMenu = bar->addMenu(tr("帮助"));
  helpMenu->setObjectName(QStringLiteral("helpMenu"));
  helpAction = helpMenu->addAction(tr("帮助"));
  helpAction->setObjectName(QStringLiteral("helpAction"));
  helpSeparator = helpMenu->addSeparator();
  helpSeparator->setObjectName(QStringLiteral("helpSeparator"));
  exitAction = helpMenu->addAction(tr("退出"));
  exitAction->setObjectName(QStringLiteral("exitAction"));

  // Until a window manager frames the window, the client stands for the whole window.
  setMinimumSize(kWindowWidth, kWindowHeight);
  // Comes before the placing below, which reads size() and would otherwise centre the window by
  // its earlier size.
  resize(kWindowWidth, kWindowHeight);
  // A window's position is that of its frame; the frame's own size is known only once the
  // window manager has framed it, so the client's size stands in for it here.
  if (const QScreen* screen = this->screen())
    move(placeWindow(screen->availableGeometry(), size()));
}

void MainWindow::fitFrameToDesignedSize() {
  if (frameFitted_ || !isVisible()) return;
  const QWindow* handle = windowHandle();
  if (!handle) return;
  const QMargins frame = handle->frameMargins();
  if (frame.isNull()) return;
  frameFitted_ = true;
  const QSize designed(kWindowWidth, kWindowHeight);
  const QSize client = clientSizeFor(designed, frame);
  // The controls sit at fixed places, so a window smaller than the designed one would only
  // cut them off.
  setMinimumSize(client);
  resize(client);
  if (const QScreen* screen = this->screen())
    move(placeWindow(screen->availableGeometry(), designed));
}

// A second call does nothing, because testPage is set by the first. The group is moved rather than
// copied, so its buttons keep their connections.
void MainWindow::showTestPanel() {
  if (testPage) return;
  testPage = new QWidget;
  testPage->setObjectName(QStringLiteral("testPage"));
  // Changing the parent hides a widget and puts it at the new parent's origin, so the move and the
  // show have to come after it.
  testGroup->setParent(testPage);
  testGroup->move(kTestPanelPosition);
  testGroup->setVisible(true);
  // The new tab is added behind the first page and does not become the current one. The tab widget
  // takes ownership of the page here.
  pages->addTab(testPage, testGroup->title());
}
