/*
 * Searches kFields from the top for the row a reply kind or a settings-file key belongs to, and
 * draws a key's accepted values from the tables in ValueTables.h. The field and index that
 * fieldOfKey() returns are the pair valuesOfKey() takes; an index passed there must lie below the
 * row's keyCount. No state is kept between calls.
 */
#include "protocol/Fields.h"

#include <algorithm>
#include <iterator>

#include "protocol/ChannelTable.h"
#include "protocol/ValueTables.h"

namespace protocol {

std::optional<Field> fieldOfReply(ReplyKind kind) {
  for (const FieldRow& row : kFields)
    if (row.reply == kind) return row.field;
  return std::nullopt;
}

std::optional<KeyOfField> fieldOfKey(const std::string& key) {
  for (const FieldRow& row : kFields)
    for (int index = 0; index < row.keyCount; ++index)
      if (key == row.keys[index].key) return KeyOfField{row.field, index};
  return std::nullopt;
}

ValueList valuesOfKey(Field field, int keyIndex) {
  ValueList list;
  list.text = !fieldRow(field).keys[keyIndex].number;
  // The text flag is set before this return, so "frequency", which no file sets, still reports
  // text beside its empty list.
  if (!fieldRow(field).keys[keyIndex].written) return list;
  switch (field) {
    case Field::Channel:
      list.range = true;
      list.values = {"1", std::to_string(kChannelCount)};
      break;
    case Field::Power:
      for (const PowerValue& power : kPowers) list.values.push_back(power.name);
      break;
    case Field::AirRate:
      for (const AirRateValue& rate : kAirRates) list.values.push_back(rate.text);
      break;
    case Field::Serial:
      // Index 0 is "serial_speed" and 1 is "parity", following the order of keys in the Serial
      // row.
      if (keyIndex == 0) {
        for (const SerialSpeedValue& speed : kSerialSpeeds) list.values.push_back(speed.text);
      } else {
        // None first, as a line is written "9600N".
        for (auto parity = std::rbegin(kParities); parity != std::rend(kParities); ++parity)
          list.values.push_back(std::string(1, parity->letter));
      }
      break;
  }
  return list;
}

std::vector<Field> writeOrder() {
  std::vector<const FieldRow*> written;
  for (const FieldRow& row : kFields)
    if (row.writeKeyword) written.push_back(&row);
  // Rows with equal places would stay in table order.
  std::stable_sort(written.begin(), written.end(), [](const FieldRow* a, const FieldRow* b) {
    return a->writePlace < b->writePlace;
  });
  std::vector<Field> order;
  for (const FieldRow* row : written) order.push_back(row->field);
  return order;
}

}  // namespace protocol
