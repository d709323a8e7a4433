#include "protocol/Fields.h"

#include <algorithm>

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

std::vector<Field> writeOrder() {
  std::vector<const FieldRow*> written;
  for (const FieldRow& row : kFields)
    if (row.writeKeyword) written.push_back(&row);
  std::stable_sort(written.begin(), written.end(), [](const FieldRow* a, const FieldRow* b) {
    return a->writePlace < b->writePlace;
  });
  std::vector<Field> order;
  for (const FieldRow* row : written) order.push_back(row->field);
  return order;
}

}  // namespace protocol
