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

std::string LeftOutBoxText(std::uint64_t left_out) {
  if (left_out == 1)
    return Tr("読み込めなかったフォルダかファイルが1個あります。ログに名前があります");
  return Fill(Tr("読み込めなかったフォルダかファイルが{0}個あります。ログに名前があります"),
              {SizeText(left_out)});
}

void ShowEndBox(Services& ui, std::string warning) {
  // What the drop's walk could not read: named at the end of the log, and
  // the run never ends as a clean one does.
  if (const std::span<const LeftOut> left_out = ui.LeftOutOfRun(); !left_out.empty()) {
    for (const LeftOut& item : left_out) ui.Log(LeftOutText(item.path, item.reason));
    ui.MarkLeftOutNamed();
    warning += (warning.empty() ? "" : "\r\n") + LeftOutBoxText(left_out.size());
  }
  if (warning.empty())
    ui.MessageDlg(Tr(kCompletedBoxText), MsgKind::Information, MsgButtons::Ok);
  else
    ui.MessageDlg(warning, MsgKind::Warning, MsgButtons::Ok);
}

}  // namespace zk
