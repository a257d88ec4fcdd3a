#include "crctag/name_crc_tags.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "crctag/name_tag.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempDir;

constexpr char kTagQuestion[] = "ドロップしたファイル全ての名前にCRCをつけます";
constexpr char kUntagQuestion[] = "ドロップしたファイルの名前からCRCを削除します";
constexpr char kCancelled[] = "中止しました";
constexpr char kCompleted[] = "完了しました";

std::string ReferenceTag(const std::string& bytes, CrcWidth width,
                         TagForm form = TagForm::Original) {
  char text[32];
  if (form == TagForm::Bare)
    std::snprintf(text, sizeof text, " [%08X]", test::RefCrc32(bytes));
  else if (width == CrcWidth::Crc32)
    std::snprintf(text, sizeof text, " [CRC32_%08X]", test::RefCrc32(bytes));
  else
    std::snprintf(text, sizeof text, " [CRC_%04X]", static_cast<unsigned>(test::RefCrc16(bytes)));
  return text;
}

// A width and form that the tagging writes.
struct Form {
  CrcWidth width;
  TagForm form;
};
void PrintTo(const Form& f, std::ostream* out) {
  *out << (f.form == TagForm::Bare ? "bare" : f.width == CrcWidth::Crc32 ? "CRC32" : "CRC16");
}
const Form kForms[] = {{CrcWidth::Crc32, TagForm::Original},
                       {CrcWidth::Crc16, TagForm::Original},
                       {CrcWidth::Crc32, TagForm::Bare}};

// How the log shows a name: control characters as "\xHH".
std::string Shown(std::string name) {
  for (std::size_t at; (at = name.find("\r\n")) != std::string::npos;)
    name.replace(at, 2, "\\x0D\\x0A");
  return name;
}

std::string FailureLine(const std::string& from, const std::string& to, const std::string& reason) {
  return "「" + from + "」の名前を「" + to + "」に変更できませんでした（" + reason + "）";
}

constexpr char kExists[] = "同じ名前のファイルが既にあります";

class CrcTagTest : public testing::Test {
 protected:
  std::string Make(const std::string& rel, const std::string& bytes) {
    fs::create_directories(fs::path(dir / rel).parent_path());
    return dir.Write(rel, bytes);
  }
  // Every file under the folder, as relative path and contents: what a run
  // must leave as it was, or change exactly.
  std::set<std::pair<std::string, std::string>> Tree() const {
    std::set<std::pair<std::string, std::string>> tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file())
        tree.emplace(fs::relative(entry.path(), dir.path()).string(),
                     TempDir::Read(entry.path().string()));
    return tree;
  }

  TempDir dir;
};

const std::string kDigits = "123456789";  // CRC-32 CBF43926, CRC-16 6F91

// A file of the round trip: where it is, what it holds, and its tagged
// path with "#" standing for the tag.
struct TreeFile {
  std::string rel;
  std::string bytes;
  std::string tagged;
};

class RoundTripTest : public CrcTagTest, public testing::WithParamInterface<Form> {};

