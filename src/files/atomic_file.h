// Writing a file so that it is replaced whole or not at all: the bytes go to a temporary
// file beside the target, which is renamed over it only when everything was written, synced
// and closed without error. Until then, and after any failure, the old file is untouched.
#pragma once

#include <string>
#include <string_view>

namespace regalith {

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& target);
  ~AtomicFileWriter();  // removes the temporary file unless committed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False when the target is read-only (no write permission bit, also for root) or the
  // temporary file cannot be created; error() tells why.
  bool Open();
  // False on the first failed write (and on every write after it).
  bool Write(std::string_view bytes);
  // Syncs, closes and renames over the target; false on any failure.
  bool Commit();
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& what);
  std::string target_;  // a symbolic link is followed: the file it names is replaced
  std::string dir_;
  std::string temp_;
  int fd_ = -1;
  bool created_ = false;
  bool failed_ = false;
  bool committed_ = false;
  std::string error_;
};

// The whole text through an AtomicFileWriter.
bool ReplaceFileAtomically(const std::string& path, std::string_view text, std::string& error);

// Creates dir and its missing parents (mode 0700, as state directories are).
bool MakeDirectories(const std::string& dir, std::string& error);

}  // namespace regalith
