/*
 * Handles the radio test modes of the window. A test click while the window is idle starts a scan
 * with that test's action and mode, and the send functions transmit the matching command through
 * sendAndReport. Frequency clicks count in the transmit test alone, and they record PendingAction
 * and enable stepTimer instead of sending. WorkMode gates the click handlers.
 */
#include "protocol/Commands.h"
#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

void MainWindow::onTxTestClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  startScan(kActionTxTest, Mode::TxTest);
}

void MainWindow::onRxTestClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  startScan(kActionRxTest, Mode::RxTest);
}

void MainWindow::sendTxTest() {
  sendAndReport(bytes(protocol::kTxTestCommand), qs(texts::kTxTestSending),
                qs(texts::kTxTestFailed), qs(texts::kSetFailedBox));
}

void MainWindow::sendRxTest() {
  sendAndReport(bytes(protocol::kRxTestCommand), qs(texts::kRxTestSending),
                qs(texts::kRxTestFailed), qs(texts::kSetFailedBox));
}

void MainWindow::onFrequencyUpClicked() {
  if (WorkMode != Mode::TxTest) return refuse(qs(texts::kNotInTxTest));
  PendingAction = kActionFrequencyUp;
  stepTimer->setEnabled(true);
}

void MainWindow::onFrequencyDownClicked() {
  if (WorkMode != Mode::TxTest) return refuse(qs(texts::kNotInTxTest));
  // PendingAction holds one action, so a Down click that arrives while an Up is still pending
  // replaces it.
  PendingAction = kActionFrequencyDown;
  stepTimer->setEnabled(true);
}

void MainWindow::sendFrequencyUp() {
  sendAndReport(bytes(protocol::kFrequencyUpCommand), qs(texts::kFrequencyUpSending),
                qs(texts::kFrequencyUpFailed), qs(texts::kSetFailedBox));
}

void MainWindow::sendFrequencyDown() {
  sendAndReport(bytes(protocol::kFrequencyDownCommand), qs(texts::kFrequencyDownSending),
                qs(texts::kFrequencyDownFailed), qs(texts::kSetFailedBox));
}

void MainWindow::onExitTestClicked() {
  if (WorkMode != Mode::TxTest && WorkMode != Mode::RxTest) return refuse(qs(texts::kNotInTest));
  // Idle is set before the send, and the result of the send does not change it here.
  WorkMode = Mode::Idle;
  LastAirCommand = bytes(protocol::kResetCommand);
  sendAndReport(LastAirCommand, qs(texts::kLeavingTest), qs(texts::kLeaveTestFailed),
                qs(texts::kLeaveFailedBox));
}
