/*
 * Builds the serial port settings dialog and applies its choices to the port. The constructor
 * fills the lists, connects the signals and finally opens COM1 through FormCreate(), so merely
 * creating the dialog acts on a port and can show a warning box. Opening copies the choices into
 * shared variables such as PortNo and BaudCode, opens and configures the port, then closes the
 * others. The PortOpened flags, indexed by port number minus one, record which ports this dialog
 * has opened and decide which of the open and close buttons is enabled.
 */
#include "ui/Portset.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "serial/GlobleVar.h"
#include "serial/PComm.h"
#include "serial/commfunction.h"
#include "ui/Controls.h"
#include "ui/StatusBar.h"
#include "ui/Unit1.h"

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

// Runs parallel to kSpeedCodes: the position of the chosen text picks the code, so both need the
// same order and length. "9600" is at index 3 and gives kB9600.
const QStringList kSpeedItems = {"1200", "2400", "4800", "9600", "19200", "38400"};
const int kSpeedCodes[] = {kB1200, kB2400, kB4800, kB9600, kB19200, kB38400};
// The first letter of an item selects the parity code, so a reworded item has to keep it.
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

// The map is keyed by COM number, which starts at 1, so callers pass the list index plus one.
QString deviceText(const QMap<int, QString>& devices, int port) {
  const auto found = devices.find(port);
  return found == devices.end() ? QString::fromUtf8(kNoDevice) : found.value();
}

using controls::makeLabel;
using controls::makeList;

using controls::makeButton;

}  // namespace

// The form's StatusBar1 must exist before this runs, because a successful open at the end of the
// constructor writes to its panel 1.
TfrmPortSet::TfrmPortSet(Platform& platform, TForm1& form, const QMap<int, QString>& devices,
                         QWidget* parent)
    : QDialog(parent), platform_(platform), form_(form) {
  setObjectName(QStringLiteral("frmPortSet"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setFont(controls::windowFont(font()));
  setFixedSize(kClientWidth, kClientHeight);

  QStringList portItems;
  for (int port = 1; port <= kPortCount; ++port) portItems << portText(port);
  ComboBox1 = makeList(this, "ComboBox1", {93, 13, 121, 20}, portItems, "串口");
  ComboBox2 = makeList(this, "ComboBox2", {93, 40, 121, 20}, kSpeedItems, "波特率");
  ComboBox3 = makeList(this, "ComboBox3", {93, 67, 121, 20}, kParityItems, "校验");
  ComboBox4 = makeList(this, "ComboBox4", {93, 93, 121, 20}, kDataBitsItems, "数据位");
  ComboBox5 = makeList(this, "ComboBox5", {93, 118, 121, 20}, kStartBitsItems, "起始位");
  ComboBox6 = makeList(this, "ComboBox6", {93, 144, 121, 20}, kStopBitsItems, "停止位");
  Label1 = makeLabel(this, "Label1", "串口", 45, 16, ComboBox1);
  Label2 = makeLabel(this, "Label2", "波特率", 45, 44, ComboBox2);
  Label3 = makeLabel(this, "Label3", "校验", 45, 72, ComboBox3);
  Label4 = makeLabel(this, "Label4", "数据位", 45, 98, ComboBox4);
  Label5 = makeLabel(this, "Label5", "起始位", 45, 121, ComboBox5);
  Label6 = makeLabel(this, "Label6", "停止位", 45, 148, ComboBox6);

  // Each COM item stands for a device; the user sees which in the item's tooltip and below
  // the lists for the selected item.
  for (int i = 0; i < ComboBox1->count(); ++i)
    ComboBox1->setItemData(i, deviceText(devices, i + 1), Qt::ToolTipRole);
  auto* deviceLabel = new QLabel(this);
  deviceLabel->setObjectName(QStringLiteral("DeviceLabel"));
  deviceLabel->setTextFormat(Qt::PlainText);
  deviceLabel->setGeometry(45, 166, 229, 16);
  deviceLabel->setBuddy(ComboBox1);
  // Holds its own copy of devices, so the names stay as they were when the dialog was built. With
  // no selection the index is -1 and key 0 is looked up.
  auto showDevice = [this, deviceLabel, devices](int index) {
    const QString device = deviceText(devices, index + 1);
    const QString text =
        devices.contains(index + 1) ? QString::fromUtf8(kDevicePrefix) + device : device;
    // Eliding in the middle keeps both ends of a long device name readable; the tooltip and the
    // accessible description carry the full text.
    deviceLabel->setText(
        deviceLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, deviceLabel->width()));
    deviceLabel->setToolTip(text);
    ComboBox1->setAccessibleDescription(text);
  };
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, showDevice);
  // The signal reports later changes only, so the line for the initial selection is filled in by
  // hand.
  showDevice(ComboBox1->currentIndex());

  SpeedButton1 = makeButton(this, "SpeedButton1", "打开", {36, 185, 57, 27});
  SpeedButton2 = makeButton(this, "SpeedButton2", "关闭", {106, 185, 57, 27});
  SpeedButton3 = makeButton(this, "SpeedButton3", "取消", {179, 185, 57, 28});

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  // activated comes from the user's pick only, so selections made from code stay silent.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
  connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
  connect(ComboBox3, &QComboBox::activated, this, [this] {
    ComboBox3Click();
    ComboBox3Change();
  });

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  // Has to come last: it selects entries and runs the open handler, which reads the lists and
  // switches the buttons.
  FormCreate();
}

