#include "ui/main_window/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "protocol/ChannelTable.h"
#include "ui/HelpFile.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"

namespace {

constexpr int kReceptionPollMs = 100;
constexpr int kSequencerStepMs = 800;
constexpr int kScanProbeMs = 800;
constexpr int kChannelRepeatMs = 1000;
constexpr int kPowerRepeatMs = 1000;
// Reception hands bytes over two quiet polls after the poll that gathered them, so what
// arrived by the end of an interval has been interpreted within three polls after it.
constexpr int kReceptionHandOverMs = 3 * kReceptionPollMs;

// These are item indexes, not values, so inserting or reordering items in a list changes what the
// window starts with.
constexpr int kDefaultAirRate = 0;      // "2400"
constexpr int kDefaultSerialSpeed = 3;  // "9600"
constexpr int kDefaultParity = 2;       // "无校验"
constexpr int kDefaultChannel = 0;      // "1"
constexpr int kDefaultPower = 0;        // "高(+20dBm)"

// Shows the frequency of the list's selected channel; no selection leaves the edit alone.
void showFrequency(const QComboBox* list, QLineEdit* edit) {
  if (const auto text = protocol::frequencyForChannelIndex(list->currentIndex()))
    edit->setText(QString::fromStdString(*text));
}

}  // namespace

// The order matters: connectHandlers needs the buttons from buildUi, and serialOperations_ stays
// null until selectDefaults, so nothing before it may call serialOperations(). The platform is
// kept by reference and must outlive the window.
MainWindow::MainWindow(Platform& platform, SerialPorts* ports, QWidget* parent)
    : QMainWindow(parent), platform_(platform) {
  buildUi();
  portDialog_ = std::make_unique<PortDialog>(platform_, *this, ports);
  createTimers();
  connectHandlers();
  selectDefaults();
}

// Defined here because the header only declares PortDialog, and its unique_ptr needs the complete
// type to delete it.
MainWindow::~MainWindow() = default;

void MainWindow::createTimers() {
  auto make = [this](int intervalMs, bool enabled, void (MainWindow::*handler)()) {
    std::unique_ptr<Timer> timer = platform_.timers.createTimer();
    timer->setInterval(intervalMs);
    timer->setOnTick([this, handler] {
      (this->*handler)();
      refreshProgress();
    });
    timer->setEnabled(enabled);
    return timer;
  };
  receivePollTimer = make(kReceptionPollMs, true, &MainWindow::onReceivePoll);
  stepTimer = make(kSequencerStepMs, false, &MainWindow::onStepTick);
  scanTimer = make(kScanProbeMs, false, &MainWindow::onScanTick);
  channelBroadcastTimer = make(kChannelRepeatMs, false, &MainWindow::onChannelBroadcastTick);
  powerBroadcastTimer = make(kPowerRepeatMs, true, &MainWindow::onPowerBroadcastTick);
  stepDeadlineTimer =
      make(kSequencerStepMs + kReceptionHandOverMs, false, &MainWindow::onStepDeadline);
}

