#pragma once

#include <QtGlobal>

// What the system's files allow that tests against real files rely on.
#ifdef Q_OS_UNIX
// A file another process holds open can be renamed over or removed (`mv`, `rm`).
inline constexpr bool kOpenFilesCanBeReplaced = true;
#else
// Windows refuses to replace or remove a file while a handle holds it open.
inline constexpr bool kOpenFilesCanBeReplaced = false;
#endif
