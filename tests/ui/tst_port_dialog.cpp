/*
 * Drives the serial-port dialog through its lists, buttons and slots, with fakes standing in for
 * the serial library, the device list and the message boxes. A test scripts results and expected
 * boxes first, then starts the window or acts on the dialog, and finally compares the log of port
 * calls, the open flags, the buttons and the status panel. The port, speed, framing and open flags
 * live in the process-wide lineSettings variables, so the fixture resets them before building
 * anything, and tests that start the window several times reset them again. The later fixture adds
 * checks of which device stands behind each COM and what the device line says.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "serial/LineSettings.h"
#include "serial/SerialPorts.h"
#include "support/AccessibleTexts.h"
#include "support/FakeFileChooser.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeModalDialogs.h"
#include "support/FakeSerialDevices.h"
#include "support/FakeShellOpener.h"
#include "support/VirtualClock.h"
#include "ui/FakeSerial.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"

namespace {

using Log = std::vector<std::string>;

const char* const kOpenNoPort = "打开此端口失败，\r\n无此端口或端口已作它用！";
const char* const kOpenHardware = "打开此端口失败，端口硬件故障！";
const char* const kWin32Failed = "调用Win32函数失败！";
const char* const kOpenFailed = "打开端口失败！";
const char* const kCloseFailed = "关闭端口失败！";
// The parity text is followed directly by the data bits, with no comma between them. The last
// number comes from the start-bits list, not from the stop bits.
const char* const kDefaultPanel = "9600,NONE(无校验)8,1";

// The settings and the operation state are globals that outlive a test, so constructing this
// object puts them back to their starting values.
struct GlobalsAtStart {
  GlobalsAtStart() {
    lineSettings::reset();
    resetOperationState();
  }
};

// Holds the whole environment of one start of the program. Nothing is opened by the constructor: a
// test scripts the fakes first and then calls create() or createWithCom1Open().
class PortDialogTest : public ::testing::Test {
 protected:
  PortDialogTest() : boxes(clock), dialogs(clock), platform{clock, boxes, shell, dialogs, files} {}
  // Catches a box that was announced but never appeared; without this check a test would pass even
  // if the program had stopped showing it.
  ~PortDialogTest() override {
    EXPECT_EQ(boxes.outstanding(), 0) << "an expected box never opened";
  }

  // The program's start: the window is created with its dialog, which makes the start-up
  // Open; script the port and the boxes first. fixed: the COMs the user named; devices:
  // what the system lists.
  PortDialog& create(const QMap<int, QString>& fixed = {}) {
    // The window receives a plain pointer to this object, so ports must exist before the window is
    // built.
    ports = std::make_unique<SerialPorts>(devices, fixed);
    window = std::make_unique<MainWindow>(platform, ports.get());
    dialog = &window->portDialog();
    dialog->openDefaultPort();
    return *dialog;
  }
  // Starts with COM1 open and clears the record of the start-up calls.
  PortDialog& createWithCom1Open() {
    // Relies on COM1 opening without a scripted failure. With the log emptied, later comparisons
    // contain only the calls made by the test's own actions.
    create();
    serial.log.clear();
    return *dialog;
  }

  // The user's pick in a list: the list selects the item, then reports the activation.
  static void pick(QComboBox* list, const QString& text) {
    // MatchFixedString compares whole texts without regard to case. The assertion below leaves
    // only this helper on a mismatch, so the calling test goes on with the old selection.
    const int index = list->findText(text, Qt::MatchFixedString);
    ASSERT_GE(index, 0) << text.toStdString();
    // Setting the index from code does not emit activated, which Qt reserves for a user's choice.
    // The dialog refreshes its buttons and panel on activated, so both steps are needed to act
    // like a user.
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  // Call this before the action that opens the boxes, because the action runs through them before
  // it returns.
  void expectBoxes(const std::vector<const char*>& texts) {
    for (const char* text : texts) boxes.expect(BoxKind::Warning, QString::fromUtf8(text));
  }

  QString panel1() const { return window->statusPanels->panelText(1); }
  // Copies the global flag array into a vector so that a failed comparison prints all the flags.
  std::vector<int> openFlags() const {
    return {std::begin(lineSettings::portOpened), std::end(lineSettings::portOpened)};
  }
  // Builds the expected flags with the same length as the real array. COM numbers start at 1 and
  // indexes at 0, so flagsFor({15}) sets element 14; a port of 0 would index before the start.
  static std::vector<int> flagsFor(std::initializer_list<int> openPorts) {
    std::vector<int> flags(std::size(lineSettings::portOpened), 0);
    for (int port : openPorts) flags[port - 1] = 1;
    return flags;
  }
  void expectButtons(bool openEnabled, bool closeEnabled) const {
    EXPECT_EQ(dialog->openButton->isEnabled(), openEnabled) << "Open";
    EXPECT_EQ(dialog->closeButton->isEnabled(), closeEnabled) << "Close";
  }

  // Members are built in this order and destroyed in reverse. The globals are reset first, the
  // clock exists before the fakes that take it, the platform follows the fakes it is made from,
  // and the window goes away before the ports it was given.
  GlobalsAtStart globals;
  VirtualClock clock;
  FakeMessageBoxes boxes;
  FakeShellOpener shell;
  FakeModalDialogs dialogs;
  FakeFileChooser files;
  Platform platform;
  FakeSerial serial;
  FakeSerialDevices devices;
  std::unique_ptr<SerialPorts> ports;
  std::unique_ptr<MainWindow> window;
  // Borrowed from the window and set again by each create(); it is null until then.
  PortDialog* dialog = nullptr;
};

TEST_F(PortDialogTest, StartOpensCom1At9600EightNoneOne) {
  create();
  // The order is open, then speed, then framing. Speed code 12 is 9600, and the framing value 3 is
  // data-bits code 3 (8 bits) combined with 0 for one stop bit and 0 for no parity.
  EXPECT_EQ(serial.log, (Log{"open 1", "baud 1 12", "ioctl 1 12 3"}));
  EXPECT_EQ(panel1(), kDefaultPanel);
  expectButtons(false, true);
  EXPECT_EQ(openFlags(), flagsFor({1}));
  EXPECT_EQ(lineSettings::port, 1);
  EXPECT_EQ(lineSettings::speedCode, 12);
  EXPECT_EQ(lineSettings::parityCode, 0);
  EXPECT_EQ(lineSettings::dataBitsCode, 3);
  EXPECT_EQ(lineSettings::stopBitsCode, 0);
  // The start-up Open runs without the dialog ever being shown.
  EXPECT_FALSE(dialog->isVisible());

  const QComboBox* lists[] = {dialog->portList,     dialog->speedList,     dialog->parityList,
                              dialog->dataBitsList, dialog->startBitsList, dialog->stopBitsList};
  QStringList selected;
  for (const QComboBox* list : lists) selected << list->currentText();
  EXPECT_EQ(selected, (QStringList{"COM1", "9600", "NONE(无校验)", "8", "1", "1"}));
}

// One way for the start-up open to fail: the code the serial fake returns for COM1, and the boxes
// that must follow. A box specific to the code comes before the general one.
struct StartFailure {
  int openCode;
  std::vector<const char*> boxes;
};

class StartupOpenFailure : public PortDialogTest,
                           public ::testing::WithParamInterface<StartFailure> {};

// A failed open ends the sequence at once, so neither speed nor framing is sent. The settings
// still hold what was asked for, because they are stored before the port is tried.
TEST_P(StartupOpenFailure, ShowsTheBoxesAndLeavesButtonsFlagsAndPanelAlone) {
  serial.openResult[1] = GetParam().openCode;
  expectBoxes(GetParam().boxes);
  create();
  EXPECT_EQ(boxes.shown().size(), GetParam().boxes.size());
  EXPECT_EQ(serial.log, Log{"open 1"});
  // Both buttons stay enabled here, unlike after a success: the button state is updated only once
  // the open has worked or the user has picked a port.
  expectButtons(true, true);
  EXPECT_EQ(panel1(), "");
  EXPECT_EQ(openFlags(), flagsFor({}));
  EXPECT_EQ(lineSettings::port, 1);
  EXPECT_EQ(lineSettings::speedCode, 12);
  EXPECT_EQ(lineSettings::dataBitsCode, 3);
}

// The code -3 has no specific box, so only the general failure text appears for it.
INSTANTIATE_TEST_SUITE_P(OpenCodes, StartupOpenFailure,
                         ::testing::Values(StartFailure{kSioOpenFail, {kOpenNoPort, kOpenFailed}},
                                           StartFailure{kSioSystemFail,
                                                        {kWin32Failed, kOpenFailed}},
                                           StartFailure{kSioBadPort, {kOpenHardware, kOpenFailed}},
                                           StartFailure{-3, {kOpenFailed}}));

// Once the port itself is open, a failure to set the speed shows its own box and skips the framing
// call, but the open still counts: flag, buttons and panel change as for a success and the general
// failure box stays away.
TEST_F(PortDialogTest, ConfigureFailureDuringOpenStillCompletesTheOpen) {
  serial.baudResult[1] = kSioBadPort;
  expectBoxes({"此端口先前还未打开！"});
  create();
  EXPECT_EQ(serial.log, (Log{"open 1", "baud 1 12"}));
  expectButtons(false, true);
  EXPECT_EQ(openFlags(), flagsFor({1}));
  EXPECT_EQ(panel1(), kDefaultPanel);
}

// The window's timers run inside the start-up boxes, so the window must already know its
// dialog: here the modem's serial-settings reply arrives while a box of the start-up Open
// is up, and the interpreter copies it into the dialog's lists.
TEST_F(PortDialogTest, AReplyHandledDuringAStartUpBoxActsOnTheDialog) {
  serial.baudResult[1] = kSioSystemFail;  // COM1 opens, then configuring it shows a box
  // The reply carries a speed and a parity letter: 19200 and O, which the checks below expect as
  // 19200 and odd in the lists.
  serial.feed(1, "CK:19200O\r\n");
  boxes.expect(BoxKind::Warning, QString::fromUtf8(kWin32Failed), 1000);
  create();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(window->serialSpeedList->currentText(), "19200");
  EXPECT_EQ(dialog->speedList->currentText(), "19200");
  EXPECT_EQ(dialog->parityList->currentText(), QString::fromUtf8("ODD(奇校验)"));
  // The panel is written from the lists, which the reply has changed, while speedCode keeps the
  // value taken when the Open began. The two therefore differ here.
  EXPECT_EQ(panel1(), QString::fromUtf8("19200,ODD(奇校验)8,1"));
  EXPECT_EQ(window->statusPanels->panelText(2), QString::fromUtf8("读串口波特率成功!"));
  EXPECT_EQ(lineSettings::speedCode, kB9600) << "the port is opened with the default settings";
  expectButtons(false, true);
  EXPECT_EQ(openFlags(), flagsFor({1}));
}

// Checks the path from list texts to codes to the port calls. The start-bits choice reaches only
// the panel: start 1 with stop 2 shows "5,1", and start 2 with stop 1 shows "8,2".
TEST_F(PortDialogTest, OpenPassesTheChosenFramingAndShowsItInPanel1) {
  const struct {
    const char* speed;
    const char* parity;
    const char* dataBits;
    const char* startBits;
    const char* stopBits;
    // Data bits 5, 6, 7 and 8 have codes 0 to 3, two stop bits have 4, odd parity 8 and even
    // parity 24. The cases must keep their order, because the one without a parity inherits code 8
    // from the case before it.
    int speedCode, dataBitsCode, stopBitsCode, parityCode;
    const char* panel;
  } cases[] = {
      {"9600", "EVEN(偶校验)", "7", "1", "1", 12, 2, 0, 24, "9600,EVEN(偶校验)7,1"},
      {"1200", "ODD(奇校验)", "5", "1", "2", 7, 0, 4, 8, "1200,ODD(奇校验)5,1"},
      // No parity item selected: the port keeps the parity code it held, odd here.
      {"4800", "", "8", "1", "1", 10, 3, 0, 8, "4800,8,1"},
      {"38400", "NONE(无校验)", "6", "2", "2", 14, 1, 4, 0, "38400,NONE(无校验)6,2"},
      {"19200", "NONE(无校验)", "8", "2", "1", 13, 3, 0, 0, "19200,NONE(无校验)8,2"},
  };
  createWithCom1Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    // Each case needs a new open of COM1, so the port is closed first. The log is emptied
    // afterwards to keep "close 1" out of the comparison.
    dialog->onCloseClicked();
    serial.log.clear();
    pick(dialog->speedList, c.speed);
    // pick() demands an existing item, so a case that names no parity clears the selection
    // directly instead.
    if (*c.parity)
      pick(dialog->parityList, c.parity);
    else
      dialog->parityList->setCurrentIndex(-1);
    pick(dialog->dataBitsList, c.dataBits);
    pick(dialog->startBitsList, c.startBits);
    pick(dialog->stopBitsList, c.stopBits);
    dialog->onOpenClicked();
    // The codes occupy separate bits, so OR joins them without loss. The first case gives 2 | 0 |
    // 24 = 26 and the log entry "ioctl 1 12 26"; the second gives 0 | 4 | 8 = 12.
    const int mode = c.dataBitsCode | c.stopBitsCode | c.parityCode;
    EXPECT_EQ(serial.log,
              (Log{"open 1", "baud 1 " + std::to_string(c.speedCode),
                   "ioctl 1 " + std::to_string(c.speedCode) + " " + std::to_string(mode)}));
    EXPECT_EQ(lineSettings::speedCode, c.speedCode);
    EXPECT_EQ(lineSettings::dataBitsCode, c.dataBitsCode);
    EXPECT_EQ(lineSettings::stopBitsCode, c.stopBitsCode);
    EXPECT_EQ(lineSettings::parityCode, c.parityCode);
    EXPECT_EQ(panel1(), QString::fromUtf8(c.panel));
  }
}

// Choosing 1.5 stop bits stores no code of its own; the Open uses whatever the previous one left.
TEST_F(PortDialogTest, StopBitsOneAndAHalfKeepTheHeldCode) {
  createWithCom1Open();
  const struct {
    const char* stopBits;
    // The held code runs from one case to the next, so the order matters: 1.5 keeps the initial 0,
    // 2 stores 4, 1.5 keeps that 4, 1 stores 0, and the last 1.5 keeps 0.
    int heldCode;
  } cases[] = {{"1.5", 0}, {"2", 4}, {"1.5", 4}, {"1", 0}, {"1.5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stopBits) + " after code " +
                 std::to_string(lineSettings::stopBitsCode));
    dialog->onCloseClicked();
    serial.log.clear();
    pick(dialog->stopBitsList, c.stopBits);
    dialog->onOpenClicked();
    EXPECT_EQ(lineSettings::stopBitsCode, c.heldCode);
    // The framing call is the last of the three that an Open makes. With 8 data bits it carries 3
    // | 0 = 3 or 3 | 4 = 7.
    EXPECT_EQ(serial.log.back(), "ioctl 1 12 " + std::to_string(3 | c.heldCode));
  }
}

// The new port is opened and configured before the old one is closed, so a failed open can leave
// the earlier connection working.
TEST_F(PortDialogTest, OpeningAnotherPortOpensItBeforeClosingTheEarlierOne) {
  createWithCom1Open();
  dialog->show();
  pick(dialog->portList, "COM2");
  expectButtons(true, false);
  // click() does nothing on a disabled button, so this also depends on the pick of COM2 having
  // enabled Open.
  dialog->openButton->click();
  EXPECT_EQ(serial.log, (Log{"open 2", "baud 2 12", "ioctl 2 12 3", "close 1"}));
  EXPECT_EQ(openFlags(), flagsFor({2}));
  EXPECT_EQ(lineSettings::port, 2);
  expectButtons(false, true);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(panel1(), kDefaultPanel);
}

// One way for closing the earlier port to fail: the code the serial fake returns for COM1, and the
// boxes expected with it.
struct CloseFailure {
  int closeCode;
  std::vector<const char*> boxes;
};

class EarlierPortCloseFailure : public PortDialogTest,
                                public ::testing::WithParamInterface<CloseFailure> {};

// The new port is open by the time the old one fails to close, so the Open still succeeds. Both
// flags remain set, and the settings name the new port.
TEST_P(EarlierPortCloseFailure, KeepsItsFlagWithoutABoxOfItsOwn) {
  createWithCom1Open();
  serial.closeResult[1] = GetParam().closeCode;
  expectBoxes(GetParam().boxes);
  pick(dialog->portList, "COM2");
  dialog->onOpenClicked();
  EXPECT_EQ(boxes.shown().size(), GetParam().boxes.size());
  EXPECT_EQ(serial.log, (Log{"open 2", "baud 2 12", "ioctl 2 12 3", "close 1"}));
  EXPECT_EQ(openFlags(), flagsFor({1, 2}));
  EXPECT_EQ(lineSettings::port, 2);
  expectButtons(false, true);
  EXPECT_EQ(panel1(), kDefaultPanel);
}

// The general close-failure text is absent from both cases. It belongs to the Close button, and
// here the close is a side effect of Open.
INSTANTIATE_TEST_SUITE_P(CloseCodes, EarlierPortCloseFailure,
                         ::testing::Values(CloseFailure{kSioBadPort, {}},
                                           CloseFailure{kSioSystemFail, {kWin32Failed}}));

// The settings are stored before the port is tried, so after the failure they name COM2 and code
// 13 although COM1 is the port still open. Code that reads lineSettings::port must not take it as
// proof that the port is open.
TEST_F(PortDialogTest, FailedOpenOfAnotherPortKeepsTheEarlierOneButNamesTheNewOne) {
  createWithCom1Open();
  dialog->show();
  serial.openResult[2] = kSioOpenFail;
  pick(dialog->portList, "COM2");
  pick(dialog->speedList, "19200");
  expectBoxes({kOpenNoPort, kOpenFailed});
  dialog->onOpenClicked();
  EXPECT_EQ(serial.log, Log{"open 2"});
  EXPECT_EQ(lineSettings::port, 2);
  EXPECT_EQ(lineSettings::speedCode, 13);
  EXPECT_EQ(openFlags(), flagsFor({1}));
  EXPECT_TRUE(serial.isOpen(1));
  // The buttons describe the picked COM2, which is not open, rather than COM1.
  expectButtons(true, false);
  // This text comes from picking the speed, not from the failed Open.
  EXPECT_EQ(panel1(), "19200,NONE(无校验)8,1");
  EXPECT_TRUE(dialog->isVisible());
  dialog->hide();
}

// The buttons follow the flag of the picked port, so returning to COM1 enables Close again.
// Picking makes no serial call.
TEST_F(PortDialogTest, PickingAPortShowsWhetherTheDialogHasItOpen) {
  createWithCom1Open();
  const struct {
    const char* port;
    bool openEnabled;
  } cases[] = {{"COM5", true}, {"COM1", false}, {"COM12", true}, {"COM1", false}};
  for (const auto& c : cases) {
    pick(dialog->portList, c.port);
    SCOPED_TRACE(c.port);
    expectButtons(c.openEnabled, !c.openEnabled);
  }
  EXPECT_TRUE(serial.log.empty());
}

TEST_F(PortDialogTest, PickingASpeedOrParityShowsTheSettingsWithoutTouchingThePort) {
  createWithCom1Open();
  // The picks build on each other, so their order matters. Data, start and stop bits do not
  // refresh the panel when picked; their new values appear at the next speed or parity pick, which
  // is why the last text jumps from "8,1" to "7,2".
  const struct {
    QComboBox* list;
    const char* item;
    const char* panel;
  } picks[] = {
      {dialog->speedList, "19200", "19200,NONE(无校验)8,1"},
      {dialog->parityList, "ODD(奇校验)", "19200,ODD(奇校验)8,1"},
      {dialog->dataBitsList, "7", "19200,ODD(奇校验)8,1"},
      {dialog->startBitsList, "2", "19200,ODD(奇校验)8,1"},
      {dialog->stopBitsList, "2", "19200,ODD(奇校验)8,1"},
      {dialog->parityList, "EVEN(偶校验)", "19200,EVEN(偶校验)7,2"},
  };
  for (const auto& p : picks) {
    pick(p.list, QString::fromUtf8(p.item));
    EXPECT_EQ(panel1(), QString::fromUtf8(p.panel)) << p.item;
  }
  EXPECT_TRUE(serial.log.empty());
  EXPECT_EQ(lineSettings::speedCode, 12);
  EXPECT_EQ(lineSettings::parityCode, 0);
  EXPECT_EQ(dialog->lineSettingsText(), "19200,EVEN(偶校验)7,2");

  // Index 0 is 1200, yet the panel keeps 19200, because a change made by code emits no activated
  // signal.
  dialog->speedList->setCurrentIndex(0);
  EXPECT_EQ(panel1(), "19200,EVEN(偶校验)7,2") << "a selection from code writes nothing";
}

// Open checks and stores the port before it looks at the speed. COM3 at index 2 is therefore
// stored as port 3 even though the absent speed then stops the Open, leaving speed code 12.
TEST_F(PortDialogTest, OpenWithoutAValidPortOrSpeedStopsBeforeThePort) {
  createWithCom1Open();
  dialog->portList->setCurrentIndex(2);
  dialog->speedList->setCurrentIndex(-1);
  expectBoxes({"波特率的选项超过可选范围！"});
  dialog->onOpenClicked();
  EXPECT_EQ(lineSettings::port, 3);
  EXPECT_EQ(lineSettings::speedCode, 12);

  // With no port selected the Open stops at its first check, so the valid speed at index 0 is not
  // stored either and the code is still 12.
  dialog->portList->setCurrentIndex(-1);
  dialog->speedList->setCurrentIndex(0);
  expectBoxes({"端口的选项超过可选范围！"});
  dialog->onOpenClicked();
  EXPECT_EQ(lineSettings::port, 3);
  EXPECT_EQ(lineSettings::speedCode, 12);

  EXPECT_TRUE(serial.log.empty());
  EXPECT_EQ(openFlags(), flagsFor({1}));
  // The lists were changed from code, without activated, so the buttons still show the state of
  // COM1.
  expectButtons(false, true);
  EXPECT_EQ(panel1(), kDefaultPanel);
}

TEST_F(PortDialogTest, CloseClosesThePortAndLaterSendsFail) {
  createWithCom1Open();
  dialog->show();
  dialog->closeButton->click();
  // A successful Close clears the flag and switches the buttons, but it keeps the port number and
  // speed in the settings and leaves the dialog on screen.
  EXPECT_EQ(serial.log, Log{"close 1"});
  expectButtons(true, false);
  EXPECT_EQ(openFlags(), flagsFor({}));
  EXPECT_EQ(lineSettings::port, 1);
  EXPECT_EQ(lineSettings::speedCode, 12);
  EXPECT_TRUE(dialog->isVisible());
  dialog->hide();

  boxes.expect(BoxKind::Warning, "发送信息用到的端口先前还未打开！");
  // The settings still name COM1, so the send reaches a closed port, shows the box and returns
  // false. The length 4 counts X, D, carriage return and line feed.
  EXPECT_FALSE(window->serialOperations().sendText(lineSettings::port, "XD\r\n", 4));
}

// Unlike the close made by Open, the Close button adds its general failure box after any specific
// one. COM1 stays flagged as open, so the same test can try again with another code.
TEST_F(PortDialogTest, FailedCloseShowsItsBoxAndChangesNothing) {
  const struct {
    int closeCode;
    std::vector<const char*> boxes;
  } cases[] = {{kSioSystemFail, {kWin32Failed, kCloseFailed}}, {kSioBadPort, {kCloseFailed}}};
  createWithCom1Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closeCode);
    serial.closeResult[1] = c.closeCode;
    expectBoxes(c.boxes);
    dialog->onCloseClicked();
    // Checked inside the loop so that a box that did not open is reported with the code that
    // caused it, not only at the end of the test.
    EXPECT_EQ(boxes.outstanding(), 0);
    expectButtons(false, true);
    EXPECT_EQ(openFlags(), flagsFor({1}));
  }
}

TEST_F(PortDialogTest, CloseActsOnThePickedPortWhoseFlagIsSet) {
  createWithCom1Open();
  // A failed close of COM1 is the way to get two flags set at once. The scripted result is removed
  // afterwards so that the real subject, closing COM1, can succeed.
  serial.closeResult[1] = kSioBadPort;
  pick(dialog->portList, "COM2");
  dialog->onOpenClicked();
  ASSERT_EQ(openFlags(), flagsFor({1, 2}));
  serial.closeResult.clear();
  serial.log.clear();

  pick(dialog->portList, "COM1");
  expectButtons(false, true);
  dialog->onCloseClicked();
  EXPECT_EQ(serial.log, Log{"close 1"});
  EXPECT_EQ(openFlags(), flagsFor({2}));
  EXPECT_TRUE(serial.isOpen(2));
  // Close works on the picked port and does not store it: COM2 stays open and remains the port in
  // the settings.
  EXPECT_EQ(lineSettings::port, 2);
}

// Cancel neither restores the lists nor stores their values. The choices wait in the lists, and
// the panel already shows them, while the settings change only at the next Open.
TEST_F(PortDialogTest, CancelKeepsTheSelectionsForTheNextOpen) {
  createWithCom1Open();
  dialog->show();
  pick(dialog->portList, "COM2");
  pick(dialog->speedList, "19200");
  pick(dialog->parityList, "ODD(奇校验)");
  dialog->cancelButton->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_TRUE(serial.log.empty());
  EXPECT_EQ(lineSettings::port, 1);
  EXPECT_EQ(lineSettings::speedCode, 12);
  EXPECT_EQ(panel1(), "19200,ODD(奇校验)8,1");

  dialog->show();
  EXPECT_EQ(dialog->portList->currentText(), "COM2");
  EXPECT_EQ(dialog->speedList->currentText(), "19200");
  dialog->openButton->click();
  // The kept choices take effect: 19200 is code 13, and 8 data bits with odd parity give 3 | 8 =
  // 11.
  EXPECT_EQ(serial.log, (Log{"open 2", "baud 2 13", "ioctl 2 13 11", "close 1"}));
}

TEST_F(PortDialogTest, DialogHasItsCaptionSizeControlsAndItems) {
  createWithCom1Open();
  EXPECT_EQ(dialog->windowTitle(), "串口设置");
  EXPECT_EQ(dialog->size(), QSize(279, 229));
  // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

  QStringList ports;
  for (int n = 1; n <= 12; ++n) ports << QString("COM%1").arg(n);
  // The order of the items is part of the check because other tests select by index. The data bits
  // run 8, 7, 5, 6, so an index there does not follow the number of bits.
  const struct {
    QComboBox* list;
    QRect geometry;
    QStringList items;
  } lists[] = {
      {dialog->portList, {93, 13, 121, 20}, ports},
      {dialog->speedList, {93, 40, 121, 20}, {"1200", "2400", "4800", "9600", "19200", "38400"}},
      {dialog->parityList, {93, 67, 121, 20}, {"EVEN(偶校验)", "ODD(奇校验)", "NONE(无校验)"}},
      {dialog->dataBitsList, {93, 93, 121, 20}, {"8", "7", "5", "6"}},
      {dialog->startBitsList, {93, 118, 121, 20}, {"1", "2"}},
      {dialog->stopBitsList, {93, 144, 121, 20}, {"1", "1.5", "2"}},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.list->objectName().toStdString());
    EXPECT_EQ(l.list->geometry(), l.geometry);
    QStringList items;
    for (int i = 0; i < l.list->count(); ++i) items << l.list->itemText(i);
    EXPECT_EQ(items, l.items);
    EXPECT_FALSE(l.list->isEditable());
  }

  const struct {
    QLabel* label;
    QPoint at;
    const char* text;
  } labels[] = {
      {dialog->portLabel, {45, 16}, "串口"},         {dialog->speedLabel, {45, 44}, "波特率"},
      {dialog->parityLabel, {45, 72}, "校验"},       {dialog->dataBitsLabel, {45, 98}, "数据位"},
      {dialog->startBitsLabel, {45, 121}, "起始位"}, {dialog->stopBitsLabel, {45, 148}, "停止位"}};
  for (const auto& l : labels) {
    EXPECT_EQ(l.label->pos(), l.at) << l.text;
    EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text));
  }

  const struct {
    QPushButton* button;
    QRect geometry;
    const char* caption;
  } buttons[] = {{dialog->openButton, {36, 185, 57, 27}, "打开"},
                 {dialog->closeButton, {106, 185, 57, 27}, "关闭"},
                 {dialog->cancelButton, {179, 185, 57, 28}, "取消"}};
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->geometry(), b.geometry) << b.caption;
    EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
  }
}

// COMs named at the start show their path, and a COM without a device says so in its tooltip. Item
// 0 is COM1, so item 1 is the COM2 left unnamed here.
TEST_F(PortDialogTest, EachPortShowsTheDeviceItStandsFor) {
  devices.existing = {"/dev/pts/7", "/dev/ttyUSB0"};
  create({{1, "/dev/pts/7"}, {3, "/dev/ttyUSB0"}});
  const auto* label = dialog->findChild<QLabel*>("DeviceLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(dialog->portList->itemText(0), "COM1");
  EXPECT_EQ(dialog->portList->itemData(0, Qt::ToolTipRole).toString(), "/dev/pts/7");
  EXPECT_EQ(dialog->portList->itemData(1, Qt::ToolTipRole).toString(), "未连接设备");
  EXPECT_EQ(dialog->portList->itemData(2, Qt::ToolTipRole).toString(), "/dev/ttyUSB0");
  EXPECT_TRUE(label->text().contains("/dev/pts/7"));

  const struct {
    int index;
    const char* shown;
  } cases[] = {{2, "/dev/ttyUSB0"}, {1, "未连接设备"}, {0, "/dev/pts/7"}};
  // Changing the index from code is enough to update the device label, unlike the buttons and the
  // panel, which wait for activated.
  for (const auto& c : cases) {
    dialog->portList->setCurrentIndex(c.index);
    EXPECT_TRUE(label->text().contains(QString::fromUtf8(c.shown))) << label->text().toStdString();
  }
}

const SerialDevice kAdapterA = {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_A1-if00-port0",
                                "FT232R USB UART", 0x0403, 0x6001};
// The same adapter under a new path: the identity is what both share. It reads kAdapterA while
// being initialised, so it must stay below it in this file.
const SerialDevice kAdapterAReplugged = {"/dev/ttyUSB1", kAdapterA.identity, kAdapterA.description,
                                         0x0403, 0x6001};
const SerialDevice kArduino = {"/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino_Uno_75-if00", "Uno",
                               0x2341, 0x0043};
// A port with no identity, description or USB numbers; its text in the dialog is the bare path.
const SerialDevice kBuiltIn = {"/dev/ttyS0", {}, {}, {}, {}};

// Adds access to what the dialog says about devices: one tooltip for each COM, and the line that
// describes the selected COM.
class PortDialogDevices : public PortDialogTest {
 protected:
  QString tooltip(int com) const {
    return dialog->portList->itemData(com - 1, Qt::ToolTipRole).toString();
  }
  const QLabel* deviceLine() const { return dialog->findChild<QLabel*>("DeviceLabel"); }
  // The full device line: the label may be too short for it, its tooltip never is.
  QString deviceLineText() const { return deviceLine()->toolTip(); }
  void expectLineShows(const QString& text) const {
    EXPECT_EQ(deviceLine()->toolTip(), text);
    // Where accessible texts are available, the label and the list must both give the full text as
    // their description, not the shortened one on screen.
    if (kAccessibleTexts) {
      EXPECT_EQ(accessibleDescriptionOf(deviceLine()), text);
      EXPECT_EQ(accessibleDescriptionOf(dialog->portList), text);
    }
    // The visible text must fit the label's width, so a long line has to be shortened there while
    // the tooltip keeps all of it.
    EXPECT_LE(deviceLine()->fontMetrics().horizontalAdvance(deviceLine()->text()),
              deviceLine()->width());
  }
};

TEST_F(PortDialogDevices, ShowingTheDialogGivesNewDevicesFreeComsNamedWithTheirUsbDetails) {
  devices.plug(kBuiltIn);
  create();
  EXPECT_EQ(tooltip(1), "/dev/ttyS0");
  EXPECT_EQ(tooltip(2), "未连接设备");

  devices.plug(kArduino);
  // The Arduino is plugged in before the adapter, yet the adapter gets COM2 and the Arduino COM3,
  // so the order of plugging does not decide. The built-in port keeps COM1 because it already had
  // it.
  devices.plug(kAdapterA);
  EXPECT_EQ(tooltip(2), "未连接设备") << "nothing is listed before the dialog shows";
  dialog->show();
  EXPECT_EQ(tooltip(1), "/dev/ttyS0");
  EXPECT_EQ(tooltip(2), "/dev/ttyUSB0 (FT232R USB UART, 0403:6001)");
  // The USB numbers are shown as four hexadecimal digits with leading zeros, so 0x0043 appears as
  // 0043.
  EXPECT_EQ(tooltip(3), "/dev/ttyACM0 (Uno, 2341:0043)");
  pick(dialog->portList, "COM2");
  expectLineShows("设备: /dev/ttyUSB0 (FT232R USB UART, 0403:6001)");
  EXPECT_EQ(ports->pathFor(2), "/dev/ttyUSB0");

  QStringList items;
  for (int i = 0; i < dialog->portList->count(); ++i) items << dialog->portList->itemText(i);
  EXPECT_EQ(items, (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
                                "COM9", "COM10", "COM11", "COM12"}));
  dialog->hide();
}

// Windows names its ports COMn, USB adapters often beyond COM12: each higher COMn follows
// the twelve under its own name, opens as itself, and counts as one of the dialog's ports.
TEST_F(PortDialogDevices, HigherComsTheSystemNamesFollowTheTwelveAndOpenAsThemselves) {
  // Unescaped, the path is \\.\COM15. The item is named plain COM15, while the tooltip keeps the
  // full path.
  const SerialDevice com15 = {"\\\\.\\COM15", {}, "USB-SERIAL CH340", 0x1a86, 0x7523};
  devices.plug(SerialDevice::atPath("COM1"));
  devices.plug(SerialDevice::atPath("COM3"));
  devices.plug(com15);
  create();
  const auto items = [this] {
    QStringList texts;
    for (int i = 0; i < dialog->portList->count(); ++i) texts << dialog->portList->itemText(i);
    return texts;
  };
  const QStringList twelve = {"COM1", "COM2", "COM3", "COM4",  "COM5",  "COM6",
                              "COM7", "COM8", "COM9", "COM10", "COM11", "COM12"};
  // COM1 and COM3 already belong to the twelve and add no items. Only COM15 does, as the
  // thirteenth item at index 12.
  EXPECT_EQ(items(), twelve + QStringList{"COM15"});
  EXPECT_EQ(dialog->portList->itemData(12, Qt::ToolTipRole).toString(),
            "\\\\.\\COM15 (USB-SERIAL CH340, 1a86:7523)");

  devices.plug(SerialDevice::atPath("COM200"));
  devices.plug(SerialDevice::atPath("COM13"));
  dialog->show();
  // New items are placed by number, not by arrival: COM13 is plugged in last but comes before
  // COM15.
  EXPECT_EQ(items(), twelve + QStringList({"COM13", "COM15", "COM200"}));
  pick(dialog->portList, "COM15");
  expectLineShows("设备: \\\\.\\COM15 (USB-SERIAL CH340, 1a86:7523)");
  expectButtons(true, false);
  serial.log.clear();
  dialog->openButton->click();
  EXPECT_EQ(serial.log, (Log{"open 15", "baud 15 12", "ioctl 15 12 3", "close 1"}));
  EXPECT_EQ(lineSettings::port, 15);
  EXPECT_EQ(openFlags(), flagsFor({15}));

  // Unplugged, COM15 keeps its item, shown absent; COM1 closes it as any other port.
  devices.unplug(com15.path);
  dialog->show();
  EXPECT_EQ(items(), twelve + QStringList({"COM13", "COM15", "COM200"}));
  EXPECT_EQ(dialog->portList->currentText(), "COM15");
  expectButtons(false, true);
  pick(dialog->portList, "COM1");
  serial.log.clear();
  dialog->openButton->click();
  EXPECT_EQ(serial.log, (Log{"open 1", "baud 1 12", "ioctl 1 12 3", "close 15"}));
  EXPECT_EQ(openFlags(), flagsFor({1}));
  pick(dialog->portList, "COM15");
  expectButtons(true, false);
}

TEST_F(PortDialogDevices, OnlyAnItemTextThatIsExactlyComNOpens) {
  create();
  serial.log.clear();
  // Each text comes close to a valid name and must still be refused: lower case, a leading zero,
  // numbers outside the range, a device prefix and a trailing space. Every refusal happens before
  // the port is stored, so it stays 1.
  for (const char* text : {"com2", "COM02", "COM0", "COM257", "\\\\.\\COM2", "COM2 "}) {
    SCOPED_TRACE(text);
    dialog->portList->setItemText(1, text);
    dialog->portList->setCurrentIndex(1);
    expectBoxes({"端口的选项超过可选范围！"});
    dialog->onOpenClicked();
  }
  EXPECT_TRUE(serial.log.empty());
  EXPECT_EQ(lineSettings::port, 1);
}

// Listing the devices is put off until a COM without a fixed path is asked for. With COM1 named,
// the start-up Open finds its path without any listing.
TEST_F(PortDialogDevices, ANamedCom1OpensWithoutListingTheDevicesUntilTheyAreNeeded) {
  const struct {
    const char* name;
    QMap<int, QString> fixed;
    int listingsAtStart;
  } cases[] = {
      {"COM1 named", {{1, "/dev/pts/7"}}, 0},
      {"another COM named", {{3, "/dev/pts/7"}}, 1},
      {"none named", {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lineSettings::reset();
    // A fresh fake sets the count of listings back, and the settings are reset above because each
    // case is a new start of the program.
    devices = FakeSerialDevices{};
    devices.existing = {"/dev/pts/7"};
    devices.plug(kAdapterA);
    create(c.fixed);
    EXPECT_EQ(devices.listings, c.listingsAtStart);
    // The adapter takes the first free COM: COM2 when COM1 is named, otherwise COM1, even when
    // COM3 is named.
    const int adapterCom = c.fixed.contains(1) ? 2 : 1;
    EXPECT_EQ(ports->pathFor(adapterCom), kAdapterA.path);
    // In the first case this question triggers the first listing; in the others the start-up
    // listing is reused. The count is 1 either way, and showing the dialog then raises it to 2.
    EXPECT_EQ(devices.listings, 1) << "asking for a COM not named lists the devices once";
    dialog->show();
    EXPECT_EQ(tooltip(adapterCom), "/dev/ttyUSB0 (FT232R USB UART, 0403:6001)");
    EXPECT_EQ(devices.listings, 2);
    dialog->hide();
    // The serial fake lives through all the cases, so COM1 is closed here before the next start
    // opens it again.
    sio_close(1);
  }
}

TEST_F(PortDialogDevices, OpeningTheComListListsTheDevicesAgain) {
  create();
  dialog->show();
  // Taken after show(), which lists the devices itself, so that the difference below belongs to
  // the popup alone.
  const int listings = devices.listings;
  devices.plug(kAdapterA);
  dialog->portList->showPopup();
  EXPECT_EQ(devices.listings, listings + 1);
  EXPECT_EQ(tooltip(1), "/dev/ttyUSB0 (FT232R USB UART, 0403:6001)");
  expectLineShows("设备: /dev/ttyUSB0 (FT232R USB UART, 0403:6001)");
  dialog->portList->hidePopup();
  dialog->hide();
}

// A COM once given to an adapter stays reserved for it while it is unplugged. The shared identity
// lets the new path return to COM1 instead of taking the free COM3.
TEST_F(PortDialogDevices, AnUnpluggedAdapterIsShownAbsentAndGetsItsComBackUnderANewName) {
  devices.plug(kBuiltIn);
  devices.plug(kAdapterA);
  create();
  EXPECT_EQ(tooltip(1), "/dev/ttyUSB0 (FT232R USB UART, 0403:6001)");
  EXPECT_EQ(tooltip(2), "/dev/ttyS0");

  devices.unplug(kAdapterA.path);
  dialog->show();
  EXPECT_EQ(tooltip(1), "未连接: /dev/ttyUSB0 (FT232R USB UART, 0403:6001)");
  expectLineShows("设备未连接: /dev/ttyUSB0 (FT232R USB UART, 0403:6001)");

  devices.plug(kAdapterAReplugged);
  // Opening the list is what makes the dialog look at the devices again; plugging alone changes
  // nothing on screen.
  dialog->portList->showPopup();
  dialog->portList->hidePopup();
  EXPECT_EQ(tooltip(1), "/dev/ttyUSB1 (FT232R USB UART, 0403:6001)");
  EXPECT_EQ(tooltip(2), "/dev/ttyS0");
  EXPECT_EQ(tooltip(3), "未连接设备");
  expectLineShows("设备: /dev/ttyUSB1 (FT232R USB UART, 0403:6001)");
  EXPECT_EQ(ports->pathFor(1), "/dev/ttyUSB1") << "the next Open of COM1 opens the new name";
  dialog->hide();
}

TEST_F(PortDialogDevices, AFailedOpenSaysWhyInTheDeviceLineAfterTheSameBoxes) {
  const QString path = "/dev/ttyUSB5";
  // Builds the facts about a device from which the dialog works out its reason. The program's own
  // process number is fixed at 100, so a lock file holding 100 means this program has the device.
  const auto facts = [](bool exists, bool writable, const char* group, bool listed,
                        const QByteArray& lock, bool running, const char* holder) {
    PortFacts f;
    f.exists = exists;
    f.readable = exists;
    f.writable = writable;
    f.group = group;
    f.userListedInGroup = listed;
    f.lockFile = lock;
    f.lockHolderRunning = running;
    f.lockHolderName = holder;
    f.ownPid = 100;
    return f;
  };
  // The cases go from an absent device through refused permission to a lock held by another
  // process. The number in the lock file may be padded, so "      4242\n" is shown as 4242, and
  // the program's name is left out when unknown. COM3 has no path, so its reason cannot come from
  // the facts.
  const struct {
    const char* name;
    const char* com;
    PortFacts facts;
    const char* why;
  } cases[] = {
      {"absent", "COM2", facts(false, false, "", false, {}, false, ""),
       "打开失败：设备 /dev/ttyUSB5 不存在，请检查连接"},
      {"no permission", "COM2", facts(true, false, "dialout", false, {}, false, ""),
       "打开失败：无权读写 /dev/ttyUSB5。请将用户加入 dialout 组（sudo usermod -aG dialout "
       "$USER），然后重新登录"},
      {"no permission until a new login", "COM2", facts(true, false, "uucp", true, {}, false, ""),
       "打开失败：无权读写 /dev/ttyUSB5。用户已在 uucp 组中，重新登录后生效"},
      {"no permission, owner unknown", "COM2", facts(true, false, "", false, {}, false, ""),
       "打开失败：无权读写 /dev/ttyUSB5。请将用户加入拥有该设备的组，然后重新登录"},
      {"in use by a named program", "COM2",
       facts(true, true, "dialout", false, "      4242\n", true, "minicom"),
       "打开失败：/dev/ttyUSB5 正被其他程序占用（minicom，进程号 4242）"},
      {"in use by a process", "COM2", facts(true, true, "dialout", false, "4242\n", true, ""),
       "打开失败：/dev/ttyUSB5 正被其他程序占用（进程号 4242）"},
      {"in use by this program", "COM2", facts(true, true, "dialout", false, "100\n", true, ""),
       "打开失败：/dev/ttyUSB5 已由本程序的另一个端口打开"},
      {"refused without a lock", "COM2", facts(true, true, "dialout", false, {}, false, ""),
       "打开失败：/dev/ttyUSB5 拒绝打开，可能正被其他程序占用"},
      {"no device behind the com", "COM3", facts(true, true, "", false, {}, false, ""),
       "打开失败：此端口没有对应的设备"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lineSettings::reset();
    serial.log.clear();
    devices.factsFor[path] = c.facts;
    create({{2, path}});
    dialog->show();
    // Takes the port number from the fourth character, so "COM2" gives 2; this works only for
    // one-digit COMs.
    serial.openResult[c.com[3] - '0'] = kSioOpenFail;
    pick(dialog->portList, c.com);
    // The boxes are the same for each cause; only the device line tells them apart.
    expectBoxes({kOpenNoPort, kOpenFailed});
    dialog->onOpenClicked();
    EXPECT_EQ(boxes.outstanding(), 0);
    expectLineShows(QString::fromUtf8(c.why));
    EXPECT_EQ(dialog->portList->currentText(), c.com);
    dialog->hide();
    serial.openResult.clear();
    sio_close(1);
  }
}

// Follows one failure reason through its life: it survives picking another COM and listing
// unchanged devices, and it goes when the device gets a new path or an Open succeeds.
TEST_F(PortDialogDevices, TheReasonStaysUntilTheDeviceChangesOrAnOpenSucceeds) {
  const QString absent = "设备未连接: /dev/ttyUSB0 (FT232R USB UART, 0403:6001)";
  const QString why = "打开失败：设备 /dev/ttyUSB0 不存在，请检查连接";
  devices.plug(kBuiltIn);
  devices.plug(kAdapterA);
  create();
  devices.unplug(kAdapterA.path);
  dialog->show();
  expectLineShows(absent);
  serial.openResult[1] = kSioOpenFail;
  // COM1 is open from the start, so it is closed first and the next Open is a new attempt that
  // meets the scripted failure.
  dialog->onCloseClicked();
  expectBoxes({kOpenNoPort, kOpenFailed});
  dialog->onOpenClicked();
  expectLineShows(why);

  pick(dialog->portList, "COM2");
  expectLineShows("设备: /dev/ttyS0");
  // The reason is kept for its own COM: COM2 showed its plain device in between, and COM1 shows
  // the reason again.
  pick(dialog->portList, "COM1");
  expectLineShows(why);
  dialog->portList->showPopup();
  dialog->portList->hidePopup();
  expectLineShows(why);

  devices.plug(kAdapterAReplugged);
  dialog->portList->showPopup();
  dialog->portList->hidePopup();
  expectLineShows("设备: /dev/ttyUSB1 (FT232R USB UART, 0403:6001)");

  devices.unplug(kAdapterAReplugged.path);
  dialog->portList->showPopup();
  dialog->portList->hidePopup();
  expectBoxes({kOpenNoPort, kOpenFailed});
  dialog->onOpenClicked();
  expectLineShows("打开失败：设备 /dev/ttyUSB1 不存在，请检查连接");
  // The scripted failure is removed while the adapter stays unplugged, so the fake lets the Open
  // succeed. The reason disappears and the line returns to saying that the device is not
  // connected.
  serial.openResult.clear();
  dialog->onOpenClicked();
  expectLineShows("设备未连接: /dev/ttyUSB1 (FT232R USB UART, 0403:6001)");
  dialog->hide();
}

}  // namespace
