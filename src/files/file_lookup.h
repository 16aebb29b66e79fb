// Finding and opening the files the program reads. DOS did not tell case apart: a name is
// looked for exactly first, then as the one entry of the directory whose name equals it
// without regard to case.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace regalith {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The path of name inside dir ("" is the current directory; otherwise dir ends in '/'),
// exact or without regard to case; nullopt when no such entry exists.
std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& name);

// Opens a regular file for reading without blocking on a FIFO or accepting a directory.
UniqueFile OpenRegularFile(const std::string& path, const char* mode = "rb");

struct FoundFile {
  UniqueFile file;
  std::string path;  // the path that was opened, or the last one tried when none opened
};

// Looks in the current directory, then in programDir. On failure file is null and path
// is the program-directory path that was tried (what messages name).
FoundFile OpenInCurrentOrProgramDir(const std::string& name, const std::string& programDir,
                                    const char* mode = "rb");

}  // namespace regalith
