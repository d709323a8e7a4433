#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "serial/SerialOperations.h"
#include "ui/StatusBar.h"
#include "ui/StepReplies.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QWidget;
class PortDialog;
class SerialPorts;

// The main window: its controls, timers and status bar, and every radio operation.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The window creates its port dialog, which names the devices through ports (none when
  // null); the dialog opens no port until the program entry asks for the start-up Open.
  explicit MainWindow(Platform& platform, SerialPorts* ports = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The scan and the reply interpreter keep the PC port's speed and parity in its lists.
  PortDialog& portDialog() { return *portDialog_; }

  SerialOperations& serialOperations() { return *serialOperations_; }

  // Shows the radio test group, hidden otherwise, on a page of its own for factory use.
  void showTestPanel();

  // Layout (Layout.cpp).
  QWidget* toolBar = nullptr;
  QTabWidget* pages = nullptr;
  QWidget* radioParametersPage = nullptr;
  QWidget* testPage = nullptr;
  PanelStatusBar* statusPanels = nullptr;

  QPushButton* portSettingsButton = nullptr;
  QPushButton* detectButton = nullptr;
  QPushButton* readButton = nullptr;
  QPushButton* writeButton = nullptr;
  QPushButton* helpButton = nullptr;
  QPushButton* exitButton = nullptr;

  QGroupBox* channelGroup = nullptr;
  QLabel* channelLabel = nullptr;
  QLabel* frequencyLabel = nullptr;
  QComboBox* channelList = nullptr;
  QLineEdit* frequencyEdit = nullptr;
  QPushButton* writeChannelButton = nullptr;

  QGroupBox* powerGroup = nullptr;
  QLabel* powerLabel = nullptr;
  QComboBox* powerList = nullptr;
  QPushButton* writePowerButton = nullptr;

  QGroupBox* airRateGroup = nullptr;
  QLabel* airRateLabel = nullptr;
  QComboBox* airRateList = nullptr;
  QPushButton* writeAirRateButton = nullptr;

  QGroupBox* serialGroup = nullptr;
  QLabel* serialSpeedLabel = nullptr;
  QLabel* serialParityLabel = nullptr;
  QComboBox* serialSpeedList = nullptr;
  QComboBox* serialParityList = nullptr;
  QPushButton* writeSerialButton = nullptr;

  QGroupBox* oasGroup = nullptr;
  QPushButton* oasOnButton = nullptr;
  QPushButton* oasOffButton = nullptr;

  QGroupBox* channelBroadcastGroup = nullptr;
  QLabel* broadcastChannelLabel = nullptr;
  QLabel* broadcastFrequencyLabel = nullptr;
  QComboBox* broadcastChannelList = nullptr;
  QLineEdit* broadcastFrequencyEdit = nullptr;
  QPushButton* channelBroadcastStartButton = nullptr;
  QPushButton* channelBroadcastStopButton = nullptr;

  QGroupBox* powerBroadcastGroup = nullptr;
  QLabel* broadcastPowerLabel = nullptr;
  QComboBox* broadcastPowerList = nullptr;
  QPushButton* powerBroadcastStartButton = nullptr;
  QPushButton* powerBroadcastStopButton = nullptr;

  // Hidden groups.
  QGroupBox* readChannelGroup = nullptr;
  QLabel* readChannelLabel = nullptr;
  QLabel* readFrequencyLabel = nullptr;
  QPushButton* readChannelButton = nullptr;
  QLineEdit* readChannelEdit = nullptr;
  QLineEdit* readFrequencyEdit = nullptr;

  QGroupBox* readPowerGroup = nullptr;
  QPushButton* readPowerButton = nullptr;
  QLabel* readPowerLabel = nullptr;
  QLineEdit* readPowerEdit = nullptr;

  QGroupBox* readAirRateGroup = nullptr;
  QPushButton* readAirRateButton = nullptr;
  QLabel* readAirRateLabel = nullptr;
  QLineEdit* readAirRateEdit = nullptr;

  QGroupBox* readSerialGroup = nullptr;
  QLabel* readSerialSpeedLabel = nullptr;
  QLabel* readSerialParityLabel = nullptr;
  QPushButton* readSerialButton = nullptr;
  QLineEdit* readSerialSpeedEdit = nullptr;
  QLineEdit* readSerialParityEdit = nullptr;

  QGroupBox* testGroup = nullptr;
  QPushButton* txTestButton = nullptr;
  QPushButton* rxTestButton = nullptr;
  QPushButton* exitTestButton = nullptr;
  QPushButton* frequencyUpButton = nullptr;
  QPushButton* frequencyDownButton = nullptr;

  // Main menu.
  QMenu* portMenu = nullptr;
  QAction* portSettingsAction = nullptr;
  QMenu* detectMenu = nullptr;
  QAction* detectAction = nullptr;
  QMenu* radioMenu = nullptr;
  QAction* readAction = nullptr;
  QAction* writeAction = nullptr;
  QAction* settingsSeparator = nullptr;
  QAction* saveSettingsAction = nullptr;
  QAction* loadSettingsAction = nullptr;
  QMenu* helpMenu = nullptr;
  QAction* helpAction = nullptr;
  QAction* helpSeparator = nullptr;
  QAction* exitAction = nullptr;

  // Timers.
  std::unique_ptr<Timer> receivePollTimer;
  std::unique_ptr<Timer> stepTimer;
  std::unique_ptr<Timer> powerBroadcastTimer;
  std::unique_ptr<Timer> scanTimer;
  std::unique_ptr<Timer> channelBroadcastTimer;
  // Runs out one sequencer interval after a read's or a write's last step, and the
  // reception's hand-over time beyond: the replies that arrived within the interval have
  // all been interpreted by then.
  std::unique_ptr<Timer> stepDeadlineTimer;

  // Window commands (MainWindow.cpp).
  void selectDefaults();
  void onPortSettingsClicked();
  void onChannelPicked();
  void onBroadcastChannelPicked();
  void onHelpClicked();
  void onExitClicked();
  void onPortSettingsChosen() { onPortSettingsClicked(); }
  void onDetectChosen() { onDetectClicked(); }
  void onReadChosen() { onReadClicked(); }
  void onWriteChosen() { onWriteClicked(); }
  void onHelpChosen() { onHelpClicked(); }
  void onExitChosen() { onExitClicked(); }

  // Settings files (SettingsFiles.cpp). Loading fills the lists as the user's picks would
  // and sends nothing; a refused file leaves every list as it was.
  void onSaveSettingsChosen();
  void onLoadSettingsChosen();
  void loadSettingsFile(const QString& path);

  // Reply reception and interpretation (Reception.cpp, ReplyInterpreter.cpp).
  void onReceivePoll();
  // Arrivals tell when each part of the text came; without them it all arrived just now.
  void interpretReply(const QByteArray& text, const Arrivals& arrivals = {});

  // Detection scan (Scan.cpp).
  int currentProbe();
  bool probeRadio(int index);
  void onScanTick();
  void onDetectClicked();

  // Action sequencer (Sequencer.cpp).
  void onStepTick();
  // The end of a read or a write: reports each step the modem has not answered.
  void onStepDeadline();

  // Read radio (Read.cpp).
  void onReadClicked();
  void onReadChannelClicked();
  void onReadPowerClicked();
  void onReadAirRateClicked();
  void onReadSerialClicked();

  // Write radio (Write.cpp).
  void onWriteClicked();
  void onWriteChannelClicked();
  void onWritePowerClicked();
  void onWriteAirRateClicked();
  void onWriteSerialClicked();

  // Over-the-air settings (AirSettings.cpp).
  void onOasOnClicked();
  void onOasOffClicked();
  void sendOasOn();
  void sendOasOff();
  void onChannelBroadcastStartClicked();
  void onChannelBroadcastTick();
  void onChannelBroadcastStopClicked();
  void sendLocalChannel();
  void onPowerBroadcastStartClicked();
  void onPowerBroadcastTick();
  void onPowerBroadcastStopClicked();

  // Radio test mode (TestMode.cpp).
  void onTxTestClicked();
  void onRxTestClicked();
  void sendTxTest();
  void sendRxTest();
  void onFrequencyUpClicked();
  void onFrequencyDownClicked();
  void sendFrequencyUp();
  void sendFrequencyDown();
  void onExitTestClicked();

  // Reception state: text gathered since the last hand-over, and the previous poll's chunk.
  QByteArray receivedText;
  QByteArray lastReceivedChunk;
  Arrivals receivedArrivals;

  // Sends of the running broadcast, shown by the progress indicator; reset at each start.
  int broadcastSendCount = 0;

  // Which steps of the last read or write were sent and answered.
  StepReplies stepReplies;

 protected:
  // The designed size is the window's outer size: once the frame's margins are known (on
  // X11 shortly after the first show, when the window manager has framed the window), the
  // client shrinks by them and the frame is placed again.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitFrameToDesignedSize();
  void buildUi();
  void connectHandlers();
  void createTimers();

  // Effects of the replies that do more than select an item.
  void acknowledge(StepReplies::Moment arrived);
  void writeCompleted();
  void detectionAnswered();
  void serialSettingsAnswered(const std::string& speed, std::optional<char> parity);
  // Another operation takes the window over: the last read's or write's report, due or
  // still to come, is not given over it.
  void dropPendingReport();
  // Resets the scan state for an operation that first finds the modem.
  void prepareScan(const QString& action);
  // Starts an operation that first finds the modem; false when the first probe failed.
  bool startScan(const QString& action, int mode);
  // Shows an interpreter box under the box guard.
  void showGuardedBox(const QString& text);
  // Sends a command on the port in use.
  bool send(const QByteArray& command);
  // Sends a command and reports it in panel 2; a failure also shows failureBox.
  bool sendAndReport(const QByteArray& command, const QString& progress, const QString& failure,
                     const QString& failureBox);
  // Sends a write step's setting, or reports the step failed when there is no valid one;
  // true when the setting went out.
  bool sendSetting(const std::optional<std::string>& command, const char* progress,
                   const char* failure);
  // One send of a broadcast; on failure ends it and reports; false then.
  bool broadcast(const std::optional<std::string>& command, Timer& repeat);
  // A refusal: the warning box with the guard text.
  void refuse(const QString& text);
  // Brings the status bar's progress indicator up to the operation state. Runs after every
  // button, menu item and timer tick, and before a box that ends an operation.
  void refreshProgress();

  Platform& platform_;
  bool frameFitted_ = false;
  std::unique_ptr<SerialOperations> serialOperations_;
  std::unique_ptr<PortDialog> portDialog_;
};