// The pictures come through the desktop's icon theme, which loads the image plugins; the
// dialog exists from the start but is seldom shown, so they are fetched at its first showing.
void TfrmPortSet::showEvent(QShowEvent* event) {
  const std::pair<QPushButton*, QStyle::StandardPixmap> pictures[] = {
      {SpeedButton1, QStyle::SP_DialogOpenButton},
      {SpeedButton2, QStyle::SP_DialogCloseButton},
      {SpeedButton3, QStyle::SP_DialogCancelButton},
  };
  // A button that already has an icon keeps it, so later showings do not fetch the pictures again.
  for (const auto& [button, picture] : pictures)
    if (button->icon().isNull()) button->setIcon(style()->standardIcon(picture));
  QDialog::showEvent(event);
}

// Selecting entries from code does not run the activated handlers, so the status panel is written
// here only by the open itself, and only if that succeeds.
void TfrmPortSet::FormCreate() {
  ComboBox1->setCurrentIndex(kDefaultPort);
  ComboBox2->setCurrentIndex(kDefaultSpeed);
  ComboBox3->setCurrentIndex(kDefaultParity);
  ComboBox4->setCurrentIndex(kDefaultDataBits);
  SpeedButton1Click();
}

// Checks the choices, opens and configures the port, and only then closes the others. Each early
// return leaves the dialog, its buttons and the PortOpened flags as they were.
void TfrmPortSet::SpeedButton1Click() {
  const QString port = ComboBox1->currentText();
  // 0 stands for "no match", as when nothing is selected and the text is empty; it also ends the
  // loop at the first hit.
  int portNo = 0;
  for (int n = 1; n <= kPortCount && portNo == 0; ++n)
    if (port == portText(n)) portNo = n;
  if (portNo == 0) {
    platform_.boxes.warning(QString::fromUtf8(kPortOutOfRange));
    return;
  }
  PortNo = portNo;

  const int speedIndex = kSpeedItems.indexOf(ComboBox2->currentText());
  // indexOf() gives -1 for a text outside the list, so this check must come before kSpeedCodes is
  // indexed.
  if (speedIndex < 0) {
    platform_.boxes.warning(QString::fromUtf8(kSpeedOutOfRange));
    return;
  }
  BaudCode = kSpeedCodes[speedIndex];

  // "NONE(无校验)" is reduced to "N". An empty text matches no branch and leaves ParityCode
  // unchanged.
  const QString parity = ComboBox3->currentText().left(1);
  if (parity == QLatin1String("E"))
    ParityCode = kParityEven;
  else if (parity == QLatin1String("O"))
    ParityCode = kParityOdd;
  else if (parity == QLatin1String("N"))
    ParityCode = kParityNone;
  else if (parity == QLatin1String("S"))
    ParityCode = kParitySpace;
  else if (parity == QLatin1String("M"))
    ParityCode = kParityMark;

  // The list runs 8, 7, 5, 6, so the text decides here and not the index.
  const QString dataBits = ComboBox4->currentText();
  if (dataBits == QLatin1String("8"))
    DataBitsCode = kBits8;
  else if (dataBits == QLatin1String("7"))
    DataBitsCode = kBits7;
  else if (dataBits == QLatin1String("6"))
    DataBitsCode = kBits6;
  else if (dataBits == QLatin1String("5"))
    DataBitsCode = kBits5;

  const QString stopBits = ComboBox6->currentText();
  if (stopBits == QLatin1String("1"))
    StopBitsCode = kStop1;
  else if (stopBits == QLatin1String("2"))
    StopBitsCode = kStop2;

  TCommFun commFun(platform_.boxes);
  if (!commFun.OpenPort(PortNo)) {
    platform_.boxes.warning(QString::fromUtf8(kOpenFailed));
    return;
  }
  commFun.SetPortParams(PortNo, BaudCode, DataBitsCode, StopBitsCode, ParityCode);
  SpeedButton1->setEnabled(false);
  SpeedButton2->setEnabled(true);
  // accept() hides the dialog and sets its result but does not leave this function; the steps
  // below still run.
  accept();

  // The new port is already open and configured, so closing the earlier ones cannot leave
  // the user without a port.
  for (int i = 0; i < ComboBox1->count() && i < kPortCount; ++i) {
    // The order of the conditions matters: only another port flagged as open is closed, and its
    // flag is cleared only if that works. With COM3 just opened and COM1 flagged, i = 0 closes
    // port 1, while i = 2 is skipped.
    if (i + 1 != PortNo && PortOpened[i] == 1 && commFun.ClosePort(i + 1)) PortOpened[i] = 0;
  }
  // portNo was matched against 1 to 12 above, so the index stays within 0 to 11.
  PortOpened[PortNo - 1] = 1;
  form_.StatusBar1->setPanelText(1, LineSettingsText());
}

