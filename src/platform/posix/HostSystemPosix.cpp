/*
 * Sets the POSIX value; the header's extern lets other files link to this const.
 */
#include "platform/HostSystem.h"

const HostSystem kHostSystem = HostSystem::Posix;
