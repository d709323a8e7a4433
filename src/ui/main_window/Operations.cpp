#include "serial/LineSettings.h"
#include "ui/OperationProgress.h"
#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

bool MainWindow::send(const QByteArray& command) {
  return serialOperations_->sendText(lineSettings::port, command, command.size());
}

// True means only that the command was sent; the modem's answer arrives later through
// interpretReply(). Panel 2 is set before the box opens, so it already names the failure behind
// it.
bool MainWindow::sendAndReport(const QByteArray& command, const QString& progress,
                               const QString& failure, const QString& failureBox) {
  if (send(command)) {
    statusPanels->setPanelText(2, progress);
    return true;
  }
  statusPanels->setPanelText(2, failure);
  platform_.boxes.warning(failureBox);
  return false;
}

void MainWindow::refuse(const QString& text) {
  platform_.boxes.warning(text);
}

void MainWindow::refreshProgress() {
  OperationSnapshot operation;
  operation.mode = WorkMode;
  operation.pendingAction = PendingAction;
  operation.actionStep = ActionStep;
  operation.radioFound = RadioFound;
  operation.probeCount = ProbeCount;
  operation.scanRunning = scanTimer->enabled();
  operation.stepsRunning = stepTimer->enabled();
  operation.broadcastSends = broadcastSendCount;
  statusPanels->showProgress(progressFor(operation));
}

void MainWindow::showGuardedBox(const QString& text) {
  MsgBoxCount += 1;
  if (MsgBoxCount == 1) platform_.boxes.information(text);
  MsgBoxCount = 0;
}

void MainWindow::prepareScan(const QString& action) {
  statusPanels->setPanelText(2, qs(texts::kScanStart));
  ActionStep = 0;
  if (action == kActionWrite) WriteAckCount = 0;
  // The last operation's report is dropped: its replies can no longer be told apart from
  // the new operation's.
  dropPendingReport();
  stepReplies.start(action == kActionRead    ? StepReplies::Kind::Read
                    : action == kActionWrite ? StepReplies::Kind::Write
                                             : StepReplies::Kind::None);
  PendingAction = action;
  RadioFound = false;
  FirstProbe = currentProbe();
  ProbeCount = 0;
}

void MainWindow::dropPendingReport() {
  stepDeadlineTimer->setEnabled(false);
  stepReplies.close();
}

// The mode changes only after the first probe went out, so a failed start leaves the window in its
// former mode with no scan timer running.
bool MainWindow::startScan(const QString& action, int mode) {
  prepareScan(action);
  if (!probeRadio(FirstProbe)) return false;
  WorkMode = mode;
  scanTimer->setEnabled(true);
  return true;
}