void TfrmPortSet::SpeedButton2Click() {
  // The buttons show the selected entry's flag, so Close acts on that entry's port.
  const int selected = ComboBox1->currentIndex();
  // Index 2 means COM3; without a usable selection the shared PortNo is taken instead.
  const int port = selected >= 0 && selected < kPortCount ? selected + 1 : PortNo;
  TCommFun commFun(platform_.boxes);
  if (!commFun.ClosePort(port)) {
    platform_.boxes.warning(QString::fromUtf8(kCloseFailed));
    return;
  }
  // Reached only after a successful close, so after a failed one the close button stays enabled
  // for another try.
  SpeedButton1->setEnabled(true);
  SpeedButton2->setEnabled(false);
  // The fallback PortNo is a shared variable that is not limited to 1..12 here, hence the check
  // before indexing.
  if (port >= 1 && port <= kPortCount) PortOpened[port - 1] = 0;
}

void TfrmPortSet::SpeedButton3Click() {
  reject();
}

// Offers only the action that fits the picked port: close if its flag is set, otherwise open. No
// selection counts as not open.
void TfrmPortSet::ComboBox1Click() {
  const int selected = ComboBox1->currentIndex();
  const bool opened = selected >= 0 && selected < kPortCount && PortOpened[selected] == 1;
  SpeedButton1->setEnabled(!opened);
  SpeedButton2->setEnabled(opened);
}

void TfrmPortSet::ComboBox2Change() {
  form_.StatusBar1->setPanelText(1, LineSettingsText());
}

void TfrmPortSet::ComboBox3Click() {
  form_.StatusBar1->setPanelText(1, LineSettingsText());
}

void TfrmPortSet::ComboBox3Change() {
  form_.StatusBar1->setPanelText(1, LineSettingsText());
}

// The last field comes from the start bits list. With 9600, no parity, 8 data bits and 1 start bit
// the result is "9600,NONE(无校验)8,1".
QString TfrmPortSet::LineSettingsText() const {
  return ComboBox2->currentText() + QLatin1Char(',') + ComboBox3->currentText() +
         ComboBox4->currentText() + QLatin1Char(',') + ComboBox5->currentText();
}
