#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include "platform/Platform.h"

class QComboBox;
class QLabel;
class QPushButton;
class TForm1;

// The port settings dialog: chooses COM1..COM12 and the line settings, opens and closes
// ports, and shows the chosen settings in panel 1 of the main window.
class TfrmPortSet : public QDialog {
  Q_OBJECT
 public:
  // Creating the dialog opens the default port (COM1, 9600 8N1), as pressing Open does.
  // devices names the device behind each COM number, for the user to see.
  TfrmPortSet(Platform& platform, TForm1& form, const QMap<int, QString>& devices = {},
              QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* ComboBox5 = nullptr;
  QLabel* Label6 = nullptr;
  QComboBox* ComboBox6 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  QPushButton* SpeedButton3 = nullptr;

  void FormCreate();
  void SpeedButton1Click();  // Open
  void SpeedButton2Click();  // Close
  void SpeedButton3Click();  // Cancel
  void ComboBox1Click();
  void ComboBox2Change();
  void ComboBox3Click();
  void ComboBox3Change();

  // Speed text + "," + parity text + data bits text + "," + start bits text.
  QString LineSettingsText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Platform& platform_;
  TForm1& form_;
};
