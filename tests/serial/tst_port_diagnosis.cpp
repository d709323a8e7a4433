#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "serial/PortDiagnosis.h"

TEST(PortDiagnosis, SaysWhyAndHowToFix) {
  struct Case {
    const char* name;
    PortFacts facts;
    PortProblem problem;
    const char* message;
  };
  PortFacts missing;
  missing.exists = false;
  PortFacts notInGroup;
  notInGroup.readWriteAllowed = false;
  notInGroup.group = "dialout";
  PortFacts groupNotActive = notInGroup;
  groupNotActive.userInGroup = true;
  PortFacts noGroup;
  noGroup.readWriteAllowed = false;
  PortFacts locked;
  locked.lockPid = 4242;
  locked.lockHolderAlive = true;
  locked.lockPath = "/var/lock/LCK..ttyUSB0";
  PortFacts staleLock = locked;
  staleLock.lockHolderAlive = false;
  const Case cases[] = {
      {"missing", missing, PortProblem::Missing,
       "/dev/ttyUSB0 does not exist: check the cable or adapter, and run `dravlin-cli ports` to "
       "list the serial devices"},
      {"not in the group", notInGroup, PortProblem::NoPermission,
       "no permission to open /dev/ttyUSB0: add yourself to the group 'dialout' with `sudo "
       "usermod -aG dialout $USER`, then log out and in again"},
      {"in the group since this login", groupNotActive, PortProblem::NoPermission,
       "no permission to open /dev/ttyUSB0: you are in the group 'dialout' but this login is "
       "not; log out and in again (or run `newgrp dialout`)"},
      {"group unknown", noGroup, PortProblem::NoPermission,
       "no permission to open /dev/ttyUSB0: ask the administrator for read and write access to "
       "it"},
      {"locked", locked, PortProblem::InUse,
       "/dev/ttyUSB0 is in use by process 4242 (lock file /var/lock/LCK..ttyUSB0): close that "
       "program first"},
      {"stale lock", staleLock, PortProblem::None, ""},
      {"fine", PortFacts{}, PortProblem::None, ""},
  };
  for (const Case& c : cases) {
    const PortDiagnosis d = diagnosePort("/dev/ttyUSB0", c.facts);
    EXPECT_EQ(d.problem, c.problem) << c.name;
    EXPECT_EQ(d.message, c.message) << c.name;
  }
}

TEST(PortDiagnosis, GathersFactsFromTheSystem) {
  EXPECT_FALSE(gatherPortFacts("/dev/no-such-serial-device").exists);
  const PortFacts null = gatherPortFacts("/dev/null");
  EXPECT_TRUE(null.exists);
  EXPECT_TRUE(null.readWriteAllowed);
  EXPECT_FALSE(null.lockHolderAlive);
}

TEST(PortDiagnosis, FindsALockFileNamedAsQtSerialPortNamesIt) {
  char path[] = "/tmp/dravlin-diagnosis-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // "/tmp/dravlin-diagnosis-ab12cd" is locked as "LCK.._tmp_dravlin-diagnosis-ab12cd".
  std::string lockName = std::string(path);
  for (char& c : lockName) {
    if (c == '/') c = '_';
  }
  const std::string lockPath = "/tmp/LCK.." + lockName;
  std::ofstream(lockPath) << "     " << getpid() << "\n";
  const PortFacts facts = gatherPortFacts(path);
  EXPECT_EQ(facts.lockPid, static_cast<long>(getpid()));
  EXPECT_TRUE(facts.lockHolderAlive);
  EXPECT_EQ(diagnosePort(path, facts).problem, PortProblem::InUse);
  std::remove(lockPath.c_str());
  std::remove(path);
}
