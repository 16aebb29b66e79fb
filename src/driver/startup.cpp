/*
 * Takes a run from the settings file through the command line to one command. The optional
 * arguments are examined before the command name, and they leave their result in the access
 * method, the selector and the definitions, which the command then works from. Arguments that fit
 * no command are offered to the direct register access, and if that returns, the run ends with an
 * error message and exit code 255.
 */
#include "driver/startup.h"

#include <array>
#include <cctype>
#include <string_view>

#include "access/direct_commands.h"
#include "access/scan.h"
#include "definitions/definition_dump.h"
#include "definitions/definition_reader.h"
#include "driver/banner.h"
#include "driver/chip_names.h"
#include "driver/program_end.h"
#include "driver/run.h"
#include "editor/full_screen.h"
#include "files/file_lookup.h"
#include "settings/line_reader.h"
#include "settings/settings_reader.h"
#include "snapshot/commands.h"
#include "snapshot/snapshot_file.h"
#include "snapshot/text_dump.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

void SetProgramPathForSnapshot(Run& run) { run.pathBuffer = run.programPath; }

// One command word and the function that carries it out. The lambdas convert to plain function
// pointers because they capture nothing.
struct Command {
  std::string_view name;
  void (*run)(Run&);
};

// Index = dispatch number.
constexpr std::array<Command, 11> kCommands = {{
    {"/SAVE",
     [](Run& r) {
       CheckAccess(r);
       SaveSnapshot(r);
     }},
    {"/COMP",
     [](Run& r) {
       SetProgramPathForSnapshot(r);
       RunFullScreen(r, EditorMode::Compare);
     }},
    {"/LOAD",
     [](Run& r) {
       SetProgramPathForSnapshot(r);
       RunFullScreen(r, EditorMode::View);
     }},
    {"/EDIT", [](Run& r) { RunFullScreen(r, EditorMode::Edit); }},
    {"/LIST", RunListReport},
    {"/CHANGE",
     [](Run& r) {
       SetProgramPathForSnapshot(r);
       RestoreFromSnapshot(r);
     }},
    {"/TEXT", RunTextDump},
    {"/DEBUG", RunDefinitionDump},
    {"/DEFLIST", RunCommentList},
    {"/CHECK",
     [](Run& r) {
       r.access.progressOutput = true;
       HangCheck(r);
     }},
    {"/FLIST",
     [](Run& r) {
       SetProgramPathForSnapshot(r);
       RunFileReport(r);
     }},
}};

// Reads the definition file named by an argument: its text after the first character, with
// ".RGD" appended, from the current directory or the program's. False when neither opens.
// An empty argument (possible on Linux) has no first character to drop.
bool ReadNamedDefinitionFile(Run& run, const std::string& argument) {
  // "/FOO" becomes "FOO.RGD", and an empty argument becomes ".RGD".
  std::string name = argument.substr(argument.empty() ? 0 : 1) + ".RGD";
  FoundFile found = OpenInCurrentOrProgramDir(name, run.programDir, "r");
  // Stored even when nothing was opened, because the not-found message of the third argument
  // prints it.
  run.pathBuffer = found.path;
  if (!found.file) return false;
  run.definitions.user.loaded = true;
  ReadDefinitionFile(run, found.file.get());
  return true;
}

// Picks the access method, or reads a definition file when no option matches. Without the ISA
// extension, "/ISA" falls through and is looked up as ISA.RGD.
void ExamineFourthArgument(Run& run, const std::string& arg) {
  if (EqualsNoCase(arg, "/SIS503")) {
    run.access.method = AccessMethod::SisPorts;
  } else if (EqualsNoCase(arg, "/ISA") && run.settings.isaExtension) {
    run.access.method = AccessMethod::IsaPorts;
  } else if (StartsWithNoCase(arg, "/D:")) {
    ParseDeviceOption(run, arg);
    run.access.method = AccessMethod::Mechanism1;
  } else if (!ReadNamedDefinitionFile(run, arg)) {
    UsageError(run);
  }
}

