#include "line/SessionTexts.h"

#include "protocol/Text.h"

namespace production {

namespace {

const char* stepText(CommandStep step) {
  switch (step) {
    case CommandStep::OasOn:
      return "switching the over-the-air feature on";
    case CommandStep::OasOff:
      return "switching the over-the-air feature off";
    case CommandStep::TransmitTest:
      return "entering the transmit test";
    case CommandStep::ReceiveTest:
      return "entering the receive test";
    case CommandStep::TrimUp:
      return "trimming the frequency up";
    case CommandStep::TrimDown:
      return "trimming the frequency down";
  }
  return "";
}

std::string fieldNames(const std::vector<Field>& fields) {
  std::vector<std::string> names;
  for (Field field : fields) names.push_back(fieldName(field));
  return joinedOrNone(names);
}

std::string settingValue(const PortResult& result) {
  const SettingStates::Setting* setting =
      result.field ? result.settings.find(*result.field) : nullptr;
  return setting ? setting->value : std::string();
}

std::string differences(const PortResult& result) {
  std::vector<std::string> out;
  for (const auto& setting : result.settings.settings()) {
    if (setting.readBack != ReadBack::Different) continue;
    out.push_back(std::string(fieldName(setting.field)) + " reads " +
                  readValueText(result.values, setting.field) + ", written " + setting.value);
  }
  return joinedOrNone(out);
}

std::string broadcastDone(const SessionOptions& options, const PortResult& result) {
  const bool channel = options.broadcast == BroadcastKind::Channel;
  const std::string value =
      channel ? std::to_string(options.broadcastChannel) : powerName(options.broadcastPowerItem);
  return "broadcast " + std::string(channel ? "channel " : "power ") + value + " " +
         std::to_string(result.broadcastsSent) + " times";
}

// A write that ended early says where each of its settings stands.
bool statesFollow(const SessionOptions& options, const PortResult& result) {
  if (options.command != SessionCommand::Write) return false;
  switch (result.reason) {
    case Reason::NoCommand:
    case Reason::SettingRefused:
    case Reason::SettingUnanswered:
    case Reason::Interrupted:
      return true;
    case Reason::PortLostInOperation:
    case Reason::LineSettingRefused:
      return result.modemFound;
    default:
      return false;
  }
}

bool acknowledgedFollow(const PortResult& result) {
  return result.reason == Reason::NewSerialUnanswered || result.reason == Reason::ReadBackDiffers ||
         result.reason == Reason::ReadBackUnanswered;
}

}  // namespace

std::string joinedOrNone(const std::vector<std::string>& items) {
  return items.empty() ? "none" : protocol::joined(items, ", ", ", ");
}

std::string labelsOf(const SettingStates& settings, SettingState state) {
  std::vector<std::string> labels;
  for (const auto& setting : settings.settings()) {
    const bool unacknowledged = setting.state == SettingState::Refused;
    if (setting.state == state || (unacknowledged && state == SettingState::Unacknowledged))
      labels.push_back(settingLabel(setting));
  }
  return joinedOrNone(labels);
}

std::string readValueText(const ReadValues& values, Field field) {
  switch (field) {
    case Field::Channel:
      return values.channel ? std::to_string(*values.channel) : "?";
    case Field::Power:
      return values.powerItem ? powerName(*values.powerItem) : "?";
    case Field::AirRate:
      return values.airRate.value_or("?");
    case Field::Serial:
      return values.serial ? lineText(*values.serial) : "?";
  }
  return "?";
}

std::string settingsSummary(const SettingStates& settings) {
  return "acknowledged: " + labelsOf(settings, SettingState::Acknowledged) +
         "; sent, not acknowledged: " + labelsOf(settings, SettingState::Unacknowledged) +
         "; not sent: " + labelsOf(settings, SettingState::NotSent);
}

std::string reasonText(const SessionOptions& options, const PortResult& result) {
  switch (result.reason) {
    case Reason::None:
      return {};
    case Reason::NoCommand:
      return "no command for " + std::string(fieldName(*result.field)) + " " + settingValue(result);
    case Reason::PortUnavailable:
      return result.detail.empty() ? "cannot open " + result.port : result.detail;
    case Reason::PortNameUnresolved:
      return result.detail;
    case Reason::PortLost:
      return "the port failed (device unplugged?)";
    case Reason::PortLostInOperation:
      return "the port failed during the operation (device unplugged?)";
    case Reason::LineSettingRefused:
      return "the system refused to set the port to " + lineText(*result.line) +
             " (the device or its driver does not take these line settings)";
    case Reason::NoModem:
      return "no modem answered at any of the 18 speed and parity combinations; check its "
             "power and the data cable";
    case Reason::NoModemLinesRefused: {
      std::vector<std::string> lines;
      for (const LineSpec& line : result.refusedLines) lines.push_back(lineText(line));
      return "no modem answered at the line settings the port takes; the system refused to "
             "set it to " +
             joinedOrNone(lines) + " (the device or its driver does not take these line settings)";
    }
    case Reason::FieldsUnanswered:
      return "no valid answer for: " + fieldNames(result.unanswered);
    case Reason::SettingRefused:
      return "the modem refused " + std::string(fieldName(*result.field)) + " " +
             settingValue(result) + " (\"NOT\")";
    case Reason::SettingUnanswered:
      return "no answer to the " + std::string(fieldName(*result.field)) + " setting";
    case Reason::NewSerialUnanswered:
      return "the modem acknowledged serial " + lineText(*result.line) +
             " but does not answer there";
    case Reason::ReadBackDiffers:
      return "read-back differs: " + differences(result);
    case Reason::ReadBackUnanswered:
      return "no answer when reading back: " + fieldNames(result.unanswered);
    case Reason::StepRefused:
      return std::string("the modem refused (\"NOT\") when ") + stepText(*result.step);
    case Reason::StepUnanswered:
      return std::string("no answer when ") + stepText(*result.step);
    case Reason::LocalChannelRefused:
      return broadcastDone(options, result) + "; the modem refused the local channel (\"NOT\")";
    case Reason::LocalChannelUnanswered:
      return broadcastDone(options, result) + "; local channel sent, not acknowledged";
    case Reason::Interrupted:
      return "interrupted";
    case Reason::UnitInterrupted:
      return "interrupted before the unit was finished";
  }
  return {};
}

std::string sessionMessage(const SessionOptions& options, const PortResult& result) {
  if (result.reason != Reason::None) {
    std::string message = reasonText(options, result);
    if (statesFollow(options, result)) message += "; " + settingsSummary(result.settings);
    if (acknowledgedFollow(result))
      message += "; written: " + labelsOf(result.settings, SettingState::Acknowledged);
    return message;
  }
  switch (options.command) {
    case SessionCommand::Detect:
    case SessionCommand::Read:
      return {};
    case SessionCommand::Write:
      return "written: " + labelsOf(result.settings, SettingState::Acknowledged) +
             (result.settings.anyReadBack() ? "; read back and verified" : "");
    case SessionCommand::Oas:
      return options.oasOn ? "over-the-air settings feature on"
                           : "over-the-air settings feature off";
    case SessionCommand::Broadcast:
      if (options.broadcast == BroadcastKind::Power) return broadcastDone(options, result);
      return broadcastDone(options, result) + "; local channel set to " +
             std::to_string(options.broadcastChannel);
    case SessionCommand::Test:
      switch (options.test) {
        case TestKind::Transmit:
          return "transmit test state" +
                 (result.trimSteps == 0 ? std::string()
                                        : ", " + std::to_string(result.trimSteps) + " trim steps");
        case TestKind::Receive:
          return "receive test state";
        case TestKind::Exit:
          return "reset sent at " + lineText(*result.line) +
                 (result.probeAnswered ? "" : " (the modem did not answer the probe)");
      }
  }
  return {};
}

std::string progressText(const Progress& p) {
  switch (p.phase) {
    case Phase::Opening:
      return "opening";
    case Phase::Probing:
      return "probing " + lineText(p.line) +
             (p.probes == 0
                  ? std::string()
                  : " (" + std::to_string(p.probe) + "/" + std::to_string(p.probes) + ")");
    case Phase::Confirming:
      return "confirming " + lineText(p.line);
    case Phase::Reading:
    case Phase::Verifying:
      return std::string("reading ") + fieldName(p.field);
    case Phase::Writing:
      return std::string("writing ") + fieldName(p.field);
    case Phase::FindingAtNewSerial:
      return "finding the modem at " + lineText(p.line);
    case Phase::Broadcasting:
      return "broadcasting " + p.value + " (" + std::to_string(p.broadcast) + "/" +
             std::to_string(p.broadcasts) + ")";
    case Phase::SettingLocalChannel:
      return "setting the local channel";
    case Phase::Step:
      return stepText(p.step);
    case Phase::Done:
      return "done";
    case Phase::Failed:
      return "failed";
  }
  return {};
}

}  // namespace production