// Tag, check, untag: every name gets its tag before the last dot of the
// file name (at the end of a hidden file's), every check says "◎ ", and
// the removal gives back exactly the old names, in folders that keep
// theirs, tag-like ones included.
TEST_P(RoundTripTest, TagCheckUntagGivesBackTheNames) {
  const CrcWidth width = GetParam().width;
  const TagForm form = GetParam().form;
  const std::vector<TreeFile> files = {
      {"noext", kDigits, "noext#"},
      {"archive.tar.gz", kDigits, "archive.tar#.gz"},
      {".hidden", kDigits, ".hidden#"},
      {".old.bak", "abc", ".old#.bak"},
      {"dot.dir/file", kDigits, "dot.dir/file#"},
      {"d [CRC32_DEADBEEF]/f.txt", kDigits, "d [CRC32_DEADBEEF]/f#.txt"},
      {"d [CRC_BEEF]/g", kDigits, "d [CRC_BEEF]/g#"},
      {"d [DEADBEEF]/h", kDigits, "d [DEADBEEF]/h#"},
      {"日本語の名前.txt", kDigits, "日本語の名前#.txt"},
      {"cr\r\nlf.txt", kDigits, "cr\r\nlf#.txt"},
      {"empty", "", "empty#"},
      {"big.bin", std::string(200000, 'x'), "big#.bin"},
  };
  std::vector<std::string> paths;
  std::vector<std::string> tagged_paths;
  std::vector<std::string> tag_lines;
  std::vector<std::string> check_lines;
  std::vector<std::string> untag_lines;
  std::set<std::pair<std::string, std::string>> tagged_tree;
  std::int64_t total = 0;
  for (const TreeFile& f : files) {
    paths.push_back(Make(f.rel, f.bytes));
    std::string tagged = f.tagged;
    tagged.replace(tagged.find('#'), 1, ReferenceTag(f.bytes, width, form));
    tagged_paths.push_back(dir / tagged);
    tagged_tree.emplace(tagged, f.bytes);
    const std::string name = fs::path(tagged).filename().string();
    // Each rename is logged as the path it had, then the name it got.
    tag_lines.push_back(Shown(paths.back()) + " → " + Shown(name));
    check_lines.push_back("◎ " + Shown(name));
    untag_lines.push_back(Shown(tagged_paths.back()) + " → " +
                          Shown(fs::path(paths.back()).filename().string()));
    total += static_cast<std::int64_t>(f.bytes.size());
  }
  tag_lines.push_back(kCompleted);
  check_lines.push_back(kCompleted);
  const auto tree = Tree();

  FakeServices tag_ui;
  tag_ui.box_answers = {MsgResult::Yes};
  tag_ui.Log("a line of an earlier run");
  EXPECT_EQ(TagNamesWithCrc(tag_ui, paths, width, form), Outcome::Done);
  EXPECT_EQ(Tree(), tagged_tree);
  EXPECT_EQ(tag_ui.lines, tag_lines);
  ASSERT_EQ(tag_ui.boxes.size(), 2u);
  EXPECT_EQ(tag_ui.boxes[0].text, kTagQuestion);
  EXPECT_EQ(tag_ui.boxes[0].kind, MsgKind::Warning);
  EXPECT_EQ(tag_ui.boxes[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(tag_ui.boxes[1].text, kCompleted);
  EXPECT_EQ(tag_ui.boxes[1].kind, MsgKind::Information);
  EXPECT_EQ(tag_ui.ProgressMax(), total / 100);
  EXPECT_EQ(tag_ui.ProgressPosition(), total / 100);

  FakeServices check_ui;
  EXPECT_EQ(CheckNameCrcTags(check_ui, tagged_paths).outcome, Outcome::Done);
  EXPECT_EQ(check_ui.lines, check_lines);
  ASSERT_EQ(check_ui.boxes.size(), 1u);
  EXPECT_EQ(check_ui.boxes[0].text, kCompleted);
  EXPECT_EQ(check_ui.ProgressMax(), total / 100);
  EXPECT_EQ(Tree(), tagged_tree);

  FakeServices untag_ui;
  untag_ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(RemoveNameCrcTags(untag_ui, tagged_paths), Outcome::Done);
  EXPECT_EQ(Tree(), tree);
  EXPECT_EQ(untag_ui.lines, untag_lines);
  ASSERT_EQ(untag_ui.boxes.size(), 1u);
  EXPECT_EQ(untag_ui.boxes[0].text, kUntagQuestion);
  EXPECT_EQ(untag_ui.boxes[0].buttons, MsgButtons::YesNo);
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTripTest, testing::ValuesIn(kForms));

// A name that carries a tag of either width, in any form the pattern
// accepts, or a bare tag, is passed over with a line that names the tag it
// found (a date in brackets too), whatever width and form are chosen.
TEST_F(CrcTagTest, TaggingPassesOverTaggedNamesWithALine) {
  struct Case {
    const char* name;
    const char* found;  // nullptr: tagged
  };
  const Case cases[] = {
      {"a [CRC_1234].txt", "[CRC_1234]"},
      {"b [CRC32_00000000].txt", "[CRC32_00000000]"},
      {"c crc32_cbf4392?].txt", "crc32_cbf4392?]"},
      {"d [crc_zzzz] [CRC_6F91]", "[CRC_6F91]"},
      {"f [cbf43926] (v2).txt", "[cbf43926]"},
      {"Minutes [20240101].pdf", "[20240101]"},
      {"e.txt", nullptr},
  };
  for (const Form f : kForms) {
    SCOPED_TRACE(testing::PrintToString(f));
    TempDir here;
    std::vector<std::string> paths;
    std::vector<std::string> lines;
    const std::string tagged = "e" + ReferenceTag(kDigits, f.width, f.form) + ".txt";
    for (const Case& c : cases) {
      paths.push_back(here.Write(c.name, kDigits));
      lines.push_back(c.found ? "「" + std::string(c.name) + "」には既にタグ「" + c.found +
                                    "」があるため、CRCをつけませんでした"
                              : paths.back() + " → " + tagged);
    }
    lines.push_back(kCompleted);
    FakeServices ui;
    ui.box_answers = {MsgResult::Yes};
    EXPECT_EQ(TagNamesWithCrc(ui, paths, f.width, f.form), Outcome::Done);
    EXPECT_EQ(ui.lines, lines);
    EXPECT_TRUE(fs::exists(here / tagged));
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) EXPECT_TRUE(fs::exists(paths[i]));
  }
}

// The removal takes an original tag out by the name alone, as it always
// has (a wrong one, or one on a file that cannot be read, too). A bare
// group goes only when it is the file's CRC-32: a date stays, and so does
// a tag that no longer fits its file, each with a line. A file that cannot
// be read keeps its name and is named with the reason; so is a link that
// an earlier rename of the run left leading nowhere, by a bare tag or an
// original one. The run goes on and ends as failed.
TEST_F(CrcTagTest, RemovalTakesOutABareGroupOnlyWhenItIsTheCrc) {
  enum class Kind { File, Fifo, Link };
  struct Case {
    const char* name;
    Kind kind;
    std::string bytes;  // a link's target
    const char* after;  // the name afterwards
    const char* line;   // "$" for the folder; nullptr: none
  };
  const Case cases[] = {
      {"Minutes [20240101].pdf", Kind::File, kDigits, "Minutes [20240101].pdf",
       "「$/Minutes [20240101].pdf」の「[20240101]」はこのファイルのCRC-32ではないため、"
       "削除しませんでした"},
      {"release [CBF43926].mkv", Kind::File, kDigits, "release.mkv",
       "$/release [CBF43926].mkv → release.mkv"},
      {"lower [cbf43926]", Kind::File, kDigits, "lower", "$/lower [cbf43926] → lower"},
      {"to release [CBF43926]", Kind::Link, "release [CBF43926].mkv", "to release [CBF43926]",
       "「$/to release [CBF43926]」のCRCを算出できませんでした（ファイルが見つかりません）"},
      {"changed [CBF43926].txt", Kind::File, "123456780", "changed [CBF43926].txt",
       "「$/changed [CBF43926].txt」の「[CBF43926]」はこのファイルのCRC-32ではないため、"
       "削除しませんでした"},
      {"two [20240101] [CBF43926].txt", Kind::File, kDigits, "two [20240101].txt",
       "$/two [20240101] [CBF43926].txt → two [20240101].txt"},
      {"wrong [CRC32_00000000].txt", Kind::File, kDigits, "wrong.txt",
       "$/wrong [CRC32_00000000].txt → wrong.txt"},
      {"o [CRC_0000] [20240101].txt", Kind::File, kDigits, "o [20240101].txt",
       "$/o [CRC_0000] [20240101].txt → o [20240101].txt"},
      {"pipe [CRC32_CBF43926]", Kind::Fifo, "", "pipe", "$/pipe [CRC32_CBF43926] → pipe"},
      {"pipe [CBF43926]", Kind::Fifo, "", "pipe [CBF43926]",
       "「$/pipe [CBF43926]」のCRCを算出できませんでした"
       "（「$/pipe [CBF43926]」は通常のファイルではありません）"},
      {"to wrong [CBF43926]", Kind::Link, "wrong [CRC32_00000000].txt", "to wrong [CBF43926]",
       "「$/to wrong [CBF43926]」のCRCを算出できませんでした（ファイルが見つかりません）"},
      {"plain.txt", Kind::File, kDigits, "plain.txt", nullptr},
  };
  const auto in_dir = [this](std::string text) {
    for (std::size_t at; (at = text.find('$')) != std::string::npos;)
      text.replace(at, 1, dir.path());
    return text;
  };
  std::vector<std::string> paths;
  std::vector<std::string> lines;
  std::set<std::string> after;
  for (const Case& c : cases) {
    paths.push_back(dir / c.name);
    if (c.kind == Kind::File) dir.Write(c.name, c.bytes);
    if (c.kind == Kind::Fifo) {
      ASSERT_EQ(::mkfifo(paths.back().c_str(), 0600), 0);
    }
    if (c.kind == Kind::Link) fs::create_symlink(c.bytes, paths.back());
    if (c.line) lines.push_back(in_dir(c.line));
    after.insert(c.after);
  }
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(RemoveNameCrcTags(ui, paths), Outcome::Failed);
  EXPECT_EQ(ui.lines, lines);
  // The removal's end has a box only when files failed: how many.
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, kUntagQuestion);
  EXPECT_EQ(ui.boxes[1].text,
            "12個中3個のファイルを処理できませんでした。それぞれの理由はログにあります");
  EXPECT_EQ(ui.boxes[1].kind, MsgKind::Warning);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, after);
  EXPECT_EQ(TempDir::Read(dir / "changed [CBF43926].txt"), "123456780");
}

