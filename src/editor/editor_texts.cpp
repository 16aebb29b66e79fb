/*
 * Converts the editor's fixed texts when an EditorTexts is built, passing each literal through Sj.
 * The format strings among them keep their printf fields, which are filled in when they are used.
 */
#include "editor/editor_state.h"
#include "text/shift_jis.h"

namespace regalith {

EditorTexts::EditorTexts()
    : passOn(Sj("有効")),
      passOff(Sj("無効")),
      sisPortsLine(Sj("Index Address 0022H    Data Adress 0023H     （SiS Chip Mode）")),
      quitWord(Sj("終了 ")),
      changeWord(Sj("変更  ")),
      viewing(Sj("閲覧")),
      comparing(Sj("比較")),
      pathOpen(Sj("中:[")),
      addressFormat(Sj("アドレス［%02XH］")),
      dataFormat(Sj("データ　［%02XH］［%8sB］")),
      nowFormat(Sj("現在　　［%02XH］［%8sB］")),
      beforeFormat(Sj("以前　　［%02XH］［%8sB］")),
      changeField(Sj("変更　　［  H］［        B］")),
      reserved(Sj("予約レジスタ")) {}

}  // namespace regalith
