// Writing a file so that it is replaced whole or not at all: the bytes go to a temporary
// file beside the target, which is renamed over it only when everything was written, synced
// and closed without error. Until then, and after any failure, the old file is untouched.
#pragma once

#include <string>
#include <string_view>

namespace regalith {

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string target);
  ~AtomicFileWriter();  // removes the temporary file unless committed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False when the temporary file cannot be created; error() tells why.
  bool Open();
  // False on the first failed write (and on every write after it).
  bool Write(std::string_view bytes);
  // Syncs, closes and renames over the target; false on any failure.
  bool Commit();
  const std::string& error() const { return error_; }

 private:
  bool Fail(const char* what);
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
  std::string error_;
};

}  // namespace regalith
