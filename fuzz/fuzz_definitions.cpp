// libFuzzer target for the definition-file reader. Any bytes, in the C locale and in a UTF-8
// one, are read or refused with the parse-error report and exit code 255; never a crash, a
// hang or unbounded memory. A file that was read dumps (/DEBUG) to a text that reads back
// as the same definition, its file texts renumbered in register order.
#include <string>
#include <vector>

#include "definitions/definition_dump.h"
#include "definitions/definition_model.h"
#include "definitions/definition_reader.h"
#include "fuzz_support.h"

namespace {

using namespace regalith;

// The description of every slot: a built-in number, or the text of a file comment.
std::vector<std::string> Descriptions(const UserDefinition& user) {
  std::vector<std::string> out;
  for (CommentNumber n : user.slots) {
    if (n >= kFileCommentBase) {
      size_t k = n - kFileCommentBase;
      fuzz::Check(k < user.fileComments.size());
      out.push_back("text " + user.fileComments[k]);
    } else {
      out.push_back("number " + std::to_string(n));
    }
  }
  return out;
}

// Whether "[RSTEP]:" with all four thresholds reads back. A later [RSTEP]: line that lists
// fewer thresholds keeps the others, so a file may leave them out of order, e.g. 03,04 then
// 04 gives 04,04; the dump writes them as they are, and the reader refuses that line.
bool SteppingsReadBack(const ChipIdentification& id) {
  for (size_t i = 1; i < id.steppings.size(); ++i)
    if (id.steppings[i] != 0 && id.steppings[i] <= id.steppings[i - 1]) return false;
  return true;
}

void CheckRoundTrip(Run& first) {
  const UserDefinition& user = first.definitions.user;
  fuzz::Check(user.modelName.size() <= 10 && user.commentText.size() <= 30);
  for (const std::string& text : user.fileComments) fuzz::Check(text.size() <= 48);
  fuzz::Check(fuzz::Completes(first, [&] { RunDefinitionDump(first); }));
  if (!user.vendorOnly && !SteppingsReadBack(user.identification)) return;

  auto second = fuzz::MakeRun(false);
  std::string dump = first.out.captured();
  UniqueFile file = fuzz::MemoryFile(reinterpret_cast<const uint8_t*>(dump.data()), dump.size());
  fuzz::Check(fuzz::Completes(*second, [&] { ReadDefinitionFile(*second, file.get()); }));
  const UserDefinition& again = second->definitions.user;
  fuzz::Check(again.attributes == user.attributes);
  fuzz::Check(Descriptions(again) == Descriptions(user));
  fuzz::Check(again.vendorOnly == user.vendorOnly);
  fuzz::Check(again.modelName == user.modelName && again.commentText == user.commentText);
  fuzz::Check(again.identification.vendorId == user.identification.vendorId);
  // A vendor-only definition leaves out what it does not compare.
  if (!user.vendorOnly) fuzz::Check(again.identification == user.identification);
  fuzz::Check(second->access.method == first.access.method);
  if (first.access.method == AccessMethod::IsaPorts)
    fuzz::Check(second->settings.isaIndexRegister == first.settings.isaIndexRegister &&
                second->settings.isaIndexData == first.settings.isaIndexData &&
                second->settings.isaEndData == first.settings.isaEndData);
}

void ReadOnce(const uint8_t* data, size_t size, bool converting) {
  auto run = fuzz::MakeRun(converting);
  UniqueFile file = fuzz::MemoryFile(data, size);
  bool read = fuzz::Completes(*run, [&] { ReadDefinitionFile(*run, file.get()); });
  fuzz::Check(run->definitions.user.loaded);
  if (read && !converting) CheckRoundTrip(*run);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadOnce(data, size, false);
  ReadOnce(data, size, true);
  return 0;
}
