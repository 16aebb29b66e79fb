// The state of one run of the full-screen editor, from the start of RunEditor to its
// return, and its fixed texts in Shift-JIS.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/definition_model.h"
#include "editor/editor.h"

namespace regalith {

// The editor's Japanese texts, converted once per run rather than once per key.
struct EditorTexts {
  EditorTexts();
  std::string passOn;         // "有効"
  std::string passOff;        // "無効"
  std::string sisPortsLine;   // row 3 with SisPorts
  std::string quitWord;       // "終了 "
  std::string changeWord;     // "変更  "
  std::string viewing;        // "閲覧"
  std::string comparing;      // "比較"
  std::string pathOpen;       // "中:["
  std::string addressFormat;  // "アドレス［%02XH］"
  std::string dataFormat;     // "データ　［%02XH］［%8sB］"
  std::string nowFormat;      // "現在　　［%02XH］［%8sB］"
  std::string beforeFormat;   // "以前　　［%02XH］［%8sB］"
  std::string changeField;    // "変更　　［  H］［        B］"
  std::string reserved;       // "予約レジスタ"
};

struct EditorState {
  explicit EditorState(EditorMode m) : mode(m) {}

  EditorMode mode;
  uint8_t cursorRegister = 0;
  // Settled by every PaintScreen from the live image: what identification found, and the
  // definition whose attributes and texts the editor uses (the named chip, else that).
  ActiveDefinition identified = ActiveDefinition::Builtin(kChipUnknown);
  ActiveDefinition active = ActiveDefinition::Builtin(kChipUnknown);
  // The bit pane: true while it shows bit rows, false while it shows the reserved text;
  // and the definition and register it last drew, for RedrawBitText.
  bool paneShowsBits = true;
  ActiveDefinition paneSource = ActiveDefinition::Builtin(kChipUnknown);
  uint8_t paneRegister = 0;

  EditorTexts texts;
};

}  // namespace regalith
