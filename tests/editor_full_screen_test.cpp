// RunFullScreen: the full screen is entered for the editor and left on every way out, and
// the line-mode text written while it was up (the fatal messages of the access check and
// of the snapshot reader) reaches standard output only after it has been left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "driver/program_end.h"
#include "editor/full_screen.h"
#include "editor_test_support.h"

namespace regalith {
namespace {

using test::EditorRig;
using test::ScopedWorkDir;
using test::TritonAt;

// Standard output as a pipe, so a test sees exactly what reached it and when.
class OutputPipe {
 public:
  OutputPipe() {
    if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
  }
  ~OutputPipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int writeFd() const { return fds_[1]; }
  std::string Take() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<size_t>(n));
    return text;
  }

 private:
  int fds_[2] = {-1, -1};
};

struct FullScreenRig {
  explicit FullScreenRig(const std::vector<test::TestFunction>& board) : rig(board) {
    rig.run.out = OutputSink(pipe.writeFd());
    rig.screen().OnSetMode([this](int mode) {
      modes.push_back(mode);
      if (mode != kColourTextMode) outputWhileUp += pipe.Take();
    });
  }
  OutputPipe pipe;
  EditorRig rig;
  std::vector<int> modes;
  std::string outputWhileUp;  // what reached standard output before the full screen went
};

TEST(FullScreen, EscLeavesTheFullScreenAndTheScreenCleared) {
  FullScreenRig f({TritonAt(0)});
  TestScreen& s = f.rig.screen();
  s.PushCheck([](const TestScreen& screen) {
    EXPECT_EQ(screen.mode(), kColourTextMode);
    EXPECT_EQ(screen.clearCount(), 1) << "the title cleared the screen once";
    const std::string head = Sj("PCI Chip set レジスタ変更　");
    const int n = static_cast<int>(head.size());
    EXPECT_TRUE(test::ShowsAt(screen, 1, 1, head, 0x0F));
    EXPECT_TRUE(test::ShowsAt(screen, n + 1, 1, Sj("「"), 0x07));
    EXPECT_TRUE(test::ShowsAt(screen, n + 3, 1, "REGALITH", 0x03));
    EXPECT_TRUE(test::ShowsAt(screen, n + 11, 1, Sj("」  ［自動識別］"), 0x07));
    EXPECT_TRUE(screen.cursorVisible()) << "shown while a key is awaited";
  });
  s.PushKey(0x1B);
  RunFullScreen(f.rig.run, EditorMode::Edit);
  EXPECT_EQ(f.modes, (std::vector<int>{kColourTextMode, kLineMode}));
  EXPECT_EQ(s.mode(), kLineMode);
  EXPECT_EQ(s.clearCount(), 2) << "and cleared it again on leaving";
  EXPECT_EQ(s.Rows().find_first_not_of(" \n"), std::string::npos);
  EXPECT_TRUE(s.cursorVisible());
  f.rig.run.out.Flush();
  EXPECT_EQ(f.pipe.Take(), "");
}

TEST(FullScreen, NoDeviceEndsTheRunAfterTheFullScreenIsLeft) {
  FullScreenRig f({});
  try {
    RunFullScreen(f.rig.run, EditorMode::Edit);
    FAIL() << "the editor ran without a device";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 255);
  }
  EXPECT_EQ(f.modes, (std::vector<int>{kColourTextMode, kLineMode}));
  EXPECT_EQ(f.outputWhileUp, "") << "nothing reached the terminal under the full screen";
  f.rig.run.out.Flush();
  EXPECT_NE(f.pipe.Take().find(Sj("PCIチップにアクセスできません")), std::string::npos);
}

TEST(FullScreen, AMissingSnapshotEndsTheRunAfterTheFullScreenIsLeft) {
  ScopedWorkDir work;
  FullScreenRig f({TritonAt(0)});
  f.rig.run.pathBuffer = work.dir().File("regalith");
  EXPECT_THROW(RunFullScreen(f.rig.run, EditorMode::View), ProgramEnd);
  EXPECT_EQ(f.modes, (std::vector<int>{kColourTextMode, kLineMode}));
  EXPECT_EQ(f.outputWhileUp, "");
  f.rig.run.out.Flush();
  EXPECT_EQ(f.pipe.Take(), Sj("REGALITH.LOGがありません\n"));
}

// The probe marks a device it passes over for its header type with "*", and the access that
// follows flushes standard output: under the full screen that text waits for its end.
TEST(FullScreen, LineOutputDuringTheEditorWaitsUntilItEnds) {
  FullScreenRig f({test::Function(0, 0, 0x1234, 0x0001, 0, 6, 0, 0x02), TritonAt(3)});
  f.rig.screen().PushKey(0x1B);
  RunFullScreen(f.rig.run, EditorMode::Edit);
  EXPECT_EQ(f.outputWhileUp, "");
  f.rig.run.out.Flush();
  EXPECT_EQ(f.pipe.Take(), "*");
}

TEST(FullScreen, TheEndOfTheKeyScriptAlsoLeavesTheFullScreen) {
  FullScreenRig f({TritonAt(0)});
  EXPECT_THROW(RunFullScreen(f.rig.run, EditorMode::Edit), ProgramEnd);
  EXPECT_EQ(f.rig.screen().mode(), kLineMode);
}

}  // namespace
}  // namespace regalith
