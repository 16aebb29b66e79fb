// libFuzzer target for the snapshot reader. The input is written as REGALITH.LOG, in the
// current directory and, under another case, in the program's directory, and records are
// loaded by number: each load gives the record's bytes or all FFh, the record count is the
// number of whole records kept in 8 bits, and a missing file ends the run with 255.
// The target works in a private directory of its own, which it makes its current one.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "snapshot/snapshot_file.h"

namespace {

using namespace regalith;

// The private directory, removed when the fuzzer ends.
std::string& PrivateDirectory() {
  static std::string path;
  return path;
}

void RemoveDirectory() {
  std::error_code ec;
  std::filesystem::remove_all(PrivateDirectory(), ec);
}

void Put(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  fuzz::Check(f != nullptr);
  fuzz::Check(size == 0 || std::fwrite(data, 1, size, f) == size);
  fuzz::Check(std::fclose(f) == 0);
}

void LoadAndCheck(Run& run, const uint8_t* data, size_t size, unsigned record,
                  const std::string& expectedPath) {
  run.snapshot.recordNumber = static_cast<uint8_t>(record);
  fuzz::Check(fuzz::Completes(run, [&] { LoadSnapshotRecord(run); }));
  unsigned count = static_cast<unsigned>((size / 256) & 0xFF);
  fuzz::Check(run.snapshot.recordCount == count);
  fuzz::Check(run.pathBuffer == expectedPath);
  const RegisterImage& image = run.snapshot.image;
  if (record == 0 || record > count) {
    fuzz::Check(std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0xFF; }));
    return;
  }
  fuzz::Check(std::equal(image.begin(), image.end(), data + (record - 1) * 256));
}

void LoadRecords(const uint8_t* data, size_t size, const std::string& expectedPath) {
  auto run = fuzz::MakeRun(false);
  run->pathBuffer = "prog/regalith";  // the program's own path, as the driver sets it
  std::vector<unsigned> records = {1, 0, 2, 255};
  unsigned whole = static_cast<unsigned>(std::min<size_t>(size / 256, 255));
  records.push_back(whole);
  if (whole < 255) records.push_back(whole + 1);
  if (size > 0) records.push_back(data[size - 1]);
  for (unsigned r : records) LoadAndCheck(*run, data, size, r, expectedPath);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string templ = (std::filesystem::temp_directory_path() / "regalith-fuzz-XXXXXX").string();
  fuzz::Check(::mkdtemp(templ.data()) != nullptr);
  PrivateDirectory() = templ;
  std::atexit(RemoveDirectory);
  fuzz::Check(::chdir(templ.c_str()) == 0);
  fuzz::Check(::mkdir("prog", 0700) == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In the current directory.
  ::unlink("prog/regalith.log");
  Put(kSnapshotName, data, size);
  LoadRecords(data, size, kSnapshotName);
  // Only in the program's directory, its name in another case.
  ::unlink(kSnapshotName);
  Put("prog/regalith.log", data, size);
  LoadRecords(data, size, "prog/regalith.log");
  // Nowhere.
  ::unlink("prog/regalith.log");
  auto run = fuzz::MakeRun(false);
  run->pathBuffer = "prog/regalith";
  fuzz::Check(!fuzz::Completes(*run, [&] { LoadSnapshotRecord(*run); }));
  return 0;
}
