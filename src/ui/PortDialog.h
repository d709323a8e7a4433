#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include "platform/Platform.h"

class QComboBox;
class QLabel;
class QPushButton;
class MainWindow;

// The port settings dialog: chooses COM1..COM12 and the line settings, opens and closes
// ports, and shows the chosen settings in panel 1 of the main window.
class PortDialog : public QDialog {
  Q_OBJECT
 public:
  // devices names the device behind each COM number, for the user to see. The dialog opens
  // no port by itself: once the main window knows it, openDefaultPort() makes the start-up
  // Open, whose boxes run the window's timers.
  PortDialog(Platform& platform, MainWindow& window, const QMap<int, QString>& devices = {},
             QWidget* parent = nullptr);

  QLabel* portLabel = nullptr;
  QComboBox* portList = nullptr;
  QLabel* speedLabel = nullptr;
  QComboBox* speedList = nullptr;
  QLabel* parityLabel = nullptr;
  QComboBox* parityList = nullptr;
  QLabel* dataBitsLabel = nullptr;
  QComboBox* dataBitsList = nullptr;
  QLabel* startBitsLabel = nullptr;
  QComboBox* startBitsList = nullptr;
  QLabel* stopBitsLabel = nullptr;
  QComboBox* stopBitsList = nullptr;
  QPushButton* openButton = nullptr;
  QPushButton* closeButton = nullptr;
  QPushButton* cancelButton = nullptr;

  // Selects COM1 at 9600 8N1 and opens it, as pressing Open does.
  void openDefaultPort();
  void onOpenClicked();
  void onCloseClicked();
  void onCancelClicked();
  void onPortPicked();
  void onSpeedChanged();
  void onParityPicked();
  void onParityChanged();

  // Speed text + "," + parity text + data bits text + "," + start bits text.
  QString lineSettingsText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Platform& platform_;
  MainWindow& window_;
};
