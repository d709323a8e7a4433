/*
 * Reports Posix as the quote style; a program links one such definition.
 */
#include "station/StationCommand.h"

namespace station {

QuoteStyle systemQuoteStyle() {
  return QuoteStyle::Posix;
}

}  // namespace station