// The bare form is CRC-32's alone: with 16 bits the run is refused with a
// line before it asks, and the log keeps what it held.
TEST_F(CrcTagTest, BareFormWith16BitsIsRefusedBeforeAnything) {
  const std::vector<std::string> paths = {Make("a.txt", kDigits)};
  const auto tree = Tree();
  FakeServices ui;
  ui.unscripted_answer = MsgResult::Yes;
  ui.Log("a line of an earlier run");
  EXPECT_EQ(TagNamesWithCrc(ui, paths, CrcWidth::Crc16, TagForm::Bare), Outcome::Refused);
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{
                "a line of an earlier run",
                "タグ形式「[XXXXXXXX]」はCRC-32専用です。32bitを選んでからドロップしてください"}));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(Tree(), tree);
}

TEST_F(CrcTagTest, CheckMarksEachTaggedFile) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* line;  // nullptr: none
  };
  const std::vector<Case> cases = {
      {"good [CRC32_CBF43926].txt", kDigits, "◎ good [CRC32_CBF43926].txt"},
      {"good16 [CRC_6F91]", kDigits, "◎ good16 [CRC_6F91]"},
      {"changed [CRC32_CBF43926].txt", "123456780", "× changed [CRC32_CBF43926].txt"},
      {"lower [CRC32_cbf43926].txt", kDigits, "× lower [CRC32_cbf43926].txt"},
      {"signs [CRC_6F9?]", kDigits, "× signs [CRC_6F9?]"},
      {"nobracket CRC32_CBF43926].txt", kDigits, "× nobracket CRC32_CBF43926].txt"},
      {"both [CRC_0000] [CRC32_CBF43926].txt", kDigits, "◎ both [CRC_0000] [CRC32_CBF43926].txt"},
      {"empty [CRC32_00000000]", "", "◎ empty [CRC32_00000000]"},
      {"plain.txt", kDigits, nullptr},
      // Bare tags, read only where no original tag is.
      {"release [CBF43926].mkv", kDigits, "◎ release [CBF43926].mkv"},
      {"lower bare [cbf43926].txt", kDigits, "◎ lower bare [cbf43926].txt"},
      {"changed bare [CBF43926].txt", "123456780", "× changed bare [CBF43926].txt"},
      {".dotfile [CBF43926]", kDigits, "◎ .dotfile [CBF43926]"},
      {"ext.[CBF43926]", kDigits, nullptr},
      {"first16 [CRC_0000] [CBF43926]", kDigits, "× first16 [CRC_0000] [CBF43926]"},
  };
  std::vector<std::string> paths;
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    paths.push_back(Make(c.name, c.bytes));
    if (c.line) lines.push_back(c.line);
  }
  lines.push_back(kCompleted);
  const auto tree = Tree();

  FakeServices ui;
  const TagCheck check = CheckNameCrcTags(ui, paths);
  EXPECT_EQ(check.outcome, Outcome::Finding);
  EXPECT_EQ(ui.lines, lines);
  // The value holds what the log says, file for file; a file that was
  // summed with its size, one whose tag cannot be read without either.
  std::vector<std::string> marked;
  for (const TagCheckedFile& file : check.files) {
    const std::string name = fs::path(file.path).filename();
    marked.push_back((file.match ? "◎ " : "× ") + name);
    const auto of = std::ranges::find_if(cases, [&](const Case& c) { return name == c.name; });
    ASSERT_NE(of, cases.end());
    EXPECT_EQ(file.size, file.crc ? std::optional<std::uint64_t>(of->bytes.size()) : std::nullopt)
        << name;
    EXPECT_EQ(file.crc.has_value(), name != "nobracket CRC32_CBF43926].txt") << name;
  }
  marked.push_back(kCompleted);
  EXPECT_EQ(marked, lines);
  // Of the files with a tag, how many "× ": a tag that cannot be read
  // differs as well.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "13個中6個のファイルに問題があります（変更あり6個）");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
  EXPECT_EQ(Tree(), tree);
}

