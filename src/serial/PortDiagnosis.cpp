#include "serial/PortDiagnosis.h"

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

PortDiagnosis diagnosePort(const std::string& device, const PortFacts& facts) {
  if (!facts.exists) {
    return {PortProblem::Missing,
            device +
                " does not exist: check the cable or adapter, and run `dravlin-cli ports` "
                "to list the serial devices"};
  }
  if (!facts.readWriteAllowed) {
    if (facts.group.empty()) {
      return {PortProblem::NoPermission, "no permission to open " + device +
                                             ": ask the administrator for read and write "
                                             "access to it"};
    }
    if (facts.userInGroup) {
      return {PortProblem::NoPermission,
              "no permission to open " + device + ": you are in the group '" + facts.group +
                  "' but this login is not; log out and in again (or run `newgrp " + facts.group +
                  "`)"};
    }
    return {PortProblem::NoPermission,
            "no permission to open " + device + ": add yourself to the group '" + facts.group +
                "' with `sudo usermod -aG " + facts.group + " $USER`, then log out and in again"};
  }
  if (facts.lockPid && facts.lockHolderAlive) {
    return {PortProblem::InUse, device + " is in use by process " + std::to_string(*facts.lockPid) +
                                    " (lock file " + facts.lockPath +
                                    "): close that program first"};
  }
  return {PortProblem::None, {}};
}

namespace {

// The lock file's name as Qt Serial Port and UUCP tools make it: the path without "/dev/",
// each '/' made '_' ("/dev/ttyUSB0" -> "LCK..ttyUSB0", "/dev/pts/3" -> "LCK..pts_3").
std::string lockFileName(const std::string& path) {
  std::string name = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return "LCK.." + name;
}

bool userInGroup(gid_t gid) {
  if (getegid() == gid) return true;
  const int count = getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgroups(count, groups.data()) == count) {
      for (gid_t g : groups) {
        if (g == gid) return true;
      }
    }
  }
  // Membership added since this login shows in the group database only.
  const group* entry = getgrgid(gid);
  const char* user = getlogin();
  if (!entry || !user) return false;
  for (char** member = entry->gr_mem; member && *member; ++member) {
    if (std::string(*member) == user) return true;
  }
  return false;
}

}  // namespace

PortFacts gatherPortFacts(const std::string& device) {
  PortFacts facts;
  struct stat st {};
  if (stat(device.c_str(), &st) != 0) {
    facts.exists = errno != ENOENT && errno != ENOTDIR;
    return facts;
  }
  facts.readWriteAllowed = access(device.c_str(), R_OK | W_OK) == 0;
  if (const group* entry = getgrgid(st.st_gid)) facts.group = entry->gr_name;
  facts.userInGroup = !facts.group.empty() && userInGroup(st.st_gid);
  for (const char* dir : {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks",
                          "/var/spool/uucp", "/tmp", "/var/tmp"}) {
    const std::string path = std::string(dir) + "/" + lockFileName(device);
    std::ifstream lock(path);
    long pid = 0;
    if (lock && (lock >> pid) && pid > 0) {
      facts.lockPid = pid;
      facts.lockPath = path;
      facts.lockHolderAlive = kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
      if (facts.lockHolderAlive) break;
    }
  }
  return facts;
}
