#pragma once

// What the production-line station reports of each unit, as data and as text. Pure: no
// I/O, no Qt.
//   WriteReport          the settings of a write by their fate: acknowledged, sent without
//                        an acknowledgement (no answer, or "NOT"), not sent
//   writeReportOf()      the write report of a finished (or interrupted) write session;
//                        the one place that knows how the session tells it
//   differingFields()    the settings of a file that a unit's read values do not hold yet
//                        (a field the unit did not answer counts as differing)
//   valuesAfter()        the values a unit holds after a write: the read-back where there
//                        is one, else the before values with the acknowledged settings
//   UnitRecord           one unit: time, port, number, status, message, before and after
//   csvRow(), unitJson(), unitText()   the record for the log, for --json, for stdout
//   ProvisionTally       units done, already set and failed, for the summary on stderr

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ModemSession.h"

namespace cli {

extern const char kProvisionLogHeader[];

struct WriteReport {
  std::string reason;                     // why the write stopped; empty when it went through
  std::vector<std::string> acknowledged;  // "channel 5", "power low", ... in write order
  std::vector<std::string> unacknowledged;
  std::vector<std::string> notSent;
};

// fields: what the session was asked to write.
WriteReport writeReportOf(const PortResult& result, const WriteFields& fields);
// "channel 5", "power low", "air rate 20K", "serial 19200O", in write order.
std::vector<std::string> writeLabels(const WriteFields& fields);
WriteFields differingFields(const WriteFields& wanted, const ReadValues& before);
// written: the fields the write was asked to send; readBack: the values of the verify
// (null for a field not read back).
ReadValues valuesAfter(const ReadValues& before, const WriteFields& written,
                       const WriteReport& report, const ReadValues* readBack);

struct UnitRecord {
  std::string time;  // ISO 8601 with the offset from UTC
  std::string port;
  int unit = 0;
  int status = kDone;
  bool alreadySet = false;
  std::string message;
  ReadValues before;
  ReadValues after;
  int64_t tookMs = 0;
};

// "changed channel 1 -> 5, power high -> low; read back and verified", "already set", or
// the failure with the fate of each setting.
std::string unitMessage(const UnitRecord& record, const WriteReport& report, bool verified);
std::string csvRow(const UnitRecord& record);
std::string unitJson(const UnitRecord& record);
std::string unitText(const UnitRecord& record);

struct ProvisionTally {
  int done = 0;
  int alreadySet = 0;
  int failed = 0;
  void count(const UnitRecord& record);
};
// "4 units: 3 done, 1 already set, 0 failed", and "; 2 not in the log" when notLogged > 0.
std::string summaryText(const ProvisionTally& tally, int notLogged = 0);

}  // namespace cli
