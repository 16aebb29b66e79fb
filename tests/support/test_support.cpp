// Shared helpers of the tests (see test_support.h).
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "text/shift_jis.h"

namespace regalith::test {

// Gives tests a private directory, plain file access and child processes whose output they can
// check. TempDir owns its directory from mkdtemp, which fills in the template in place, until the
// destructor removes it. RunRegalith passes the child's input and output through hidden files
// there and deletes them after reading; RunUnprivileged goes through a shell and leaves the error
// text in err.txt.
TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "regalith-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

// The filesystem calls take an error_code, so a failed step does not throw out of the destructor.
// The walk does not visit path_ itself, which therefore gets its own call before remove_all.
TempDir::~TempDir() {
  std::error_code ec;
  // Make everything removable again (tests make files and directories read-only).
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
  WriteFile(File(name), content);
}

std::string TempDir::Read(const std::string& name) const { return ReadFile(File(name)); }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string Sjis(const std::string& utf8) { return Sj(utf8); }

std::string Banner() {
  return Sj("PCI Chip set レジスタ変更　「REGALITH DOS/V版」\n") +
         "REGALITH for Linux, 2026\n";
}

namespace {

std::string Drain(int fd) {
  std::string s;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}

}  // namespace

// waitpid comes before any output is read, which works because the output goes to files: a pipe
// could fill up and block the child for good. dir must be absolute, as the child opens these paths
// after its chdir.
ProgramResult RunRegalith(const std::string& dir, const std::vector<std::string>& args,
                          const std::string& stdinText, const std::vector<std::string>& extraEnv) {
  std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr", inPath = dir + "/.stdin";
  WriteFile(inPath, stdinText);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    int in = ::open(inPath.c_str(), O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setenv("LC_ALL", "C", 1);
    std::string state = dir + "/.state";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // Coming after the two setenv calls, these can override LC_ALL and XDG_STATE_HOME. putenv
    // keeps the pointer itself, and the strings live until execv.
    for (const std::string& e : extraEnv) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    std::string program = REGALITH_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramResult r;
  // A signal gives its negated number, so SIGKILL gives -9. The child returns 127 when chdir or
  // execv fails.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  int fd = ::open(outPath.c_str(), O_RDONLY);
  r.out = Drain(fd);
  ::close(fd);
  fd = ::open(errPath.c_str(), O_RDONLY);
  r.err = Drain(fd);
  ::close(fd);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  ::unlink(inPath.c_str());
  return r;
}

// Root passes over permission bits, so as root the command runs under ID 65534 without
// capabilities; other users run it as they are. status receives the raw wait status from pclose,
// not the exit code itself.
std::string RunUnprivileged(const std::string& dir, const std::string& command, int& status) {
  std::string wrapped = ::geteuid() == 0
                            ? "setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all "
                              "--bounding-set=-all -- " +
                                  command
                            : command;
  std::string full = "cd '" + dir + "' && LC_ALL=C XDG_STATE_HOME='" + dir + "/state' " + wrapped +
                     " 2>'" + dir + "/err.txt'";
  FILE* p = ::popen(full.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = ::pclose(p);
  return out;
}

bool HaveTool(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace regalith::test
