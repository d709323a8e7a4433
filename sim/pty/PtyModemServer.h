#pragma once

// Serves the simulated modem on a pseudo-terminal.
