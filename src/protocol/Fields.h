#pragma once

// The modem's fields, one row each: how a field is read and answered, how it is written, and
// how files, logs and texts name it. Code that walks over the fields walks over kFields; code
// that treats one field on its own switches over Field without a default, so the compiler
// names every place a new field needs. Pure data: no Qt, no I/O.
//   Field          the fields, in the order they are read
//   FieldKey       one member of a settings file, a `--json` object and a log row
//   FieldRow       a field's read command, reply, longest reply, keys, write command, place
//                  in the write order and whether the window's four steps include it
//   writeOrder()   the written fields in the order a write sends them (serial last: the
//                  modem moves to the new line settings once it has acknowledged them)

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Replies.h"

namespace protocol {

enum class Field { Channel, Power, AirRate, Serial };

struct FieldKey {
  const char* key;  // "serial_speed"
  bool number;      // a JSON number; else a JSON text
  bool written;     // a value a settings file sets; else ignored when a file is read
};

struct FieldRow {
  Field field;
  const char* name;         // in texts and progress lines: "air rate"
  const char* settingName;  // in a write's `--json` lists of settings: "air_rate"
  const char* readCommand;  // "KZ\r\n"
  const char* replyPrefix;  // the leading characters that make a reply this field's: "KZ"
  ReplyKind reply;
  int longestReplyBytes;     // "KZ:100K\r\n": 9
  const char* writeKeyword;  // "KZSULV:"; nullptr for a field that is only read
  int writePlace;            // 1 = sent first; 0 for a field that is only read
  std::array<FieldKey, 2> keys;
  int keyCount;
  bool inWindow;  // read and written by the window's four steps
};

inline constexpr FieldRow kFields[] = {
    {Field::Channel,
     "channel",                                                 // name
     "channel",                                                 // settingName
     "XD\r\n",                                                  // readCommand
     "XD",                                                      // replyPrefix
     ReplyKind::Channel,                                        // reply
     18,                                                        // "XD:16[494.30MHz]\r\n"
     "XD:",                                                     // writeKeyword
     1,                                                         // writePlace
     {{{"channel", true, true}, {"frequency", false, false}}},  // keys
     2,                                                         // keyCount
     true},                                                     // inWindow
    {Field::Power,
     "power",
     "power",
     "GL\r\n",
     "GL",
     ReplyKind::Power,
     6,  // "GL:8\r\n"
     "GL:",
     2,
     {{{"power", false, true}}},
     1,
     true},
    {Field::AirRate,
     "air rate",
     "air_rate",
     "KZ\r\n",
     "KZ",
     ReplyKind::AirRate,
     9,  // "KZ:100K\r\n"
     "KZSULV:",
     3,
     {{{"air_rate", false, true}}},
     1,
     true},
    {Field::Serial,
     "serial",
     "serial",
     "CK\r\n",
     "CK",
     ReplyKind::Serial,
     11,  // "CK:38400E\r\n"
     "CKSULV:",
     4,
     {{{"serial_speed", true, true}, {"parity", false, true}}},
     2,
     true},
};

inline constexpr int kFieldCount = static_cast<int>(std::size(kFields));

constexpr int countWindowFields() {
  int count = 0;
  for (const FieldRow& row : kFields) count += row.inWindow ? 1 : 0;
  return count;
}

// The steps of the window's read and of its write: one for each field it marks.
inline constexpr int kWindowFieldCount = countWindowFields();

constexpr const FieldRow& fieldRow(Field field) {
  for (const FieldRow& row : kFields)
    if (row.field == field) return row;
  return kFields[0];
}

// The window's step, 1 to kWindowFieldCount, that reads and writes a field it marks; 0 for
// a field the window leaves alone.
constexpr int windowStep(Field field) {
  int step = 0;
  for (const FieldRow& row : kFields) {
    if (row.inWindow) ++step;
    if (row.field == field) return row.inWindow ? step : 0;
  }
  return 0;
}

// The window writes its fields in the steps it reads them in: their places in the write order
// climb with their steps.
constexpr bool windowWritesInReadOrder() {
  int lastPlace = 0;
  for (const FieldRow& row : kFields) {
    if (!row.inWindow) continue;
    if (row.writePlace <= lastPlace) return false;
    lastPlace = row.writePlace;
  }
  return true;
}
static_assert(windowWritesInReadOrder(), "the window's read and write steps are the same four");

// The field whose reply this is; nullopt for a reply that belongs to no field.
std::optional<Field> fieldOfReply(ReplyKind kind);
// The field and the index of its key that a settings-file key names.
struct KeyOfField {
  Field field;
  int keyIndex;
};
std::optional<KeyOfField> fieldOfKey(const std::string& key);

// The values a settings-file key takes, as the file spells them, in the order texts list them:
// a range by its lowest and highest value, or each value; empty for a key no file sets.
struct ValueList {
  bool range = false;
  bool text = false;  // the values are JSON texts, quoted in a file
  std::vector<std::string> values;
};
ValueList valuesOfKey(Field field, int keyIndex);

// The fields that are written, in writing order.
std::vector<Field> writeOrder();

}  // namespace protocol