void ExamineThirdArgument(Run& run, const std::string& arg, const std::string& second) {
  // ISA is the last name of the table, so a count one lower hides it while the extension is off.
  const size_t chips = run.settings.isaExtension ? kChipNames.size() : kChipNames.size() - 1;
  for (size_t n = 0; n < chips; ++n) {
    // The length must be the name's plus one for the slash, so "/SIO" matches SIO but "/SIO1" does
    // not.
    if (arg.size() != kChipNames[n].size() + 1 || arg[0] != '/' ||
        !EqualsNoCase(std::string_view(arg).substr(1), kChipNames[n]))
      continue;
    // A chip name sets the method itself below, so it is refused when another one is already in
    // force: "/SIO" followed by "/D:3" is a usage error, because "/D:" has chosen Mechanism1.
    if (run.access.method != AccessMethod::Mechanism2) UsageError(run);
    run.definitions.user.modelName = std::string(kChipNames[n]);
    run.definitions.selectedChip = static_cast<ChipNumber>(n);
    run.access.method = n == kChipSis503 ? AccessMethod::SisPorts
                        : n == kChipIsa  ? AccessMethod::IsaPorts
                                         : AccessMethod::Mechanism2;
    return;
  }
  // A slash with an unknown chip name is taken for a definition file.
  if (!arg.empty() && arg[0] == '/') {
    if (!ReadNamedDefinitionFile(run, arg)) {
      PrintBanner(run);
      run.out.Write(Sj("定義ファイル["));
      run.out.Write(run.locale.FromLocale(run.pathBuffer));
      run.out.Write(Sj("]が見つかりません。"));
      EndProgram(255);
    }
    return;
  }
  // Undoes the method set by a "/D:" in the fourth argument but keeps its device and function, so
  // the direct access starts from Mechanism2.
  if (run.access.method == AccessMethod::Mechanism1) run.access.method = AccessMethod::Mechanism2;
  DirectAccess(run, second, arg);
  PrintBanner(run);
  run.out.Write(Sj("無効なチップセット名が指定されました。\n"));
  EndProgram(255);
}

// Decimal digits at pos, read as a number (leading zeros do not count; none reads 0).
unsigned ReadDecimal(const std::string& text, size_t& pos) {
  unsigned value = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    // The value stops growing at 1000 or more, so it peaks at 9999: it cannot overflow and still
    // fails the limits of 31 and 7.
    if (value < 1000) value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
  }
  return value;
}

}  // namespace

// "/D:12F:3" reads device 12 up to position 5, finds "F:" there and reads function 3. "/D:12"
// leaves function 0, and "/D:12F:" is an error because nothing follows the colon. The caller must
// have checked the "/D:" prefix. The selector changes only after both numbers have passed.
void ParseDeviceOption(Run& run, const std::string& text) {
  size_t pos = 3;  // after "/D:"
  if (pos >= text.size()) UsageError(run);
  unsigned device = ReadDecimal(text, pos);
  if (device > 31) UsageError(run);
  unsigned function = 0;
  if (pos < text.size()) {
    if (!StartsWithNoCase(std::string_view(text).substr(pos), "F:")) UsageError(run);
    pos += 2;
    if (pos >= text.size()) UsageError(run);
    function = ReadDecimal(text, pos);
    if (function > 7) UsageError(run);
  }
  run.access.selector.device = static_cast<uint8_t>(device);
  run.access.selector.function = static_cast<uint8_t>(function);
}

void RunProgram(Run& run, const std::vector<std::string>& args) {
  // Comes first because the bus number, the machine options and the ISA extension used below come
  // from the settings.
  ReadSettingsFile(run);
  run.access.selector.bus = run.settings.busNumber;
  run.machineOptions.machine = run.settings.machine;
  run.machineOptions.portLog = run.settings.portLog;
  run.machineOptions.programDir = run.programDir;

  if (args.size() > 4) UsageError(run);
  if (args.size() <= 1) PrintUsage(run);
  // The fourth argument goes before the third, whose chip-name check depends on the method chosen
  // here.
  if (args.size() == 4) ExamineFourthArgument(run, args[3]);
  if (args.size() >= 3) ExamineThirdArgument(run, args[2], args[1]);

  for (const Command& command : kCommands) {
    if (EqualsNoCase(args[1], command.name)) {
      command.run(run);
      return;
    }
  }
  // Reached when no command name matched; if the query returns, the word was not accepted there
  // either.
  DirectQuery(run, args[1]);
  PrintBanner(run);
  run.out.Write(Sj("無効な機能が指定されました。\n"));
  EndProgram(255);
}

}  // namespace regalith
