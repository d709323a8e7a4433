/*
 * Combines two sets of optional write settings field by field, the first set taking precedence:
 * channel 7 given and 3 in the file yields 7.
 */
#include "cli/MergeWriteFields.h"

#include "protocol/Fields.h"

namespace cli {

WriteFields mergeWriteFields(const WriteFields& given, const WriteFields& fromFile) {
  WriteFields merged;
  // Tests whether a value is present, not what it is, so a given item 0 still wins.
  const auto pick = [](const auto& own, const auto& file) { return own ? own : file; };
  for (protocol::Field field : protocol::writeOrder()) {
    switch (field) {
      case protocol::Field::Channel:
        merged.channel = pick(given.channel, fromFile.channel);
        break;
      case protocol::Field::Power:
        merged.powerItem = pick(given.powerItem, fromFile.powerItem);
        break;
      case protocol::Field::AirRate:
        merged.airRate = pick(given.airRate, fromFile.airRate);
        break;
      case protocol::Field::Serial:
        merged.serial = pick(given.serial, fromFile.serial);
        break;
    }
  }
  return merged;
}

}  // namespace cli
