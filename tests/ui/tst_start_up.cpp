#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "platform/Platform.h"
#include "serial/LineSettings.h"
#include "serial/SerialLibrary.h"
#include "support/FakeFileChooser.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeModalDialogs.h"
#include "support/FakeShellOpener.h"
#include "support/VirtualClock.h"
#include "ui/FakeSerial.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"

namespace {

struct GlobalsAtStart {
  GlobalsAtStart() {
    lineSettings::reset();
    resetOperationState();
  }
};

// The window alone, as its constructor leaves it: no start-up Open has run and nothing else
// has been handed to it. Only the port is named and open on the scripted backend, so the
// poll and the probes reach it.
class WindowJustCreated : public ::testing::Test {
 protected:
  WindowJustCreated() : window(platform) {
    lineSettings::port = 1;
    sio_open(1);
  }
  ~WindowJustCreated() override { EXPECT_EQ(boxes.outstanding(), 0); }

  GlobalsAtStart globals;
  VirtualClock clock;
  FakeMessageBoxes boxes{clock};
  FakeShellOpener shell;
  FakeModalDialogs dialogs{clock};
  FakeFileChooser files;
  Platform platform{clock, boxes, shell, dialogs, files};
  FakeSerial serial;
  MainWindow window;
};

TEST_F(WindowJustCreated, AReplyPolledBeforeTheStartUpOpenReachesTheDialogsLists) {
  serial.feed(1, "CK:19200O\r\n");
  clock.advance(300);  // one poll gathers the reply, the second quiet one hands it over
  EXPECT_EQ(window.serialSpeedList->currentText(), "19200");
  EXPECT_EQ(window.portDialog().speedList->currentText(), "19200");
  EXPECT_EQ(window.portDialog().parityList->currentText(), QString::fromUtf8("ODD(奇校验)"));
  EXPECT_EQ(window.statusPanels->panelText(1), window.portDialog().lineSettingsText());
  EXPECT_EQ(window.statusPanels->panelText(2), QString::fromUtf8("读串口波特率成功!"));
}

TEST_F(WindowJustCreated, ADetectionStartedBeforeTheStartUpOpenProbesFromTheDialogsLists) {
  window.portDialog().speedList->setCurrentIndex(4);   // "19200"
  window.portDialog().parityList->setCurrentIndex(1);  // "ODD(奇校验)"
  window.detectButton->click();
  EXPECT_EQ(serial.written[1], "%^CTS\r\n");
  EXPECT_EQ(lineSettings::speedCode, kB19200);
  EXPECT_EQ(lineSettings::parityCode, kParityOdd);
  EXPECT_EQ(window.statusPanels->panelText(1), QString::fromUtf8("19200,ODD(奇校验),8,1,1"));
  EXPECT_EQ(WorkMode, Mode::Detect);
  serial.feed(1, "COMISOK\r\n");
  boxes.expect(BoxKind::Information, QString::fromUtf8("成功检测到电台！"));
  clock.advance(800);
  EXPECT_EQ(WorkMode, Mode::Idle);
}

}  // namespace
