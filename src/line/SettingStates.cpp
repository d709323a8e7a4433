/*
 * Keeps the list of settings in the order they were added and answers questions about it. add()
 * starts a setting as not sent and not read back; set() then moves its state by position, while
 * setReadBack() goes by field.
 */
#include "line/SettingStates.h"

#include <algorithm>

namespace production {

const char* fieldName(Field field) {
  return protocol::fieldRow(field).name;
}

const char* fieldKey(Field field) {
  return protocol::fieldRow(field).settingName;
}

void SettingStates::add(Field field, std::string value) {
  settings_.push_back({field, std::move(value), SettingState::NotSent, ReadBack::NotRead});
}

// An index past the end is ignored, so a caller gets no sign that nothing changed.
void SettingStates::set(std::size_t index, SettingState state) {
  if (index < settings_.size()) settings_[index].state = state;
}

void SettingStates::setReadBack(Field field, ReadBack readBack) {
  for (Setting& setting : settings_) {
    if (setting.field == field) setting.readBack = readBack;
  }
}

// The pointer points into the vector, so a later add() may leave it dangling.
const SettingStates::Setting* SettingStates::find(Field field) const {
  for (const Setting& setting : settings_) {
    if (setting.field == field) return &setting;
  }
  return nullptr;
}

bool SettingStates::anySent() const {
  return std::any_of(settings_.begin(), settings_.end(),
                     [](const Setting& setting) { return setting.sent(); });
}

// std::all_of is true for an empty list; empty() tells that case apart.
bool SettingStates::allAcknowledged() const {
  return std::all_of(settings_.begin(), settings_.end(), [](const Setting& setting) {
    return setting.state == SettingState::Acknowledged;
  });
}

bool SettingStates::anyReadBack() const {
  return std::any_of(settings_.begin(), settings_.end(),
                     [](const Setting& setting) { return setting.readBack != ReadBack::NotRead; });
}

std::string settingLabel(const SettingStates::Setting& setting) {
  return std::string(fieldName(setting.field)) + " " + setting.value;
}

}  // namespace production
