// On this machine's real PCI devices, as an unprivileged user: what /TEXT prints of each
// device equals what lspci reads of it (Linux shows such a user the first 64 bytes).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "support/test_support.h"

namespace regalith {
namespace {

using test::HaveTool;
using test::RunUnprivileged;
using test::TempDir;

// "DD.F" -> the first 64 bytes as lspci prints them (lower-case hex, blank separated).
std::map<std::string, std::string> LspciRows(const std::string& text) {
  std::map<std::string, std::string> devices;
  std::istringstream in(text);
  std::string line, current;
  std::regex header(R"(^(?:0000:)?00:([0-9a-f]{2})\.([0-7]) )");
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, header)) {
      current = m[1].str() + "." + m[2].str();
      devices[current];
    } else if (!current.empty() && line.size() >= 4 && line[2] == ':' &&
               (line.rfind("00:", 0) == 0 || line.rfind("10:", 0) == 0 ||
                line.rfind("20:", 0) == 0 || line.rfind("30:", 0) == 0)) {
      devices[current] += line.substr(3);
    }
  }
  return devices;
}

// The same from /TEXT: device "DD.F" -> the first four rows, lower-cased, without the " - ".
std::map<std::string, std::string> TextRows(const std::string& text) {
  std::map<std::string, std::string> devices;
  std::istringstream in(text);
  std::string line, current;
  std::regex header(R"(Device\[(\d\d)\] Function\[(\d\d)\])");
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, header)) {
      char name[8];
      std::snprintf(name, sizeof name, "%02x.%d", std::stoi(m[1].str()), std::stoi(m[2].str()));
      current = name;
    } else if (!current.empty() && (line.rfind("+00 ", 0) == 0 || line.rfind("+10 ", 0) == 0 ||
                                    line.rfind("+20 ", 0) == 0 || line.rfind("+30 ", 0) == 0)) {
      std::string hex = line.substr(3, 16 * 3 + 3);
      hex.erase(hex.find(" - "), 3);
      for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      devices[current] += hex;
    }
  }
  return devices;
}

TEST(HostMachine, TextAgreesWithLspciOnTheRealBus) {
  if (!std::filesystem::exists("/sys/bus/pci/devices") ||
      std::filesystem::is_empty("/sys/bus/pci/devices"))
    GTEST_SKIP() << "this machine shows no PCI devices";
  if (!HaveTool("lspci")) GTEST_SKIP() << "lspci (pciutils) is not installed";
  if (::geteuid() == 0 && !HaveTool("setpriv")) GTEST_SKIP() << "setpriv is needed to drop root";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  dir.Write("REGALITH.CFG", "[MACHINE]:HOST\n");
  int status = 0;
  std::string text = RunUnprivileged(dir.path(), std::string(REGALITH_BINARY) + " /TEXT", status);
  ASSERT_EQ(status, 0) << dir.Read("err.txt");
  std::string warning = dir.Read("err.txt");
  std::string lspci = RunUnprivileged(dir.path(), "lspci -x -s 00:", status);
  ASSERT_EQ(status, 0);
  auto ours = TextRows(text);
  auto theirs = LspciRows(lspci);
  ASSERT_FALSE(ours.empty()) << text;
  for (const auto& [device, rows] : ours) {
    ASSERT_TRUE(theirs.count(device)) << device << " is not in lspci's list";
    // lspci -x prints 64 bytes; the registers above them read FFh for this user.
    EXPECT_EQ(rows, theirs[device]) << device;
  }
  EXPECT_NE(text.find("+40 FF FF FF FF"), std::string::npos) << "bytes beyond 64 read FFh";
  EXPECT_FALSE(warning.empty()) << "the user is told that only part of the space is readable";
}

}  // namespace
}  // namespace regalith
