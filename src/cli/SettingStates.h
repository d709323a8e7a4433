#pragma once

// Where each setting sent to a modem stands, for a write and for any command that sends
// several settings to one unit.
//   SettingState     acknowledged ("OK" came back), sent but not acknowledged (no answer,
//                    "NOT", or the port failed while waiting), or not sent
//   SettingStates    the settings in sending order, each with its field name, its label
//                    for people ("power low") and its state; every setting starts not sent
//   summary()        "acknowledged: channel 12; sent, not acknowledged: power low; not
//                    sent: none", the three states always named

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

enum class SettingState { NotSent, Unacknowledged, Acknowledged };

class SettingStates {
 public:
  struct Setting {
    std::string field;  // "channel", "power", "air_rate", "serial"
    std::string label;  // "channel 12", "power low", "air rate 10K", "serial 9600N"
    SettingState state = SettingState::NotSent;
  };

  void add(std::string field, std::string label);
  void set(std::size_t index, SettingState state);

  const std::vector<Setting>& settings() const { return settings_; }
  std::vector<std::string> fields(SettingState state) const;
  std::vector<std::string> labels(SettingState state) const;
  std::string summary() const;

 private:
  std::vector<Setting> settings_;
};

// Items joined by ", "; "none" for no item.
std::string joinedOrNone(const std::vector<std::string>& items);

}  // namespace cli
