#include "ui/PortDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <iterator>

#include "protocol/ValueTables.h"
#include "serial/LineSettings.h"
#include "serial/PortDiagnosis.h"
#include "serial/SerialLibrary.h"
#include "serial/SerialOperations.h"
#include "serial/SerialPorts.h"
#include "serial/WindowsComPorts.h"
#include "ui/AccessibleText.h"
#include "ui/Controls.h"
#include "ui/StatusBar.h"
#include "ui/ValueItems.h"
#include "ui/main_window/MainWindow.h"

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("PortDialog", "串口设置");
const char* const kPortOutOfRange = QT_TRANSLATE_NOOP("PortDialog", "端口的选项超过可选范围！");
const char* const kSpeedOutOfRange = QT_TRANSLATE_NOOP("PortDialog", "波特率的选项超过可选范围！");
const char* const kOpenFailed = QT_TRANSLATE_NOOP("PortDialog", "打开端口失败！");
const char* const kCloseFailed = QT_TRANSLATE_NOOP("PortDialog", "关闭端口失败！");
const char* const kDeviceLine = QT_TRANSLATE_NOOP("PortDialog", "设备: %1");
const char* const kNoDevice = QT_TRANSLATE_NOOP("PortDialog", "未连接设备");
const char* const kAbsentDeviceLine = QT_TRANSLATE_NOOP("PortDialog", "设备未连接: %1");
const char* const kAbsentItemTip = QT_TRANSLATE_NOOP("PortDialog", "未连接: %1");

// Why an Open failed, shown in the device line.
const char* const kWhyNoDevice = QT_TRANSLATE_NOOP("PortDialog", "打开失败：此端口没有对应的设备");
const char* const kWhyUnknown = QT_TRANSLATE_NOOP("PortDialog", "打开失败：无法查明原因（%1）");
const char* const kWhyAbsent =
    QT_TRANSLATE_NOOP("PortDialog", "打开失败：设备 %1 不存在，请检查连接");
const char* const kWhyNotSerial = QT_TRANSLATE_NOOP("PortDialog", "打开失败：%1 不是串口设备");
const char* const kWhyNoPermission = QT_TRANSLATE_NOOP(
    "PortDialog",
    "打开失败：无权读写 %1。请将用户加入 %2 组（sudo usermod -aG %2 $USER），然后重新登录");
const char* const kWhyNoPermissionGroupUnknown = QT_TRANSLATE_NOOP(
    "PortDialog", "打开失败：无权读写 %1。请将用户加入拥有该设备的组，然后重新登录");
const char* const kWhyLoginPending =
    QT_TRANSLATE_NOOP("PortDialog", "打开失败：无权读写 %1。用户已在 %2 组中，重新登录后生效");
const char* const kWhyInUseByProgram =
    QT_TRANSLATE_NOOP("PortDialog", "打开失败：%1 正被其他程序占用（%2，进程号 %3）");
const char* const kWhyInUseByProcess =
    QT_TRANSLATE_NOOP("PortDialog", "打开失败：%1 正被其他程序占用（进程号 %2）");
const char* const kWhyInUseHere =
    QT_TRANSLATE_NOOP("PortDialog", "打开失败：%1 已由本程序的另一个端口打开");
const char* const kWhyRefused =
    QT_TRANSLATE_NOOP("PortDialog", "打开失败：%1 拒绝打开，可能正被其他程序占用");

constexpr int kClientWidth = 279;
constexpr int kClientHeight = 229;
// The first items, COM1..COM12, are always there; the higher COMn the system has follow.
constexpr int kPortCount = 12;

const QStringList kSpeedItems = valueItems::serialSpeeds();
// The items' texts by the item indexes of the parity table; each begins with its letter.
const char* const kParityItems[] = {QT_TRANSLATE_NOOP("PortDialog", "EVEN(偶校验)"),
                                    QT_TRANSLATE_NOOP("PortDialog", "ODD(奇校验)"),
                                    QT_TRANSLATE_NOOP("PortDialog", "NONE(无校验)")};
static_assert(std::size(kParityItems) == std::size(protocol::kParities),
              "one parity item per entry of the parity table");
const QStringList kDataBitsItems = {"8", "7", "5", "6"};
const QStringList kStartBitsItems = {"1", "2"};
const QStringList kStopBitsItems = {"1", "1.5", "2"};

