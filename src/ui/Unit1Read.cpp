/*
 * Starts a read and supplies its four steps. SpeedButton3Click scans for the radio first; once it
 * answers, Timer2Timer calls the other click handlers in turn, one request each. A step only sends
 * its request, and the answer arrives later through ParseReply, which fills the lists.
 */
#include <QComboBox>
#include <QLineEdit>

#include "protocol/Commands.h"
#include "ui/OperationState.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

namespace {

// An empty display until the reply selects an item.
void clearList(QComboBox* list) {
  list->setCurrentIndex(-1);
}

}  // namespace

void TForm1::SpeedButton3Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  startScan(kActionRead, mdRead);
}

void TForm1::SpeedButton11Click() {
  // The check refuses a call made outside a read before any list is cleared.
  if (WorkMode != mdRead) return refuse(qs(texts::kNotInRead));
  clearList(ComboBox4);
  Edit2->clear();
  sendAndReport(bytes(protocol::kReadChannelCommand), qs(texts::kReadingChannel),
                qs(texts::kReadChannelFailed), qs(texts::kReadFailedBox));
}

void TForm1::SpeedButton22Click() {
  if (WorkMode != mdRead) return refuse(qs(texts::kNotInRead));
  clearList(ComboBox6);
  sendAndReport(bytes(protocol::kReadPowerCommand), qs(texts::kReadingPower),
                qs(texts::kReadPowerFailed), qs(texts::kReadFailedBox));
}

void TForm1::SpeedButton12Click() {
  if (WorkMode != mdRead) return refuse(qs(texts::kNotInRead));
  clearList(ComboBox1);
  sendAndReport(bytes(protocol::kReadAirRateCommand), qs(texts::kReadingAirRate),
                qs(texts::kReadAirRateFailed), qs(texts::kReadFailedBox));
}

void TForm1::SpeedButton13Click() {
  if (WorkMode != mdRead) return refuse(qs(texts::kNotInRead));
  clearList(ComboBox2);
  // Both lists are emptied because one serial reply fills speed and parity together.
  clearList(ComboBox3);
  sendAndReport(bytes(protocol::kReadSerialCommand), qs(texts::kReadingSerial),
                qs(texts::kReadSerialFailed), qs(texts::kReadFailedBox));
}
