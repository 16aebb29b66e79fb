// The line-mode key reader on a real terminal (a pseudo-terminal standing in for standard
// input): cursor and function keys, which the terminal sends as escape sequences, must
// arrive as one key the value prompt ignores, never as the letters and digits they contain.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/line_keys.h"

namespace regalith {
namespace {

// Puts the slave side of a fresh pseudo-terminal on standard input for the test's lifetime.
class TerminalOnStdin {
 public:
  TerminalOnStdin() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    savedStdin_ = ::dup(STDIN_FILENO);
    ok_ = savedStdin_ >= 0 && ::dup2(slave, STDIN_FILENO) == STDIN_FILENO;
    ::close(slave);
  }
  ~TerminalOnStdin() {
    if (savedStdin_ >= 0) {
      ::dup2(savedStdin_, STDIN_FILENO);
      ::close(savedStdin_);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return ok_; }
  // What the user types: the bytes the terminal sends.
  void Type(const std::string& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int master_ = -1;
  int savedStdin_ = -1;
  bool ok_ = false;
};

struct SequenceCase {
  const char* name;
  std::string typed;      // ends with "5\r", so the key after the sequence is checked too
  std::vector<int> keys;  // what ReadKey delivers, in order
};

std::ostream& operator<<(std::ostream& os, const SequenceCase& c) { return os << c.name; }

class LineKeysOnTerminal : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(LineKeysOnTerminal, DeliverOneKeyPerKeyPressed) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ok()) << "no pseudo-terminal";
  LineKeyboard keyboard;
  terminal.Type(GetParam().typed);
  std::vector<int> keys;
  for (size_t i = 0; i < GetParam().keys.size(); ++i) keys.push_back(keyboard.ReadKey());
  EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineKeysOnTerminal,
    ::testing::Values(SequenceCase{"CursorUp", "\x1b[A5\r", {0x00, '5', 0x0D}},
                      SequenceCase{"CursorLeft", "\x1b[D5\r", {0x00, '5', 0x0D}},
                      SequenceCase{"ApplicationCursor", "\x1bOC5\r", {0x00, '5', 0x0D}},
                      SequenceCase{"F1", "\x1bOP5\r", {0x00, '5', 0x0D}},
                      SequenceCase{"F5", "\x1b[15~5\r", {0x00, '5', 0x0D}},
                      SequenceCase{"Delete", "\x1b[3~5\r", {0x00, '5', 0x0D}},
                      SequenceCase{"ShiftUp", "\x1b[1;2A5\r", {0x00, '5', 0x0D}},
                      // Escape followed by a plain key is two keys.
                      SequenceCase{"EscapeThenDigit",
                                   "\x1b"
                                   "5\r",
                                   {0x1B, '5', 0x0D}},
                      SequenceCase{"PlainKeys", "a\x7f\r", {'a', 0x08, 0x0D}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace regalith
