#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace regalith {

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::Fail(const char* what) {
  if (!failed_) error_ = std::string(what) + " " + (temp_.empty() ? target_ : temp_) + ": " +
                         std::strerror(errno);
  failed_ = true;
  return false;
}

bool AtomicFileWriter::Open() {
  temp_ = target_ + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    temp_.clear();
    return Fail("cannot create a file beside");
  }
  // The new file gets the old file's permissions, or those of a newly created file.
  struct stat st;
  mode_t mode;
  if (::stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (failed_ || fd_ < 0) return false;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("cannot write");
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (failed_ || fd_ < 0) return false;
  if (::fsync(fd_) != 0) return Fail("cannot write");
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail("cannot write");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail("cannot replace the file with");
  committed_ = true;
  return true;
}

}  // namespace regalith
