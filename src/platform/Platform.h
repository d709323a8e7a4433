#pragma once

#include "platform/FileChooser.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalDialogs.h"
#include "platform/ShellOpener.h"
#include "platform/Timer.h"

// The platform services a window needs; production passes the Qt ones, tests their doubles.
struct Platform {
  TimerFactory& timers;
  MessageBoxes& boxes;
  ShellOpener& shell;
  ModalDialogs& dialogs;
  FileChooser& files;
};
