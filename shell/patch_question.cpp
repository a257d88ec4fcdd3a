/*
 * Works out which file a repair file would rewrite, by reading its head and looking for the
 * recorded name in the folder it lies in, and words the question that names both.
 */
#include "shell/patch_question.h"

#include "core/text.h"
#include "repair/recorded_name.h"
#include "repair/repair_file.h"
#include "system/error.h"
#include "system/file.h"
#include "system/log_name.h"
#include "system/translate.h"

namespace zk {

std::optional<std::string> PatchQuestionText(const std::string& repair_path) {
  try {
    const std::string path = repair::AbsolutePath(repair_path);
    const Folder folder = Folder::Holding(path);
    File file = File::OpenRead(path);
    repair::RepairFileReader reader(file);
    const std::optional<repair::RepairHead> head = reader.ReadHead();
    // A missing head and an Error caught below end alike: there is nothing to ask.
    if (!head) return std::nullopt;
    const std::optional<std::string> damaged = repair::FindRecordedFile(folder, head->recorded);
    if (!damaged) return std::nullopt;
    return Fill(Tr("修復ファイル「{0}」で「{1}」を修復します。\n"
                   "このファイルは書き換えられます。修復しますか？"),
                {LogName(path), LogName(folder.PathOf(*damaged))});
  } catch (const Error&) {
    return std::nullopt;  // the repair itself says why it cannot read it
  }
}

}  // namespace zk
