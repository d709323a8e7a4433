#include "ui/PortDialog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "serial/LineSettings.h"
#include "serial/SerialLibrary.h"
#include "serial/SerialOperations.h"
#include "ui/Controls.h"
#include "ui/StatusBar.h"
#include "ui/main_window/MainWindow.h"

namespace {

const char* const kCaption = "串口设置";
const char* const kPortOutOfRange = "端口的选项超过可选范围！";
const char* const kSpeedOutOfRange = "波特率的选项超过可选范围！";
const char* const kOpenFailed = "打开端口失败！";
const char* const kCloseFailed = "关闭端口失败！";
const char* const kDevicePrefix = "设备: ";
const char* const kNoDevice = "未连接设备";

constexpr int kClientWidth = 279;
constexpr int kClientHeight = 229;
constexpr int kPortCount = 12;

const QStringList kSpeedItems = {"1200", "2400", "4800", "9600", "19200", "38400"};
const int kSpeedCodes[] = {kB1200, kB2400, kB4800, kB9600, kB19200, kB38400};
const QStringList kParityItems = {"EVEN(偶校验)", "ODD(奇校验)", "NONE(无校验)"};
const QStringList kDataBitsItems = {"8", "7", "5", "6"};
const QStringList kStartBitsItems = {"1", "2"};
const QStringList kStopBitsItems = {"1", "1.5", "2"};

constexpr int kDefaultPort = 0;      // "COM1"
constexpr int kDefaultSpeed = 3;     // "9600"
constexpr int kDefaultParity = 2;    // "NONE(无校验)"
constexpr int kDefaultDataBits = 0;  // "8"

QString portText(int port) {
  return QStringLiteral("COM%1").arg(port);
}

QString deviceText(const QMap<int, QString>& devices, int port) {
  const auto found = devices.find(port);
  return found == devices.end() ? QString::fromUtf8(kNoDevice) : found.value();
}

using controls::makeLabel;
using controls::makeList;

using controls::makeButton;

}  // namespace

