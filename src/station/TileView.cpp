#include "station/TileView.h"

#include <QStringList>

#include "station/RunSummary.h"
#include "station/StationTexts.h"
#include "station/ValueTexts.h"

namespace station {

namespace {

QString fieldName(SettingField field) {
  switch (field) {
    case SettingField::Channel:
      return tr(texts::kChannelName);
    case SettingField::Power:
      return tr(texts::kPowerName);
    case SettingField::AirRate:
      return tr(texts::kAirRateName);
    case SettingField::Serial:
      return tr(texts::kSerialName);
  }
  return {};
}

QString stepText(ConfigureStep step, const std::optional<SettingField>& field,
                 const cli::WriteFields& wanted) {
  switch (step) {
    case ConfigureStep::Opening:
      return tr(texts::kStepOpening);
    case ConfigureStep::Probing:
      return tr(texts::kStepProbing);
    case ConfigureStep::Confirming:
      return tr(texts::kStepConfirming);
    case ConfigureStep::Reading:
      return field ? tr(texts::kStepReadingField).arg(fieldName(*field)) : tr(texts::kStepReading);
    case ConfigureStep::Writing:
      return field ? tr(texts::kStepWritingSetting).arg(settingText(*field, wanted))
                   : tr(texts::kStepWriting);
    case ConfigureStep::Verifying:
      return tr(texts::kStepVerifying);
  }
  return {};
}

QString resultDetail(const UnitResult& result) {
  QStringList lines{tr(texts::kUnitNumber).arg(result.unit)};
  switch (result.outcome) {
    case UnitOutcome::Done:
      lines << changesText(result.before, result.after);
      break;
    case UnitOutcome::AlreadySet:
      break;
    case UnitOutcome::Failed:
      lines << reasonText(result.reason);
      if (!result.settings.empty()) lines << settingsFatesText(result);
      break;
  }
  return lines.join('\n');
}

}  // namespace

QString reasonText(FailureReason reason) {
  switch (reason) {
    case FailureReason::NoModem:
      return tr(texts::kReasonNoModem);
    case FailureReason::FieldUnanswered:
      return tr(texts::kReasonFieldUnanswered);
    case FailureReason::SettingRefused:
      return tr(texts::kReasonSettingRefused);
    case FailureReason::SettingUnacknowledged:
      return tr(texts::kReasonSettingUnacknowledged);
    case FailureReason::ReadBackDifferent:
      return tr(texts::kReasonReadBackDifferent);
    case FailureReason::StoppedAnswering:
      return tr(texts::kReasonStoppedAnswering);
    case FailureReason::PortLost:
      return tr(texts::kReasonPortLost);
    case FailureReason::LineSettingRefused:
      return tr(texts::kReasonLineSettingRefused);
    case FailureReason::Interrupted:
      return tr(texts::kReasonInterrupted);
    case FailureReason::Other:
      break;
  }
  return tr(texts::kReasonOther);
}

QString settingsFatesText(const UnitResult& result) {
  QStringList written, refused, uncertain, notWritten;
  for (const SettingResult& setting : result.settings) {
    const QString text = settingText(setting.field, result.wanted);
    switch (setting.fate) {
      case SettingFate::Written:
        written << text;
        break;
      case SettingFate::Refused:
        refused << text;
        break;
      case SettingFate::Unacknowledged:
      case SettingFate::ReadBackDifferent:
        uncertain << text;
        break;
      case SettingFate::NotSent:
        notWritten << text;
        break;
    }
  }
  const QString separator = tr(texts::kListSeparator);
  const QString none = tr(texts::kNone);
  const auto list = [&](const QStringList& items) {
    return items.isEmpty() ? none : items.join(separator);
  };
  // Written and not written are always said; refused and uncertain only when there are any.
  QStringList lines{tr(texts::kWrittenSettings).arg(list(written))};
  if (!refused.isEmpty()) lines << tr(texts::kRefusedSettings).arg(list(refused));
  if (!uncertain.isEmpty()) lines << tr(texts::kUncertainSettings).arg(list(uncertain));
  lines << tr(texts::kNotWrittenSettings).arg(list(notWritten));
  return lines.join('\n');
}

TileView tileView(const QString& port, const TileState& state) {
  TileView view;
  view.port = port;
  if (state.activity == Activity::Configuring) {
    view.headline = tr(texts::kConfiguring);
    view.detail = tr(texts::kUnitNumber).arg(state.unit) + '\n' +
                  stepText(state.step, state.field, state.wanted);
    view.look = TileLook::Busy;
  } else if (state.shown) {
    view.headline = outcomeText(state.shown->outcome);
    view.detail = resultDetail(*state.shown);
    view.look = state.shown->outcome == UnitOutcome::Failed ? TileLook::Bad : TileLook::Good;
    switch (state.activity) {
      case Activity::WaitingForLeave:
        view.note = tr(texts::kTakeUnitAway);
        break;
      case Activity::WaitingForUnit:
        view.note = tr(texts::kWaitingForNext);
        break;
      case Activity::WaitingForDevice:
        view.note = tr(texts::kWaitingForDevice);
        break;
      case Activity::Stopped:
        view.note = tr(texts::kStopped);
        break;
      case Activity::NotStarted:
      case Activity::NoSuchDevice:
      case Activity::Configuring:
        break;
    }
  } else {
    switch (state.activity) {
      case Activity::NotStarted:
        view.headline = tr(texts::kNotStarted);
        view.look = TileLook::Idle;
        break;
      case Activity::WaitingForUnit:
      case Activity::WaitingForLeave:
        view.headline = tr(texts::kWaitingForUnit);
        view.look = TileLook::Waiting;
        break;
      case Activity::WaitingForDevice:
        view.headline = tr(texts::kWaitingForDevice);
        view.detail = tr(texts::kWaitingForDeviceDetail);
        view.look = TileLook::Attention;
        break;
      case Activity::NoSuchDevice:
        view.headline = tr(texts::kNoSuchDevice);
        view.detail = tr(texts::kNoSuchDeviceDetail);
        view.look = TileLook::Bad;
        break;
      case Activity::Stopped:
        view.headline = tr(texts::kStopped);
        view.look = TileLook::Idle;
        break;
      case Activity::Configuring:
        break;
    }
  }
  view.accessibleName = tr(texts::kTileAccessibleName).arg(port, view.headline);
  QStringList description;
  if (!view.detail.isEmpty()) description << view.detail;
  if (!view.note.isEmpty()) description << view.note;
  view.accessibleDescription = description.join('\n');
  return view;
}

}  // namespace station
