#include "core/messages.h"

#include <vector>

namespace zk {

std::string FindingsText(const Findings& findings) {
  // Each kind counted, in the order of the marks, and only the kinds found.
  std::vector<std::string> parts;
  if (findings.changed > 0)
    parts.push_back(Fill(Tr("変更あり{0}個"), {SizeText(findings.changed)}));
  if (findings.missing > 0)
    parts.push_back(Fill(Tr("見つかりません{0}個"), {SizeText(findings.missing)}));
  if (findings.unreadable > 0)
    parts.push_back(Fill(Tr("読み込めません{0}個"), {SizeText(findings.unreadable)}));
  std::string found;
  for (const std::string& part : parts) {
    // Japanese lists with "、", English with a comma and a space.
    if (!found.empty()) found += Tr("、");
    found += part;
  }
  // English counts one file in the singular; the Japanese text is the same
  // either way.
  if (findings.files == 1) return Fill(Tr("1個中1個のファイルに問題があります（{0}）"), {found});
  return Fill(Tr("{0}個中{1}個のファイルに問題があります（{2}）"),
              {SizeText(findings.files), SizeText(findings.Found()), found});
}

std::string FailedFilesText(std::uint64_t files, std::uint64_t failed) {
  if (files == 1) return Tr("1個中1個のファイルを処理できませんでした。理由はログにあります");
  return Fill(Tr("{0}個中{1}個のファイルを処理できませんでした。それぞれの理由はログにあります"),
              {SizeText(files), SizeText(failed)});
}

void ShowEndBox(Services& ui, const std::string& warning) {
  if (warning.empty())
    ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  else
    ui.MessageDlg(warning, MsgKind::Warning, MsgButtons::Ok);
}

}  // namespace zk
