// The texts that comment numbers name: the built-in table, converted to Shift-JIS once,
// and the FileComment texts of the definition files.
#include <string>
#include <vector>

#include "definitions/comment_table.h"
#include "definitions/definition_model.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

// The built-in texts before the end marker, in Shift-JIS.
std::vector<std::string> ConvertTable() {
  std::vector<std::string> texts;
  for (std::string_view entry : CommentTableEntries()) {
    if (entry == kCommentEndMarker) break;
    texts.push_back(Sj(entry));
  }
  return texts;
}

const std::vector<std::string>& BuiltinTexts() {
  static const std::vector<std::string> texts = ConvertTable();
  return texts;
}

}  // namespace

unsigned CommentCount() { return static_cast<unsigned>(BuiltinTexts().size()); }

std::string CommentText(const DefinitionState& defs, CommentNumber number) {
  if (number >= kFileCommentBase) {
    size_t k = number - kFileCommentBase;
    const auto& comments = defs.user.fileComments;
    return k < comments.size() ? comments[k] : std::string();
  }
  const auto& texts = BuiltinTexts();
  return number < texts.size() ? texts[number] : std::string();
}

}  // namespace regalith
