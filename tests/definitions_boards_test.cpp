// The example boards in boards/: every chip-set function on them is the built-in chip it is
// meant to show, and /DEBUG on the board identifies its first device.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "definitions/definition_dump.h"
#include "definitions/definition_model.h"
#include "definitions_test_support.h"
#include "driver/chip_names.h"
#include "driver/run.h"
#include "machine/board_file.h"
#include "machine/simulated_board.h"
#include "support/test_support.h"

namespace regalith {
namespace {

// These tests parse the example board files and compare what they hold with a table of expected
// chips, access mechanisms and ports. LoadBoard supplies the parsed file both to the direct checks
// and to the simulated machine on which the definition dump is run. The dump must then name the
// device with the lowest number and record how it reached it. A last test looks at the ports chip
// of one board, which is held apart from the board's device functions.
BoardFile LoadBoard(const std::string& name) {
  std::string path = std::string(REGALITH_SOURCE_DIR) + "/boards/" + name;
  return ParseBoardText(test::ReadFile(path), path);
}

struct BoardCase {
  const char* file;
  bool mechanism1, mechanism2;
  std::map<unsigned, ChipNumber> chips;  // device number -> chip of its function 0
  bool ports;
};

std::ostream& operator<<(std::ostream& os, const BoardCase& c) { return os << c.file; }

class ExampleBoard : public ::testing::TestWithParam<BoardCase> {};

TEST_P(ExampleBoard, HoldsTheChipsItNames) {
  const BoardCase& c = GetParam();
  BoardFile file = LoadBoard(c.file);
  const Board& board = file.board;
  EXPECT_EQ(board.mechanism1, c.mechanism1);
  EXPECT_EQ(board.mechanism2, c.mechanism2);
  EXPECT_EQ(board.ports.has_value(), c.ports);
  // The maps are compared whole, so a missing device, an extra one or a wrong chip fails. Since
  // bus and function must be 0, the device number is enough as a key.
  std::map<unsigned, ChipNumber> found;
  for (const auto& [address, space] : board.functions) {
    EXPECT_EQ(address.bus, 0);
    EXPECT_EQ(address.function, 0);
    found[address.device] = IdentifyChip(space.value);
    // The data rows were read: the vendor ID is not that of an absent device.
    EXPECT_NE(space.value[0x00], 0xFF) << c.file;
  }
  EXPECT_EQ(found, c.chips);
}

TEST_P(ExampleBoard, DebugIdentifiesTheFirstDevice) {
  const BoardCase& c = GetParam();
  regalith::Run run;
  run.machine = std::make_unique<SimulatedBoard>(LoadBoard(c.file), "");
  // No end code means the dump returned normally; otherwise the captured output is shown with the
  // failure.
  ASSERT_EQ(testing::EndCode([&] { RunDefinitionDump(run); }), std::nullopt)
      << testing::Captured(run);
  std::string out = testing::Captured(run);
  // A std::map is ordered by key, so begin() is the lowest device number, such as device 5 on the
  // ARIES board.
  ChipNumber first = c.chips.begin()->second;
  // The line breaks on both sides make the match cover the whole line, so a longer name with the
  // same beginning would not pass.
  EXPECT_NE(out.find("\n[MODEL]:" + std::string(kChipNames[first]) + "\n"), std::string::npos)
      << out;
  // Each board in the table has exactly one mechanism enabled, so mechanism1 alone tells which
  // method the dump should have settled on.
  EXPECT_EQ(run.access.method, c.mechanism1 ? AccessMethod::Mechanism1 : AccessMethod::Mechanism2);
  EXPECT_EQ(run.access.selector.device, c.chips.begin()->first);
}

// In each pair the device number comes first and the chip number second: {2, 9} is device 2
// holding chip 9, the SIO.
INSTANTIATE_TEST_SUITE_P(
    EveryBoard, ExampleBoard,
    ::testing::Values(BoardCase{"saturn_sio.txt", false, true, {{0, 1}, {2, 9}}, false},
                      BoardCase{"aries.txt", true, false, {{5, 6}}, false},
                      BoardCase{"mercury_sio.txt", false, true, {{0, 2}, {2, 9}}, false},
                      BoardCase{"neptune_pceb.txt", false, true, {{0, 3}, {2, 10}}, false},
                      BoardCase{"sis_486.txt", true, false, {{0, 4}, {1, 5}}, true}));

TEST(ExampleBoard, SisPortsChipAnswersAtTheIndexRegisters) {
  BoardFile file = LoadBoard("sis_486.txt");
  // The ports chip is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(file.board.ports);
  const PortsChip& chip = *file.board.ports;
  EXPECT_FALSE(chip.lockable);
  EXPECT_EQ(chip.registers.mask[0x80], 0xE7);
  EXPECT_EQ(chip.registers.mask[0x81], 0xF4);
  EXPECT_EQ(chip.registers.value[0x80], 0x00);
}

}  // namespace
}  // namespace regalith
