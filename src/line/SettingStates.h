#pragma once

// Where each setting sent to a modem stands, for a write and for any command that sends
// several settings to one unit.
//   Field            the modem's fields, as the protocol's field table lists them
//   SettingState     acknowledged ("OK" came back), refused ("NOT"), sent without any
//                    answer (or the port failed while waiting), or not sent
//   ReadBack         what the read-back found: not read, equal, different, no answer
//   SettingStates    the settings in sending order, each with its field, the value sent as
//                    people write it ("low", "19200O"), its state and its read-back
//   settingLabel()   "channel 12", "power low", "air rate 10K", "serial 9600N"

#include <cstddef>
#include <string>
#include <vector>

#include "protocol/Fields.h"

namespace production {

using Field = protocol::Field;
enum class SettingState { NotSent, Unacknowledged, Refused, Acknowledged };
enum class ReadBack { NotRead, Equal, Different, Unanswered };

// "channel", "power", "air rate", "serial", from the field table.
const char* fieldName(Field field);
// The name in a write's JSON lists: "channel", "power", "air_rate", "serial".
const char* fieldKey(Field field);

class SettingStates {
 public:
  struct Setting {
    Field field = Field::Channel;
    std::string value;
    SettingState state = SettingState::NotSent;
    ReadBack readBack = ReadBack::NotRead;
    // Sent, whatever came back.
    bool sent() const { return state != SettingState::NotSent; }
  };

  void add(Field field, std::string value);
  void set(std::size_t index, SettingState state);
  void setReadBack(Field field, ReadBack readBack);

  const std::vector<Setting>& settings() const { return settings_; }
  const Setting* find(Field field) const;
  bool empty() const { return settings_.empty(); }
  bool anySent() const;
  bool allAcknowledged() const;
  bool anyReadBack() const;

 private:
  std::vector<Setting> settings_;
};

std::string settingLabel(const SettingStates::Setting& setting);

}  // namespace production
