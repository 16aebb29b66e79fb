/*
 * Chooses where the built-in board's state lives and builds the board from that file, or from the
 * compiled-in text when stat finds no file there. Both sources go through the same board-file
 * parser, and the board is given the state path either way.
 */
#include "machine/builtin_board.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/program_end.h"
#include "files/file_lookup.h"
#include "machine/board_file.h"

namespace regalith {

std::string BoardStatePath() {
  // Relative paths in XDG variables are invalid and are ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/regalith/board.txt";
  const char* home = std::getenv("HOME");
  std::string dir = home && home[0] ? home : "";
  // The password database is asked only when HOME is unset or empty.
  if (dir.empty())
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) dir = pw->pw_dir;
  if (dir.empty()) return "";
  return dir + "/.local/state/regalith/board.txt";
}

std::unique_ptr<SimulatedBoard> OpenBuiltinBoard() {
  std::string path = BoardStatePath();
  struct stat st;
  if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
    UniqueFile file = OpenRegularFile(path);
    // A state file that exists but cannot be opened ends the run instead of falling back to the
    // built-in text.
    if (!file)
      FailWith("the state of the built-in board, " + path + ", cannot be read: " +
               (S_ISREG(st.st_mode) ? std::strerror(errno) : "not a regular file"));
    return std::make_unique<SimulatedBoard>(ReadBoardFile(file.get(), path), path, true);
  }
  return std::make_unique<SimulatedBoard>(ParseBoardText(kBuiltinBoardText, "(built-in board)"),
                                          path, true);
}

}  // namespace regalith
