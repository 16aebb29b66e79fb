// The host machine on a fake sysfs tree: configuration cycles carried to the config files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "machine/host_machine.h"
#include "machine/machine.h"
#include "support/config_cycles.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using namespace test;

// Runs the host machine against a temporary directory laid out like the sysfs PCI device tree.
// Each fake device gets a config file whose bytes follow from their offset, so a value that is
// read tells which file and which offset it came from. Tests send configuration cycles to the
// machine and then look at three things: the value returned, the bytes left in the file and what
// was printed to stderr.
class HostMachineTest : public ::testing::Test {
 protected:
  TempDir root;
  std::string Config(const std::string& device) { return root.File(device + "/config"); }
  // Byte i of the file is first + i modulo 256: with first 80h, register 02h reads 82h. The
  // directory has to exist before the file is written into it.
  void AddDevice(const std::string& device, size_t size, uint8_t first) {
    std::filesystem::create_directory(root.File(device));
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(first + i);
    WriteFile(Config(device), bytes);
  }
  void SetUp() override {
    AddDevice("0000:00:00.0", 64, 0x10);   // what an unprivileged user sees
    AddDevice("0000:00:07.1", 256, 0x00);  // what root sees
    AddDevice("0000:01:05.0", 256, 0x80);
    AddDevice("0001:00:00.0", 256, 0x40);  // another domain: not reached
  }
};

TEST_F(HostMachineTest, ReadsTheConfigFilesThroughBothMechanisms) {
  HostMachine host(root.path());
  // Domain 0001 has a device at the same bus, device and function whose first byte is 40h, so 10h
  // shows that domain 0000 was used.
  EXPECT_EQ(Mech1Read(host, 0, 0, 0, 0x00), 0x10);
  // 3Fh is the last byte of the 64-byte file: 10h + 3Fh = 4Fh.
  EXPECT_EQ(Mech1Read(host, 0, 0, 0, 0x3F), 0x4F);
  EXPECT_EQ(Mech1Read(host, 0, 7, 1, 0x41), 0x41);
  EXPECT_EQ(Mech1Read(host, 0, 7, 1, 0xFF), 0xFF);
  EXPECT_EQ(Mech2Read(host, 0, 7, 1, 0x9C), 0x9C);
  EXPECT_EQ(Mech2Read(host, 1, 5, 0, 0x01), 0x81);
  EXPECT_EQ(Mech1Read(host, 1, 5, 0, 0x02), 0x82);
}

TEST_F(HostMachineTest, MissingDevicesAndOtherPortsReadFFh) {
  HostMachine host(root.path());
  for (int reg : {0x00, 0x01, 0x40})
    EXPECT_EQ(Mech1Read(host, 0, 3, 0, static_cast<uint8_t>(reg)), 0xFF);
  // Device 7 exists as function 1 only, so its function 0 counts as missing.
  EXPECT_EQ(Mech1Read(host, 0, 7, 0, 0x00), 0xFF);
  EXPECT_EQ(PortsRead(host, 0x03), 0xFF);
  EXPECT_EQ(host.In8(0x22), 0xFF);
  // A mechanism 1 read ends by writing 0 to CF8h, which leaves no register selected behind CFCh.
  EXPECT_EQ(host.In8(0xCFC), 0xFF);  // window closed
}

TEST_F(HostMachineTest, BytesBeyondTheReadablePartReadFFhAndTheUserIsToldOnce) {
  HostMachine host(root.path());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Mech1Read(host, 0, 0, 0, 0x3F), 0x4F);
  std::string quiet = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(quiet, "");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Mech1Read(host, 0, 0, 0, 0x40), 0xFF);
  // The second read past the end goes through the other mechanism and must still add no second
  // message.
  EXPECT_EQ(Mech2Read(host, 0, 0, 0, 0xFF), 0xFF);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("only part of the configuration space"), std::string::npos) << err;
  // The first newline being the last character means exactly one line. An empty text would pass as
  // well, because npos equals 0 - 1, so the search for the wording above is needed too.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "told more than once: " << err;
}

TEST_F(HostMachineTest, AllowedWritesLandInTheFile) {
  HostMachine host(root.path());
  ::testing::internal::CaptureStderr();
  Mech1Write(host, 0, 7, 1, 0x41, 0xEE);
  Mech2Write(host, 1, 5, 0, 0x10, 0x12);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Mech1Read(host, 0, 7, 1, 0x41), 0xEE);
  std::string file = ReadFile(Config("0000:00:07.1"));
  // The size is unchanged, so the write replaced a byte in place. The indexing below relies on it.
  ASSERT_EQ(file.size(), 256u);
  // char may be signed, in which case EEh would compare as a negative number without the cast.
  EXPECT_EQ(static_cast<uint8_t>(file[0x41]), 0xEE);
  EXPECT_EQ(static_cast<uint8_t>(file[0x40]), 0x40);
  EXPECT_EQ(static_cast<uint8_t>(ReadFile(Config("0000:01:05.0"))[0x10]), 0x12);
}

TEST_F(HostMachineTest, RefusedWritesAreReportedOnceAndChangeNothing) {
  ASSERT_EQ(::chmod(Config("0000:00:07.1").c_str(), 0444), 0);
  std::string before = ReadFile(Config("0000:00:07.1"));
  HostMachine host(root.path());
  // Reading still works on the read-only file; it is the writes that get refused.
  EXPECT_EQ(Mech1Read(host, 0, 7, 1, 0x41), 0x41);
  ::testing::internal::CaptureStderr();
  Mech1Write(host, 0, 7, 1, 0x41, 0xEE);
  Mech1Write(host, 0, 7, 1, 0x42, 0xEE);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("refused"), std::string::npos) << err;
  EXPECT_NE(err.find(Config("0000:00:07.1")), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "told more than once: " << err;
  EXPECT_EQ(ReadFile(Config("0000:00:07.1")), before);
  // The machine gives the byte of the file, not the value whose write was refused.
  EXPECT_EQ(Mech1Read(host, 0, 7, 1, 0x41), 0x41);
}

TEST_F(HostMachineTest, OpenedByNameInAnyCase) {
  MachineOptions o;
  o.machine = "Host";
  o.sysfsRoot = root.path();
  std::unique_ptr<PortBus> bus = OpenMachine(o);
  // Without a port log the opened bus is the HostMachine itself, so the cast finds it; another
  // machine type would give null.
  EXPECT_NE(dynamic_cast<HostMachine*>(bus.get()), nullptr);
  EXPECT_EQ(Mech1Read(*bus, 0, 7, 1, 0x05), 0x05);
}

}  // namespace
}  // namespace regalith
