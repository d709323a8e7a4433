#pragma once

// One JSON object on one line, its keys in the order given, as every `--json` output of
// dravlin-cli prints it: {"port": "/dev/ttyUSB0", "channel": 7, "power": null}. Qt's own
// JSON objects sort their keys, so the documented order is kept by writing them in turn.

#include <QJsonValue>
#include <string>
#include <utility>
#include <vector>

namespace cli {

using JsonFields = std::vector<std::pair<const char*, QJsonValue>>;

std::string jsonLine(const JsonFields& fields);

// A text, or null when it is empty: a value the device or modem did not give.
QJsonValue textOrNull(const std::string& text);

}  // namespace cli
