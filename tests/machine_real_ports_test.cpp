// PORTS through an injected access layer only: no test obtains port access or executes an
// I/O instruction.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/port_access_layer.h"
#include "machine/real_ports.h"
#include "support/config_cycles.h"

namespace regalith {
namespace {

using test::FailureOf;

class FakeLayer : public PortAccessLayer {
 public:
  FakeLayer(bool iopermGranted, bool ioplGranted)
      : iopermGranted_(iopermGranted), ioplGranted_(ioplGranted) {}
  int IoPerm(unsigned long from, unsigned long count, int on) override {
    calls.push_back("ioperm " + std::to_string(from) + " " + std::to_string(count) + " " +
                    std::to_string(on));
    if (iopermGranted_) return 0;
    // errno is set as the real call would set it, because the failure message includes the
    // system's text for it.
    errno = EPERM;
    return -1;
  }
  int Iopl(int level) override {
    calls.push_back("iopl " + std::to_string(level));
    if (ioplGranted_) return 0;
    errno = EPERM;
    return -1;
  }
  uint8_t In8(uint16_t port) override {
    calls.push_back("in8 " + std::to_string(port));
    return 0x5A;
  }
  void Out8(uint16_t port, uint8_t value) override {
    calls.push_back("out8 " + std::to_string(port) + " " + std::to_string(value));
  }
  void Out32(uint16_t port, uint32_t value) override {
    calls.push_back("out32 " + std::to_string(port) + " " + std::to_string(value));
  }
  std::vector<std::string> calls;

 private:
  bool iopermGranted_, ioplGranted_;
};

TEST(RealPorts, RefusedPrivilegeEndsTheRunBeforeAnyAccess) {
  // Shared ownership keeps the layer and its call list alive after the constructor of RealPorts
  // has failed.
  auto layer = std::make_shared<FakeLayer>(false, false);
  std::string failure = FailureOf([&] { RealPorts ports(layer); });
  EXPECT_NE(failure.find("needs the right to use I/O ports"), std::string::npos) << failure;
  EXPECT_NE(failure.find("root"), std::string::npos) << failure;
  EXPECT_NE(failure.find("Operation not permitted"), std::string::npos) << failure;
  // The ranges are 22h-23h, CF8h-CFFh and C000h-CFFFh. A refusal of the first does not stop the
  // requests for the others, and iopl comes last.
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"ioperm 34 2 1", "ioperm 3320 8 1",
                                                    "ioperm 49152 4096 1", "iopl 3"}));
}

TEST(RealPorts, IoplIsTheFallbackWhenIopermIsRefused) {
  auto layer = std::make_shared<FakeLayer>(false, true);
  RealPorts ports(layer);
  EXPECT_EQ(layer->calls.back(), "iopl 3");
  // Drops the requests for rights, so the list below holds the accesses of one register read.
  layer->calls.clear();
  EXPECT_EQ(test::Mech1Read(ports, 0, 0, 0, 0x01), 0x5A);
  // In hex: 80000000h to CF8h, a read of CFDh, then 0 to CF8h.
  EXPECT_EQ(layer->calls,
            (std::vector<std::string>{"out32 3320 2147483648", "in8 3325", "out32 3320 0"}));
}

TEST(RealPorts, GrantedIopermNeedsNoIopl) {
  // iopl would be refused here, so construction succeeds on the three ioperm calls alone.
  auto layer = std::make_shared<FakeLayer>(true, false);
  RealPorts ports(layer);
  EXPECT_EQ(layer->calls.size(), 3u);
  ports.Out8(0x22, 0x03);
  EXPECT_EQ(layer->calls.back(), "out8 34 3");
}

TEST(RealPorts, ABuildThatCannotReachPortsSaysSo) {
  // A null layer stands for a build without port access, and the message has to name the platform
  // needed.
  std::string failure = FailureOf([] { RealPorts ports(nullptr); });
  EXPECT_NE(failure.find("x86"), std::string::npos) << failure;
}

TEST(RealPorts, OpenedByNameInAnyCaseWithTheInjectedLayer) {
  for (const char* name : {"PORTS", "ports", "Ports"}) {
    // A new layer for each name, so the count starts at zero. Its four calls, three ioperm and one
    // iopl, show that OpenMachine used the layer it was given.
    auto layer = std::make_shared<FakeLayer>(false, false);
    MachineOptions o;
    o.machine = name;
    o.portLayer = layer;
    std::string failure = FailureOf([&] { OpenMachine(o); });
    EXPECT_NE(failure.find("needs the right to use I/O ports"), std::string::npos) << name;
    EXPECT_EQ(layer->calls.size(), 4u) << name;
  }
}

}  // namespace
}  // namespace regalith
