// The texts every line-mode command and every error begins with, and the help text.
#pragma once

namespace regalith {

struct Run;

void PrintBanner(Run& run);
// Banner, version and the eleven command lines; exit code 0.
[[noreturn]] void PrintUsage(Run& run);
// Banner and "起動方法が間違えています。"; exit code 255.
[[noreturn]] void UsageError(Run& run);
// The coloured title lines of the full-screen commands, through the console.
void ShowScreenTitle(Run& run);

}  // namespace regalith
