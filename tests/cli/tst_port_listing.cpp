/*
 * Checks the two ways a serial device is listed: a text line with tab-separated columns and a JSON
 * object with a fixed order of keys. Both come from the same ListedPort, whose access part carries
 * the diagnosis of whether the port can be opened. The table pairs each device with its exact
 * output, so a change of wording, order or escaping shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/PortListing.h"

using cli::ListedPort;

namespace {

PortDiagnosis diagnosis(PortProblem problem, const char* path) {
  PortDiagnosis d;
  d.problem = problem;
  d.path = QString::fromUtf8(path);
  return d;
}

}  // namespace

TEST(PortListing, EachDeviceAsATextLineAndAsJsonInTheDocumentedOrder) {
  // Refused is the diagnosis that found no obstacle, so it is listed as ok with a null detail. The
  // ids are four hexadecimal digits with leading zeros: 0x0403 becomes 0403, not 403.
  ListedPort adapter{
      "/dev/ttyUSB0",    3,      0x0403, 0x6001,
      "FT232R USB UART", "FTDI", "A1B2", diagnosis(PortProblem::Refused, "/dev/ttyUSB0")};
  // COM number 0 means none, and it is shown as a dash in the text and null in JSON. The missing
  // ids and the empty texts are treated the same way.
  ListedPort builtIn{"/dev/ttyS13",
                     0,
                     std::nullopt,
                     std::nullopt,
                     "",
                     "",
                     "",
                     diagnosis(PortProblem::NoPermission, "/dev/ttyS13")};
  builtIn.access.group = "dialout";
  // COM12 is the highest number in the table. With no product text the column holds the maker
  // alone, without a leading comma.
  ListedPort heldByMinicom{"/dev/ttyACM0",
                           12,
                           0x067b,
                           0x2303,
                           "",
                           "Prolific",
                           "",
                           diagnosis(PortProblem::InUse, "/dev/ttyACM0")};
  heldByMinicom.access.pid = 4242;
  heldByMinicom.access.program = "minicom";
  // The quotes and the backslash are escaped in JSON but stand as they are in the text line. The
  // expected JSON is a raw string, so its backslashes are really in the output.
  const ListedPort quoted{"/dev/ttyUSB1",
                          1,
                          0x1a86,
                          0x7523,
                          "Dual \"RS232\" \\ cable",
                          "",
                          "",
                          diagnosis(PortProblem::Refused, "/dev/ttyUSB1")};
  struct Case {
    const char* what;
    ListedPort device;
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"a USB adapter with every detail", adapter,
       "COM3\t/dev/ttyUSB0\t0403:6001\tFT232R USB UART, FTDI\tok",
       R"({"com": 3, "port": "/dev/ttyUSB0", "vendor_id": "0403", "product_id": "6001", )"
       R"("description": "FT232R USB UART", "manufacturer": "FTDI", "serial_number": "A1B2", )"
       R"("access": "ok", "detail": null})"},
      {"a built-in port past COM12 without rights", builtIn,
       "-\t/dev/ttyS13\t-\t-\tno permission to open /dev/ttyS13: add yourself to the group "
       "'dialout' with `sudo usermod -aG dialout $USER`, then log out and in again",
       R"({"com": null, "port": "/dev/ttyS13", "vendor_id": null, "product_id": null, )"
       R"("description": null, "manufacturer": null, "serial_number": null, )"
       R"("access": "no-permission", "detail": "no permission to open /dev/ttyS13: add )"
       R"(yourself to the group 'dialout' with `sudo usermod -aG dialout $USER`, then log out )"
       R"(and in again"})"},
      {"a maker without a product text, held by another program", heldByMinicom,
       "COM12\t/dev/ttyACM0\t067b:2303\tProlific\t/dev/ttyACM0 is in use by process 4242 "
       "(minicom): close that program first",
       R"({"com": 12, "port": "/dev/ttyACM0", "vendor_id": "067b", "product_id": "2303", )"
       R"("description": null, "manufacturer": "Prolific", "serial_number": null, )"
       R"("access": "in-use", "detail": "/dev/ttyACM0 is in use by process 4242 (minicom): )"
       R"(close that program first"})"},
      {"quotes and a backslash in a text", quoted,
       "COM1\t/dev/ttyUSB1\t1a86:7523\tDual \"RS232\" \\ cable\tok",
       R"({"com": 1, "port": "/dev/ttyUSB1", "vendor_id": "1a86", "product_id": "7523", )"
       R"("description": "Dual \"RS232\" \\ cable", "manufacturer": null, )"
       R"("serial_number": null, "access": "ok", "detail": null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cli::deviceText(c.device), c.text);
    EXPECT_EQ(cli::deviceJson(c.device), c.json);
  }
}
