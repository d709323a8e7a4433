#pragma once

// What one session on one port is asked to do: the command and its values, the line
// settings to try first, the reply margin. Pure data.

#include <optional>
#include <vector>

#include "line/ModemValues.h"

namespace production {

enum class SessionCommand { Detect, Read, Write, Oas, Broadcast, Test };
enum class BroadcastKind { Channel, Power };
enum class TestKind { Transmit, Receive, Exit };
enum class Trim { Up, Down };

struct SessionOptions {
  SessionCommand command = SessionCommand::Read;
  std::optional<LineSpec> line;  // tried first; 9600 none without it
  int timeoutMs = 100;           // margin added to the bytes' time on the wire
  WriteFields write;
  bool verify = true;
  bool oasOn = false;
  BroadcastKind broadcast = BroadcastKind::Channel;
  int broadcastChannel = 0;
  int broadcastPowerItem = 0;
  int seconds = 10;
  TestKind test = TestKind::Exit;
  std::vector<Trim> trims;
};

}  // namespace production
