// The editor in a real terminal: /EDIT on the built-in board in a tmux window opens, shows
// the chip and the grid, moves, writes a value that the saved board then holds, and leaves
// the terminal as it found it, also when the terminal is too small and on a signal. Without
// a controlling terminal the full-screen commands end with a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace regalith {
namespace {

using test::ReadFile;
using test::TempDir;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    ::pclose(p);
  }
  return text;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// A UTF-8 locale lets the terminal show the Japanese texts; without one they show as '?'.
std::string TerminalLocale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    std::string saved = std::setlocale(LC_ALL, nullptr);
    bool ok = std::setlocale(LC_ALL, name) != nullptr;
    std::setlocale(LC_ALL, saved.c_str());
    if (ok) return name;
  }
  return "C";
}

// One tmux server of our own, with one window that runs the program once and then waits.
class TmuxEditor {
 public:
  TmuxEditor(int columns, int rows, const std::string& arguments = "/EDIT") {
    const std::string d = dir_.path();
    dir_.Write("run.sh", "cd " + Quote(d) + "\n" +
                             "stty -g > before.txt\n"
                             "env LC_ALL=" +
                             locale_ + " XDG_STATE_HOME=" + Quote(d + "/state") +
                             " sh -c 'echo $$ > pid.txt; exec \"$0\" \"$@\"' " +
                             Quote(REGALITH_BINARY) + " " + arguments +
                             " 2> err.txt\n"
                             "echo $? > exit.txt.new\n"
                             "stty -g > after.txt\n"
                             "mv exit.txt.new exit.txt\n"
                             "exec sleep 600\n");
    tmux_ = "tmux -f /dev/null -S " + Quote(d + "/tmux.sock");
    Output(tmux_ + " new-session -d -s regalith -x " + std::to_string(columns) + " -y " +
           std::to_string(rows) + " sh " + Quote(d + "/run.sh"));
  }
  ~TmuxEditor() { Output(tmux_ + " kill-server 2>/dev/null"); }

  const TempDir& dir() const { return dir_; }
  bool utf8() const { return locale_ != "C"; }
  std::string Screen() { return Output(tmux_ + " capture-pane -p -t regalith"); }
  void Keys(const std::string& keys) { Output(tmux_ + " send-keys -t regalith " + keys); }
  void Resize(int columns, int rows) {
    Output(tmux_ + " resize-window -t regalith -x " + std::to_string(columns) + " -y " +
           std::to_string(rows));
  }

