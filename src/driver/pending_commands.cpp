// Placeholders for pieces still being built, so the program links meanwhile. Each one goes
// when the real one lands; until then the command ends with a clear message and exit 255.
#include <string>

#include "access/direct_commands.h"
#include "definitions/comment_table.h"
#include "definitions/definition_dump.h"
#include "definitions/definition_model.h"
#include "definitions/definition_reader.h"
#include "driver/program_end.h"
#include "editor/full_screen.h"
#include "snapshot/commands.h"
#include "snapshot/snapshot_file.h"
#include "snapshot/text_dump.h"

namespace regalith {
namespace {
[[noreturn]] void NotBuilt(const char* what) {
  FailWith(std::string(what) + " is not available in this build yet");
}
}  // namespace


}  // namespace regalith
