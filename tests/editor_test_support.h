// The editor on the test screen and a simulated board: a run wired to both, snapshot files
// in a directory of their own, and checks of text and attributes at screen positions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "access/access_state.h"
#include "console/test_screen.h"
#include "driver/run.h"
#include "machine/board_file.h"
#include "machine/simulated_board.h"
#include "support/board_builder.h"
#include "support/recording_bus.h"
#include "support/test_support.h"
#include "text/shift_jis.h"

namespace regalith::test {

// Runs the test inside a fresh directory (the snapshot reader looks in the current one).
class ScopedWorkDir {
 public:
  ScopedWorkDir() {
    char* old = ::getcwd(nullptr, 0);
    old_ = old ? old : ".";
    std::free(old);
    if (::chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
  }
  ~ScopedWorkDir() {
    if (::chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string old_;
};

// The TRITON host bridge of the built-in board (8086h/122Dh revision 02h) at device 0.
inline TestFunction TritonAt(uint8_t device) {
  return Function(device, 0, 0x8086, 0x122D, 0x02, 0x06, 0x00);
}

inline RegisterImage ImageOf(const TestFunction& f) { return f.bytes; }

// The run's ports reach the simulated board through a recording bus.
class EditorRig {
 public:
  explicit EditorRig(const std::string& boardText)
      : board_(std::make_unique<SimulatedBoard>(ParseBoardText(boardText, "test board"), "")) {
    auto bus = std::make_unique<RecordingBus>(*board_);
    bus_ = bus.get();
    run.machine = std::move(bus);
    auto screen = std::make_unique<TestScreen>();
    screen_ = screen.get();
    run.console = std::move(screen);
  }
  explicit EditorRig(const std::vector<TestFunction>& functions, const std::string& tail = "")
      : EditorRig(BoardText(functions, "", tail)) {}

 private:
  std::unique_ptr<SimulatedBoard> board_;  // made before the run and gone after it

 public:
  Run run;
  TestScreen& screen() { return *screen_; }
  const TestScreen& screen() const { return *screen_; }
  // The bytes written to configuration data ports (mechanism #1 CFCh-CFFh, mechanism #2
  // C000h-CFFFh): every register write of the run so far.
  std::vector<uint8_t> RegisterWrites() const {
    std::vector<uint8_t> values;
    for (const PortAccess& a : bus_->accesses())
      if (a.kind == PortAccess::Out8 &&
          ((a.port >= 0xCFC && a.port <= 0xCFF) || (a.port >= 0xC000 && a.port <= 0xCFFF)))
        values.push_back(static_cast<uint8_t>(a.value));
    return values;
  }
  uint8_t BoardRegister(uint8_t device, uint8_t function, uint8_t reg) const {
    return board_->board().functions.at({0, 0, device, function}).value[reg];
  }
  // The snapshot file REGALITH.LOG in the current directory, one record per image.
  static void WriteSnapshot(const std::vector<RegisterImage>& records) {
    std::string bytes;
    for (const RegisterImage& r : records) bytes.append(r.begin(), r.end());
    WriteFile("REGALITH.LOG", bytes);
  }

 private:
  RecordingBus* bus_ = nullptr;
  TestScreen* screen_ = nullptr;
};

// Text (Shift-JIS bytes) at (column, row) and the attribute of every one of its cells.
inline ::testing::AssertionResult ShowsAt(const TestScreen& s, int column, int row,
                                          std::string_view text, uint8_t attribute) {
  std::string seen = s.Text(row, column, column + static_cast<int>(text.size()) - 1);
  if (seen != text)
    return ::testing::AssertionFailure() << "at (" << column << ", " << row << ") expected \""
                                         << text << "\", found \"" << seen << "\"\n"
                                         << s.Rows();
  for (int k = 0; k < static_cast<int>(text.size()); ++k)
    if (s.AttributeAt(column + k, row) != attribute)
      return ::testing::AssertionFailure()
             << "at (" << column + k << ", " << row << ") in \"" << text << "\" attribute "
             << std::hex << int{s.AttributeAt(column + k, row)} << ", expected " << int{attribute};
  return ::testing::AssertionSuccess();
}

// Blank cells from column to lastColumn of row.
inline ::testing::AssertionResult BlankAt(const TestScreen& s, int column, int row,
                                          int lastColumn) {
  std::string seen = s.Text(row, column, lastColumn);
  if (seen.find_first_not_of(' ') == std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " columns " << column << "-"
                                       << lastColumn << " hold \"" << seen << "\"";
}

// The register whose grid cell carries the cursor mark "*" (in brown), or -1.
inline int MarkedRegister(const TestScreen& s) {
  int found = -1;
  for (int r = 0; r < 256; ++r) {
    int column = 3 + 3 * (r % 16), row = 8 + r / 16;
    if (s.ByteAt(column, row) == '*' && s.AttributeAt(column, row) == 0x06) {
      if (found >= 0) return -2;  // two marks: a stale one was left behind
      found = r;
    }
  }
  return found;
}

}  // namespace regalith::test
