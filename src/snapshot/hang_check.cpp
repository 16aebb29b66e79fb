// /CHECK: every register announced on the screen before it is read, so that after a hang
// the last line names the register to exclude with a pass rule.
#include "access/scan.h"
#include "driver/banner.h"
#include "driver/run.h"
#include "snapshot/commands.h"
#include "text/shift_jis.h"

namespace regalith {

void HangCheck(Run& run) {
  PrintBanner(run);
  run.out.Write(
      Sj("\nこれから全デバイスの検索を行いハングの有無を確認します。\n"
         "もしシステムが停止した場合、現在の設定ではREGALITHは正常\n"
         "に稼動しません。最終行の内容がアクセスしてはいけないアド\n"
         "レスを示しています。最終行の内容をメモし、REGALITH.CFGに\n"
         "[PASS]オプションを記述して下さい。\n"));
  CheckAccess(run);
  if (!IsPortMode(run.access.method)) {
    ScanWalk walk;
    do AdvanceScan(run, walk);
    while (!walk.scanEnded);
  }
  run.out.Write(Sj("正常に終了しました\nREGALITHはこの環境下で正常に稼動すると思われます。\n"));
}

}  // namespace regalith
