// The line-mode commands built on the register image and the snapshot file.
#pragma once

namespace regalith {

struct Run;

void RunListReport(Run& run);        // /LIST
void RunFileReport(Run& run);        // /FLIST
void RestoreFromSnapshot(Run& run);  // /CHANGE
void HangCheck(Run& run);            // /CHECK

}  // namespace regalith
