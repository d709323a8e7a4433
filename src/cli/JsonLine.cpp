#include "cli/JsonLine.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cli {

namespace {

// A value as JSON text, taken from a one-element array so no key or brace is in the way.
std::string jsonText(const QJsonValue& value) {
  const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return text.mid(1, text.size() - 2).toStdString();
}

}  // namespace

std::string jsonLine(const JsonFields& fields) {
  std::string out = "{";
  for (const auto& [key, value] : fields) {
    if (out.size() > 1) out += ", ";
    out += jsonText(QString::fromUtf8(key)) + ": " + jsonText(value);
  }
  return out + "}";
}

QJsonValue textOrNull(const std::string& text) {
  return text.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(text));
}

}  // namespace cli