  // Waits (generously: the machine may be busy) until the screen shows text.
  bool WaitForScreen(const std::string& text) {
    for (int i = 0; i < 600; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The exit code of the program, once it has ended; -1 when it does not end.
  int WaitForExit() {
    for (int i = 0; i < 600; ++i) {
      std::string code = dir_.Read("exit.txt");
      if (!code.empty()) return std::stoi(code);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  pid_t Pid() { return static_cast<pid_t>(std::stol("0" + dir_.Read("pid.txt"))); }
  std::string Error() { return dir_.Read("err.txt"); }
  bool TerminalAsBefore() {
    std::string before = dir_.Read("before.txt"), after = dir_.Read("after.txt");
    return !before.empty() && before == after;
  }
  std::string SavedBoard() { return dir_.Read("state/regalith/board.txt"); }

 private:
  TempDir dir_;
  std::string locale_ = TerminalLocale();
  std::string tmux_;
};

#define SKIP_WITHOUT_TMUX() \
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed"

// 57h of TRITON (DRAMC) holds 03h at power-on; C3h is within its write mask.
void WriteC3To57(TmuxEditor& t) {
  t.Keys("Down Down Down Down Down Right Right Right Right Right Right Right");
  ASSERT_TRUE(t.WaitForScreen("50 00 00 B2 00 00 00 00*03")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitForScreen(t.utf8() ? "変更　　［  H］［00000011B］" : "00000011B"))
      << t.Screen();
  t.Keys("c 3 Enter");
  ASSERT_TRUE(t.WaitForScreen("50 00 00 B2 00 00 00 00*C3")) << t.Screen();
}

TEST(EditorTerminal, EditsTheBuiltInBoardAndRestoresTheTerminal) {
  SKIP_WITHOUT_TMUX();
  TmuxEditor t(100, 30);
  ASSERT_TRUE(t.WaitForScreen("TRITON Rev2(MODE#1)")) << t.Screen() << t.Error();
  std::string screen = t.Screen();
  EXPECT_NE(screen.find("Vendor ID [8086]   Device ID [122D]   Revision ID [02]"),
            std::string::npos);
  EXPECT_NE(screen.find("  +00+01+02+03+04+05+06+07+08+09+0A+0B+0C+0D+0E+0F"), std::string::npos);
  EXPECT_NE(screen.find("00*86 80 2D 12"), std::string::npos) << "the mark is on 00h";
  if (t.utf8()) {
    EXPECT_NE(screen.find("PCI Chip set レジスタ変更　「REGALITH」"), std::string::npos) << screen;
    EXPECT_NE(screen.find("アドレス［00H］  READ ONLY"), std::string::npos) << screen;
  }
  WriteC3To57(t);
  EXPECT_NE(t.Screen().find(t.utf8() ? "データ　［C3H］［11000011B］" : "11000011B"),
            std::string::npos);
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForExit(), 0) << t.Error();
  EXPECT_TRUE(t.TerminalAsBefore());
  EXPECT_EQ(t.Screen().find("Vendor ID"), std::string::npos) << "the shell's screen is back";
  EXPECT_NE(t.SavedBoard().find("50: 00 00 b2 00 00 00 00 c3"), std::string::npos)
      << t.SavedBoard();
}

TEST(EditorTerminal, ATerminalSmallerThan80x25EndsWith255) {
  SKIP_WITHOUT_TMUX();
  TmuxEditor t(79, 30);
  EXPECT_EQ(t.WaitForExit(), 255);
  EXPECT_NE(t.Error().find("79 x 30"), std::string::npos) << t.Error();
  EXPECT_NE(t.Error().find("80 x 25"), std::string::npos) << t.Error();
  EXPECT_TRUE(t.TerminalAsBefore());
  TmuxEditor low(80, 24);
  EXPECT_EQ(low.WaitForExit(), 255);
  EXPECT_TRUE(low.TerminalAsBefore());
}

TEST(EditorTerminal, ShrinkingTheTerminalBelow80x25WhileEditingEndsWith255) {
  SKIP_WITHOUT_TMUX();
  TmuxEditor t(90, 30);
  ASSERT_TRUE(t.WaitForScreen("TRITON Rev2(MODE#1)")) << t.Screen() << t.Error();
  t.Resize(85, 30);  // still large enough: the editor goes on
  t.Keys("Right");
  ASSERT_TRUE(t.WaitForScreen("00 86*80 2D 12")) << t.Screen();
  t.Resize(70, 30);
  EXPECT_EQ(t.WaitForExit(), 255);
  EXPECT_NE(t.Error().find("70 x 30"), std::string::npos) << t.Error();
  EXPECT_TRUE(t.TerminalAsBefore());
}

class EditorSignal : public ::testing::TestWithParam<int> {};

TEST_P(EditorSignal, EndsWith255WithTheTerminalRestoredAndTheBoardSaved) {
  SKIP_WITHOUT_TMUX();
  TmuxEditor t(80, 25);
  ASSERT_TRUE(t.WaitForScreen("TRITON Rev2(MODE#1)")) << t.Screen() << t.Error();
  WriteC3To57(t);
  ASSERT_GT(t.Pid(), 0);
  ASSERT_EQ(::kill(t.Pid(), GetParam()), 0);
  EXPECT_EQ(t.WaitForExit(), 255);
  EXPECT_NE(t.Error().find("ended by SIG"), std::string::npos) << t.Error();
  EXPECT_TRUE(t.TerminalAsBefore());
  EXPECT_EQ(t.Screen().find("Vendor ID"), std::string::npos);
  EXPECT_NE(t.SavedBoard().find("50: 00 00 b2 00 00 00 00 c3"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, EditorSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// Without a controlling terminal (a new session, standard streams not a terminal either).
TEST(EditorTerminal, NoControllingTerminalEndsWith255) {
  TempDir dir;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    int null = ::open("/dev/null", O_RDWR);
    int err = ::open(dir.File("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::setenv("LC_ALL", "C", 1);
    ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
    ::execl(REGALITH_BINARY, REGALITH_BINARY, "/EDIT", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_NE(ReadFile(dir.File("err.txt")).find("terminal"), std::string::npos)
      << ReadFile(dir.File("err.txt"));
}

}  // namespace
}  // namespace regalith
