/*
 * Defines the variables the radio operations share and the action names PendingAction can be
 * compared with. resetOperationState() repeats the starting values, so a variable added here needs
 * a line there too.
 */
#include "ui/OperationState.h"

int WorkMode = Mode::Idle;
QString PendingAction;
int ActionStep = 0;
bool RadioFound = false;
int FirstProbe = 0;
int ProbeIndex = 0;
int ProbeCount = 0;
int WriteAckCount = 0;
int MsgBoxCount = 0;
QByteArray LastAirCommand;

// Built during static initialization, so static initializers in other source files must not rely
// on them.
const QString kActionRead = QStringLiteral("Read");
const QString kActionWrite = QStringLiteral("Write");
const QString kActionTxTest = QStringLiteral("Txtest");
const QString kActionRxTest = QStringLiteral("Rxtest");
const QString kActionOasOn = QStringLiteral("OasOn");
const QString kActionOasOff = QStringLiteral("OasOff");
const QString kActionAirWriteChannel = QStringLiteral("AirWriteChannel");
const QString kActionFrequencyUp = QStringLiteral("FrequencyUp");
const QString kActionFrequencyDown = QStringLiteral("FrequencyDown");

void resetOperationState() {
  WorkMode = Mode::Idle;
  PendingAction.clear();
  ActionStep = 0;
  RadioFound = false;
  FirstProbe = ProbeIndex = ProbeCount = 0;
  WriteAckCount = 0;
  MsgBoxCount = 0;
  LastAirCommand.clear();
}
