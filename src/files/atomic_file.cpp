/*
 * Replaces a file by way of a temporary one in the same directory, and creates directory chains.
 * An AtomicFileWriter is used once, in the order Open, Write, Commit; a failure is remembered, so
 * later writes and the commit refuse to go on. The destructor closes what is still open and
 * removes a temporary file that was not committed.
 */
#include "files/atomic_file.h"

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

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& target) : target_(target) {
  char resolved[PATH_MAX];
  // Fails for a target that does not exist yet; the path is then kept as given.
  if (::realpath(target.c_str(), resolved)) target_ = resolved;
  size_t slash = target_.rfind('/');
  dir_ = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  // For "/etc/a.cfg" this gives "/etc/.a.cfg.XXXXXX". Sharing the directory matters because rename
  // cannot cross file systems.
  temp_ = dir_ + "." + target_.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (created_ && !committed_) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::Fail(const std::string& what) {
  // The first message is kept, as it names the original cause.
  if (!failed_) error_ = what;
  failed_ = true;
  return false;
}

bool AtomicFileWriter::Open() {
  // The new file gets the old file's permissions, or those of a newly created file.
  mode_t mode;
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    if ((st.st_mode & 0222) == 0) return Fail(target_ + " is read-only");
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Replaces the XXXXXX inside temp_ itself, so temp_ is the real file name from here on.
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0)
    return Fail(Reason("cannot create a file in " + (dir_.empty() ? std::string(".") : dir_)));
  created_ = true;
  ::fchmod(fd_, mode);
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (failed_ || fd_ < 0) return false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(Reason("cannot write " + temp_));
    }
    // write may accept only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (failed_ || fd_ < 0) return false;
  if (::fsync(fd_) != 0) return Fail(Reason("cannot write " + temp_));
  int fd = fd_;
  // Cleared before close so that the destructor cannot close the same descriptor number again.
  fd_ = -1;
  if (::close(fd) != 0) return Fail(Reason("cannot write " + temp_));
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return Fail(Reason("cannot replace " + target_));
  committed_ = true;
  // The rename itself reaches the disk with the directory.
  int dirFd = ::open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view text, std::string& error) {
  AtomicFileWriter writer(path);
  if (writer.Open() && writer.Write(text) && writer.Commit()) return true;
  error = writer.error();
  return false;
}

bool MakeDirectories(const std::string& dir, std::string& error) {
  std::string path;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    // Each pass takes a longer prefix: "/a/b" gives an empty one, which is skipped, then "/a",
    // then "/a/b".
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
  // EEXIST is also reported for a plain file of that name, so the final path is checked to be a
  // directory. An empty dir fails here too.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = dir + " is not a directory";
    return false;
  }
  return true;
}

}  // namespace regalith
