#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "serial/SerialDevices.h"

namespace {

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

}  // namespace

bool SystemSerialDevices::exists(const QString& path) {
  return !path.isEmpty() && QFileInfo::exists(path);
}

PortFacts inspectPort(const QString& path, const QStringList& lockFolders) {
  PortFacts facts;
  facts.ownPid = QCoreApplication::applicationPid();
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
  return facts;
}