void MainWindow::connectHandlers() {
  const std::pair<QPushButton*, void (MainWindow::*)()> buttons[] = {
      {portSettingsButton, &MainWindow::onPortSettingsClicked},
      {detectButton, &MainWindow::onDetectClicked},
      {readButton, &MainWindow::onReadClicked},
      {writeButton, &MainWindow::onWriteClicked},
      {helpButton, &MainWindow::onHelpClicked},
      {exitButton, &MainWindow::onExitClicked},
      {writeChannelButton, &MainWindow::onWriteChannelClicked},
      {writePowerButton, &MainWindow::onWritePowerClicked},
      {writeAirRateButton, &MainWindow::onWriteAirRateClicked},
      {writeSerialButton, &MainWindow::onWriteSerialClicked},
      {oasOnButton, &MainWindow::onOasOnClicked},
      {oasOffButton, &MainWindow::onOasOffClicked},
      {channelBroadcastStartButton, &MainWindow::onChannelBroadcastStartClicked},
      {channelBroadcastStopButton, &MainWindow::onChannelBroadcastStopClicked},
      {powerBroadcastStartButton, &MainWindow::onPowerBroadcastStartClicked},
      {powerBroadcastStopButton, &MainWindow::onPowerBroadcastStopClicked},
      {readChannelButton, &MainWindow::onReadChannelClicked},
      {readPowerButton, &MainWindow::onReadPowerClicked},
      {readAirRateButton, &MainWindow::onReadAirRateClicked},
      {readSerialButton, &MainWindow::onReadSerialClicked},
      {txTestButton, &MainWindow::onTxTestClicked},
      {rxTestButton, &MainWindow::onRxTestClicked},
      {exitTestButton, &MainWindow::onExitTestClicked},
      {frequencyUpButton, &MainWindow::onFrequencyUpClicked},
      {frequencyDownButton, &MainWindow::onFrequencyDownClicked},
  };
  // The handler is captured under a new name of its own because C++17 does not let a lambda
  // capture a structured binding directly. The button is needed only for the connect call.
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, [this, handler = handler] {
      (this->*handler)();
      refreshProgress();
    });

  // activated comes from the user's pick only; a selection made from code stays silent.
  connect(channelList, &QComboBox::activated, this, [this] { onChannelPicked(); });
  connect(broadcastChannelList, &QComboBox::activated, this,
          [this] { onBroadcastChannelPicked(); });

  const std::pair<QAction*, void (MainWindow::*)()> actions[] = {
      {portSettingsAction, &MainWindow::onPortSettingsChosen},
      {detectAction, &MainWindow::onDetectChosen},
      {readAction, &MainWindow::onReadChosen},
      {writeAction, &MainWindow::onWriteChosen},
      {saveSettingsAction, &MainWindow::onSaveSettingsChosen},
      {loadSettingsAction, &MainWindow::onLoadSettingsChosen},
      {helpAction, &MainWindow::onHelpChosen},
      {exitAction, &MainWindow::onExitChosen},
  };
  for (const auto& [action, handler] : actions)
    connect(action, &QAction::triggered, this, [this, handler = handler] {
      (this->*handler)();
      refreshProgress();
    });
}

// Each call replaces the SerialOperations object, so a reference taken from serialOperations()
// earlier is no longer valid afterwards.
void MainWindow::selectDefaults() {
  serialOperations_ = std::make_unique<SerialOperations>(platform_.boxes);
  WorkMode = Mode::Idle;
  airRateList->setCurrentIndex(kDefaultAirRate);
  serialSpeedList->setCurrentIndex(kDefaultSerialSpeed);
  serialParityList->setCurrentIndex(kDefaultParity);
  channelList->setCurrentIndex(kDefaultChannel);
  broadcastChannelList->setCurrentIndex(kDefaultChannel);
  powerList->setCurrentIndex(kDefaultPower);
  broadcastPowerList->setCurrentIndex(kDefaultPower);
  // Selecting an item from code does not emit activated, so the pick handlers do not run and both
  // frequency edits are filled here. An index without a frequency gives an empty text.
  const QString firstFrequency =
      QString::fromStdString(protocol::frequencyForChannelIndex(kDefaultChannel).value_or(""));
  frequencyEdit->setText(firstFrequency);
  broadcastFrequencyEdit->setText(firstFrequency);
  MsgBoxCount = 0;
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  fitFrameToDesignedSize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  fitFrameToDesignedSize();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  fitFrameToDesignedSize();
}

// The same dialog object is shown each time, so its controls are not rebuilt between openings.
void MainWindow::onPortSettingsClicked() {
  platform_.dialogs.exec(*portDialog_);
}

void MainWindow::onChannelPicked() {
  showFrequency(channelList, frequencyEdit);
}

void MainWindow::onBroadcastChannelPicked() {
  showFrequency(broadcastChannelList, broadcastFrequencyEdit);
}

void MainWindow::onHelpClicked() {
  // Each language has its own guide: readme.txt, and readme-en.txt in English.
  const QString path = helpFilePath(QDir::currentPath(), QCoreApplication::applicationDirPath(),
                                    tr("readme.txt", "the file name of the guide"));
  if (platform_.shell.open(path)) return;
  // Without a viewer for text files (a fresh Windows) the system's own shows the guide.
  if (QFileInfo(path).isFile() && platform_.shell.openAsPlainText(path)) return;
  platform_.boxes.warning(tr("%1文件打开出错！").arg(QDir::toNativeSeparators(path)));
}

void MainWindow::onExitClicked() {
  close();
}
