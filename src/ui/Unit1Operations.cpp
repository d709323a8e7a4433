/*
 * Sends commands for the other TForm1 methods, reports their outcome in panel 2 and in warning
 * boxes, and starts the radio scan that comes before an operation.
 */
#include "serial/GlobleVar.h"
#include "ui/OperationState.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

bool TForm1::send(const QByteArray& command) {
  return CommFun->SendString(PortNo, command, command.size());
}

bool TForm1::sendAndReport(const QByteArray& command, const QString& progress,
                           const QString& failure, const QString& failureBox) {
  if (send(command)) {
    StatusBar1->setPanelText(2, progress);
    return true;
  }
  StatusBar1->setPanelText(2, failure);
  platform_.boxes.warning(failureBox);
  return false;
}

void TForm1::refuse(const QString& text) {
  platform_.boxes.warning(text);
}

void TForm1::showGuardedBox(const QString& text) {
  MsgBoxCount += 1;
  if (MsgBoxCount == 1) platform_.boxes.information(text);
  MsgBoxCount = 0;
}

void TForm1::prepareScan(const QString& action) {
  StatusBar1->setPanelText(2, qs(texts::kScanStart));
  ActionStep = 0;
  // writeCompleted runs on the fourth acknowledgement, so counts from earlier operations must not
  // carry over.
  if (action == kActionWrite) WriteAckCount = 0;
  PendingAction = action;
  RadioFound = false;
  FirstProbe = CurrentProbe();
  ProbeCount = 0;
}

bool TForm1::startScan(const QString& action, int mode) {
  prepareScan(action);
  // A failed first probe leaves the mode and the timer untouched, so nothing stays busy.
  if (!ProbeRadio(FirstProbe)) return false;
  WorkMode = mode;
  Timer4->setEnabled(true);
  return true;
}
