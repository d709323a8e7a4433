#pragma once

#include <QDialog>
#include <QString>

#include "platform/Platform.h"

class QComboBox;
class QLabel;
class QPushButton;
class MainWindow;
class SerialPorts;

// The port settings dialog: chooses COM1..COM12, or a higher COMn the system has, and the
// line settings, opens and closes ports, and shows the chosen settings in panel 1 of the main
// window.
class PortDialog : public QDialog {
  Q_OBJECT
 public:
  // ports names the device behind each COM number, for the user to see; the dialog lists
  // the devices again when shown and when its COM list opens, and after a failed Open says
  // why. Without it the dialog names no devices. The main window creates the dialog, which opens
  // no port by itself: openDefaultPort() makes the start-up Open, whose boxes run the
  // window's timers.
  PortDialog(Platform& platform, MainWindow& window, SerialPorts* ports = nullptr,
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

  // Lists the devices again and shows them in the COM items and the device line.
  void refreshDevices();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The COM items' tooltips and the device line, from the devices as last listed.
  void showDevices();
  // An item "COMn" after the first twelve for each higher COMn the system has named so far,
  // in number order; items stay once added, as their COMs do.
  void addSystemComItems();
  // n for the item "COMn" at index; 0 for none.
  int comOfItem(int index) const;
  // The device line for the selected COM item: its device, or why it could not be opened.
  void showDevice();
  void showOpenFailure(int port);

  Platform& platform_;
  MainWindow& window_;
  SerialPorts* ports_ = nullptr;
  QLabel* deviceLabel_ = nullptr;
  // The last failed Open: its COM, the device it stood for then, and why it failed.
  int failedPort_ = 0;
  QString failedPath_;
  bool failedPresent_ = false;
  QString failureText_;
};
