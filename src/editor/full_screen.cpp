#include "editor/full_screen.h"

#include <string>
#include <utility>

#include "console/terminal_console.h"
#include "driver/run.h"

namespace regalith {
namespace {

// Holds the full screen for the editor's lifetime. Whatever ends the editor (ESC, a fatal
// message of the access check or the snapshot reader, a signal), the destructor leaves the
// full screen first and only then hands on the line-mode text written meanwhile, so a
// message printed before the end is read on the restored terminal, not lost in curses.
class FullScreenGuard {
 public:
  FullScreenGuard(Run& run, int savedMode)
      : run_(run), savedMode_(savedMode), lineOutput_(std::move(run.out)) {
    run_.out = OutputSink(-1);
  }
  ~FullScreenGuard() {
    run_.console->SetMode(savedMode_);
    run_.out.Flush();
    std::string held = run_.out.captured();
    run_.out = std::move(lineOutput_);
    run_.out.Write(held);
  }
  FullScreenGuard(const FullScreenGuard&) = delete;
  FullScreenGuard& operator=(const FullScreenGuard&) = delete;

 private:
  Run& run_;
  int savedMode_;
  OutputSink lineOutput_;
};

}  // namespace

void RunFullScreen(Run& run, EditorMode mode) {
  if (!run.console) run.console = OpenTerminalConsole(run);
  Console& console = *run.console;
  const int savedMode = console.GetMode();
  run.out.Flush();  // what line mode wrote so far reaches the terminal before curses hides it
  console.SetMode(kColourTextMode);
  FullScreenGuard guard(run, savedMode);
  RunEditor(run, mode);
}

}  // namespace regalith
