/*
 * Checks the sentence shown to the user for a port that cannot be opened, and the short word for
 * the same diagnosis. The problem picks the sentence, and group, login, process and program refine
 * it where they are known. The sentence tells the user what to do next; the word is the coarser of
 * the two, as several sentences share one.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/PortProblemText.h"

namespace {

// Group, process and program stay unset, so a test adds just the detail its case is about.
PortDiagnosis diagnosis(PortProblem problem) {
  PortDiagnosis d;
  d.problem = problem;
  d.path = QStringLiteral("/dev/ttyUSB0");
  return d;
}

}  // namespace

TEST(PortProblemText, SaysWhyAndHowToFix) {
  PortDiagnosis notInGroup = diagnosis(PortProblem::NoPermission);
  notInGroup.group = QStringLiteral("dialout");
  // Copied with its group, because the advice to log in again names the group the user is already
  // in.
  PortDiagnosis loginPending = notInGroup;
  loginPending.loginPending = true;
  PortDiagnosis lockedByProgram = diagnosis(PortProblem::InUse);
  lockedByProgram.pid = 4242;
  lockedByProgram.program = QStringLiteral("minicom");
  PortDiagnosis lockedByPid = lockedByProgram;
  // The process number stays, so the sentence still names the process and only the part in
  // brackets goes away.
  lockedByPid.program.clear();
  struct Case {
    const char* name;
    PortDiagnosis diagnosis;
    std::string text;
    std::string word;
  };
  // Refused and Unknown give the same sentence but differ in the word: ok when the check found
  // access in order, unknown when it could not tell.
  const Case cases[] = {
      {"absent", diagnosis(PortProblem::Absent),
       "/dev/ttyUSB0 does not exist: check the cable or adapter, and run `dravlin-cli ports` to "
       "list the serial devices",
       "missing"},
      {"not in the group", notInGroup,
       "no permission to open /dev/ttyUSB0: add yourself to the group 'dialout' with `sudo "
       "usermod -aG dialout $USER`, then log out and in again",
       "no-permission"},
      {"in the group since this login", loginPending,
       "no permission to open /dev/ttyUSB0: you are in the group 'dialout' but this login is "
       "not; log out and in again (or run `newgrp dialout`)",
       "no-permission"},
      {"group unknown", diagnosis(PortProblem::NoPermission),
       "no permission to open /dev/ttyUSB0: ask the administrator for read and write access to "
       "it",
       "no-permission"},
      {"locked by a named program", lockedByProgram,
       "/dev/ttyUSB0 is in use by process 4242 (minicom): close that program first", "in-use"},
      {"locked by a process", lockedByPid,
       "/dev/ttyUSB0 is in use by process 4242: close that program first", "in-use"},
      {"open in this run", diagnosis(PortProblem::InUseHere),
       "/dev/ttyUSB0 is already open in this run: give each port once", "in-use"},
      {"accessible yet refused", diagnosis(PortProblem::Refused),
       "cannot open /dev/ttyUSB0: it may be in use by another program", "ok"},
      {"unknown", diagnosis(PortProblem::Unknown),
       "cannot open /dev/ttyUSB0: it may be in use by another program", "unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::portProblemText(c.diagnosis), c.text) << c.name;
    EXPECT_EQ(cli::portAccessWord(c.diagnosis), c.word) << c.name;
  }
}
