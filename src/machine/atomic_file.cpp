/*
 * Replaces a file through a temporary neighbour that is renamed over it, and creates chains of
 * directories. A replacement resolves links, takes over the old permissions, writes and syncs the
 * new file, renames it and then syncs the directory.
 */
#include "machine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace regalith {
namespace {

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// write may accept only part of the text, so the loop drops what was taken and goes on with the
// rest; a call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view text, std::string& error) {
  // A symbolic link stays a link: the file it names is replaced.
  std::string target = path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) target = resolved;

  mode_t mode = 0644;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    // rename needs write permission on the directory, not on the file, so a read-only target has
    // to be refused here.
    if ((st.st_mode & 0222) == 0) {
      error = target + " is read-only";
      return false;
    }
    mode = st.st_mode & 07777;
  }
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // Staying in the target's directory keeps the rename within one file system: "/a/b.txt" gives
  // "/a/.b.txt.XXXXXX", whose X's mkostemp replaces in place.
  std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Reason("cannot create a file in " + dir);
    return false;
  }
  // mkostemp creates the file with mode 0600, hence the fchmod. The data must be synced before the
  // rename, or a crash could leave the new name on incomplete contents.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) error = Reason("cannot write " + temp);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = Reason("cannot write " + temp);
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = Reason("cannot replace " + target);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the directory.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool MakeDirectories(const std::string& dir, std::string& error) {
  std::string path;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    path = dir.substr(0, next);
    pos = next + 1;
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Reason("cannot create " + path);
      return false;
    }
  }
  struct stat st;
  // EEXIST above also accepts an existing plain file, which this check turns into an error.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = dir + " is not a directory";
    return false;
  }
  return true;
}

}  // namespace regalith
