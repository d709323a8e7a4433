/*
 * Brings up the main window and handles its plain commands: opening the port dialog, showing a
 * channel's frequency, opening the help text and closing. The constructor builds the controls,
 * then the timers, then connects both lists, the buttons and the menu actions to member functions,
 * and last sets the starting state. Connecting uses the control pointers, so the layout has to
 * exist by then. Menu actions run the same handlers as the matching buttons, through the
 * forwarders in the header.
 */
#include "ui/Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "protocol/ChannelTable.h"
#include "ui/OperationState.h"
#include "ui/Portset.h"

namespace {

const char* const kHelpFileName = "/readme.txt";
const char* const kHelpOpenFailed = "文件打开出错！";

constexpr int kReceptionPollMs = 100;
constexpr int kSequencerStepMs = 800;
constexpr int kScanProbeMs = 800;
constexpr int kChannelRepeatMs = 1000;
constexpr int kPowerRepeatMs = 1000;

// These are list positions counted from zero, so 3 selects the fourth serial speed. Reordering a
// list's items means changing its default here as well.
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

TForm1::TForm1(Platform& platform, QWidget* parent) : QMainWindow(parent), platform_(platform) {
  buildUi();
  createTimers();
  connectHandlers();
  // CommFun is null until this call, so nothing run earlier in the constructor may use commFun().
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createTimers() {
  auto make = [this](int intervalMs, bool enabled, void (TForm1::*handler)()) {
    std::unique_ptr<Timer> timer = platform_.timers.createTimer();
    timer->setInterval(intervalMs);
    // The callback holds a bare pointer to the window. The window owns the timers through its
    // members, so they are destroyed along with it.
    timer->setOnTick([this, handler] { (this->*handler)(); });
    timer->setEnabled(enabled);
    return timer;
  };
  Timer1 = make(kReceptionPollMs, true, &TForm1::Timer1Timer);
  Timer2 = make(kSequencerStepMs, false, &TForm1::Timer2Timer);
  Timer4 = make(kScanProbeMs, false, &TForm1::Timer4Timer);
  Timer6 = make(kChannelRepeatMs, false, &TForm1::Timer6Timer);
  // Unlike the other repeat timer, this one starts enabled. Its handler switches it off at the
  // first tick that finds no power broadcast running, and SpeedButton18Click enables it again.
  Timer3 = make(kPowerRepeatMs, true, &TForm1::Timer3Timer);
}

void TForm1::connectHandlers() {
  const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
      {SpeedButton1, &TForm1::SpeedButton1Click},   {SpeedButton20, &TForm1::SpeedButton20Click},
      {SpeedButton3, &TForm1::SpeedButton3Click},   {SpeedButton21, &TForm1::SpeedButton21Click},
      {SpeedButton6, &TForm1::SpeedButton6Click},   {SpeedButton7, &TForm1::SpeedButton7Click},
      {SpeedButton8, &TForm1::SpeedButton8Click},   {SpeedButton5, &TForm1::SpeedButton5Click},
      {SpeedButton9, &TForm1::SpeedButton9Click},   {SpeedButton10, &TForm1::SpeedButton10Click},
      {SpeedButton26, &TForm1::SpeedButton26Click}, {SpeedButton27, &TForm1::SpeedButton27Click},
      {SpeedButton2, &TForm1::SpeedButton2Click},   {SpeedButton23, &TForm1::SpeedButton23Click},
      {SpeedButton18, &TForm1::SpeedButton18Click}, {SpeedButton19, &TForm1::SpeedButton19Click},
      {SpeedButton11, &TForm1::SpeedButton11Click}, {SpeedButton22, &TForm1::SpeedButton22Click},
      {SpeedButton12, &TForm1::SpeedButton12Click}, {SpeedButton13, &TForm1::SpeedButton13Click},
      {SpeedButton14, &TForm1::SpeedButton14Click}, {SpeedButton15, &TForm1::SpeedButton15Click},
      {SpeedButton4, &TForm1::SpeedButton4Click},   {SpeedButton24, &TForm1::SpeedButton24Click},
      {SpeedButton25, &TForm1::SpeedButton25Click},
  };
  // The handler is copied into each lambda because the table is local and gone once this function
  // returns. The explicit copy is also needed because C++17 does not let a lambda capture a
  // structured binding by name.
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });

  // activated comes from the user's pick only; a selection made from code stays silent.
  connect(ComboBox4, &QComboBox::activated, this, [this] { ComboBox4Click(); });
  connect(ComboBox5, &QComboBox::activated, this, [this] { ComboBox5Click(); });

  const std::pair<QAction*, void (TForm1::*)()> actions[] = {
      {N2, &TForm1::N2Click}, {N14, &TForm1::N14Click}, {N5, &TForm1::N5Click},
      {N6, &TForm1::N6Click}, {N11, &TForm1::N11Click}, {N13, &TForm1::N13Click},
  };
  for (const auto& [action, handler] : actions)
    connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
}

void TForm1::FormCreate() {
  CommFun = std::make_unique<TCommFun>(platform_.boxes);
  WorkMode = mdIdle;
  // Selecting an item from code does not emit activated, so the click handlers do not run here and
  // the two frequency edits are filled directly below.
  ComboBox1->setCurrentIndex(kDefaultAirRate);
  ComboBox2->setCurrentIndex(kDefaultSerialSpeed);
  ComboBox3->setCurrentIndex(kDefaultParity);
  ComboBox4->setCurrentIndex(kDefaultChannel);
  ComboBox5->setCurrentIndex(kDefaultChannel);
  ComboBox6->setCurrentIndex(kDefaultPower);
  ComboBox9->setCurrentIndex(kDefaultPower);
  // Both channel lists start at the same item, so one lookup serves both edits. If the table has
  // no entry for it, they start empty.
  const QString firstFrequency =
      QString::fromStdString(protocol::frequencyForChannelIndex(kDefaultChannel).value_or(""));
  Edit1->setText(firstFrequency);
  Edit15->setText(firstFrequency);
  MsgBoxCount = 0;
}

void TForm1::SpeedButton1Click() {
  // The pointer stays null until setPortDialog is called, and the button does nothing before that.
  // exec is modal and returns only when the dialog is closed.
  if (frmPortSet) frmPortSet->exec();
}

void TForm1::ComboBox4Click() {
  showFrequency(ComboBox4, Edit1);
}

void TForm1::ComboBox5Click() {
  showFrequency(ComboBox5, Edit15);
}

void TForm1::SpeedButton6Click() {
  // The help file is looked up in the process's working directory, which need not be the program's
  // own folder. The file name carries the leading slash that joins the two.
  const QString path = QDir::currentPath() + QString::fromLatin1(kHelpFileName);
  if (!platform_.shell.open(path))
    platform_.boxes.warning(path + QString::fromUtf8(kHelpOpenFailed));
}

void TForm1::SpeedButton7Click() {
  close();
}
