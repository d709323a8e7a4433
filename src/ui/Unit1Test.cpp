/*
 * Runs the transmit and receive tests. The two start handlers scan for the radio, after which
 * Timer2Timer calls SendTxTest or SendRxTest; the mode then stays in the test until
 * SpeedButton4Click ends it. Frequency steps reuse Timer2 without starting a new scan.
 */
#include "protocol/Commands.h"
#include "ui/OperationState.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

void TForm1::SpeedButton14Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  startScan(kActionTxTest, mdTxTest);
}

void TForm1::SpeedButton15Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  startScan(kActionRxTest, mdRxTest);
}

void TForm1::SendTxTest() {
  sendAndReport(bytes(protocol::kTxTestCommand), qs(texts::kTxTestSending),
                qs(texts::kTxTestFailed), qs(texts::kSetFailedBox));
}

void TForm1::SendRxTest() {
  sendAndReport(bytes(protocol::kRxTestCommand), qs(texts::kRxTestSending),
                qs(texts::kRxTestFailed), qs(texts::kSetFailedBox));
}

void TForm1::SpeedButton24Click() {
  if (WorkMode != mdTxTest) return refuse(qs(texts::kNotInTxTest));
  // Replaces the pending action, so the next tick sends the frequency step and acknowledge picks
  // the matching text for its answer.
  PendingAction = kActionFrequencyUp;
  Timer2->setEnabled(true);
}

void TForm1::SpeedButton25Click() {
  if (WorkMode != mdTxTest) return refuse(qs(texts::kNotInTxTest));
  PendingAction = kActionFrequencyDown;
  Timer2->setEnabled(true);
}

void TForm1::SendFreqUp() {
  sendAndReport(bytes(protocol::kFrequencyUpCommand), qs(texts::kFrequencyUpSending),
                qs(texts::kFrequencyUpFailed), qs(texts::kSetFailedBox));
}

void TForm1::SendFreqDown() {
  sendAndReport(bytes(protocol::kFrequencyDownCommand), qs(texts::kFrequencyDownSending),
                qs(texts::kFrequencyDownFailed), qs(texts::kSetFailedBox));
}

void TForm1::SpeedButton4Click() {
  if (WorkMode != mdTxTest && WorkMode != mdRxTest) return refuse(qs(texts::kNotInTest));
  // Set before sending, so the window is idle even when the command fails.
  WorkMode = mdIdle;
  AirCmd = bytes(protocol::kResetCommand);
  sendAndReport(AirCmd, qs(texts::kLeavingTest), qs(texts::kLeaveTestFailed),
                qs(texts::kLeaveFailedBox));
}
