#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "serial/commfunction.h"
#include "ui/StatusBar.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QWidget;
class TfrmPortSet;

// The main window: its controls, timers and status bar, and every radio operation.
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(Platform& platform, QWidget* parent = nullptr);
  ~TForm1() override;

  // The port dialog is created after the window; the scan and the interpreter use its lists.
  void setPortDialog(TfrmPortSet* dialog) { frmPortSet = dialog; }

  TCommFun& commFun() { return *CommFun; }

  // Layout (Unit1Layout.cpp).
  QWidget* Panel1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;

  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton20 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  QPushButton* SpeedButton21 = nullptr;
  QPushButton* SpeedButton6 = nullptr;
  QPushButton* SpeedButton7 = nullptr;

  QGroupBox* GroupBox3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* SpeedButton8 = nullptr;

  QGroupBox* GroupBox18 = nullptr;
  QLabel* Label30 = nullptr;
  QComboBox* ComboBox6 = nullptr;
  QPushButton* SpeedButton5 = nullptr;

  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* SpeedButton9 = nullptr;

  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QPushButton* SpeedButton10 = nullptr;

  QGroupBox* GroupBox20 = nullptr;
  QPushButton* SpeedButton26 = nullptr;
  QPushButton* SpeedButton27 = nullptr;

  QGroupBox* GroupBox13 = nullptr;
  QLabel* Label28 = nullptr;
  QLabel* Label29 = nullptr;
  QComboBox* ComboBox5 = nullptr;
  QLineEdit* Edit15 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton23 = nullptr;

  QGroupBox* GroupBox7 = nullptr;
  QLabel* Label13 = nullptr;
  QComboBox* ComboBox9 = nullptr;
  QPushButton* SpeedButton18 = nullptr;
  QPushButton* SpeedButton19 = nullptr;

  // Hidden groups.
  QGroupBox* GroupBox4 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* SpeedButton11 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit10 = nullptr;

  QGroupBox* GroupBox19 = nullptr;
  QPushButton* SpeedButton22 = nullptr;
  QLabel* Label31 = nullptr;
  QLineEdit* Edit16 = nullptr;

  QGroupBox* GroupBox5 = nullptr;
  QPushButton* SpeedButton12 = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* Edit12 = nullptr;

  QGroupBox* GroupBox6 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QPushButton* SpeedButton13 = nullptr;
  QLineEdit* Edit13 = nullptr;
  QLineEdit* Edit14 = nullptr;

  QGroupBox* GroupBox12 = nullptr;
  QPushButton* SpeedButton14 = nullptr;
  QPushButton* SpeedButton15 = nullptr;
  QPushButton* SpeedButton4 = nullptr;
  QPushButton* SpeedButton24 = nullptr;
  QPushButton* SpeedButton25 = nullptr;

  // Main menu.
  QMenu* N1 = nullptr;
  QAction* N2 = nullptr;
  QMenu* N3 = nullptr;
  QAction* N14 = nullptr;
  QMenu* N4 = nullptr;
  QAction* N5 = nullptr;
  QAction* N6 = nullptr;
  QMenu* N10 = nullptr;
  QAction* N11 = nullptr;
  QAction* N12 = nullptr;
  QAction* N13 = nullptr;

  // Timers.
  std::unique_ptr<Timer> Timer1;
  std::unique_ptr<Timer> Timer2;
  std::unique_ptr<Timer> Timer3;
  std::unique_ptr<Timer> Timer4;
  std::unique_ptr<Timer> Timer6;

  // Window commands (Unit1.cpp).
  void FormCreate();
  void SpeedButton1Click();
  void ComboBox4Click();
  void ComboBox5Click();
  void SpeedButton6Click();
  void SpeedButton7Click();
  void N2Click() { SpeedButton1Click(); }
  void N14Click() { SpeedButton20Click(); }
  void N5Click() { SpeedButton3Click(); }
  void N6Click() { SpeedButton21Click(); }
  void N11Click() { SpeedButton6Click(); }
  void N13Click() { SpeedButton7Click(); }

  // Reply reception and interpretation (Unit1Reception.cpp, Unit1Parse.cpp).
  void Timer1Timer();
  void ParseReply(const QByteArray& text);

  // Detection scan (Unit1Scan.cpp).
  int CurrentProbe();
  bool ProbeRadio(int index);
  void Timer4Timer();
  void SpeedButton20Click();

  // Action sequencer (Unit1Sequencer.cpp).
  void Timer2Timer();

  // Read radio (Unit1Read.cpp).
  void SpeedButton3Click();
  void SpeedButton11Click();
  void SpeedButton22Click();
  void SpeedButton12Click();
  void SpeedButton13Click();

  // Write radio (Unit1Write.cpp).
  void SpeedButton21Click();
  void SpeedButton8Click();
  void SpeedButton5Click();
  void SpeedButton9Click();
  void SpeedButton10Click();

  // Over-the-air settings (Unit1Air.cpp).
  void SpeedButton26Click();
  void SpeedButton27Click();
  void SendOasOn();
  void SendOasOff();
  void SpeedButton2Click();
  void Timer6Timer();
  void SpeedButton23Click();
  void SendLocalChannel();
  void SpeedButton18Click();
  void Timer3Timer();
  void SpeedButton19Click();

  // Radio test mode (Unit1Test.cpp).
  void SpeedButton14Click();
  void SpeedButton15Click();
  void SendTxTest();
  void SendRxTest();
  void SpeedButton24Click();
  void SpeedButton25Click();
  void SendFreqUp();
  void SendFreqDown();
  void SpeedButton4Click();

  // Reception state: text gathered since the last hand-over, and the previous poll's chunk.
  QByteArray RxText;
  QByteArray LastRx;

 private:
  void buildUi();
  void connectHandlers();
  void createTimers();

  // Effects of the replies that do more than select an item.
  void acknowledge();
  void writeCompleted();
  void detectionAnswered();
  void serialSettingsAnswered(const std::string& speed, std::optional<char> parity);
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
  // Sends a write step's setting, or reports the step failed when there is no valid one.
  void sendSetting(const std::optional<std::string>& command, const char* progress,
                   const char* failure);
  // One send of a broadcast; on failure ends it and reports; false then.
  bool broadcast(const std::optional<std::string>& command, Timer& repeat);
  // A refusal: the warning box with the guard text.
  void refuse(const QString& text);

  Platform& platform_;
  std::unique_ptr<TCommFun> CommFun;
  TfrmPortSet* frmPortSet = nullptr;
};
