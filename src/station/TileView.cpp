/*
 * Renders a tile's state into the texts and the look its widget shows. tileView() picks one of
 * three forms, in this order: a unit being configured, a finished unit still shown, or the bare
 * activity of the port. The detail of a finished unit is built line by line from its record, and
 * for a failed one it joins the reason with the fate of each setting. The functions keep no state
 * and read only their arguments and the translated texts, so the same state gives the same view as
 * long as the language stays the same.
 */
#include "station/TileView.h"

#include <QStringList>

#include "station/RunSummary.h"
#include "station/StationTexts.h"
#include "station/ValueTexts.h"

namespace station {

namespace {

// An empty result means the phase has no line of its own, and tileView() then shows the unit
// number alone. Writing names the setting with its value from wanted; Reading needs only the
// field's name.
QString stepText(const production::Progress& progress, const production::WriteFields& wanted) {
  using production::Phase;
  switch (progress.phase) {
    case Phase::Opening:
      return translated(texts::kStepOpening);
    case Phase::Probing:
      return translated(texts::kStepProbing);
    case Phase::Confirming:
      return translated(texts::kStepConfirming);
    case Phase::Reading:
      return translated(texts::kStepReadingField).arg(fieldText(progress.field));
    case Phase::Writing:
      return translated(texts::kStepWritingSetting).arg(settingText(progress.field, wanted));
    case Phase::Verifying:
      return translated(texts::kStepVerifying);
    case Phase::FindingAtNewSerial:
      return translated(texts::kStepFindingAtNewSerial);
    case Phase::Broadcasting:
    case Phase::SettingLocalChannel:
    case Phase::Step:
    case Phase::Done:
    case Phase::Failed:
      break;
  }
  return {};
}

// Keeps the order of the vector; an empty one gives an empty string.
QString fieldsText(const std::vector<production::Field>& fields) {
  QStringList names;
  for (production::Field field : fields) names << fieldText(field);
  return names.join(translated(texts::kListSeparator));
}

// The unit number comes first whatever the outcome, and a unit already set adds nothing to it, as
// nothing was changed. The dropout line is added last and does not depend on the outcome, so a
// unit that is Done can carry it too.
QString resultDetail(const production::UnitRecord& record, const production::WriteFields& wanted) {
  QStringList lines{translated(texts::kUnitNumber).arg(record.unit)};
  switch (outcomeOf(record)) {
    case UnitOutcome::Done:
      lines << changesText(record.before, record.after);
      break;
    case UnitOutcome::AlreadySet:
      break;
    case UnitOutcome::Failed:
      lines << reasonText(record.session);
      // A session can fail before it holds any settings; the reason then stands alone, without
      // lines that say "none" for written and not written.
      if (!record.session.settings.empty())
        lines << settingsFatesText(record.session.settings, wanted);
      break;
  }
  if (record.droppedOut) lines << translated(texts::kDroppedOut);
  return lines.join('\n');
}

}  // namespace

// Several reasons share one text where the worker is told the same thing, such as PortLost and
// PortLostInOperation. The reasons listed at the end, and a value outside the enum, get the
// general text, so the result is never left without a reason.
QString reasonText(const production::PortResult& result) {
  using production::Reason;
  switch (result.reason) {
    case Reason::NoModem:
    case Reason::NoModemLinesRefused:
      return translated(texts::kReasonNoModem);
    case Reason::FieldsUnanswered:
      return translated(texts::kReasonFieldsUnanswered).arg(fieldsText(result.unanswered));
    case Reason::SettingRefused:
      return translated(texts::kReasonSettingRefused);
    case Reason::SettingUnanswered:
      return translated(texts::kReasonSettingUnacknowledged);
    case Reason::NewSerialUnanswered:
      return translated(texts::kReasonNewSerialUnanswered);
    case Reason::ReadBackDiffers:
      return translated(texts::kReasonReadBackDifferent);
    case Reason::ReadBackUnanswered:
      return translated(texts::kReasonReadBackUnanswered).arg(fieldsText(result.unanswered));
    case Reason::PortUnavailable:
      return translated(texts::kReasonPortUnavailable);
    case Reason::PortNameUnresolved:
      return translated(texts::kNoSuchDeviceDetail);
    case Reason::PortLost:
    case Reason::PortLostInOperation:
      return translated(texts::kReasonPortLost);
    case Reason::LineSettingRefused:
      return translated(texts::kReasonLineSettingRefused);
    case Reason::Interrupted:
    case Reason::UnitInterrupted:
      return translated(texts::kReasonInterrupted);
    case Reason::StrayReplies:
      return translated(texts::kReasonStrayReplies);
    case Reason::None:
    case Reason::NoCommand:
    case Reason::StepRefused:
    case Reason::StepUnanswered:
    case Reason::LocalChannelRefused:
    case Reason::LocalChannelUnanswered:
      break;
  }
  return translated(texts::kReasonOther);
}

// Sorts the settings into four lists in the order they are held, then writes one line for each
// list. With one setting acknowledged, one unacknowledged and one not sent, the result has three
// lines: written, uncertain, not written. If all were acknowledged and none read back differently,
// the last line still appears and says "none".
QString settingsFatesText(const production::SettingStates& settings,
                          const production::WriteFields& wanted) {
  using production::ReadBack;
  using production::SettingState;
  QStringList written, refused, uncertain, notWritten;
  for (const auto& setting : settings.settings()) {
    const QString text = settingText(setting.field, wanted);
    switch (setting.state) {
      // An acknowledged setting counts as written unless its read-back differs; a read-back that
      // was not made does not count against it. The conditional yields the list itself, not a
      // copy, so the text lands in the right one.
      case SettingState::Acknowledged:
        (setting.readBack == ReadBack::Different ? uncertain : written) << text;
        break;
      case SettingState::Refused:
        refused << text;
        break;
      case SettingState::Unacknowledged:
        uncertain << text;
        break;
      case SettingState::NotSent:
        notWritten << text;
        break;
    }
  }
  const QString separator = translated(texts::kListSeparator);
  const auto list = [&](const QStringList& items) {
    return items.isEmpty() ? translated(texts::kNone) : items.join(separator);
  };
  // Written and not written are always said; refused and uncertain only when there are any.
  QStringList lines{translated(texts::kWrittenSettings).arg(list(written))};
  if (!refused.isEmpty()) lines << translated(texts::kRefusedSettings).arg(list(refused));
  if (!uncertain.isEmpty()) lines << translated(texts::kUncertainSettings).arg(list(uncertain));
  lines << translated(texts::kNotWrittenSettings).arg(list(notWritten));
  return lines.join('\n');
}

// The view starts with empty texts and the Idle look, and each branch fills only what it needs; an
// empty note or detail means there is nothing to say.
TileView tileView(const QString& port, const TileState& state) {
  TileView view;
  view.port = port;
  // Tested before shown, so a result from an earlier unit can't cover the one in progress.
  if (state.activity == Activity::Configuring) {
    view.headline = translated(texts::kConfiguring);
    QStringList lines{translated(texts::kUnitNumber).arg(state.unit)};
    const QString step = stepText(state.progress, state.wanted);
    if (!step.isEmpty()) lines << step;
    view.detail = lines.join('\n');
    view.look = TileLook::Busy;
  } else if (state.shown) {
    view.headline = outcomeText(outcomeOf(*state.shown));
    view.detail = resultDetail(*state.shown, state.wanted);
    view.look = outcomeOf(*state.shown) == UnitOutcome::Failed ? TileLook::Bad : TileLook::Good;
    // The result keeps the headline and the activity moves to the note. A failed unit that was
    // taken away has activity WaitingForUnit, so its tile still says failed, in the Bad look,
    // while the note says the port waits for the next unit.
    switch (state.activity) {
      case Activity::WaitingForLeave:
        view.note = translated(texts::kTakeUnitAway);
        break;
      case Activity::WaitingForUnit:
        view.note = translated(texts::kWaitingForNext);
        break;
      case Activity::WaitingForDevice:
        view.note = translated(texts::kWaitingForDevice);
        break;
      case Activity::Stopped:
        view.note = translated(texts::kStopped);
        break;
      // These leave the note empty; Configuring was handled above, and tileAfter() clears shown on
      // NoSuchDevice.
      case Activity::NotStarted:
      case Activity::NoSuchDevice:
      case Activity::Configuring:
        break;
    }
  } else {
    switch (state.activity) {
      case Activity::NotStarted:
        view.headline = translated(texts::kNotStarted);
        view.look = TileLook::Idle;
        break;
      case Activity::WaitingForUnit:
      // Without a result to show there is no unit to ask the worker to take away, so this reads as
      // waiting for a unit.
      case Activity::WaitingForLeave:
        view.headline = translated(texts::kWaitingForUnit);
        view.look = TileLook::Waiting;
        break;
      case Activity::WaitingForDevice:
        view.headline = translated(texts::kWaitingForDevice);
        view.detail = translated(texts::kWaitingForDeviceDetail);
        view.look = TileLook::Attention;
        break;
      case Activity::NoSuchDevice:
        view.headline = translated(texts::kNoSuchDevice);
        view.detail = translated(texts::kNoSuchDeviceDetail);
        view.look = TileLook::Bad;
        break;
      case Activity::Stopped:
        view.headline = translated(texts::kStopped);
        view.look = TileLook::Idle;
        break;
      case Activity::Configuring:
        break;
    }
  }
  // Built last, since it repeats the finished headline. Both values go into one arg() call, which
  // replaces them in a single pass: a port name that holds "%2" stays as it is instead of taking
  // the headline.
  view.accessibleName = translated(texts::kTileAccessibleName).arg(port, view.headline);
  QStringList description;
  // Empty parts are skipped so that no blank line is read out.
  if (!view.detail.isEmpty()) description << view.detail;
  if (!view.note.isEmpty()) description << view.note;
  view.accessibleDescription = description.join('\n');
  return view;
}

}  // namespace station
