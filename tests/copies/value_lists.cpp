// Prints the protocol's value tables, one set a line ("air_rate 2400 4800 10K ..."), for the
// test that compares the independent copies of those sets with them.

#include <iostream>
#include <string>

#include "protocol/ChannelTable.h"
#include "protocol/ValueTables.h"

int main() {
  std::cout << "channel";
  for (int channel = 1; channel <= protocol::kChannelCount; ++channel) std::cout << ' ' << channel;
  std::cout << "\npower";
  for (const auto& power : protocol::kPowers) std::cout << ' ' << power.name;
  std::cout << "\npower_code";
  for (const auto& power : protocol::kPowers) std::cout << ' ' << power.code;
  std::cout << "\nair_rate";
  for (const auto& rate : protocol::kAirRates) std::cout << ' ' << rate.text;
  std::cout << "\nserial_speed";
  for (const auto& speed : protocol::kSerialSpeeds) std::cout << ' ' << speed.text;
  std::cout << "\nparity";
  for (const auto& parity : protocol::kParities) std::cout << ' ' << parity.letter;
  std::cout << '\n';
}
