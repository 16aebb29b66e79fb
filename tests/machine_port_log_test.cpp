// The port log: one line per access in a fixed format, on disk before the next access, and
// still there when a hang kills the process.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "machine/machine.h"
#include "machine/port_log.h"
#include "support/config_cycles.h"
#include "support/recording_bus.h"
#include "support/scoped_env.h"
#include "support/test_support.h"

namespace regalith {
namespace {

using namespace test;

// Checks the record of port accesses, both as the log file a user asks for and as the in-memory
// recorder other tests rely on. Accesses pass through a wrapper that notes them and hands them to
// the machine behind it. Order is the point: a write is noted before it is carried out, a read
// after its value has arrived, and the text must be in the file by then, since a hang kills the
// process without any cleanup.
TEST(PortLog, WritesOneLinePerAccessInTheLogFormat) {
  TempDir dir;
  // The built-in board loads saved registers from the state directory, so a fresh one keeps the
  // values predictable.
  ScopedEnv env("XDG_STATE_HOME", dir.File("state"));
  // Text from an earlier run must stay, because the log is appended to.
  dir.Write("ports.log", "earlier run\n");
  MachineOptions o;
  o.portLog = dir.File("ports.log");
  std::unique_ptr<PortBus> bus = OpenMachine(o);  // the built-in board
  // The address is 80000000h | 7 << 11 | 1 << 8 | 40h = 80003940h. Register 41h is byte 1 of that
  // dword, hence port CFDh, and the closing write of 0 deselects it.
  EXPECT_EQ(Mech1Read(*bus, 0, 7, 1, 0x41), 0x00);
  // Bus 2 goes to CFAh, F0h | function 1 << 1 = F2h to CF8h, and the register is port C000h | 7 <<
  // 8 | 41h = C741h. Both set-up ports are then cleared in reverse order.
  Mech2Write(*bus, 2, 7, 1, 0x41, 0x5A);
  bus->Out8(0x22, 0x03);
  bus->Finish();
  EXPECT_EQ(dir.Read("ports.log"),
            "earlier run\n"
            "out32 0CF8 80003940\n"
            "in8 0CFD 00\n"
            "out32 0CF8 00000000\n"
            "out8 0CFA 02\n"
            "out8 0CF8 F2\n"
            "out8 C741 5A\n"
            "out8 0CF8 00\n"
            "out8 0CFA 00\n"
            "out8 0022 03\n");
}

// A machine that looks at the log file at the moment each access reaches it.
class LogWatcher : public PortBus {
 public:
  explicit LogWatcher(std::string path) : path_(std::move(path)) {}
  uint8_t In8(uint16_t) override {
    // The snapshot is taken before the value is returned, so the line for this read cannot be in
    // it yet.
    seen.push_back(ReadFile(path_));
    return 0xA7;
  }
  void Out8(uint16_t, uint8_t) override { seen.push_back(ReadFile(path_)); }
  void Out32(uint16_t, uint32_t) override { seen.push_back(ReadFile(path_)); }
  void Finish() override { finished = true; }
  std::vector<std::string> seen;
  bool finished = false;

 private:
  std::string path_;
};

TEST(PortLog, EveryCompletedAccessIsInTheFileBeforeTheNextOneStarts) {
  TempDir dir;
  std::string path = dir.File("log");
  auto watcher = std::make_unique<LogWatcher>(path);
  // Taken before the move, which leaves watcher null. The object then belongs to log, so w is
  // valid as long as log lives.
  LogWatcher& w = *watcher;
  PortLog log(std::move(watcher), path);
  log.Out32(0xCF8, 0x80000044);
  log.In8(0xCFC);
  log.Out8(0xCFC, 0x01);
  ASSERT_EQ(w.seen.size(), 3u);
  EXPECT_EQ(w.seen[0], "out32 0CF8 80000044\n");  // a write is logged before it is made
  EXPECT_EQ(w.seen[1], "out32 0CF8 80000044\n");  // a read once its value is known
  // By the third access the read has its line with A7h, and the write under way has its own.
  EXPECT_EQ(w.seen[2], "out32 0CF8 80000044\nin8 0CFC A7\nout8 0CFC 01\n");
  EXPECT_FALSE(w.finished);
  log.Finish();
  EXPECT_TRUE(w.finished);
}

TEST(PortLogDeathTest, TheLogShowsWhatWasDoneBeforeAHang) {
  TempDir dir;
  dir.Write("board.txt", "00:00.0 x\n00: 86 80\nhang 44\n");
  MachineOptions o;
  o.machine = dir.File("board.txt");
  o.portLog = dir.File("ports.log");
  EXPECT_EXIT(
      {
        std::unique_ptr<PortBus> bus = OpenMachine(o);
        Mech1Read(*bus, 0, 0, 0, 0x01);
        Mech1Read(*bus, 0, 0, 0, 0x44);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  // The last line selects register 44h, and no in8 follows because that read did not return a
  // value. So the log ends at the access that hung.
  EXPECT_EQ(dir.Read("ports.log"),
            "out32 0CF8 80000000\n"
            "in8 0CFD 80\n"
            "out32 0CF8 00000000\n"
            "out32 0CF8 80000044\n");
}

TEST(PortLog, ALogThatCannotBeOpenedEndsTheRun) {
  TempDir dir;
  ScopedEnv env("XDG_STATE_HOME", dir.File("state"));
  MachineOptions o;
  // The directory does not exist and is not created for the log, so opening fails.
  o.portLog = dir.File("missing/ports.log");
  std::string failure = FailureOf([&] { OpenMachine(o); });
  EXPECT_NE(failure.find("the port log " + o.portLog + " cannot be opened"), std::string::npos)
      << failure;
}

TEST(RecordingBus, RecordsAndAnswersFromScriptAnswerOrBoard) {
  RecordingBus scripted;
  // Queued values are used up first; after them the answer function takes over, here giving the
  // low byte of the port: C741h gives 41h.
  scripted.QueueReads({0x12, 0x34});
  scripted.SetAnswer([](uint16_t port) { return static_cast<uint8_t>(port); });
  EXPECT_EQ(scripted.In8(0xCFC), 0x12);
  EXPECT_EQ(scripted.In8(0xCFC), 0x34);
  EXPECT_EQ(scripted.In8(0xC741), 0x41);
  scripted.Out32(0xCF8, 0x80003940);
  EXPECT_EQ(scripted.Lines(), (std::vector<std::string>{"in8 0CFC 12", "in8 0CFC 34", "in8 C741 41",
                                                        "out32 0CF8 80003940"}));

  TempDir dir;
  ScopedEnv env("XDG_STATE_HOME", dir.File("state"));
  std::unique_ptr<PortBus> board = OpenMachine(MachineOptions{});
  // The recorder gets a reference, so board has to outlive it.
  RecordingBus recorder(*board);
  // Register 02h is the low byte of device id 122Dh and sits at port CFCh + 2 = CFEh.
  EXPECT_EQ(Mech1Read(recorder, 0, 0, 0, 0x02), 0x2D);
  EXPECT_EQ(recorder.accesses(),
            (std::vector<PortAccess>{Out32Access(0xCF8, 0x80000000), InAccess(0xCFE, 0x2D),
                                     Out32Access(0xCF8, 0)}));
  recorder.Clear();
  EXPECT_TRUE(recorder.accesses().empty());
}

}  // namespace
}  // namespace regalith
