#include "serial/SerialDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

const char* const kByIdFolder = "/dev/serial/by-id";

// Where Qt Serial Port and UUCP-style programs (minicom, picocom, ...) put LCK.. files.
QStringList defaultLockFolders() {
  return {QStringLiteral("/var/lock"),
          QStringLiteral("/run/lock"),
          QStringLiteral("/var/lock/lockdev"),
          QStringLiteral("/var/spool/locks"),
          QStringLiteral("/var/spool/uucp"),
          QStringLiteral("/etc/locks"),
          QStringLiteral("/tmp"),
          QStringLiteral("/var/tmp")};
}

// Qt names the lock after the path without "/dev/" and with every other '/' as '_'; the
// UUCP programs after the device's own name.
QStringList lockFileNames(const QString& path) {
  const auto qtStyle = [](const QString& p) {
    QString name = p.startsWith(QLatin1String("/dev/")) ? p.mid(5) : p;
    return name.replace(QLatin1Char('/'), QLatin1Char('_'));
  };
  const QString canonical = QFileInfo(path).canonicalFilePath();
  QStringList names{qtStyle(path)};
  if (!canonical.isEmpty()) names << qtStyle(canonical) << portNameOf(canonical);
  names.removeDuplicates();
  for (QString& name : names) name.prepend(QLatin1String("LCK.."));
  return names;
}

#ifdef Q_OS_UNIX
bool userListedIn(gid_t groupId) {
  const passwd* user = getpwuid(geteuid());
  if (!user) return false;
  if (user->pw_gid == groupId) return true;
  const struct group* entry = getgrgid(groupId);
  if (!entry) return false;
  for (char** member = entry->gr_mem; member && *member; ++member)
    if (std::strcmp(*member, user->pw_name) == 0) return true;
  return false;
}

bool processRunning(qint64 pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A character device of the tty class, or one sysfs does not list (pseudo-terminals): told
// from the file's type and sysfs alone, since opening a serial port would move its lines.
bool isTerminalDevice(const struct stat& status) {
  if (!S_ISCHR(status.st_mode)) return false;
  const QString entry = QStringLiteral("/sys/dev/char/%1:%2/subsystem")
                            .arg(major(status.st_rdev))
                            .arg(minor(status.st_rdev));
  const QString subsystem = QFileInfo(entry).symLinkTarget();
  return subsystem.isEmpty() || QFileInfo(subsystem).fileName() == QLatin1String("tty");
}
#endif

}  // namespace

QString portNameOf(const QString& path) {
  const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

QString serialDeviceIdentity(const SerialDevice& device, const QString& byIdLink) {
  if (!byIdLink.isEmpty()) return byIdLink;
  if (!device.isUsb() || device.serialNumber.isEmpty()) return {};
  return QStringLiteral("usb %1:%2 %3")
      .arg(*device.vendorId, 4, 16, QLatin1Char('0'))
      .arg(*device.productId, 4, 16, QLatin1Char('0'))
      .arg(device.serialNumber);
}

QMap<QString, QString> serialByIdLinks(const QString& folder) {
  QMap<QString, QString> links;
  QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QFileInfo link(it.next());
    const QString target = link.canonicalFilePath();
    if (link.isSymLink() && !target.isEmpty()) links.insert(target, link.absoluteFilePath());
  }
  return links;
}

QList<SerialDevice> SystemSerialDevices::devices() {
  const QMap<QString, QString> links = serialByIdLinks(QString::fromLatin1(kByIdFolder));
  QList<SerialDevice> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    SerialDevice device;
    device.path = info.systemLocation();
    device.description = info.description();
    if (info.hasVendorIdentifier()) device.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier()) device.productId = info.productIdentifier();
    device.manufacturer = info.manufacturer();
    device.serialNumber = info.serialNumber();
    device.identity =
        serialDeviceIdentity(device, links.value(QFileInfo(device.path).canonicalFilePath()));
    devices.append(device);
  }
  return devices;
}

PortFacts SystemSerialDevices::facts(const QString& path) {
  return inspectPort(path);
}

bool SystemSerialDevices::exists(const QString& path) {
  return !path.isEmpty() && QFileInfo::exists(path);
}

PortFacts inspectPort(const QString& path, const QStringList& lockFolders) {
  PortFacts facts;
  facts.ownPid = QCoreApplication::applicationPid();
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(path);
  struct stat status {};
  facts.exists = !path.isEmpty() && ::stat(native.constData(), &status) == 0;
  if (!facts.exists) return facts;
  facts.terminal = isTerminalDevice(status);
  facts.readable = ::access(native.constData(), R_OK) == 0;
  facts.writable = ::access(native.constData(), W_OK) == 0;
  if (const struct group* owner = getgrgid(status.st_gid))
    facts.group = QString::fromLocal8Bit(owner->gr_name);
  facts.userListedInGroup = userListedIn(status.st_gid);

  // A lock whose holder still runs tells more than a stale one left by a crash.
  const QStringList folders = lockFolders.isEmpty() ? defaultLockFolders() : lockFolders;
  const QStringList names = lockFileNames(path);
  bool found = false;
  for (const QString& folder : folders) {
    for (const QString& name : names) {
      QFile lock(QDir(folder).filePath(name));
      if (!lock.open(QIODevice::ReadOnly)) continue;
      const QByteArray content = lock.read(256);
      const auto pid = pidFromLockFile(content);
      const bool running = pid && processRunning(*pid);
      if (found && !running) continue;
      found = true;
      facts.lockFile = content;
      facts.lockHolderRunning = running;
      if (!running) continue;
      QFile comm(QStringLiteral("/proc/%1/comm").arg(*pid));
      if (comm.open(QIODevice::ReadOnly))
        facts.lockHolderName = QString::fromLocal8Bit(comm.readAll()).trimmed();
      return facts;
    }
  }
#else
  Q_UNUSED(lockFolders);
  facts.inspected = false;
#endif
  return facts;
}
