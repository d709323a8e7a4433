/*
 * Recognises COM port names and sorts the Win32 errors of an open into kinds of refusal. The
 * sio_open result and the port facts both come from refusalFor(), so a code added there changes
 * the two together.
 */
#include "serial/WindowsComPorts.h"

#include <QRegularExpression>

#include "serial/SerialLibrary.h"

namespace {

enum class OpenRefusal { None, Missing, Held, NotAllowed, Other };

OpenRefusal refusalFor(unsigned error) {
  switch (error) {
    case 0:
      return OpenRefusal::None;
    case win32::kErrorFileNotFound:
    case win32::kErrorPathNotFound:
    case win32::kErrorBadUnit:
    case win32::kErrorDevNotExist:
    case win32::kErrorInvalidName:
      return OpenRefusal::Missing;
    case win32::kErrorAccessDenied:
    case win32::kErrorSharingViolation:
    case win32::kErrorBusy:
      return OpenRefusal::Held;
    case win32::kErrorPrivilegeNotHeld:
      return OpenRefusal::NotAllowed;
    default:
      return OpenRefusal::Other;
  }
}

}  // namespace

int windowsComNumber(const QString& nameOrPath) {
  // Leading zeros do not match, and three digits at most keep toInt() from overflowing. "COM07"
  // gives 0; "COM999" matches but lies above kMaxWindowsCom, so it gives 0 too.
  static const QRegularExpression pattern(
      QStringLiteral("^([\\\\/]{2}\\.[\\\\/])?com([1-9][0-9]{0,2})$"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(nameOrPath);
  const int number = match.hasMatch() ? match.captured(2).toInt() : 0;
  return number <= kMaxWindowsCom ? number : 0;
}

QString windowsDevicePath(const QString& name) {
  const int number = windowsComNumber(name);
  return number ? QStringLiteral("\\\\.\\COM%1").arg(number) : name;
}

int sioResultForOpenError(unsigned error) {
  switch (refusalFor(error)) {
    case OpenRefusal::None:
      return kSioOk;
    case OpenRefusal::Missing:
    case OpenRefusal::Held:
    case OpenRefusal::NotAllowed:
      return kSioOpenFail;
    // Error 31, for instance, has no case in refusalFor(), so it arrives here and becomes
    // kSioBadPort.
    case OpenRefusal::Other:
      break;
  }
  return kSioBadPort;
}

PortFacts portFactsForOpenError(unsigned error) {
  PortFacts facts;
  // Starts from an accessible device, and the cases take away what the error disproves: 1314
  // clears readable and writable but leaves exists true.
  facts.exists = facts.readable = facts.writable = true;
  switch (refusalFor(error)) {
    case OpenRefusal::Missing:
      facts.exists = facts.readable = facts.writable = false;
      break;
    case OpenRefusal::Held:
      facts.heldElsewhere = true;
      break;
    case OpenRefusal::NotAllowed:
      facts.readable = facts.writable = false;
      break;
    case OpenRefusal::None:
    case OpenRefusal::Other:
      break;
  }
  return facts;
}
