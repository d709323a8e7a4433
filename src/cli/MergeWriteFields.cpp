/*
 * Picks between two sets of optional write settings, one field at a time.
 */
#include "cli/MergeWriteFields.h"

namespace cli {

WriteFields mergeWriteFields(const WriteFields& given, const WriteFields& fromFile) {
  WriteFields merged;
  merged.channel = given.channel ? given.channel : fromFile.channel;
  // Presence is tested, not value, so a given item 0 (high) still wins.
  merged.powerItem = given.powerItem ? given.powerItem : fromFile.powerItem;
  merged.airRate = given.airRate ? given.airRate : fromFile.airRate;
  merged.serial = given.serial ? given.serial : fromFile.serial;
  return merged;
}

}  // namespace cli
