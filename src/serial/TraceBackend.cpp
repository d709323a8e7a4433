/*
 * A decorator around another backend: each traced call runs on the inner backend first, then its
 * result is written as one line, and the caller gets that result unchanged. A successful ioctl()
 * stores the port's settings text, which line() puts into that port's later lines. Until
 * openFile() succeeds, calls still pass through but leave no trace.
 */
#include "serial/TraceBackend.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <string>

#include "protocol/Replies.h"

namespace {

QString parityName(Parity p) {
  switch (p) {
    case Parity::None:
      return "N";
    case Parity::Odd:
      return "O";
    case Parity::Even:
      return "E";
    case Parity::Mark:
      return "M";
    case Parity::Space:
      return "S";
  }
  return "?";
}

// CR, LF and every byte outside printable ASCII are written as escapes, as in the window.
QString visible(const char* buf, int len) {
  return QString::fromLatin1(protocol::visibleText(std::string(buf, static_cast<size_t>(len))));
}

}  // namespace

bool replaceableByTrace(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile() || info.size() == 0) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Must stay in step with what line() and open() write, for example "     0.005 COM3 - OPEN 0".
  // The optional \r accepts the line ends that text mode writes on Windows.
  static const QRegularExpression opening(
      QStringLiteral("^ *[0-9]+\\.[0-9]{3} COM[0-9]+ \\S+ OPEN -?[0-9]+\\r?\\n"));
  return opening.match(QString::fromLatin1(file.read(256))).hasMatch();
}

bool TraceBackend::openFile(const QString& path, QString* error) {
  file_.setFileName(path);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    *error = file_.errorString();
    return false;
  }
  out_.setDevice(&file_);
  return true;
}

QString TraceBackend::settings(int port) const {
  // A port not yet set shows "-", which keeps the column filled for the pattern in
  // replaceableByTrace().
  return lineText_.value(port, QStringLiteral("-"));
}

void TraceBackend::line(int port, const QString& what) {
  if (!out_.device()) return;
  out_ << QString("%1.%2")
              .arg(clock_.elapsed() / 1000, 6)
              .arg(clock_.elapsed() % 1000, 3, 10, QChar('0'))
       << " COM" << port << " " << settings(port) << " " << what << "\n";
  // Flushing each line keeps the trace complete up to the last call if the program ends abruptly.
  out_.flush();
}

int TraceBackend::open(int port) {
  const int r = inner_.open(port);
  line(port, QString("OPEN %1").arg(r));
  return r;
}

int TraceBackend::close(int port) {
  const int r = inner_.close(port);
  line(port, QString("CLOSE %1").arg(r));
  return r;
}

int TraceBackend::ioctl(int port, int speedCode, int mode) {
  const int r = inner_.ioctl(port, speedCode, mode);
  const auto config = lineConfigFor(speedCode, mode);
  // Stored before line() runs, so the SET line already shows the new settings, such as
  // "9600,N,8,1"; a refused setting keeps the old text.
  if (r == kSioOk && config)
    lineText_[port] = QString("%1,%2,%3,%4")
                          .arg(config->baudRate)
                          .arg(parityName(config->parity))
                          .arg(config->dataBits)
                          .arg(config->stopBits);
  line(port, QString("SET %1").arg(r));
  return r;
}

int TraceBackend::write(int port, const char* buf, int len) {
  const int r = inner_.write(port, buf, len);
  // Logs the bytes requested, even when the result is an error code. A negative len counts as 0,
  // since the cast to size_t would make it huge.
  line(port, QString("TX %1 %2").arg(r).arg(visible(buf, len > 0 ? len : 0)));
  return r;
}

int TraceBackend::read(int port, char* buf, int len) {
  const int r = inner_.read(port, buf, len);
  // Empty reads and failures leave no line, so polling does not fill the trace.
  if (r > 0) line(port, QString("RX %1").arg(visible(buf, r)));
  return r;
}
