// REGALITH: reads, explains, saves, compares and changes the configuration registers of PC
// chip sets. The entry point builds the run, calls the driver and turns its end into the
// exit code.
#include <unistd.h>

#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/program_end.h"
#include "driver/run.h"
#include "driver/startup.h"

namespace {

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return argv0 ? argv0 : "";
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // A write past the file-size limit must fail and be reported, not kill the run.
  std::signal(SIGXFSZ, SIG_IGN);
  regalith::LocaleText locale = regalith::LocaleText::FromEnvironment();
  regalith::Run run{regalith::OutputSink(1, locale)};
  run.locale = locale;
  run.programPath = ExecutablePath(argv[0]);
  run.programDir = run.programPath.substr(0, run.programPath.rfind('/') + 1);

  int exitCode = 0;
  std::string diagnostic;
  try {
    std::vector<std::string> args(argv, argv + argc);
    regalith::RunProgram(run, args);
  } catch (const regalith::ProgramEnd& end) {
    exitCode = end.exitCode;
    diagnostic = end.diagnostic;
  }
  run.out.Flush();
  try {
    if (run.machine) run.machine->Finish();
  } catch (const regalith::ProgramEnd& end) {
    if (exitCode == 0) exitCode = end.exitCode;
    if (diagnostic.empty()) diagnostic = end.diagnostic;
  }
  if (!diagnostic.empty())
    std::fprintf(stderr, "regalith: %s\n", diagnostic.c_str());
  return exitCode;
}
