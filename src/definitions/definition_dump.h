// /DEBUG prints the definition in use in the definition-file syntax; /DEFLIST the texts.
#pragma once

namespace regalith {

struct Run;

void RunDefinitionDump(Run& run);
void RunCommentList(Run& run);

}  // namespace regalith
