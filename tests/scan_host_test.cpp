// A scan of the host's devices through a fake sysfs tree finds them by either mechanism.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "access/scan.h"
#include "driver/run.h"
#include "machine/host_machine.h"
#include "support/test_support.h"

namespace regalith {
namespace {

// Builds a fake sysfs tree of PCI config files and walks it with the real scan code, once with
// each mechanism tried first. AddDevice fills in just the vendor ID and the header type, so size
// must be above 0Eh. Walk records each stop as device.function/mechanism.
void AddDevice(const test::TempDir& root, const std::string& name, uint16_t vendor, uint8_t header,
               size_t size) {
  std::filesystem::create_directory(root.File(name));
  std::string bytes(size, '\0');
  bytes[0] = static_cast<char>(vendor & 0xFF);
  bytes[1] = static_cast<char>(vendor >> 8);
  bytes[0x0E] = static_cast<char>(header);
  test::WriteFile(root.File(name + "/config"), bytes);
}

std::vector<std::string> Walk(const std::string& root, uint8_t firstMechanism) {
  regalith::Run run;
  run.machine = std::make_unique<HostMachine>(root);
  run.settings.firstMechanism = firstMechanism;
  std::vector<std::string> visited;
  auto note = [&] {
    char name[16];
    std::snprintf(name, sizeof name, "%02u.%u/%u", run.access.selector.device,
                  run.access.selector.function, MechanismNumber(run.access.method));
    visited.push_back(name);
  };
  // CheckAccess settles the mechanism and selects the first device, so that one is noted before
  // the scan moves on.
  CheckAccess(run);
  note();
  ScanWalk walk;
  for (;;) {
    AdvanceScan(run, walk);
    // The end is tested before noting, since the last advance finds no further device.
    if (walk.scanEnded) break;
    note();
  }
  return visited;
}

TEST(HostScan, FindsTheDevicesThroughEitherMechanism) {
  test::TempDir root;
  AddDevice(root, "0000:00:00.0", 0x8086, 0x00, 64);
  AddDevice(root, "0000:00:07.0", 0x8086, 0x80, 256);
  AddDevice(root, "0000:00:07.2", 0x8086, 0x00, 256);
  AddDevice(root, "0000:00:14.0", 0x1234, 0x00, 64);  // device 20: mechanism #1 only
  EXPECT_EQ(Walk(root.path(), 1),
            (std::vector<std::string>{"00.0/1", "07.0/1", "07.2/1", "20.0/1"}));
  // 07.2 is reached although 07.1 is absent, because 07.0 has header type 80h. Device 20 is beyond
  // mechanism #2's sixteen devices.
  EXPECT_EQ(Walk(root.path(), 2), (std::vector<std::string>{"00.0/2", "07.0/2", "07.2/2"}));
}

}  // namespace
}  // namespace regalith