// Any answer but Yes logs "中止しました" and renames nothing.
TEST_F(CrcTagTest, NoAnswerRenamesNothing) {
  const std::vector<std::string> paths = {Make("a.txt", kDigits),
                                          Make("b [CRC32_CBF43926].txt", kDigits)};
  const auto tree = Tree();
  for (MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
    FakeServices tag_ui;
    tag_ui.box_answers = {answer};
    EXPECT_EQ(TagNamesWithCrc(tag_ui, paths, CrcWidth::Crc32), Outcome::Cancelled);
    EXPECT_EQ(tag_ui.lines, std::vector<std::string>{kCancelled});
    EXPECT_EQ(tag_ui.boxes.size(), 1u);

    FakeServices untag_ui;
    untag_ui.box_answers = {answer};
    EXPECT_EQ(RemoveNameCrcTags(untag_ui, paths), Outcome::Cancelled);
    EXPECT_EQ(untag_ui.lines, std::vector<std::string>{kCancelled});
    EXPECT_EQ(untag_ui.boxes.size(), 1u);
    EXPECT_EQ(Tree(), tree);
  }
}

// A rename whose target exists leaves both files as they were, says so, and
// the other files of the drop are still renamed.
TEST_F(CrcTagTest, ExistingTargetsAreNeverReplaced) {
  const std::string a = Make("a.txt", kDigits);
  Make("a [CRC32_CBF43926].txt", "someone else's file");
  const std::string b = Make("b.txt", kDigits);
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(TagNamesWithCrc(ui, std::vector<std::string>{a, b}, CrcWidth::Crc32), Outcome::Finding);
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{FailureLine("a.txt", "a [CRC32_CBF43926].txt", kExists),
                                      b + " → b [CRC32_CBF43926].txt", kCompleted}));
  EXPECT_EQ(Tree(), (std::set<std::pair<std::string, std::string>>{
                        {"a.txt", kDigits},
                        {"a [CRC32_CBF43926].txt", "someone else's file"},
                        {"b [CRC32_CBF43926].txt", kDigits}}));

  // The removal, back onto a.txt: the same.
  const std::string tagged_a = dir / "a [CRC32_CBF43926].txt";
  const std::string tagged_b = dir / "b [CRC32_CBF43926].txt";
  FakeServices untag_ui;
  untag_ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(RemoveNameCrcTags(untag_ui, std::vector<std::string>{tagged_a, tagged_b}),
            Outcome::Finding);
  EXPECT_EQ(untag_ui.lines, (std::vector<std::string>{FailureLine(tagged_a, dir / "a.txt", kExists),
                                                      tagged_b + " → b.txt"}));
  EXPECT_EQ(Tree(), (std::set<std::pair<std::string, std::string>>{
                        {"a.txt", kDigits},
                        {"a [CRC32_CBF43926].txt", "someone else's file"},
                        {"b.txt", kDigits}}));
}

