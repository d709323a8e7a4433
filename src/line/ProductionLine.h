#pragma once

// The production line as a library (dravlin_line): Qt Core and the serial layer only, no
// widgets, no terminal, nothing printed. Front ends: `dravlin-cli provision` (src/cli), a
// station window. Everything crosses as values; texts are rendered in one place each and
// never decided on.
//
// Running a line
//   LineOptions            (LineOptions.h) the settings every unit is to hold (wanted), the
//                          line settings to try first, the reply margin, verify, count
//   ProvisionRun           (ProvisionRun.h) one ProvisionStation per PortTarget, on the
//                          caller's TimerFactory and clock; start(), requestStop() (units
//                          being configured are finished first), abandon() (stops at once,
//                          returns those units as far as they got), finished(),
//                          exitStatus(), tally() (done, already set, failed), portFailures()
//   callbacks              onUnit(UnitRecord) per unit; onStatus(StationStatus) at each
//                          change of a port; onPortUnavailable / onPortJoined; onFinished
//
// A port's tile: StationStatus (ProvisionStation.h)
//   phase                  WaitingForDevice (the port cannot be opened; portResult() of its
//                          station says why), WaitingForUnit, Reading / Writing (configuring:
//                          session holds the session's Progress: probing, reading a field,
//                          writing a setting, verifying ...), WaitingForLeave, Stopped
//   unit, lastUnit         the unit being configured, and the last unit's UnitRecord
//   refusedLines           line settings the system refused on this port
//
// A unit: UnitRecord (ProvisionReport.h)
//   status, alreadySet     0 with alreadySet: nothing needed writing; 0: done; else failed
//   before, after          the values read first, and those the unit holds now
//   session                the PortResult that decided the unit (SessionOutcome.h): its
//                          Reason (exitStatusFor() gives the status), the Field it names, and
//                          session.settings: each setting written with its SettingState
//                          (acknowledged, refused, sent without answer, not sent) and its
//                          ReadBack (equal, different, unanswered, not read)
//   message                the English sentence of the log, rendered from the above
//   csvRow()               the log's row; ProvisionLog appends it (LogFiles.h is the seam)
//
// Texts (SessionTexts.h): reasonText(), progressText(), settingLabel(), joinedOrNone().

#include "line/LineOptions.h"
#include "line/ProvisionLog.h"
#include "line/ProvisionReport.h"
#include "line/ProvisionRun.h"
#include "line/ProvisionStation.h"
#include "line/SessionOutcome.h"
#include "line/SessionTexts.h"
