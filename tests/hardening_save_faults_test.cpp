// Faults while a run saves must lose nothing: a full disk, a board file made read-only
// between runs, two runs saving the same file at once, and a run killed while it saves. The
// snapshot and the board file are each always one whole version: the old or a new one.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hardening_test_support.h"
#include "support/board_builder.h"

namespace regalith {
namespace {

using namespace test;

const std::string kSettings = "[MACHINE]:board.txt\n";
const std::string kNoSpace = "No space left on device";

// Every device of bus 0 with all eight functions, and the 22h/23h chip: /SAVE writes 256
// records (64 KB), /SAVE /SIS503 one.
std::string FullBusBoard() {
  std::vector<TestFunction> functions;
  for (uint8_t d = 0; d < 32; ++d)
    for (uint8_t f = 0; f < 8; ++f)
      functions.push_back(
          Function(d, f, 0x8086, static_cast<uint16_t>(0x7000 + d), f, 6, 0, f == 0 ? 0x80 : 0x00));
  return BoardText(functions, "", PortsBlock());
}

std::string SmallBoard() {
  return BoardText(
      {Function(0, 0, 0x8086, 0x122D, 2, 6, 0), Function(7, 0, 0x8086, 0x122E, 2, 6, 1)}, "",
      PortsBlock());
}

// A directory with the board and the settings that name it; its runs' output goes beside.
struct Place {
  TempDir dir, output;
  explicit Place(const std::string& board) {
    dir.Write("board.txt", board);
    dir.Write("REGALITH.CFG", kSettings);
  }
  Launch At(std::vector<std::string> args, const std::string& tag = "run") const {
    Launch l(dir.path(), std::move(args));
    l.outputDir = output.path();
    l.tag = tag;
    return l;
  }
  LaunchResult Run(std::vector<std::string> args) const { return RunGuarded(At(std::move(args))); }
};

// What a file holds after a run of args from the same starting point.
std::string ContentAfter(const std::string& board, const std::string& file,
                         const std::vector<std::vector<std::string>>& runs) {
  Place p(board);
  for (const auto& args : runs) {
    LaunchResult r = p.Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  return p.dir.Read(file);
}

// -------------------------------------------------------------------------------------------
// A full disk: the run's directory is a tmpfs of 64 KB, filled up before the run.

constexpr int kCannotMount = 77;

// Runs body in a child with a private mount namespace in which dir is a small tmpfs, so the
// mount goes with the child. Returns body's result, or kCannotMount when there is no such
// file system to be had (not root, or no mount namespaces here).
int InTinyFileSystem(const std::string& dir, const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(kCannotMount);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void FillUp(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  std::string byte(1, 'f');
  while (::write(fd, byte.data(), 1) > 0) {
  }
  ::close(fd);
}

struct FullDiskCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  std::string outPart;  // Shift-JIS of this UTF-8 text
  std::string errPart;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, TheOldFilesStayWholeAndTheUserIsTold) {
  const FullDiskCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDir mountPoint, output;
  const std::string board = SmallBoard(), oldSnapshot(768, 'o');
  int result = InTinyFileSystem(mountPoint.path(), [&] {
    const std::string& d = mountPoint.path();
    WriteFile(d + "/board.txt", board);
    WriteFile(d + "/REGALITH.CFG", kSettings);
    WriteFile(d + "/REGALITH.LOG", oldSnapshot);
    FillUp(d + "/filler");
    Launch l(d, c.args);
    l.outputDir = output.path();
    LaunchResult r = RunGuarded(l);
    // What the parent checks, copied out of the file system that goes with this process.
    WriteFile(output.File("exit"), std::to_string(r.exitCode));
    WriteFile(output.File("out"), r.out);
    WriteFile(output.File("err"), r.err);
    WriteFile(output.File("board.txt"), ReadFile(d + "/board.txt"));
    WriteFile(output.File("REGALITH.LOG"), ReadFile(d + "/REGALITH.LOG"));
    std::string names;
    for (const std::string& name : Entries(d)) names += name + "\n";
    WriteFile(output.File("entries"), names);
    return 0;
  });
  if (result == kCannotMount) GTEST_SKIP() << "no tmpfs in a private mount namespace here";
  ASSERT_EQ(result, 0);
  std::string err = output.Read("err");
  EXPECT_EQ(output.Read("exit"), std::to_string(c.exitCode)) << err;
  EXPECT_NE(output.Read("out").find(Sjis(c.outPart)), std::string::npos) << output.Read("out");
  EXPECT_NE(err.find(c.errPart), std::string::npos) << err;
  EXPECT_NE(err.find(kNoSpace), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "told once: " << err;
  EXPECT_EQ(output.Read("board.txt"), board);
  EXPECT_EQ(output.Read("REGALITH.LOG"), oldSnapshot);
  EXPECT_EQ(output.Read("entries"), "REGALITH.CFG\nREGALITH.LOG\nboard.txt\nfiller\n")
      << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    SnapshotAndBoard, FullDisk,
    ::testing::Values(
        FullDiskCase{
            "Snapshot", {"/SAVE"}, 255, "ファイルが作れません", "the old snapshot is unchanged"},
        // The register is written; only keeping it in the board fails.
        FullDiskCase{
            "Board", {"50", "3C"}, 0, "に[3CH]を出力しました", "the board could not be saved"}),
    [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------------------------------------------
// A board file made read-only between two runs.

TEST(ReadOnlyBoard, TheSecondRunsWritesAreReportedOnceAndTheFileStaysAsTheFirstLeftIt) {
  Place p(SmallBoard());
  ASSERT_EQ(p.Run({"50", "3C"}).exitCode, 0);
  const std::string first = p.dir.Read("board.txt");
  ASSERT_NE(first, SmallBoard());
  ASSERT_EQ(::chmod(p.dir.File("board.txt").c_str(), 0444), 0);

  // /CHANGE writes every register of the first device that the snapshot holds otherwise.
  std::string snapshot(256, '\0');
  for (unsigned r = 0; r < 256; ++r) snapshot[r] = static_cast<char>(r ^ 0x5A);
  p.dir.Write("REGALITH.LOG", snapshot);
  LaunchResult change = p.Run({"/CHANGE"});
  EXPECT_EQ(change.exitCode, 0) << change.err;
  EXPECT_NE(change.out.find(Sjis("の内容でレジスタを更新しました")), std::string::npos);
  EXPECT_EQ(std::count(change.err.begin(), change.err.end(), '\n'), 1) << change.err;
  EXPECT_NE(change.err.find("the board could not be saved"), std::string::npos) << change.err;
  EXPECT_NE(change.err.find("read-only"), std::string::npos) << change.err;

  EXPECT_EQ(p.dir.Read("board.txt"), first);
  struct stat st;
  ASSERT_EQ(::stat(p.dir.File("board.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(Entries(p.dir.path()),
            (std::vector<std::string>{"REGALITH.CFG", "REGALITH.LOG", "board.txt"}));
  // The machine was switched off: the next run sees what the file keeps.
  EXPECT_EQ(p.Run({"50", "?"}).exitCode, 0x3C);
}

// -------------------------------------------------------------------------------------------
// Two runs saving the same file at once.

struct RaceCase {
  const char* name;
  const char* file;
  std::vector<std::string> first, second;
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class TwoRunsAtOnce : public ::testing::TestWithParam<RaceCase> {};

TEST_P(TwoRunsAtOnce, EachFileIsOneRunsWholeContent) {
  const RaceCase& c = GetParam();
  const std::string board = SmallBoard();
  // Whole versions: either run alone, or one after the other.
  std::set<std::string> whole = {ContentAfter(board, c.file, {c.first}),
                                 ContentAfter(board, c.file, {c.second}),
                                 ContentAfter(board, c.file, {c.first, c.second}),
                                 ContentAfter(board, c.file, {c.second, c.first})};
  ASSERT_GE(whole.size(), 2u) << "the two runs must leave different files";
  for (int round = 0; round < 12; ++round) {
    Place p(board);
    Started a = Spawn(p.At(c.first, "first")), b = Spawn(p.At(c.second, "second"));
    LaunchResult ra = Wait(a), rb = Wait(b);
    EXPECT_EQ(ra.exitCode, 0) << ra.err;
    EXPECT_EQ(rb.exitCode, 0) << rb.err;
    EXPECT_TRUE(whole.count(p.dir.Read(c.file))) << "round " << round << ": a mixed file";
    EXPECT_EQ(Entries(p.dir.path()).size(), std::string(c.file) == "board.txt" ? 2u : 3u)
        << "no temporary file is left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    SnapshotAndBoard, TwoRunsAtOnce,
    ::testing::Values(RaceCase{"Snapshot", "REGALITH.LOG", {"/SAVE"}, {"/SAVE", "/SIS503"}},
                      RaceCase{"Board", "board.txt", {"50", "11"}, {"51", "22"}}),
    [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------------------------------------------
// A run killed by SIGKILL at any moment, also in the middle of its save.

struct KillCase {
  const char* name;
  const char* file;
  std::vector<std::string> before;  // the run that leaves the old file
  std::vector<std::string> saving;  // the run that is killed
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledWhileSaving : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledWhileSaving, TheFileIsTheOldOrTheNewNeverAMix) {
  const KillCase& c = GetParam();
  const std::string board = FullBusBoard();
  const std::string oldFile = ContentAfter(board, c.file, {c.before});
  const std::string newFile = ContentAfter(board, c.file, {c.before, c.saving});
  ASSERT_NE(oldFile, newFile);

  // How long a whole run takes here, to spread the kills over it.
  Place timing(board);
  ASSERT_EQ(timing.Run(c.before).exitCode, 0);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(timing.Run(c.saving).exitCode, 0);
  auto whole = std::chrono::steady_clock::now() - start;

  std::mt19937 random(20240611);
  std::uniform_int_distribution<long long> delay(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 11 / 10);
  int killed = 0, old = 0, fresh = 0;
  Place p(board);
  for (int round = 0; round < 24; ++round) {
    WriteFile(p.dir.File(c.file), oldFile);
    Started s = Spawn(p.At(c.saving));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(s.pid, SIGKILL);
    LaunchResult r = Wait(s);
    killed += r.exitCode == -SIGKILL;
    std::string now = p.dir.Read(c.file);
    old += now == oldFile;
    fresh += now == newFile;
    ASSERT_TRUE(now == oldFile || now == newFile)
        << "round " << round << ": " << now.size() << " bytes, neither the old nor the new file";
  }
  EXPECT_GT(killed, 0);
  RecordProperty("killed", killed);
  RecordProperty("old", old);
  RecordProperty("new", fresh);
  // What a killed save left beside the file is only ever a temporary file, and the next
  // run saves as ever.
  for (const std::string& name : Entries(p.dir.path()))
    EXPECT_TRUE(name == "REGALITH.CFG" || name == "board.txt" || name == c.file ||
                name.find(std::string(".") + c.file + ".") == 0)
        << name;
  WriteFile(p.dir.File(c.file), oldFile);
  ASSERT_EQ(p.Run(c.saving).exitCode, 0);
  EXPECT_EQ(p.dir.Read(c.file), newFile);
}

INSTANTIATE_TEST_SUITE_P(
    SnapshotAndBoard, KilledWhileSaving,
    ::testing::Values(KillCase{"Snapshot", "REGALITH.LOG", {"/SAVE", "/SIS503"}, {"/SAVE"}},
                      KillCase{"Board", "board.txt", {"50", "11"}, {"51", "22"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace regalith
