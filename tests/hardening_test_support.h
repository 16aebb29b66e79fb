// Running the built program for the hardening tests: several runs at once, runs that are
// killed, runs whose current directory is a full file system (their output goes elsewhere),
// a watchdog that turns a hang into a failure, and the memory a run took.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace regalith::test {

struct Launch {
  Launch(std::string dir, std::vector<std::string> args, std::vector<std::string> env = {})
      : dir(std::move(dir)), args(std::move(args)), env(std::move(env)) {}
  std::string dir;                 // the run's current directory
  std::vector<std::string> args;   // after the program name
  std::vector<std::string> env;    // NAME=value, after LC_ALL=C (so LC_ALL may be overridden)
  std::string outputDir;           // where its standard output and error go; "" = dir
  std::string tag = "run";         // names the output files, so runs at once keep theirs apart
  unsigned watchdogSeconds = 120;  // a run still going then is killed by SIGALRM: a hang
};

struct LaunchResult {
  int exitCode = -1;  // -signal when killed
  std::string out;
  std::string err;
  long maxRssKb = 0;
  bool hung() const { return exitCode == -SIGALRM; }
};

struct Started {
  pid_t pid = -1;
  std::string outPath, errPath;
};

inline Started Spawn(const Launch& launch) {
  Started s;
  std::string outputDir = launch.outputDir.empty() ? launch.dir : launch.outputDir;
  s.outPath = outputDir + "/." + launch.tag + ".out";
  s.errPath = outputDir + "/." + launch.tag + ".err";
  std::string state = outputDir + "/.state";
  s.pid = ::fork();
  if (s.pid == 0) {
    if (::chdir(launch.dir.c_str()) != 0) ::_exit(127);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(s.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(s.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<std::string> env = {"LC_ALL=C", "XDG_STATE_HOME=" + state};
    env.insert(env.end(), launch.env.begin(), launch.env.end());
    for (std::string& e : env) ::putenv(e.data());
    ::alarm(launch.watchdogSeconds);  // the pending alarm survives exec
    std::vector<std::string> copies = launch.args;
    std::string program = REGALITH_BINARY;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return s;
}

inline LaunchResult Wait(const Started& s) {
  LaunchResult r;
  int status = 0;
  rusage usage{};
  ::wait4(s.pid, &status, 0, &usage);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  r.maxRssKb = usage.ru_maxrss;
  r.out = ReadFile(s.outPath);
  r.err = ReadFile(s.errPath);
  ::unlink(s.outPath.c_str());
  ::unlink(s.errPath.c_str());
  return r;
}

inline LaunchResult RunGuarded(const Launch& launch) { return Wait(Spawn(launch)); }

// The names in dir, sorted (to see what a run left behind).
inline std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name[0] != '.' || name.find(".board") == 0 || name.find(".REGALITH") == 0)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace regalith::test
