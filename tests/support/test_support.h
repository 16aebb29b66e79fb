// Helpers shared by the tests: temporary directories, files, and running the built program.
#pragma once

#include <string>
#include <vector>

namespace regalith::test {

// A fresh directory, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// Shift-JIS of a UTF-8 literal, for comparing the program's output bytes.
std::string Sjis(const std::string& utf8);
// The two banner lines every line-mode command and error begins with, in Shift-JIS.
std::string Banner();

struct ProgramResult {
  int exitCode = -1;  // -signal when killed
  std::string out;
  std::string err;
};

// Runs build/regalith with the arguments in dir, with LC_ALL=C, XDG_STATE_HOME inside dir
// (so the built-in board never touches the user's state), and stdin from the given text.
ProgramResult RunRegalith(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& stdinText = "",
                          const std::vector<std::string>& extraEnv = {});

// Runs a shell command line in dir, as user nobody without capabilities when we are root;
// returns its standard output, standard error goes to dir/err.txt.
std::string RunUnprivileged(const std::string& dir, const std::string& command, int& status);
bool HaveTool(const char* tool);

}  // namespace regalith::test
