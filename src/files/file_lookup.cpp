/*
 * Resolves a name to an existing path and opens it as a stdio stream if it is a regular file. The
 * combined lookup runs both steps for the current directory, then for the program directory, and a
 * failure of either step moves on to the next directory.
 */
#include "files/file_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regalith {
namespace {

// Without regard to case as DOS had it: ASCII letters only, whatever the locale folds.
bool EqualsAsciiNoCase(const char* a, const char* b) {
  auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  for (; *a && *b; ++a, ++b)
    if (upper(static_cast<unsigned char>(*a)) != upper(static_cast<unsigned char>(*b)))
      return false;
  // The loop stops at the end of the shorter string, so "ab" against "abc" compares NUL with 'c'
  // here and fails.
  return *a == *b;
}

}  // namespace

std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& name) {
  std::string exact = dir + name;
  struct stat st;
  if (::stat(exact.c_str(), &st) == 0) return exact;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    if (EqualsAsciiNoCase(e->d_name, name.c_str())) {
      found = dir + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

UniqueFile OpenRegularFile(const std::string& path, const char* mode) {
  bool write = mode[0] != 'r' || std::string(mode).find('+') != std::string::npos;
  int fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  // Only the open had to be non-blocking; the stream's reads and writes go back to blocking.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // On success the stream owns fd and fclose closes it; until then each failure path must close fd
  // itself.
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  return UniqueFile(f);
}

FoundFile OpenInCurrentOrProgramDir(const std::string& name, const std::string& programDir,
                                    const char* mode) {
  FoundFile result;
  for (const std::string& dir : {std::string(), programDir}) {
    result.path = dir + name;
    if (auto path = FindInDirectory(dir, name)) {
      if (auto f = OpenRegularFile(*path, mode)) {
        result.file = std::move(f);
        result.path = *path;
        return result;
      }
    }
  }
  return result;
}

}  // namespace regalith
