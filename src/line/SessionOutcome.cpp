#include "line/SessionOutcome.h"

namespace production {

int exitStatusFor(Reason reason) {
  switch (reason) {
    case Reason::None:
      return kDone;
    case Reason::NoCommand:
      return kBadUsage;
    case Reason::PortUnavailable:
    case Reason::PortNameUnresolved:
    case Reason::PortLost:
    case Reason::LineSettingRefused:
    case Reason::NoModemLinesRefused:
      return kPortUnavailable;
    case Reason::NoModem:
      return kNoModem;
    case Reason::SettingRefused:
    case Reason::StepRefused:
    case Reason::LocalChannelRefused:
      return kRefused;
    case Reason::ReadBackDiffers:
      return kVerifyMismatch;
    case Reason::FieldsUnanswered:
    case Reason::SettingUnanswered:
    case Reason::NewSerialUnanswered:
    case Reason::ReadBackUnanswered:
    case Reason::PortLostInOperation:
    case Reason::StepUnanswered:
    case Reason::LocalChannelUnanswered:
    case Reason::UnitInterrupted:
      return kStoppedAnswering;
    case Reason::Interrupted:
      return kInterrupted;
  }
  return kStoppedAnswering;
}

}  // namespace production
