/*
 * Runs the action that waited for the scan, driven by Timer2. Reads and writes take one step per
 * tick through their four-entry table, with ActionStep as the position; detectionAnswered raises
 * it from 0 to 1 before the first tick. Other actions run once from a second table.
 */
#include "ui/OperationState.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

namespace {

struct Step {
  const char* sequencerText;
  void (TForm1::*run)();
};

const Step kReadSteps[4] = {
    {texts::kSeqReadChannel, &TForm1::SpeedButton11Click},
    {texts::kSeqReadPower, &TForm1::SpeedButton22Click},
    {texts::kSeqReadAirRate, &TForm1::SpeedButton12Click},
    {texts::kSeqReadSerial, &TForm1::SpeedButton13Click},
};

const Step kWriteSteps[4] = {
    {texts::kSeqWriteChannel, &TForm1::SpeedButton8Click},
    {texts::kSeqWritePower, &TForm1::SpeedButton5Click},
    {texts::kSeqWriteAirRate, &TForm1::SpeedButton9Click},
    {texts::kSeqWriteSerial, &TForm1::SpeedButton10Click},
};

struct OneShot {
  const QString& action;
  void (TForm1::*run)();
  bool backToIdle;
};

}  // namespace

void TForm1::Timer2Timer() {
  const bool read = PendingAction == kActionRead;
  if (read || PendingAction == kActionWrite) {
    const Step* steps = read ? kReadSteps : kWriteSteps;
    if (ActionStep < 1 || ActionStep > 4) {
      // A step number no step answers to: end the operation rather than stay busy.
      Timer2->setEnabled(false);
      WorkMode = mdIdle;
      return;
    }
    // Taken before the step runs, so the next number follows from this step whatever happens to
    // ActionStep meanwhile.
    const int number = ActionStep;
    const Step& step = steps[number - 1];
    if (number == 4) {
      // The timer stops first, so the last step is sent once. ActionStep stays 4, which
      // acknowledge and serialSettingsAnswered use to recognise the end.
      Timer2->setEnabled(false);
      StatusBar1->setPanelText(2, qs(step.sequencerText));
      (this->*step.run)();
      WorkMode = mdIdle;
      return;
    }
    StatusBar1->setPanelText(2, qs(step.sequencerText));
    (this->*step.run)();
    ActionStep = number + 1;
    return;
  }

  static const OneShot kOneShots[] = {
      {kActionAirWriteChannel, &TForm1::SendLocalChannel, true},
      {kActionTxTest, &TForm1::SendTxTest, false},
      {kActionRxTest, &TForm1::SendRxTest, false},
      {kActionFrequencyUp, &TForm1::SendFreqUp, false},
      {kActionFrequencyDown, &TForm1::SendFreqDown, false},
      {kActionOasOn, &TForm1::SendOasOn, true},
      {kActionOasOff, &TForm1::SendOasOff, true},
  };
  for (const OneShot& shot : kOneShots) {
    if (PendingAction != shot.action) continue;
    Timer2->setEnabled(false);
    (this->*shot.run)();
    // The test actions keep their mode, since the frequency buttons work only in mdTxTest.
    if (shot.backToIdle) WorkMode = mdIdle;
    return;
  }
}