PortDialog::PortDialog(Platform& platform, MainWindow& window, const QMap<int, QString>& devices,
                       QWidget* parent)
    : QDialog(parent), platform_(platform), window_(window) {
  setObjectName(QStringLiteral("PortDialog"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setFont(controls::windowFont(font()));
  setFixedSize(kClientWidth, kClientHeight);

  QStringList portItems;
  for (int port = 1; port <= kPortCount; ++port) portItems << portText(port);
  portList = makeList(this, "portList", {93, 13, 121, 20}, portItems, "串口");
  speedList = makeList(this, "speedList", {93, 40, 121, 20}, kSpeedItems, "波特率");
  parityList = makeList(this, "parityList", {93, 67, 121, 20}, kParityItems, "校验");
  dataBitsList = makeList(this, "dataBitsList", {93, 93, 121, 20}, kDataBitsItems, "数据位");
  startBitsList = makeList(this, "startBitsList", {93, 118, 121, 20}, kStartBitsItems, "起始位");
  stopBitsList = makeList(this, "stopBitsList", {93, 144, 121, 20}, kStopBitsItems, "停止位");
  portLabel = makeLabel(this, "portLabel", "串口", 45, 16, portList);
  speedLabel = makeLabel(this, "speedLabel", "波特率", 45, 44, speedList);
  parityLabel = makeLabel(this, "parityLabel", "校验", 45, 72, parityList);
  dataBitsLabel = makeLabel(this, "dataBitsLabel", "数据位", 45, 98, dataBitsList);
  startBitsLabel = makeLabel(this, "startBitsLabel", "起始位", 45, 121, startBitsList);
  stopBitsLabel = makeLabel(this, "stopBitsLabel", "停止位", 45, 148, stopBitsList);

  // Each COM item stands for a device; the user sees which in the item's tooltip and below
  // the lists for the selected item.
  for (int i = 0; i < portList->count(); ++i)
    portList->setItemData(i, deviceText(devices, i + 1), Qt::ToolTipRole);
  auto* deviceLabel = new QLabel(this);
  deviceLabel->setObjectName(QStringLiteral("DeviceLabel"));
  deviceLabel->setTextFormat(Qt::PlainText);
  deviceLabel->setGeometry(45, 166, 229, 16);
  deviceLabel->setBuddy(portList);
  auto showDevice = [this, deviceLabel, devices](int index) {
    const QString device = deviceText(devices, index + 1);
    const QString text =
        devices.contains(index + 1) ? QString::fromUtf8(kDevicePrefix) + device : device;
    deviceLabel->setText(
        deviceLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, deviceLabel->width()));
    deviceLabel->setToolTip(text);
    portList->setAccessibleDescription(text);
  };
  connect(portList, &QComboBox::currentIndexChanged, this, showDevice);
  showDevice(portList->currentIndex());

  openButton = makeButton(this, "openButton", "打开", {36, 185, 57, 27});
  closeButton = makeButton(this, "closeButton", "关闭", {106, 185, 57, 27});
  cancelButton = makeButton(this, "cancelButton", "取消", {179, 185, 57, 28});

  connect(openButton, &QPushButton::clicked, this, [this] { onOpenClicked(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { onCloseClicked(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { onCancelClicked(); });
  // activated comes from the user's pick only, so selections made from code stay silent.
  connect(portList, &QComboBox::activated, this, [this] { onPortPicked(); });
  connect(speedList, &QComboBox::activated, this, [this] { onSpeedChanged(); });
  connect(parityList, &QComboBox::activated, this, [this] {
    onParityPicked();
    onParityChanged();
  });

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// The pictures come through the desktop's icon theme, which loads the image plugins; the
// dialog exists from the start but is seldom shown, so they are fetched at its first showing.
void PortDialog::showEvent(QShowEvent* event) {
  const std::pair<QPushButton*, QStyle::StandardPixmap> pictures[] = {
      {openButton, QStyle::SP_DialogOpenButton},
      {closeButton, QStyle::SP_DialogCloseButton},
      {cancelButton, QStyle::SP_DialogCancelButton},
  };
  for (const auto& [button, picture] : pictures)
    if (button->icon().isNull()) button->setIcon(style()->standardIcon(picture));
  QDialog::showEvent(event);
}

void PortDialog::openDefaultPort() {
  portList->setCurrentIndex(kDefaultPort);
  speedList->setCurrentIndex(kDefaultSpeed);
  parityList->setCurrentIndex(kDefaultParity);
  dataBitsList->setCurrentIndex(kDefaultDataBits);
  onOpenClicked();
}

void PortDialog::onOpenClicked() {
  const QString port = portList->currentText();
  int portNo = 0;
  for (int n = 1; n <= kPortCount && portNo == 0; ++n)
    if (port == portText(n)) portNo = n;
  if (portNo == 0) {
    platform_.boxes.warning(QString::fromUtf8(kPortOutOfRange));
    return;
  }
  lineSettings::port = portNo;

  const int speedIndex = kSpeedItems.indexOf(speedList->currentText());
  if (speedIndex < 0) {
    platform_.boxes.warning(QString::fromUtf8(kSpeedOutOfRange));
    return;
  }
  lineSettings::speedCode = kSpeedCodes[speedIndex];

  const QString parity = parityList->currentText().left(1);
  if (parity == QLatin1String("E"))
    lineSettings::parityCode = kParityEven;
  else if (parity == QLatin1String("O"))
    lineSettings::parityCode = kParityOdd;
  else if (parity == QLatin1String("N"))
    lineSettings::parityCode = kParityNone;
  else if (parity == QLatin1String("S"))
    lineSettings::parityCode = kParitySpace;
  else if (parity == QLatin1String("M"))
    lineSettings::parityCode = kParityMark;

  const QString dataBits = dataBitsList->currentText();
  if (dataBits == QLatin1String("8"))
    lineSettings::dataBitsCode = kBits8;
  else if (dataBits == QLatin1String("7"))
    lineSettings::dataBitsCode = kBits7;
  else if (dataBits == QLatin1String("6"))
    lineSettings::dataBitsCode = kBits6;
  else if (dataBits == QLatin1String("5"))
    lineSettings::dataBitsCode = kBits5;

  const QString stopBits = stopBitsList->currentText();
  if (stopBits == QLatin1String("1"))
    lineSettings::stopBitsCode = kStop1;
  else if (stopBits == QLatin1String("2"))
    lineSettings::stopBitsCode = kStop2;

  SerialOperations serialOperations(platform_.boxes);
  if (!serialOperations.openPort(lineSettings::port)) {
    platform_.boxes.warning(QString::fromUtf8(kOpenFailed));
    return;
  }
  serialOperations.setLineSettings(lineSettings::port, lineSettings::speedCode,
                                   lineSettings::dataBitsCode, lineSettings::stopBitsCode,
                                   lineSettings::parityCode);
  openButton->setEnabled(false);
  closeButton->setEnabled(true);
  accept();

  // The new port is already open and configured, so closing the earlier ones cannot leave
  // the user without a port.
  for (int i = 0; i < portList->count() && i < kPortCount; ++i) {
    if (i + 1 != lineSettings::port && lineSettings::portOpened[i] == 1 &&
        serialOperations.closePort(i + 1))
      lineSettings::portOpened[i] = 0;
  }
  lineSettings::portOpened[lineSettings::port - 1] = 1;
  window_.statusPanels->setPanelText(1, lineSettingsText());
}

void PortDialog::onCloseClicked() {
  // The buttons show the selected entry's flag, so Close acts on that entry's port.
  const int selected = portList->currentIndex();
  const int port = selected >= 0 && selected < kPortCount ? selected + 1 : lineSettings::port;
  SerialOperations serialOperations(platform_.boxes);
  if (!serialOperations.closePort(port)) {
    platform_.boxes.warning(QString::fromUtf8(kCloseFailed));
    return;
  }
  openButton->setEnabled(true);
  closeButton->setEnabled(false);
  if (port >= 1 && port <= kPortCount) lineSettings::portOpened[port - 1] = 0;
}

void PortDialog::onCancelClicked() {
  reject();
}

void PortDialog::onPortPicked() {
  const int selected = portList->currentIndex();
  const bool opened =
      selected >= 0 && selected < kPortCount && lineSettings::portOpened[selected] == 1;
  openButton->setEnabled(!opened);
  closeButton->setEnabled(opened);
}

void PortDialog::onSpeedChanged() {
  window_.statusPanels->setPanelText(1, lineSettingsText());
}

void PortDialog::onParityPicked() {
  window_.statusPanels->setPanelText(1, lineSettingsText());
}

void PortDialog::onParityChanged() {
  window_.statusPanels->setPanelText(1, lineSettingsText());
}

QString PortDialog::lineSettingsText() const {
  return speedList->currentText() + QLatin1Char(',') + parityList->currentText() +
         dataBitsList->currentText() + QLatin1Char(',') + startBitsList->currentText();
}