// A folder of the target's name counts as existing too; a name that would be
// empty or a dot folder is never tried.
TEST_F(CrcTagTest, RemovalNeverRenamesOntoAFolderOrANonName) {
  fs::create_directories(dir / "sub");
  const std::vector<std::string> paths = {Make("sub [CRC_6F91]", kDigits),
                                          Make("[CRC32_CBF43926]", kDigits),
                                          Make(" [CRC_6F91].", kDigits)};
  const auto tree = Tree();
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(RemoveNameCrcTags(ui, paths), Outcome::Finding);
  const std::string unusable = "ファイル名として使えない名前です";
  EXPECT_EQ(ui.lines, (std::vector<std::string>{FailureLine(paths[0], dir / "sub", kExists),
                                                FailureLine(paths[1], dir / "", unusable),
                                                FailureLine(paths[2], dir / ".", unusable)}));
  EXPECT_EQ(Tree(), tree);
}

// A file that cannot be read (a FIFO) keeps its name and gets a line that
// names it with the reason; a rename that the file system refuses (a name
// grown past its limit) is logged the same way. The other files are still
// tagged or checked, and the run ends as failed.
TEST_F(CrcTagTest, AFileThatFailsIsNamedAndTheRunGoesOn) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const std::string long_name(245, 'n');
  const std::vector<std::string> paths = {dir / "pipe", Make(long_name, kDigits),
                                          Make("good", kDigits)};
  const auto not_regular = [this](const std::string& name) {
    return "「" + dir / name + "」は通常のファイルではありません";
  };
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(TagNamesWithCrc(ui, paths, CrcWidth::Crc32), Outcome::Failed);
  EXPECT_EQ(
      ui.lines,
      (std::vector<std::string>{
          "「" + dir / "pipe" + "」のCRCを算出できませんでした（" + not_regular("pipe") + "）",
          FailureLine(long_name, long_name + " [CRC32_CBF43926]", "ファイル名が長すぎます"),
          dir / "good → good [CRC32_CBF43926]", kCompleted}));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text,
            "3個中2個のファイルを処理できませんでした。それぞれの理由はログにあります");
  EXPECT_EQ(ui.boxes[1].kind, MsgKind::Warning);
  EXPECT_TRUE(fs::exists(dir / long_name));
  EXPECT_TRUE(fs::exists(dir / "good [CRC32_CBF43926]"));

  const std::string tagged_pipe = "p [CRC32_CBF43926]";
  ASSERT_EQ(::mkfifo((dir / tagged_pipe).c_str(), 0600), 0);
  FakeServices check_ui;
  const TagCheck check = CheckNameCrcTags(
      check_ui, std::vector<std::string>{dir / tagged_pipe, dir / "good [CRC32_CBF43926]"});
  EXPECT_EQ(check.outcome, Outcome::Failed);
  ASSERT_EQ(check.files.size(), 2u);
  EXPECT_EQ(check.files[0].reason, not_regular(tagged_pipe));
  EXPECT_FALSE(check.files[0].crc);
  EXPECT_EQ(check.files[1].reason, "");
  EXPECT_EQ(check_ui.lines,
            (std::vector<std::string>{"× " + tagged_pipe + "（" + not_regular(tagged_pipe) + "）",
                                      "◎ good [CRC32_CBF43926]", kCompleted}));
  ASSERT_EQ(check_ui.boxes.size(), 1u);
  EXPECT_EQ(check_ui.boxes[0].text, "2個中1個のファイルに問題があります（読み込めません1個）");
  EXPECT_EQ(check_ui.boxes[0].kind, MsgKind::Warning);
}

