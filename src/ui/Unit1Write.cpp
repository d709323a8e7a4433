/*
 * Starts a write and supplies its four steps. SpeedButton21Click scans for the radio first;
 * Timer2Timer then calls the other click handlers in order, and each turns its list selection into
 * a command for sendSetting. The answers are counted in acknowledge, which completes the write at
 * the fourth.
 */
#include <QComboBox>

#include "protocol/Commands.h"
#include "ui/OperationState.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

namespace {

std::string textOf(const QComboBox* list) {
  // A list without a selection gives an empty text here.
  return list->currentText().toStdString();
}

}  // namespace

void TForm1::SpeedButton21Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  startScan(kActionWrite, mdWrite);
}

// A write step sends its setting; a list without a valid value (empty after an unanswered
// read) sends nothing and is reported as that step's failure.
void TForm1::sendSetting(const std::optional<std::string>& command, const char* progress,
                         const char* failure) {
  if (!command) {
    StatusBar1->setPanelText(2, qs(failure));
    platform_.boxes.warning(qs(texts::kSetFailedBox));
    return;
  }
  sendAndReport(bytes(*command), qs(progress), qs(failure), qs(texts::kSetFailedBox));
}

void TForm1::SpeedButton8Click() {
  if (WorkMode != mdWrite) return refuse(qs(texts::kNotInWrite));
  sendSetting(protocol::channelCommand(textOf(ComboBox4)), texts::kWritingChannel,
              texts::kWriteChannelFailed);
}

void TForm1::SpeedButton5Click() {
  if (WorkMode != mdWrite) return refuse(qs(texts::kNotInWrite));
  // Power goes by row, not by text: row 0 is +20 dBm, and -1 means nothing is selected.
  sendSetting(protocol::powerCommand(ComboBox6->currentIndex()), texts::kWritingPower,
              texts::kWritePowerFailed);
}

void TForm1::SpeedButton9Click() {
  if (WorkMode != mdWrite) return refuse(qs(texts::kNotInWrite));
  sendSetting(protocol::airRateCommand(textOf(ComboBox1)), texts::kWritingAirRate,
              texts::kWriteAirRateFailed);
}

void TForm1::SpeedButton10Click() {
  if (WorkMode != mdWrite) return refuse(qs(texts::kNotInWrite));
  // The letter and the speed go out in one command, just as one reply brings both back.
  const auto letter = protocol::parityLetter(ComboBox3->currentIndex(), textOf(ComboBox3));
  sendSetting(protocol::serialCommand(textOf(ComboBox2), letter), texts::kWritingSerial,
              texts::kWriteSerialFailed);
}
