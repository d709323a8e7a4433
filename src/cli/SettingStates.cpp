/*
 * Keeps settings in the order they were added, each with one state. That order is also the index
 * set() takes, so callers must add in sending order; the lists and the summary are filtered from
 * it on each call and keep it.
 */
#include "cli/SettingStates.h"

#include "protocol/Text.h"

namespace cli {

void SettingStates::add(std::string field, std::string label) {
  settings_.push_back({std::move(field), std::move(label), SettingState::NotSent});
}

// An index past the end is ignored, so nothing is recorded for a setting that was never added.
void SettingStates::set(std::size_t index, SettingState state) {
  if (index < settings_.size()) settings_[index].state = state;
}

std::vector<std::string> SettingStates::fields(SettingState state) const {
  std::vector<std::string> out;
  for (const Setting& setting : settings_)
    if (setting.state == state) out.push_back(setting.field);
  return out;
}

std::vector<std::string> SettingStates::labels(SettingState state) const {
  std::vector<std::string> out;
  for (const Setting& setting : settings_)
    if (setting.state == state) out.push_back(setting.label);
  return out;
}

std::string SettingStates::summary() const {
  return "acknowledged: " + joinedOrNone(labels(SettingState::Acknowledged)) +
         "; sent, not acknowledged: " + joinedOrNone(labels(SettingState::Unacknowledged)) +
         "; not sent: " + joinedOrNone(labels(SettingState::NotSent));
}

std::string joinedOrNone(const std::vector<std::string>& items) {
  return items.empty() ? "none" : protocol::joined(items, ", ", ", ");
}

}  // namespace cli
