#pragma once

// The value sets of the modem's settings, one table each, by the item index of the lists
// that offer them (item 0 first). The texts the lists show stay with the window, which
// translates them; every other form of a value comes from here.
//   kSerialSpeeds  the baud rate, its wire and reply form ("9600"), its serial-layer code
//   kParities      the wire and reply letter ('E', 'O', 'N'), its serial-layer code
//   kPowers        the command line's name, the dBm, the wire and reply code digit
//   kAirRates      the bits per second, the wire and reply form ("10K")
// The ...Item() lookups give the item index of a form, or nullopt when it is none of the set.
// The inWindow marks say which values the window offers; the window's lists, its scan's 18
// probes and its port dialog count items among those alone.

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

namespace protocol {

struct SerialSpeedValue {
  int baud;
  const char* text;  // as sent in "CKSULV:" and answered in "CK:"
  int code;          // serial-library speed code
  bool inWindow;     // offered by the window's speed lists and tried by its scan
};

struct ParityValue {
  char letter;  // as sent after the speed in "CKSULV:" and answered in "CK:"
  int code;     // serial-library parity code
};

struct PowerValue {
  const char* name;  // the command line's word
  int dBm;
  char code;  // as sent in "GL:" and "YCGL:" and answered in "GL:"
};

struct AirRateValue {
  int bitsPerSecond;
  const char* text;  // as sent in "KZSULV:" and answered in "KZ:"
  bool inWindow;     // offered by the window's air-rate list
};

// Serial-library codes: speed 7 = 1200, 9 = 2400, 10 = 4800, 12 = 9600, 13 = 19200,
// 14 = 38400 baud; parity 24 = even, 8 = odd, 0 = none.
inline constexpr SerialSpeedValue kSerialSpeeds[] = {
    {1200, "1200", 7, true},  {2400, "2400", 9, true},    {4800, "4800", 10, true},
    {9600, "9600", 12, true}, {19200, "19200", 13, true}, {38400, "38400", 14, true},
};
inline constexpr ParityValue kParities[] = {{'E', 24}, {'O', 8}, {'N', 0}};
inline constexpr PowerValue kPowers[] = {{"high", 20, '8'}, {"middle", 11, '5'}, {"low", 1, '1'}};
inline constexpr AirRateValue kAirRates[] = {
    {2400, "2400", true}, {4800, "4800", true}, {10000, "10K", true},
    {20000, "20K", true}, {50000, "50K", true}, {100000, "100K", true},
};

inline constexpr int kSerialSpeedCount = static_cast<int>(std::size(kSerialSpeeds));
inline constexpr int kParityCount = static_cast<int>(std::size(kParities));
inline constexpr int kPowerCount = static_cast<int>(std::size(kPowers));
inline constexpr int kAirRateCount = static_cast<int>(std::size(kAirRates));

template <typename Value, std::size_t N>
constexpr int countInWindow(const Value (&table)[N]) {
  int count = 0;
  for (const Value& value : table) count += value.inWindow ? 1 : 0;
  return count;
}

template <int Count, typename Value, std::size_t N>
constexpr std::array<Value, Count> inWindowOnly(const Value (&table)[N]) {
  std::array<Value, Count> out{};
  std::size_t next = 0;
  for (const Value& value : table)
    if (value.inWindow) out[next++] = value;
  return out;
}

// The values the window offers, in the table's order; the window's lists and its scan's
// probes count items in these.
inline constexpr auto kWindowSerialSpeeds =
    inWindowOnly<countInWindow(kSerialSpeeds)>(kSerialSpeeds);
inline constexpr auto kWindowAirRates = inWindowOnly<countInWindow(kAirRates)>(kAirRates);
inline constexpr int kWindowSerialSpeedCount = static_cast<int>(kWindowSerialSpeeds.size());

// The speed code of a baud rate, -1 for a rate outside the table.
constexpr int serialSpeedCodeForBaud(int baud) {
  for (const SerialSpeedValue& speed : kSerialSpeeds)
    if (speed.baud == baud) return speed.code;
  return -1;
}

std::optional<int> serialSpeedItemForBaud(int baud);
std::optional<int> serialSpeedItemForText(const std::string& text);
std::optional<int> serialSpeedItemForCode(int code);
// Items of the window's speed list (kWindowSerialSpeeds).
std::optional<int> windowSerialSpeedItemForBaud(int baud);
std::optional<int> windowSerialSpeedItemForCode(int code);
std::optional<int> parityItemForLetter(char letter);
std::optional<int> parityItemForCode(int code);
std::optional<int> powerItemForName(const std::string& name);
std::optional<int> powerItemForCode(char code);
std::optional<int> airRateItemForText(const std::string& text);

}  // namespace protocol
