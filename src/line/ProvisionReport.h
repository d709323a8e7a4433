#pragma once

// What the production-line station reports of each unit, as values, and the log's row.
// Pure: no I/O, no Qt.
//   differingFields()    the settings of a file that a unit's read values do not hold yet
//                        (a field the unit did not answer counts as differing)
//   valuesAfter()        the values a unit holds after a write: the read-back where there
//                        is one, else the before values with the acknowledged settings
//   UnitRecord           one unit: time, port, number, status, the session result that
//                        decided it (its reason, each setting's state), before and after,
//                        and the message rendered from them
//   unitMessage()        "changed channel 1 -> 5, power high -> low; read back and
//                        verified", "already set", or the reason with the fate of each setting
//   csvRow()             the record as the log's row under kProvisionLogHeader
//   ProvisionTally       units done, already set and failed

#include <cstdint>
#include <string>

#include "line/ModemValues.h"
#include "line/SessionOutcome.h"

namespace production {

// The log's header: the unit's columns, then each setting's key with "_before" and "_after".
extern const std::string kProvisionLogHeader;

WriteFields differingFields(const WriteFields& wanted, const ReadValues& before);
// written: the fields the write was asked to send; settings: where each of them stands;
// readBack: the values of the verify (null when there was none).
ReadValues valuesAfter(const ReadValues& before, const WriteFields& written,
                       const SettingStates& settings, const ReadValues* readBack);

struct UnitRecord {
  std::string time;  // ISO 8601 with the offset from UTC
  std::string port;
  int unit = 0;
  int status = kDone;
  bool alreadySet = false;
  bool verified = true;  // a written unit was read back (not --no-verify)
  // The read's result when the read decided the unit, else the write's; its settings say
  // what was written.
  PortResult session;
  std::string message;
  ReadValues before;
  ReadValues after;
  int64_t tookMs = 0;
};

std::string unitMessage(const SessionOptions& options, const UnitRecord& record);
std::string csvRow(const UnitRecord& record);

struct ProvisionTally {
  int done = 0;
  int alreadySet = 0;
  int failed = 0;
  void count(const UnitRecord& record);
};

}  // namespace production