// A file dropped twice (with its folder) is worked on once.
TEST_F(CrcTagTest, APathGivenTwiceIsRenamedOnce) {
  const std::string a = Make("a", kDigits);
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Yes};
  EXPECT_EQ(TagNamesWithCrc(ui, std::vector<std::string>{a, a}, CrcWidth::Crc16), Outcome::Done);
  const std::string tagged = dir / "a [CRC_6F91]";
  EXPECT_EQ(RemoveNameCrcTags(ui, std::vector<std::string>{tagged, tagged}), Outcome::Done);
  EXPECT_EQ(ui.lines, std::vector<std::string>{tagged + " → a"});
  EXPECT_EQ(Tree(), (std::set<std::pair<std::string, std::string>>{{"a", kDigits}}));
}

// The abort button during a sum: the files before keep what they got, the
// file being summed gets neither a new name nor a mark, and no box ends the
// run; the removal, summing the files with a bare tag, stops the same way. Looks at the stop
// token, on one thread: one before each file while the sizes are learned, then one before each
// file again and one after each full 64 KiB chunk, so the sixth lands inside the big file. (On
// several, a worker may have summed the big file whole: it then gets its name.)
TEST_F(CrcTagTest, AbortStopsAtTheFileBeingSummed) {
  const std::string big(3 * 65536 + 5, 'b');
  const std::vector<std::string> paths = {Make("a", kDigits), Make("big", big), Make("c", kDigits)};
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes};
  ui.abort_at_look = 6;
  EXPECT_EQ(TagNamesWithCrc(ui, paths, CrcWidth::Crc32, TagForm::Original, Reading{1}),
            Outcome::Aborted);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{paths[0] + " → a [CRC32_CBF43926]", kCancelled}));
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(Tree(), (std::set<std::pair<std::string, std::string>>{
                        {"a [CRC32_CBF43926]", kDigits}, {"big", big}, {"c", kDigits}}));

  fs::rename(dir / "big", dir / "big" + ReferenceTag(big, CrcWidth::Crc32));
  fs::rename(dir / "c", dir / "c [CRC32_CBF43926]");
  FakeServices check_ui;
  check_ui.abort_at_look = 6;
  const std::vector<std::string> tagged = {dir / "a [CRC32_CBF43926]",
                                           dir / "big" + ReferenceTag(big, CrcWidth::Crc32),
                                           dir / "c [CRC32_CBF43926]"};
  EXPECT_EQ(CheckNameCrcTags(check_ui, tagged, Reading{1}).outcome, Outcome::Aborted);
  EXPECT_EQ(check_ui.lines, (std::vector<std::string>{"◎ a [CRC32_CBF43926]", kCancelled}));
  EXPECT_TRUE(check_ui.boxes.empty());

  const std::string big_bare = "big" + ReferenceTag(big, CrcWidth::Crc32, TagForm::Bare);
  for (const auto& [from, to] :
       {std::pair{tagged[0], dir / "a [CBF43926]"}, std::pair{tagged[1], dir / big_bare},
        std::pair{tagged[2], dir / "c [CBF43926]"}})
    fs::rename(from, to);
  FakeServices untag_ui;
  untag_ui.box_answers = {MsgResult::Yes};
  untag_ui.abort_at_look = 6;
  EXPECT_EQ(RemoveNameCrcTags(untag_ui,
                              std::vector<std::string>{dir / "a [CBF43926]", dir / big_bare,
                                                       dir / "c [CBF43926]"},
                              Reading{1}),
            Outcome::Aborted);
  EXPECT_EQ(untag_ui.lines, (std::vector<std::string>{dir / "a [CBF43926] → a", kCancelled}));
  EXPECT_EQ(Tree(), (std::set<std::pair<std::string, std::string>>{
                        {"a", kDigits}, {big_bare, big}, {"c [CBF43926]", kDigits}}));
}

