/*
 * Saves register images as consecutive 256-byte records and reads single records back. Saving
 * sends the live image, then one image per scan step, to an atomic writer that is committed only
 * after the last device. Loading looks in the current directory, then in the directory part of
 * run.pathBuffer, and leaves the path it used in that buffer for later calls and messages.
 */
#include "snapshot/snapshot_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "access/scan.h"
#include "driver/banner.h"
#include "driver/program_end.h"
#include "driver/run.h"
#include "files/atomic_file.h"
#include "files/file_lookup.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

[[noreturn]] void CannotCreate(Run& run, const std::string& reason) {
  run.out.Write(Sj("ファイルが作れません"));
  if (reason.empty()) EndProgram(255);
  FailWith(reason);
}

void WriteRecord(Run& run, AtomicFileWriter& file) {
  file.Write(std::string_view(reinterpret_cast<const char*>(run.access.image.data()), 256));
}

}  // namespace

void SaveSnapshot(Run& run) {
  AccessState& a = run.access;
  PrintBanner(run);
  a.multiFunctionMode = false;
  // An existing file keeps its name, whatever its case; a read-only one is not replaced.
  std::string target = FindInDirectory("", kSnapshotName).value_or(kSnapshotName);
  struct stat st;
  // A failed stat is let through, since a first save has no file yet; only an existing directory,
  // device or the like is refused.
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    CannotCreate(run, target + " is not a file");
  AtomicFileWriter file(target);
  if (!file.Open()) CannotCreate(run, file.error());
  if (!IsPortMode(a.method)) {
    run.out.Printf("\nPCI Access Mechanism #%1u  Bus No[%02XH]\n", MechanismNumber(a.method),
                   run.settings.busNumber);
    PrintDeviceLine(run);
    run.out.Write("\n");
  }
  // The first device has to be written before the loop, because AdvanceScan replaces the live
  // image.
  WriteRecord(run, file);
  if (!IsPortMode(a.method)) {
    ScanWalk walk;
    for (;;) {
      AdvanceScan(run, walk);
      if (walk.scanEnded) break;
      PrintDeviceLine(run);
      run.out.Write("\n");
      WriteRecord(run, file);
    }
  }
  if (!file.Commit()) CannotCreate(run, file.error() + " (the old snapshot is unchanged)");
  run.out.Write(Sj("\nレジスタの内容を保存しました\n"));
}

void LoadSnapshotRecord(Run& run) {
  SnapshotState& s = run.snapshot;
  // The snapshot is only read, so a read-only file (another user's, a CD's) loads too.
  UniqueFile file;
  if (auto path = FindInDirectory("", kSnapshotName)) {
    file = OpenRegularFile(*path, "rb");
    if (file) run.pathBuffer = *path;
  }
  if (!file) {
    // The slash stays in the directory part: "a/b" gives "a/", and a name without a slash gives an
    // empty path.
    size_t cut = run.pathBuffer.rfind('/');
    std::string path =
        (cut == std::string::npos ? std::string() : run.pathBuffer.substr(0, cut + 1));
    std::string opened = path + kSnapshotName;
    if (auto found = FindInDirectory(path, kSnapshotName)) {
      file = OpenRegularFile(*found, "rb");
      opened = *found;
    }
    if (!file) {
      run.out.Write(Sj("REGALITH.LOGがありません\n"));
      EndProgram(255);
    }
    run.pathBuffer = opened;
  }
  struct stat st;
  long long length = ::fstat(::fileno(file.get()), &st) == 0 ? st.st_size : 0;
  // The division drops an incomplete last record: 700 bytes give 2.
  s.recordCount = static_cast<uint8_t>(length / 256);
  // Filled before the early returns, so each of them leaves the FFh image that RunFileReport takes
  // as the end.
  s.image.fill(0xFF);
  if (s.recordNumber == 0 || s.recordNumber > s.recordCount) return;
  if (std::fseek(file.get(), static_cast<long>(s.recordNumber - 1) * 256, SEEK_SET) != 0) return;
  size_t n = std::fread(s.image.data(), 1, 256, file.get());
  // After a short read the rest of the record must still be FFh.
  for (size_t i = n; i < 256; ++i) s.image[i] = 0xFF;
}

}  // namespace regalith
