/*
 * Turns facts gathered beforehand into one reason, without asking the system anything itself.
 * diagnosePort() runs a chain of tests in which the first match decides, so each branch relies on
 * the earlier ones having failed. The lock file is parsed only once the device is known to be
 * readable and writable.
 */
#include "serial/PortDiagnosis.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

std::optional<qint64> pidFromLockFile(const QByteArray& content) {
  // Ten digits at most always fit a qint64. "1234abc" does not match, because a blank or the end
  // must follow the digits.
  static const QRegularExpression decimal(QStringLiteral("^\\s*([0-9]{1,10})(\\s|$)"));
  const QRegularExpressionMatch match = decimal.match(QString::fromLatin1(content));
  if (match.hasMatch()) {
    const qint64 pid = match.captured(1).toLongLong();
    return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
  }
  const bool text = std::all_of(content.cbegin(), content.cend(), [](char c) {
    return (c >= ' ' && c <= '~') || c == '\n' || c == '\r' || c == '\t';
  });
  // Bytes D2 04 00 00 give 1234 on a little-endian machine; four printable characters such as
  // "ab12" are not taken for a number.
  if (content.size() == 4 && !text) {
    qint32 binary = 0;
    std::memcpy(&binary, content.constData(), sizeof binary);
    if (binary > 0) return binary;
  }
  return std::nullopt;
}

PortDiagnosis diagnosePort(const QString& path, const PortFacts& facts) {
  PortDiagnosis diagnosis;
  diagnosis.path = path;
  if (path.isEmpty()) {
    diagnosis.problem = PortProblem::NoDevice;
  } else if (!facts.inspected) {
    diagnosis.problem = PortProblem::Unknown;
  } else if (!facts.exists) {
    diagnosis.problem = PortProblem::Absent;
  } else if (!facts.terminal) {
    diagnosis.problem = PortProblem::NotSerial;
  } else if (!facts.readable || !facts.writable) {
    diagnosis.problem = PortProblem::NoPermission;
    diagnosis.group = facts.group;
    diagnosis.loginPending = !facts.group.isEmpty() && facts.userListedInGroup;
  } else if (const auto pid = pidFromLockFile(facts.lockFile); pid && facts.lockHolderRunning) {
    // Reached only while the holder runs; a lock left by a finished process falls through to the
    // tests below.
    diagnosis.problem = *pid == facts.ownPid ? PortProblem::InUseHere : PortProblem::InUse;
    if (diagnosis.problem == PortProblem::InUse) {
      diagnosis.pid = pid;
      diagnosis.program = facts.lockHolderName;
    }
  } else if (facts.heldElsewhere) {
    diagnosis.problem = PortProblem::InUse;
  } else {
    diagnosis.problem = PortProblem::Refused;
  }
  return diagnosis;
}
