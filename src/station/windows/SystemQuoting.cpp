/*
 * Reports Windows as the quote style; a program links one such definition.
 */
#include "station/StationCommand.h"

namespace station {

QuoteStyle systemQuoteStyle() {
  return QuoteStyle::Windows;
}

}  // namespace station
