// The exact port sequence of every access method.
#include "access/access_methods.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"

namespace regalith {
namespace {

// Records every access in the port-log notation and answers reads with a fixed byte.
class SequenceBus : public PortBus {
 public:
  // The log is held by reference, so it must outlive the bus; tests can then read it although the
  // run owns the bus.
  explicit SequenceBus(std::vector<std::string>& log, uint8_t answer)
      : log_(log), answer_(answer) {}
  uint8_t In8(uint16_t port) override {
    Add("in8", port, answer_, 2);
    return answer_;
  }
  void Out8(uint16_t port, uint8_t value) override { Add("out8", port, value, 2); }
  void Out32(uint16_t port, uint32_t value) override { Add("out32", port, value, 8); }

 private:
  void Add(const char* op, uint16_t port, uint32_t value, int width) {
    char line[40];
    // The width argument pads the value to 2 digits for a byte and 8 for a double word.
    std::snprintf(line, sizeof line, "%s %04X %0*X", op, port, width, value);
    log_.push_back(line);
  }
  std::vector<std::string>& log_;
  uint8_t answer_;
};

// The log is declared before the run and so is destroyed after it, which keeps the reference
// inside the bus valid.
struct Fixture {
  std::vector<std::string> log;
  regalith::Run run;
  explicit Fixture(uint8_t answer = 0x5A) {
    run.machine = std::make_unique<SequenceBus>(log, answer);
  }
};

using Lines = std::vector<std::string>;

TEST(Mechanism1, AddressAndDataPortOfEveryRegister) {
  Fixture f;
  f.run.access.selector = {0, 7, 1};
  EXPECT_EQ(Mech1ReadByte(f.run, 0x41), 0x5A);
  Mech1WriteByte(f.run, 0xFF, 0xC3);
  // The address is 80000000h plus device 7 shifted left by 11 (3800h), function 1 shifted by 8
  // (100h) and the register without its low two bits (40h). Those two bits select the data port
  // instead: 41h uses 0CFDh and FFh uses 0CFFh. Each access ends by clearing the address port.
  EXPECT_EQ(f.log, (Lines{"out32 0CF8 80003940", "in8 0CFD 5A", "out32 0CF8 00000000",
                          "out32 0CF8 800039FC", "out8 0CFF C3", "out32 0CF8 00000000"}));
}

TEST(Mechanism1, BusNumberGoesIntoTheAddress) {
  Fixture f;
  f.run.access.selector = {0x12, 31, 7};
  Mech1ReadByte(f.run, 0x02);
  // Bus 12h lands in bits 16 to 23, while device 31 and function 7 fill F800h and 0700h, giving
  // FF00h.
  EXPECT_EQ(f.log, (Lines{"out32 0CF8 8012FF00", "in8 0CFE 5A", "out32 0CF8 00000000"}));
}

TEST(Mechanism2, EnableForwardWindowAndClose) {
  Fixture f;
  f.run.access.selector = {2, 7, 1};
  EXPECT_EQ(Mech2ReadByte(f.run, 0x41), 0x5A);
  Mech2WriteByte(f.run, 0x41, 0x99);
  // Port 0CFAh takes the bus, and 0CF8h takes F0h plus the function shifted left by one, F2h here.
  // The register then appears at C000h plus 700h for device 7 plus 41h. Both ports are zeroed
  // after the access, the enable port first.
  EXPECT_EQ(f.log, (Lines{"out8 0CFA 02", "out8 0CF8 F2", "in8 C741 5A", "out8 0CF8 00",
                          "out8 0CFA 00", "out8 0CFA 02", "out8 0CF8 F2", "out8 C741 99",
                          "out8 0CF8 00", "out8 0CFA 00"}));
}

TEST(PortPair, SisWritesOnlyTheIndexToPort22) {
  Fixture f;
  f.run.access.method = AccessMethod::SisPorts;
  EXPECT_EQ(PortReadByte(f.run, 0x80), 0x5A);
  PortWriteByte(f.run, 0x81, 0x12);
  EXPECT_EQ(f.log, (Lines{"out8 0022 80", "in8 0023 5A", "out8 0022 81", "out8 0023 12"}));
}

TEST(PortPair, IsaUnlocksAndLocksAroundEveryAccess) {
  Fixture f;
  f.run.access.method = AccessMethod::IsaPorts;
  EXPECT_EQ(PortReadByte(f.run, 0x50), 0x5A);
  // The default settings show here: 03h is the index register, C5h the data that opens access and
  // 00h the data that ends it.
  EXPECT_EQ(f.log, (Lines{"out8 0022 03", "out8 0023 C5", "out8 0022 50", "in8 0023 5A",
                          "out8 0022 03", "out8 0023 00"}));
  // Cleared so that the next expectation sees only the write made with the changed settings.
  f.log.clear();
  f.run.settings.isaIndexRegister = 0x05;
  f.run.settings.isaIndexData = 0xA0;
  f.run.settings.isaEndData = 0x01;
  PortWriteByte(f.run, 0x10, 0x77);
  EXPECT_EQ(f.log, (Lines{"out8 0022 05", "out8 0023 A0", "out8 0022 10", "out8 0023 77",
                          "out8 0022 05", "out8 0023 01"}));
}

TEST(RegisterAccess, FollowsTheCurrentMethod) {
  struct Case {
    AccessMethod method;
    std::string firstAccess;
  };
  for (const Case& c : {Case{AccessMethod::Mechanism1, "out32 0CF8 80000010"},
                        Case{AccessMethod::Mechanism2, "out8 0CFA 00"},
                        Case{AccessMethod::SisPorts, "out8 0022 10"},
                        Case{AccessMethod::IsaPorts, "out8 0022 03"}}) {
    Fixture f;
    f.run.access.method = c.method;
    ReadRegister(f.run, 0x10);
    WriteRegister(f.run, 0x10, 1);
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(f.log.empty());
    EXPECT_EQ(f.log.front(), c.firstAccess);
    // Within a method a read and a write take equally many port accesses, three each for mechanism
    // 1, so an odd total means that one of them was cut short or took another path.
    EXPECT_EQ(f.log.size() % 2, 0u);
  }
}

TEST(RegisterAccess, OutputIsFlushedBeforeEveryPortAccess) {
  // A sink that collects: what was printed before the access is already out when it runs.
  struct Probe : PortBus {
    regalith::Run* run;
    std::vector<std::string> seen;
    uint8_t In8(uint16_t) override {
      seen.push_back(run->out.captured());
      return 0;
    }
    void Out8(uint16_t, uint8_t) override { seen.push_back(run->out.captured()); }
    void Out32(uint16_t, uint32_t) override { seen.push_back(run->out.captured()); }
  };
  regalith::Run run;
  auto probe = std::make_unique<Probe>();
  // Ownership of the probe moves to the run below, so this plain pointer is the test's way to
  // reach the results.
  Probe* p = probe.get();
  p->run = &run;
  run.machine = std::move(probe);
  run.out.Write("10\b\b");
  Mech1ReadByte(run, 0x10);
  // A mechanism 1 read makes three accesses: address, data and the clearing of the address.
  ASSERT_EQ(p->seen.size(), 3u);
  EXPECT_EQ(p->seen[0], "10\b\b");
}

}  // namespace
}  // namespace regalith
