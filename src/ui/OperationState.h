#pragma once

#include <QByteArray>
#include <QString>

// What every radio operation shares: which one runs, what is to be done once the modem
// has been found, how far it has got, and the guard of the interpreter's boxes.
enum TWorkMode {
  mdIdle = 0,
  mdRead = 1,
  mdWrite = 2,
  mdTxTest = 3,
  mdRxTest = 4,
  mdOasSwitch = 5,
  mdAirChannel = 6,
  mdDetect = 7,
  mdAirPower = 8,
};

extern int WorkMode;
extern QString PendingAction;
extern int ActionStep;
extern bool RadioFound;
extern int FirstProbe;
extern int ProbeIndex;
extern int ProbeCount;
extern int WriteAckCount;
extern int MsgBoxCount;
extern QByteArray AirCmd;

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
