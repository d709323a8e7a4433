#pragma once

#include <QByteArray>
#include <QString>

// The operation modes. The mode register holds one of them as a plain int.
namespace Mode {
enum Value : int {
  Idle = 0,
  Read = 1,
  Write = 2,
  TxTest = 3,
  RxTest = 4,
  OasSwitch = 5,
  AirChannel = 6,
  Detect = 7,
  AirPower = 8,
};
}  // namespace Mode

// What every radio operation shares: which one runs, what is to be done once the modem
// has been found, how far it has got, and the guard of the interpreter's boxes.
extern int WorkMode;
extern QString PendingAction;
extern int ActionStep;
extern bool RadioFound;
extern int FirstProbe;
extern int ProbeIndex;
extern int ProbeCount;
extern int WriteAckCount;
extern int MsgBoxCount;
extern QByteArray LastAirCommand;

// Pending action names, compared exactly.
extern const QString kActionRead;
extern const QString kActionWrite;
extern const QString kActionTxTest;
extern const QString kActionRxTest;
extern const QString kActionOasOn;
extern const QString kActionOasOff;
extern const QString kActionAirWriteChannel;
extern const QString kActionFrequencyUp;
extern const QString kActionFrequencyDown;

// Back to the values the program starts with.
void resetOperationState();