// Opening every file for its size takes long on a cold disk: the abort
// button answers there too, and the run then sums and renames nothing, nor
// tells of the tagged name that comes first.
TEST_F(CrcTagTest, AbortWhileTheSizesAreLearnedDoesNothing) {
  const std::vector<std::string> paths = {Make("b [CRC32_CBF43926]", kDigits), Make("a", kDigits),
                                          Make("c", kDigits)};
  const auto tree = Tree();
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes};
  ui.abort_at_look = 2;  // before the size of c
  EXPECT_EQ(TagNamesWithCrc(ui, paths, CrcWidth::Crc32), Outcome::Aborted);
  EXPECT_EQ(ui.lines, std::vector<std::string>{kCancelled});
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(Tree(), tree);

  FakeServices check_ui;
  check_ui.abort_at_look = 1;
  EXPECT_EQ(CheckNameCrcTags(check_ui, paths).outcome, Outcome::Aborted);
  EXPECT_EQ(check_ui.lines, std::vector<std::string>{kCancelled});
  EXPECT_TRUE(check_ui.boxes.empty());
}

// The removal sums nothing, but it works file by file as well: the abort
// button is looked at before each file, and the files after it keep their
// tags.
TEST_F(CrcTagTest, AbortStopsTheRemovalBetweenFiles) {
  const std::vector<std::string> paths = {Make("a [CRC32_CBF43926]", kDigits),
                                          Make("b [CRC32_CBF43926]", kDigits)};
  FakeServices ui;
  ui.box_answers = {MsgResult::Yes};
  ui.abort_at_look = 2;
  EXPECT_EQ(RemoveNameCrcTags(ui, paths), Outcome::Aborted);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{paths[0] + " → a", kCancelled}));
  EXPECT_EQ(Tree(), (std::set<std::pair<std::string, std::string>>{
                        {"a", kDigits}, {"b [CRC32_CBF43926]", kDigits}}));
}

// A drop that collected no file: the renaming functions still ask; the tag
// and the check end as a finished run, the removal without a line.
TEST_F(CrcTagTest, EmptyDrop) {
  const std::vector<std::string> none;
  FakeServices tag_ui;
  tag_ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(TagNamesWithCrc(tag_ui, none, CrcWidth::Crc32), Outcome::Done);
  EXPECT_EQ(tag_ui.lines, std::vector<std::string>{kCompleted});
  EXPECT_EQ(tag_ui.boxes.size(), 2u);

  FakeServices check_ui;
  EXPECT_EQ(CheckNameCrcTags(check_ui, none).outcome, Outcome::Done);
  EXPECT_EQ(check_ui.lines, std::vector<std::string>{kCompleted});
  EXPECT_EQ(check_ui.boxes.size(), 1u);

  FakeServices untag_ui;
  untag_ui.box_answers = {MsgResult::Yes};
  EXPECT_EQ(RemoveNameCrcTags(untag_ui, none), Outcome::Done);
  EXPECT_TRUE(untag_ui.lines.empty());
  EXPECT_EQ(untag_ui.boxes.size(), 1u);
}

}  // namespace
}  // namespace zk