constexpr int kDefaultPort = 0;      // "COM1"
constexpr int kDefaultSpeed = 3;     // "9600"
constexpr int kDefaultParity = 2;    // "NONE(无校验)"
constexpr int kDefaultDataBits = 0;  // "8"
// The space Qt's styles leave between a button's picture and its caption.
constexpr int kPictureGap = 4;

QString portText(int port) {
  return QStringLiteral("COM%1").arg(port);
}

// n for an item text that is exactly "COMn" with n a COM number, else 0.
int portNumberOfItem(const QString& text) {
  const int number = windowsComNumber(text);
  return number != 0 && text == portText(number) ? number : 0;
}

// A text of the dialog in the chosen language.
QString translated(const char* sourceText) {
  return QCoreApplication::translate("PortDialog", sourceText);
}

QStringList parityItems() {
  QStringList items;
  for (const char* text : kParityItems) items << translated(text);
  return items;
}

// The device's path, then for an adapter its product text and USB ids:
// "/dev/ttyUSB0 (FT232R USB UART, 0403:6001)".
QString deviceText(const SerialDevice& device) {
  QStringList details;
  if (!device.description.isEmpty()) details << device.description;
  if (device.isUsb())
    details << QStringLiteral("%1:%2")
                   .arg(*device.vendorId, 4, 16, QLatin1Char('0'))
                   .arg(*device.productId, 4, 16, QLatin1Char('0'));
  return details.isEmpty() ? device.path
                           : device.path + QStringLiteral(" (") +
                                 details.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString whyOpenFailed(const PortDiagnosis& why) {
  switch (why.problem) {
    case PortProblem::NoDevice:
      return translated(kWhyNoDevice);
    case PortProblem::Unknown:
      return translated(kWhyUnknown).arg(why.path);
    case PortProblem::Absent:
      return translated(kWhyAbsent).arg(why.path);
    case PortProblem::NotSerial:
      return translated(kWhyNotSerial).arg(why.path);
    case PortProblem::NoPermission:
      if (why.group.isEmpty()) return translated(kWhyNoPermissionGroupUnknown).arg(why.path);
      return translated(why.loginPending ? kWhyLoginPending : kWhyNoPermission)
          .arg(why.path, why.group);
    case PortProblem::InUse:
      if (why.program.isEmpty())
        return translated(kWhyInUseByProcess).arg(why.path, QString::number(why.pid.value_or(0)));
      return translated(kWhyInUseByProgram)
          .arg(why.path, why.program, QString::number(why.pid.value_or(0)));
    case PortProblem::InUseHere:
      return translated(kWhyInUseHere).arg(why.path);
    case PortProblem::Refused:
      return translated(kWhyRefused).arg(why.path);
  }
  return translated(kWhyUnknown).arg(why.path);
}

// The COM list names the devices afresh whenever it opens.
class PortList : public QComboBox {
 public:
  PortList(QWidget* parent, std::function<void()> beforePopup)
      : QComboBox(parent), beforePopup_(std::move(beforePopup)) {}

  void showPopup() override {
    beforePopup_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> beforePopup_;
};

using controls::makeLabel;
using controls::makeList;

using controls::makeButton;

}  // namespace

PortDialog::PortDialog(Platform& platform, MainWindow& window, SerialPorts* ports, QWidget* parent)
    : QDialog(parent), platform_(platform), window_(window), ports_(ports) {
  setObjectName(QStringLiteral("PortDialog"));
  setWindowTitle(translated(kCaption));
  setFont(controls::windowFont(font()));
  setFixedSize(kClientWidth, kClientHeight);

  QStringList portItems;
  for (int port = 1; port <= kPortCount; ++port) portItems << portText(port);
  portList = controls::setUpList(new PortList(this, [this] { refreshDevices(); }), "portList",
                                 {93, 13, 121, 20}, portItems, tr("串口"));
  speedList = makeList(this, "speedList", {93, 40, 121, 20}, kSpeedItems, tr("波特率"));
  parityList = makeList(this, "parityList", {93, 67, 121, 20}, parityItems(), tr("校验"));
  dataBitsList = makeList(this, "dataBitsList", {93, 93, 121, 20}, kDataBitsItems, tr("数据位"));
  startBitsList =
      makeList(this, "startBitsList", {93, 118, 121, 20}, kStartBitsItems, tr("起始位"));
  stopBitsList = makeList(this, "stopBitsList", {93, 144, 121, 20}, kStopBitsItems, tr("停止位"));
  portLabel = makeLabel(this, "portLabel", tr("串口"), 45, 16, portList);
  speedLabel = makeLabel(this, "speedLabel", tr("波特率"), 45, 44, speedList);
  parityLabel = makeLabel(this, "parityLabel", tr("校验"), 45, 72, parityList);
  dataBitsLabel = makeLabel(this, "dataBitsLabel", tr("数据位"), 45, 98, dataBitsList);
  startBitsLabel = makeLabel(this, "startBitsLabel", tr("起始位"), 45, 121, startBitsList);
  stopBitsLabel = makeLabel(this, "stopBitsLabel", tr("停止位"), 45, 148, stopBitsList);

  // Each COM item stands for a device; the user sees which in the item's tooltip and below
  // the lists for the selected item.
  deviceLabel_ = new QLabel(this);
  deviceLabel_->setObjectName(QStringLiteral("DeviceLabel"));
  deviceLabel_->setTextFormat(Qt::PlainText);
  deviceLabel_->setGeometry(45, 166, 229, 16);
  deviceLabel_->setBuddy(portList);
  connect(portList, &QComboBox::currentIndexChanged, this, [this] { showDevice(); });
  // The start-up Open of a COM1 the user did not name needs the devices listed, so the COM
  // items show them from the start; a named COM1 needs no listing before the dialog shows.
  if (ports_ && !ports_->isFixed(kDefaultPort + 1)) ports_->refresh();
  showDevices();

  openButton = makeButton(this, "openButton", tr("打开"), {36, 185, 57, 27});
  closeButton = makeButton(this, "closeButton", tr("关闭"), {106, 185, 57, 27});
  cancelButton = makeButton(this, "cancelButton", tr("取消"), {179, 185, 57, 28});
  // Enter opens the port, what the dialog is most often shown for; the other buttons still
  // take only a click or their access key.
  openButton->setDefault(true);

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

namespace {

// Whether a button's caption fits beside a picture. A caption never gives way to its
// picture: a button whose words would not fit beside one goes without (English "Close
// port" at the designed 57 pixels).
bool roomForPicture(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const int room =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  const int caption =
      button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
  return caption + button->iconSize().width() + kPictureGap <= room;
}

}  // namespace

// The pictures come through the desktop's icon theme, which loads the image plugins; the
// dialog exists from the start but is seldom shown, so they are fetched at its first showing.
void PortDialog::showEvent(QShowEvent* event) {
  refreshDevices();
  const std::pair<QPushButton*, QStyle::StandardPixmap> pictures[] = {
      {openButton, QStyle::SP_DialogOpenButton},
      {closeButton, QStyle::SP_DialogCloseButton},
      {cancelButton, QStyle::SP_DialogCancelButton},
  };
  for (const auto& [button, picture] : pictures)
    if (button->icon().isNull() && roomForPicture(button))
      button->setIcon(style()->standardIcon(picture));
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
  const int portNo = portNumberOfItem(portList->currentText());
  if (portNo == 0) {
    platform_.boxes.warning(translated(kPortOutOfRange));
    return;
  }
  lineSettings::port = portNo;

  const int speedIndex = kSpeedItems.indexOf(speedList->currentText());
  if (speedIndex < 0) {
    platform_.boxes.warning(translated(kSpeedOutOfRange));
    return;
  }
  lineSettings::speedCode = protocol::kWindowSerialSpeeds[speedIndex].code;

  // The parity goes by the item, whatever the language words it; no selection keeps the
  // port's parity.
  const int parityIndex = parityList->currentIndex();
  if (parityIndex >= 0 && parityIndex < protocol::kParityCount)
    lineSettings::parityCode = protocol::kParities[parityIndex].code;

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
    showOpenFailure(lineSettings::port);
    platform_.boxes.warning(translated(kOpenFailed));
    return;
  }
  if (failedPort_ == lineSettings::port) {
    failedPort_ = 0;
    showDevice();
  }
  serialOperations.setLineSettings(lineSettings::port, lineSettings::speedCode,
                                   lineSettings::dataBitsCode, lineSettings::stopBitsCode,
                                   lineSettings::parityCode);
  openButton->setEnabled(false);
  closeButton->setEnabled(true);
  accept();

  // The new port is already open and configured, so closing the earlier ones cannot leave
  // the user without a port.
  for (int i = 0; i < portList->count(); ++i) {
    const int port = comOfItem(i);
    if (port != 0 && port != lineSettings::port && lineSettings::portOpened[port - 1] == 1 &&
        serialOperations.closePort(port))
      lineSettings::portOpened[port - 1] = 0;
  }
  lineSettings::portOpened[lineSettings::port - 1] = 1;
  window_.statusPanels->setPanelText(1, lineSettingsText());
}

void PortDialog::onCloseClicked() {
  // The buttons show the selected entry's flag, so Close acts on that entry's port.
  const int selected = comOfItem(portList->currentIndex());
  const int port = selected != 0 ? selected : lineSettings::port;
  SerialOperations serialOperations(platform_.boxes);
  if (!serialOperations.closePort(port)) {
    platform_.boxes.warning(translated(kCloseFailed));
    return;
  }
  openButton->setEnabled(true);
  closeButton->setEnabled(false);
  if (isWindowsComNumber(port)) lineSettings::portOpened[port - 1] = 0;
}

void PortDialog::onCancelClicked() {
  reject();
}

void PortDialog::onPortPicked() {
  const int selected = comOfItem(portList->currentIndex());
  const bool opened = selected != 0 && lineSettings::portOpened[selected - 1] == 1;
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

void PortDialog::refreshDevices() {
  if (ports_) ports_->refresh();
  showDevices();
}

int PortDialog::comOfItem(int index) const {
  return index < 0 ? 0 : portNumberOfItem(portList->itemText(index));
}

void PortDialog::addSystemComItems() {
  if (!ports_) return;
  const QList<int> coms = ports_->assignment().paths().keys();
  for (const int com : coms) {
    if (com <= kPortCount || portList->findText(portText(com)) >= 0) continue;
    int index = kPortCount;
    while (index < portList->count() && comOfItem(index) < com) ++index;
    portList->insertItem(index, portText(com));
  }
}

void PortDialog::showDevices() {
  addSystemComItems();
  const ComPort* failed = ports_ ? ports_->assignment().port(failedPort_) : nullptr;
  if (failedPort_ != 0 &&
      (!failed || failed->device.path != failedPath_ || failed->present != failedPresent_))
    failedPort_ = 0;
  for (int i = 0; i < portList->count(); ++i) {
    const ComPort* port = ports_ ? ports_->assignment().port(comOfItem(i)) : nullptr;
    const QString tip = !port           ? translated(kNoDevice)
                        : port->present ? deviceText(port->device)
                                        : translated(kAbsentItemTip).arg(deviceText(port->device));
    portList->setItemData(i, tip, Qt::ToolTipRole);
  }
  showDevice();
}

void PortDialog::showDevice() {
  const int selected = comOfItem(portList->currentIndex());
  const ComPort* port = ports_ ? ports_->assignment().port(selected) : nullptr;
  // The line keeps its words and elides the device's name in the middle, so a long
  // /dev/serial/by-id/ name keeps its start and its serial number; the tooltip has it all.
  QString format = QStringLiteral("%1");
  QString argument;
  if (failedPort_ != 0 && failedPort_ == selected) {
    argument = failureText_;
  } else if (!port) {
    argument = translated(kNoDevice);
  } else {
    format = translated(port->present ? kDeviceLine : kAbsentDeviceLine);
    argument = deviceText(port->device);
  }
  const QString text = format.arg(argument);
  deviceLabel_->setText(
      controls::fittedText(format, argument, deviceLabel_->fontMetrics(), deviceLabel_->width()));
  deviceLabel_->setToolTip(text);
  accessible::setDescription(deviceLabel_, text);
  accessible::setDescription(portList, text);
}

void PortDialog::showOpenFailure(int port) {
  if (!ports_) return;
  const ComPort* entry = ports_->assignment().port(port);
  failedPort_ = port;
  failedPath_ = entry ? entry->device.path : QString();
  failedPresent_ = entry && entry->present;
  failureText_ = whyOpenFailed(ports_->diagnose(port));
  showDevice();
}
