/*
 * Sends key events to the focused widget and checks what the window, the port dialog and the modem
 * did in response. The access keys of hidden buttons are tried while idle, during a read and
 * during a write, and must change nothing. The other tests cover the shortcuts for settings files
 * and Enter in the port dialog.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

#include "RadioFixture.h"

namespace {

// The window shown and active, taking key presses as the user types them: Alt with a
// button's access key presses that button when it can be seen.
class AccessKeys : public RadioFixture {
 protected:
  // The base fixture creates the window without showing it, and key shortcuts need a visible,
  // active window.
  void SetUp() override {
    RadioFixture::SetUp();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
  }

  // sendEvent() delivers at once, so the key's effect can be checked as soon as this returns. Only
  // the first combination of the sequence is typed.
  void type(const QKeySequence& mnemonic) {
    const QKeyCombination combination = mnemonic[0];
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }

  // Types the access key of every button the user cannot see.
  void typeHiddenAccessKeys() {
    const QPushButton* hidden[] = {
        window->writeChannelButton, window->writePowerButton,  window->writeAirRateButton,
        window->writeSerialButton,  window->readChannelButton, window->readPowerButton,
        window->readAirRateButton,  window->readSerialButton,  window->helpButton,
        window->exitButton,
    };
    for (const QPushButton* button : hidden) {
      const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
      // A text without an access key gives an empty sequence, and typing that would let the test
      // pass without trying the button. A failure here leaves this helper only, not the test that
      // called it.
      ASSERT_FALSE(mnemonic.isEmpty()) << button->text().toStdString();
      type(mnemonic);
    }
  }
};

TEST_F(AccessKeys, TheHiddenButtonsKeysDoNothingIdleDuringAReadOrAWrite) {
  ASSERT_EQ(QApplication::activeWindow(), window.get());
  typeHiddenAccessKeys();
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(WorkMode, Mode::Idle);
  // The help and exit keys could act without sending a command, so the shell and the window are
  // checked as well as the wire.
  EXPECT_TRUE(shell.opened.isEmpty());
  EXPECT_TRUE(window->isVisible());

  // A visible button's key works the same way: "读电台(&R)" starts a read.
  type(QKeySequence::mnemonic(window->readButton->text()));
  EXPECT_EQ(WorkMode, Mode::Read);
  clock.advance(1700);  // the modem was found and the first read step has gone out
  typeHiddenAccessKeys();
  expectInformation("读取成功！");
  clock.advance(4000);
  // The whole list is compared, so one extra command set off by a hidden key during the read would
  // show up here.
  EXPECT_EQ(heard(),
            (std::vector<std::string>{"%^CTS\r\n", "XD\r\n", "GL\r\n", "KZ\r\n", "CK\r\n"}));

  // Drops the read's commands, so that the next comparison holds those of the write alone.
  link.clearReceived();
  type(QKeySequence::mnemonic(window->writeButton->text()));
  EXPECT_EQ(WorkMode, Mode::Write);
  clock.advance(1700);
  typeHiddenAccessKeys();
  expectInformation("设置成功!");
  clock.advance(4000);
  EXPECT_EQ(heard(), (std::vector<std::string>{"%^CTS\r\n", "XD:1\r\n", "GL:8\r\n",
                                               "KZSULV:2400\r\n", "CKSULV:9600N\r\n"}));
  EXPECT_EQ(WorkMode, Mode::Idle);
  EXPECT_TRUE(shell.opened.isEmpty());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(AccessKeys, CtrlSAndCtrlOAskForASettingsFileToSaveAndToLoad) {
  files.expect(FakeFileChooser::Kind::Save, QString());
  type(QKeySequence(Qt::CTRL | Qt::Key_S));
  files.expect(FakeFileChooser::Kind::Open, QString());
  type(QKeySequence(Qt::CTRL | Qt::Key_O));
  ASSERT_EQ(files.asked().size(), 2u);
  EXPECT_EQ(files.asked()[0].caption, u8("保存参数"));
  EXPECT_EQ(files.asked()[1].caption, u8("载入参数"));
  EXPECT_TRUE(sent().empty());
}

TEST_F(AccessKeys, EnterInThePortDialogOpensThePortAndClosesTheDialog) {
  // The fixture opened the port at 9600. Closing it and choosing another speed proves that Enter
  // opened it anew with the dialog's choice.
  dialog->onCloseClicked();
  ASSERT_EQ(lineSettings::portOpened[0], 0);
  dialog->speedList->setCurrentIndex(4);  // "19200"
  dialog->show();
  dialog->activateWindow();
  QApplication::setActiveWindow(dialog);
  // With the focus on the list, Return is not typed on a button and has to reach the dialog's open
  // action from there.
  dialog->speedList->setFocus();
  type(QKeySequence(Qt::Key_Return));
  EXPECT_EQ(lineSettings::portOpened[0], 1);
  EXPECT_EQ(link.pcLine().baudRate, 19200);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(panel(1), u8("19200,NONE(无校验)8,1"));
}

}  // namespace
