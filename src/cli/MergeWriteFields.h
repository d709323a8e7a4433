#pragma once

// The settings `write --from FILE` sends: each field given on the command line beside the
// file wins over the file's value, so the technician's explicit choice is what reaches the
// modem; a field given in neither stays unset. Pure: no Qt, no I/O.

#include "cli/CliOptions.h"

namespace cli {

WriteFields mergeWriteFields(const WriteFields& given, const WriteFields& fromFile);

}  // namespace cli
