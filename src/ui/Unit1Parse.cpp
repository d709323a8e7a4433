/*
 * Takes the gathered text from the serial line apart, reply by reply, and turns it into list
 * selections, status texts and boxes. ParseReply gets one reply at a time from nextReply and
 * passes acknowledgements, detections and serial settings to their own methods. These share
 * ActionStep, PendingAction, RadioFound and WriteAckCount with the scan and the sequencer, which
 * is how a reply is tied to the operation in progress.
 */
#include <QComboBox>
#include <QLineEdit>

#include "protocol/Replies.h"
#include "ui/OperationState.h"
#include "ui/Portset.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

namespace {

// Selects the item whose text equals value, ignoring letter case; no match leaves the list
// without a selection. Selecting from code runs none of the list's handlers.
void selectByText(QComboBox* list, const std::string& value) {
  // For example 10k selects the item 10K, while a value outside the list gives row -1.
  list->setCurrentIndex(list->findText(QString::fromStdString(value), Qt::MatchFixedString));
}

QString shown(const std::string& modemText) {
  return QString::fromLatin1(protocol::visibleText(modemText));
}

struct AckReport {
  const QString& action;
  const char* text;
  bool guardedBox;
};

}  // namespace

void TForm1::ParseReply(const QByteArray& received) {
  std::string text = received.toStdString();
  while (!text.empty()) {
    const protocol::Reply reply = protocol::nextReply(text);
    switch (reply.kind) {
      case protocol::ReplyKind::LoneLf:
        return;
      case protocol::ReplyKind::Ack:
        acknowledge();
        break;
      case protocol::ReplyKind::Not:
        break;
      case protocol::ReplyKind::Detect:
        detectionAnswered();
        break;
      case protocol::ReplyKind::Channel:
        selectByText(ComboBox4, reply.value);
        Edit1->setText(shown(reply.frequency));
        StatusBar1->setPanelText(2, qs(texts::kChannelRead));
        break;
      case protocol::ReplyKind::Power:
        // Any other digit matches none of the three tests and leaves the selection as it was,
        // which is empty after SpeedButton22Click.
        if (reply.powerDigit == 8) ComboBox6->setCurrentIndex(0);
        if (reply.powerDigit == 5) ComboBox6->setCurrentIndex(1);
        if (reply.powerDigit == 1) ComboBox6->setCurrentIndex(2);
        StatusBar1->setPanelText(2, qs(texts::kPowerRead));
        break;
      case protocol::ReplyKind::AirRate:
        selectByText(ComboBox1, reply.value);
        StatusBar1->setPanelText(2, qs(texts::kAirRateRead));
        break;
      case protocol::ReplyKind::Serial:
        serialSettingsAnswered(reply.value, reply.parityLetter);
        break;
      case protocol::ReplyKind::Unrecognised:
        StatusBar1->setPanelText(2, qs(texts::kReceived) + shown(text));
        return;
    }
    // Without a rest there is nothing more to parse; otherwise the handled part is cut off and the
    // loop goes on with what remains.
    if (!reply.rest) return;
    text.erase(0, *reply.rest);
  }
}

void TForm1::acknowledge() {
  static const AckReport kReports[] = {
      {kActionWrite, texts::kWriteDone, false},
      {kActionAirWriteChannel, texts::kLocalChannelDone, true},
      {kActionOasOn, texts::kOasOnDone, true},
      {kActionOasOff, texts::kOasOffDone, true},
      {kActionTxTest, texts::kTxTestDone, false},
      {kActionRxTest, texts::kRxTestDone, false},
      {kActionFrequencyUp, texts::kFrequencyUpDone, false},
      {kActionFrequencyDown, texts::kFrequencyDownDone, false},
  };
  for (const AckReport& report : kReports) {
    if (PendingAction != report.action) continue;
    StatusBar1->setPanelText(2, qs(report.text));
    if (report.guardedBox) showGuardedBox(qs(report.text));
    break;
  }
  WriteAckCount += 1;
  // Step 4 alone is not enough, because the last write may be sent while earlier answers are still
  // due: with three acknowledgements counted the write is still open, and the fourth completes it.
  if (ActionStep == 4 && WriteAckCount == 4) writeCompleted();
}

void TForm1::writeCompleted() {
  // Rows are copied by index, so the port dialog's lists must have the same order as these.
  frmPortSet->ComboBox2->setCurrentIndex(ComboBox2->currentIndex());
  frmPortSet->ComboBox3->setCurrentIndex(ComboBox3->currentIndex());
  StatusBar1->setPanelText(
      1, frmPortSet->ComboBox2->currentText() + ",8,1,1," + frmPortSet->ComboBox3->currentText());
  WriteAckCount = 0;
  showGuardedBox(qs(texts::kWriteDone));
}

// Only the first answer of a scan counts, so late or repeated answers can neither skip a
// step of the operation that follows nor open the detection box twice.
void TForm1::detectionAnswered() {
  // Has to be taken before RadioFound is set, or no answer would count as the first.
  const bool first = !RadioFound;
  RadioFound = true;
  if (first) ActionStep += 1;
  StatusBar1->setPanelText(2, qs(texts::kRadioFound));
  if (first && ActionStep == 1 && PendingAction.isEmpty())
    platform_.boxes.information(qs(texts::kRadioFound));
}

void TForm1::serialSettingsAnswered(const std::string& speed, std::optional<char> parity) {
  selectByText(ComboBox2, speed);
  if (parity == 'N') ComboBox3->setCurrentIndex(2);
  if (parity == 'O') ComboBox3->setCurrentIndex(1);
  if (parity == 'E') ComboBox3->setCurrentIndex(0);
  frmPortSet->ComboBox2->setCurrentIndex(ComboBox2->currentIndex());
  frmPortSet->ComboBox3->setCurrentIndex(ComboBox3->currentIndex());
  StatusBar1->setPanelText(1, frmPortSet->LineSettingsText());
  StatusBar1->setPanelText(2, qs(texts::kSerialRead));
  // At step 4 the serial settings are the last of the four values read, so the whole read is
  // reported as done.
  if (ActionStep == 4) showGuardedBox(qs(texts::kReadDone));
}
