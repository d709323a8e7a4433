#pragma once

#include <QStringList>

// The list items of the value sets whose items show the value as the modem writes it; the
// values come from the protocol's tables (protocol/ValueTables.h), those marked as the window's.
namespace valueItems {

QStringList serialSpeeds();  // "1200" .. "38400"
QStringList airRates();      // "2400" .. "100K"

}  // namespace valueItems
