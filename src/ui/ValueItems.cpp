/*
 * Copies the protocol's value tables into list items in table order, so an item's index is also
 * its table row.
 */
#include "ui/ValueItems.h"

#include "protocol/ValueTables.h"

namespace valueItems {

QStringList serialSpeeds() {
  QStringList items;
  for (const auto& speed : protocol::kWindowSerialSpeeds) items << QString::fromLatin1(speed.text);
  return items;
}

QStringList airRates() {
  QStringList items;
  for (const auto& rate : protocol::kWindowAirRates) items << QString::fromLatin1(rate.text);
  return items;
}

}  // namespace valueItems
