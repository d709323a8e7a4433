/*
 * Looks for the radio by trying speed and parity combinations on the port until one is answered.
 * ProbeRadio sets the port and sends one probe; each Timer4Timer tick then either ends the scan,
 * for instance because detectionAnswered has set RadioFound, or moves to the next combination.
 * ProbeIndex says which one is tried, ProbeCount how many were tried.
 */
#include <QComboBox>

#include "protocol/Commands.h"
#include "protocol/ProbeTable.h"
#include "serial/GlobleVar.h"
#include "serial/PComm.h"
#include "ui/OperationState.h"
#include "ui/Portset.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

namespace {

// The list items that stand for the port's current codes, for a dialog list without a
// selection; the scan then starts where the port runs now.
int speedItemForCode(int code) {
  const int codes[] = {kB1200, kB2400, kB4800, kB9600, kB19200, kB38400};
  for (int i = 0; i < 6; ++i)
    if (codes[i] == code) return i;
  return 0;
}

int parityItemForCode(int code) {
  if (code == kParityEven) return 0;
  if (code == kParityOdd) return 1;
  return 2;
}

}  // namespace

int TForm1::CurrentProbe() {
  int speed = frmPortSet->ComboBox2->currentIndex();
  int parity = frmPortSet->ComboBox3->currentIndex();
  if (speed < 0) speed = speedItemForCode(BaudCode);
  if (parity < 0) parity = parityItemForCode(ParityCode);
  return protocol::probeIndexFor(speed, parity).value_or(1);
}

bool TForm1::ProbeRadio(int index) {
  const auto probe = protocol::probeByIndex(index);
  if (!probe) {
    ProbeIndex = index;
    return false;
  }
  frmPortSet->ComboBox2->setCurrentIndex(probe->speedItem);
  frmPortSet->ComboBox3->setCurrentIndex(probe->parityItem);
  BaudCode = probe->baudCode;
  DataBitsCode = kBits8;
  StopBitsCode = kStop1;
  ParityCode = probe->parityCode;
  bool ok = CommFun->SetPortParams(PortNo, BaudCode, DataBitsCode, StopBitsCode, ParityCode);
  StatusBar1->setPanelText(1, frmPortSet->ComboBox2->currentText() + "," +
                                  frmPortSet->ComboBox3->currentText() + ",8,1,1");
  // Counted before the result is checked, so a port that refuses its settings still uses up one
  // try and the scan ends.
  ProbeCount += 1;
  ProbeIndex = index;
  if (!ok) {
    StatusBar1->setPanelText(2, qs(texts::kScanError));
    return false;
  }
  ok = send(bytes(protocol::kProbeCommand));
  if (!ok) StatusBar1->setPanelText(2, qs(texts::kScanError));
  return ok;
}

void TForm1::Timer4Timer() {
  if (RadioFound) {
    Timer4->setEnabled(false);
    // A waiting action is handed to Timer2 and the mode stays busy; plain detection has none and
    // is finished.
    if (!PendingAction.isEmpty())
      Timer2->setEnabled(true);
    else
      WorkMode = mdIdle;
    return;
  }
  ProbeIndex += 1;
  if (ProbeCount >= protocol::kProbeCount) {
    Timer4->setEnabled(false);
    platform_.boxes.warning(qs(texts::kNoRadio));
    WorkMode = mdIdle;
    return;
  }
  // Indexes start at 1, so a scan that began at 3 runs to the last, then covers 1 and 2.
  if (ProbeIndex > protocol::kProbeCount) ProbeIndex = 1;
  ProbeRadio(ProbeIndex);
}

void TForm1::SpeedButton20Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  startScan(QString(), mdDetect);
}
