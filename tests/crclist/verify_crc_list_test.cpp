#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checksum/algorithm.h"
#include "core/logfile.h"
#include "core/text.h"
#include "crclist/column_list.h"
#include "crclist/columns.h"
#include "crclist/crc_list_reader.h"
#include "crclist/crclist.h"
#include "crclist/sfv.h"
#include "support/error_message.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"
#include "worked_example.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempDir;

constexpr char kBadFormat[] = "CRCリストのフォーマットが不正です";

// The log lines that the texts make.
std::vector<std::string> Logged(const std::vector<std::string>& texts) {
  FakeServices log;
  for (const std::string& text : texts) log.Log(text);
  return log.lines;
}

class VerifyCrcListTest : public testing::Test {
 protected:
  std::string WriteList(const std::string& name, const std::vector<std::string>& lines) {
    return dir.Write(name, test::SavedText(lines));
  }
  // The lines of a list of one 32-bit entry, its name padded to 11 columns.
  std::vector<std::string> OneEntry(const std::string& padded_name, const std::string& crc) {
    return {"Name       CRC32     Bytes", "---------  --------  -------",
            padded_name + crc + "        3"};
  }

  TempDir dir;
  FakeServices ui;
  // The verification looks for the names beside the list without making
  // its folder the current one.
  const std::string cwd = CurrentFolder();
};

// The example lists, dropped beside their unchanged files, then with
// check.txt gone and one byte of zero.bin changed.
TEST_F(VerifyCrcListTest, WorkedExamples) {
  for (const auto* example : {&test::kExampleList32, &test::kExampleList16}) {
    test::WriteExampleFiles(dir);
    const std::string list = WriteList("list.crc", *example);

    FakeServices all;
    EXPECT_EQ(VerifyCrcList(all, list), Outcome::Done);
    EXPECT_EQ(all.lines, (std::vector<std::string>{"◎ abc.txt", "◎ check.txt", "◎ zero.bin", "",
                                                   "◎ 3  × 0  △ 0"}));
    ASSERT_EQ(all.boxes.size(), 1u);
    EXPECT_EQ(all.boxes[0].text, "完了しました");
    EXPECT_EQ(all.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(all.ProgressMax(), 100012 / 100);
    EXPECT_EQ(CurrentFolder(), cwd);

    fs::remove(dir / "check.txt");
    std::string zeros(100000, '\0');
    zeros[77777] = 1;
    dir.Write("zero.bin", zeros);
    FakeServices changed;
    EXPECT_EQ(VerifyCrcList(changed, list), Outcome::Finding);
    EXPECT_EQ(changed.lines, (std::vector<std::string>{"◎ abc.txt", "△ check.txt", "× zero.bin", "",
                                                       "◎ 1  × 1  △ 1"}));
    // A finding never ends as a clean check does: the box says what it is.
    ASSERT_EQ(changed.boxes.size(), 1u);
    EXPECT_EQ(changed.boxes[0].text,
              "3個中2個のファイルに問題があります（変更あり1個、見つかりません1個）");
    EXPECT_EQ(changed.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(changed.ProgressMax(), 100003 / 100);  // the files that are there
  }
}

// A folder listed in the window, saved from the log and dropped back
// verifies all "◎ ", whatever the names: CP932 lists and, when a name has a
// character that CP932 lacks, UTF-8 lists; either width.
TEST_F(VerifyCrcListTest, ReportSavedAndVerified) {
  const std::vector<std::vector<std::string>> name_sets = {
      {"日本語.txt", "ﾃｽﾄ.txt", "plain"},   // saved in CP932
      {"한국.txt", "日本語.txt", "plain"},  // saved in UTF-8
  };
  for (const auto& names : name_sets) {
    for (auto list_fn : {ListCrc32, ListCrc16}) {
      TempDir folder;
      std::vector<std::string> files;
      for (const std::string& name : names) files.push_back(folder.Write(name, name + " data"));
      FakeServices report;
      ASSERT_EQ(list_fn(report, files), Outcome::Done);
      SaveLogFile(folder / "list.crc", report.lines);

      FakeServices check;
      EXPECT_EQ(VerifyCrcList(check, folder / "list.crc"), Outcome::Done) << names[0];
      std::vector<std::string> expected;
      for (const std::string& name : names) expected.push_back("◎ " + name);
      expected.insert(expected.end(), {"", "◎ 3  × 0  △ 0"});
      EXPECT_EQ(check.lines, expected) << names[0];
    }
  }
}

// A list of every algorithm, made, saved and verified: each heading reads
// back as its algorithm, a hash matches in either case (published sums come
// in both), and a changed file is found.
TEST_F(VerifyCrcListTest, EveryAlgorithmsListVerifies) {
  for (const AlgorithmInfo& info : Algorithms()) {
    SCOPED_TRACE(info.flag);
    TempDir folder;
    const std::vector<std::string> files = {folder.Write("a.txt", "abc"),
                                            folder.Write("b c.txt", "123456789")};
    FakeServices report;
    const CrcList made = MakeCrcList(report, files, info.algorithm, folder.path() + "/");
    ASSERT_EQ(OutcomeOf(made), Outcome::Done);
    ASSERT_EQ(made.entries.size(), 2u);
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(made.entries[0].crc_text,
              DigestText(info.algorithm, DigestOf(info.algorithm).Of(abc)));
    EXPECT_EQ(made.entries[0].crc_text.size(), 2 * info.bytes);
    SaveLogFile(folder / "list.crc", report.lines);
    const std::optional<CrcList> read = ReadCrcList(test::SavedText(report.lines));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->algorithm, info.algorithm);

    FakeServices check;
    EXPECT_EQ(VerifyCrcList(check, folder / "list.crc"), Outcome::Done);
    EXPECT_EQ(check.lines, (std::vector<std::string>{"◎ a.txt", "◎ b c.txt", "", "◎ 2  × 0  △ 0"}));

    // The digits in the other case: a CRC's never match, a hash's do.
    std::vector<std::string> other_case = report.lines;
    std::string swapped = made.entries[0].crc_text;
    for (char& c : swapped)
      c = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    other_case[2].replace(other_case[2].find(made.entries[0].crc_text), swapped.size(), swapped);
    SaveLogFile(folder / "list.crc", other_case);
    FakeServices cased;
    const bool crc = CrcWidthOf(info.algorithm).has_value();
    EXPECT_EQ(VerifyCrcList(cased, folder / "list.crc"), crc ? Outcome::Finding : Outcome::Done);

    SaveLogFile(folder / "list.crc", report.lines);
    folder.Write("b c.txt", "123456780");
    FakeServices changed;
    EXPECT_EQ(VerifyCrcList(changed, folder / "list.crc"), Outcome::Finding);
    EXPECT_EQ(changed.lines,
              (std::vector<std::string>{"◎ a.txt", "× b c.txt", "", "◎ 1  × 1  △ 0"}));
  }
}

// The algorithm of a GNU line comes from the list's name, else from the
// count of its digits; where neither tells, the entry is △ with the reason
// and no file is read. A BSD line names its own, so one list may check a
// file with two algorithms, each against its own sum.
TEST_F(VerifyCrcListTest, TheAlgorithmOfADigestLine) {
  dir.Write("a.txt", "abc");
  const std::string sha512 =
      "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3"
      "feebbd454d4423643ce80e2a9ac94fa54ca49f";
  const std::string blake2b =
      "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de45"
      "33cc9518d38aa8dbf1925ab92386edd4009923";
  const std::string md5 = "900150983cd24fb0d6963f7d28e17f72";
  struct Case {
    const char* list_name;
    std::string text;
    Outcome outcome;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"SHA512SUMS", sha512 + "  a.txt\n", Outcome::Done, {"◎ a.txt", "", "◎ 1  × 0  △ 0"}},
      {"a.txt.b2", blake2b + "  a.txt\n", Outcome::Done, {"◎ a.txt", "", "◎ 1  × 0  △ 0"}},
      {"sums.txt",
       sha512 + "  a.txt\n",
       Outcome::Finding,
       {"△ a.txt（128桁の値がSHA512/BLAKE2bのどれなのか分かりません。"
        "リストの名前の拡張子で示してください）",
        "", "◎ 0  × 0  △ 1"}},
      {"a.sha256",
       md5 + "  a.txt\n",
       Outcome::Finding,
       {"△ a.txt（リストの名前はSHA256を示していますが、値の桁数（32桁）が合いません）", "",
        "◎ 0  × 0  △ 1"}},
      {"sums.txt", md5 + "  a.txt\n", Outcome::Done, {"◎ a.txt", "", "◎ 1  × 0  △ 0"}},
      // The rules of every list: nothing outside its folder is read.
      {"up.md5",
       md5 + "  ../a.txt\nMD5 (/etc/passwd) = " + md5 + "\n",
       Outcome::Finding,
       {"△ ../a.txt（リストのあるフォルダの外を指しています）",
        "△ /etc/passwd（リストのあるフォルダの外を指しています）", "", "◎ 0  × 0  △ 2"}},
      {"both.txt",
       "MD5 (a.txt) = " + md5 + "\nBLAKE2b (a.txt) = " + blake2b + "\n",
       Outcome::Done,
       {"◎ a.txt", "◎ a.txt", "", "◎ 2  × 0  △ 0"}},
      {"wrong.txt",
       "MD5 (a.txt) = " + md5 + "\nSHA512 (a.txt) = " + blake2b + "\n",
       Outcome::Finding,
       {"◎ a.txt", "× a.txt", "", "◎ 1  × 1  △ 0"}},
  };
  for (const Case& c : cases) {
    FakeServices check;
    EXPECT_EQ(VerifyCrcList(check, dir.Write(c.list_name, c.text)), c.outcome) << c.list_name;
    EXPECT_EQ(check.lines, Logged(c.lines)) << c.list_name;
    fs::remove(dir / c.list_name);
  }
}

// A file may be named like the total line: the entries end at the closing
// dash line, not at a line of that shape, so the files listed after it are
// checked as well and a change to one of them is found.
TEST_F(VerifyCrcListTest, ANameShapedLikeTheTotalLineHidesNoEntry) {
  TempDir folder;
  std::vector<std::string> files;
  for (const std::string name : {"a.txt", "Total files and bytes.csv", "z.txt"})
    files.push_back(folder.Write(name, name));
  FakeServices report;
  ASSERT_EQ(ListCrc32(report, files), Outcome::Done);
  SaveLogFile(folder / "list.crc", report.lines);
  folder.Write("z.txt", "changed");

  FakeServices check;
  EXPECT_EQ(VerifyCrcList(check, folder / "list.crc"), Outcome::Finding);
  EXPECT_EQ(check.lines, (std::vector<std::string>{"◎ a.txt", "◎ Total files and bytes.csv",
                                                   "× z.txt", "", "◎ 2  × 1  △ 0"}));
}

// A folder listed, the list saved in it, the folder listed again and the
// list saved over the old one: the new list names the list file, whose CRC
// it cannot hold. The verification passes over that entry with a line and
// no mark, and finds nothing: it is no finding.
TEST_F(VerifyCrcListTest, TheEntryOfTheListItselfIsPassedOver) {
  TempDir folder;
  const std::string a = folder.Write("a.txt", "a");
  const std::string list = folder.Write("list.crc", "an older list");
  FakeServices report;
  ASSERT_EQ(ListCrc32(report, std::vector<std::string>{a, list}), Outcome::Done);
  SaveLogFile(list, report.lines);

  FakeServices check;
  EXPECT_EQ(VerifyCrcList(check, list), Outcome::Done);
  EXPECT_EQ(check.lines, (std::vector<std::string>{
                             "◎ a.txt", "list.crc（このCRCリスト自身のため、比較しません）", "",
                             "◎ 1  × 0  △ 0"}));
}

// Names with characters that CP932 takes one way only: a list of them
// saved by the report verifies (it is saved in UTF-8, which keeps them),
// and so does a list that a Windows tool wrote in CP932, which spells them
// as CP932 gives them back (a horizontal bar, a fullwidth tilde, the byte
// of a backslash for the yen sign).
TEST_F(VerifyCrcListTest, NamesThatCp932SpellsTheOtherWay) {
  const std::vector<std::string> names = {"Chapter 1 \u2014 Intro.txt", "第1話\u301C第3話.txt",
                                          "price\u00A5100.txt"};
  TempDir folder;
  std::vector<std::string> files;
  for (const std::string& name : names) files.push_back(folder.Write(name, "x"));
  FakeServices report;
  ASSERT_EQ(ListCrc32(report, files), Outcome::Done);
  SaveLogFile(folder / "list.crc", report.lines);
  const std::vector<std::string> all_found = {"◎ " + names[0], "◎ " + names[1], "◎ " + names[2], "",
                                              "◎ 3  × 0  △ 0"};
  FakeServices check;
  EXPECT_EQ(VerifyCrcList(check, folder / "list.crc"), Outcome::Done);
  EXPECT_EQ(check.lines, all_found);

  // As a Windows tool writes the same list: CP932 bytes, a column a byte;
  // the CRC-32 of "x" is 8CDC1683.
  std::string windows = "Name" + std::string(20, ' ') + "CRC32     Bytes\r\n" +
                        std::string(22, '-') + "  --------  -----\r\n";
  for (const std::string name : {"Chapter 1 \x81\x5C Intro.txt",
                                 "\x91\xE6"
                                 "1\x98\x62\x81\x60\x91\xE6"
                                 "3\x98\x62.txt",
                                 "price\\100.txt"})
    windows += name + std::string(24 - name.size(), ' ') + "8CDC1683      1\r\n";
  windows += std::string(39, '-') + "\r\nTotal  3 Files  3 Bytes\r\n";
  folder.Write("windows.crc", windows);
  FakeServices from_windows;
  EXPECT_EQ(VerifyCrcList(from_windows, folder / "windows.crc"), Outcome::Done);
  EXPECT_EQ(from_windows.lines,
            (std::vector<std::string>{"◎ Chapter 1 \u2015 Intro.txt", "◎ 第1話\uFF5E第3話.txt",
                                      "◎ price\\100.txt", "", "◎ 3  × 0  △ 0"}));
}

// A name from a list is looked up as its own bytes first, then as its
// CP932 decoding: a file whose name is CP932 bytes (unpacked from a Windows
// archive) is found, and so is the same name in UTF-8; where both exist,
// the one with the list's bytes counts.
TEST_F(VerifyCrcListTest, NamesAreLookedUpAsBytesThenAsTheirDecoding) {
  const std::string raw_name = *Utf8ToCp932("日本.txt");
  const std::string raw_file = dir.Write(raw_name, "raw");
  const std::string utf8_file = dir.Write("語.txt", "utf8");

  // The report shows the CP932 name decoded; its saved CP932 list holds
  // the original bytes again.
  FakeServices report;
  const std::vector<std::string> files = {raw_file, utf8_file};
  ListCrc32(report, files);
  EXPECT_TRUE(report.lines[2].starts_with("日本.txt  ")) << report.lines[2];
  SaveLogFile(dir / "list.crc", report.lines);
  EXPECT_EQ(VerifyCrcList(ui, dir / "list.crc"), Outcome::Done);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"◎ 日本.txt", "◎ 語.txt", "", "◎ 2  × 0  △ 0"}));

  dir.Write("日本.txt", "utf8");  // the same name in UTF-8, other bytes
  FakeServices again;
  EXPECT_EQ(VerifyCrcList(again, dir / "list.crc"), Outcome::Done);
  fs::remove(raw_file);
  FakeServices decoded;
  EXPECT_EQ(VerifyCrcList(decoded, dir / "list.crc"), Outcome::Finding);
  EXPECT_EQ(decoded.lines[0], "× 日本.txt");
}

// Names that the columns cannot hold as they stand, each alone and each
// beside its twin (a file named as the name showed before, or as a reader
// took it): listed, saved in columns and as SFV, and verified, every file
// is ◎, each entry finding its own file; a changed file is ×. An SFV
// leaves out a name it cannot hold, which its list names after the total.
TEST_F(VerifyCrcListTest, EveryNameFindsItsOwnFile) {
  struct Case {
    std::string name;
    std::string twin;
    bool sfv_alone;        // an SFV holds the name, alone
    bool sfv_beside_twin;  // and beside its twin
  };
  const std::vector<Case> cases = {
      {"a\nb.txt", "a\\x0Ab.txt", false, false},
      {"cr\r.txt", "cr\\x0D.txt", false, false},
      {"tab\tx.txt", "tab\\x09x.txt", true, true},
      {"t.txt ", "t.txt", true, true},
      {"t.txt  ", "t.txt\\x20\\x20", true, true},
      {"x\xFFy.txt", "x\uFFFDy.txt", false, false},  // shown so before
      {"\x82\xA0.txt", "あ.txt", true, false},       // CP932 bytes, and UTF-8
      {"\\lead.txt", "lead.txt", true, true},
      {"a\\b.txt", "a/b.txt", true, true},
  };
  for (const Case& c : cases) {
    for (const bool with_twin : {false, true}) {
      const std::string what = c.twin + (with_twin ? " beside its twin" : " alone");
      TempDir folder;
      fs::create_directories(folder / "a");
      std::vector<std::string> files = {folder.Write(c.name, "one")};
      if (with_twin) files.push_back(folder.Write(c.twin, "two"));
      FakeServices report;
      const CrcList list = MakeCrcList(report, files, Algorithm::Crc32, folder.path() + "/");
      SaveLogFile(folder / "list.crc", ColumnListLines(list));
      const bool sfv = with_twin ? c.sfv_beside_twin : c.sfv_alone;
      std::ofstream(folder / "list.sfv", std::ios::binary) << SfvText(list, {});
      EXPECT_EQ(OutcomeOf(list), sfv ? Outcome::Done : Outcome::Failed) << what;

      const std::string all = std::to_string(files.size());
      FakeServices columns;
      EXPECT_EQ(VerifyCrcList(columns, folder / "list.crc"), Outcome::Done) << what;
      EXPECT_EQ(columns.lines.back(), "◎ " + all + "  × 0  △ 0") << what;
      // An SFV that holds no entry is no list.
      const std::size_t held = files.size() - (sfv ? 0 : 1);
      FakeServices sfv_check;
      EXPECT_EQ(VerifyCrcList(sfv_check, folder / "list.sfv"),
                held > 0 ? Outcome::Done : Outcome::Refused)
          << what;
      if (held > 0) {
        EXPECT_EQ(sfv_check.lines.back(), "◎ " + std::to_string(held) + "  × 0  △ 0") << what;
      }

      folder.Write(c.name, "changed");
      FakeServices changed;
      EXPECT_EQ(VerifyCrcList(changed, folder / "list.crc"), Outcome::Finding) << what;
      EXPECT_EQ(changed.lines.back(), "◎ " + std::to_string(files.size() - 1) + "  × 1  △ 0")
          << what;
    }
  }
}

// The CRC text is compared byte for byte: lower-case digits never match.
TEST_F(VerifyCrcListTest, LowerCaseDigitsNeverMatch) {
  dir.Write("abc.txt", "abc");
  const std::string list = WriteList("list.crc", OneEntry("abc.txt    ", "352441c2"));
  EXPECT_EQ(VerifyCrcList(ui, list), Outcome::Finding);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"× abc.txt", "", "◎ 0  × 1  △ 0"}));
}

// Names are bare names in the list's folder: a file listed from a subfolder
// is not found there, and a folder is no file to read. Trailing spaces go,
// and a name of spaces only is empty and missing.
TEST_F(VerifyCrcListTest, NamesAreLookedUpBesideTheList) {
  fs::create_directories(dir / "sub/folder");
  dir.Write("abc.txt", "abc");  // beside the list's folder, not in it
  const std::string list =
      WriteList("sub/list.crc", {"Name       CRC32     Bytes", "---------  --------  -------",
                                 "abc.txt    352441C2        3", "folder     00000000        0",
                                 "           00000000        0"});
  EXPECT_EQ(VerifyCrcList(ui, list), Outcome::Finding);
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{"△ abc.txt", "△ folder（通常のファイルではありません）", "△ ",
                                      "", "◎ 0  × 0  △ 3"}));
  EXPECT_EQ(CurrentFolder(), cwd);
}

// A file is read once however many entries name it, under one spelling
// or another: each entry's mark comes from the one sum, compared with its
// own CRC text, in the entries' order. The progress bar runs over the file
// once.
TEST_F(VerifyCrcListTest, AFileNamedManyTimesIsReadOnce) {
  fs::create_directories(dir / "sub");
  const std::string bytes(3 * 65536 + 5, 'f');
  dir.Write("sub/f.bin", bytes);
  const std::string crc = HexText(test::RefCrc32(bytes), 8);
  const std::vector<std::string> head = {"Name       CRC32     Bytes",
                                         "---------  --------  -------"};

  // The one read of the file, in a list that names it once.
  std::vector<std::string> once = head;
  once.push_back("sub/f.bin  " + crc + "  196,613");
  FakeServices one;
  EXPECT_EQ(VerifyCrcList(one, WriteList("once.crc", once)), Outcome::Done);
  EXPECT_GT(one.ProgressPosition(), 0);

  std::vector<std::string> lines = head;
  std::vector<std::string> marks;
  for (int i = 0; i < 10000; ++i) {
    const bool wrong = i % 1000 == 999;
    const std::string name = i % 2 == 0 ? "sub/f.bin" : "sub\\f.bin";
    lines.push_back(name + "  " + (wrong ? "00000000" : crc) + "  196,613");
    marks.push_back((wrong ? "× " : "◎ ") + name);
    if (i % 5000 == 0) {
      lines.push_back("sub/none   " + crc + "  196,613");
      marks.push_back("△ sub/none");
    }
  }
  marks.insert(marks.end(), {"", "◎ 9990  × 10  △ 2"});
  FakeServices many;
  EXPECT_EQ(VerifyCrcList(many, WriteList("many.crc", lines)), Outcome::Finding);
  EXPECT_EQ(many.lines, marks);
  EXPECT_EQ(many.ProgressMax(), static_cast<std::int64_t>(bytes.size() / 100));
  EXPECT_EQ(many.ProgressPosition(), one.ProgressPosition());
}

// Not a CRC list, or one without entries: the format line alone, no box.
TEST_F(VerifyCrcListTest, FormatErrors) {
  const std::string head = "Name       CRC32     Bytes\r\n---------  --------  -------\r\n";
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a text of another kind", "Hello\r\nworld\r\n"},
      {"an empty file", ""},
      {"header and dash line only", head},
      {"header matching only without case", "name       crc32     bytes\r\n-\r\nabc  1234ABCD\r\n"},
      {"the total line at once", head + "Total  0 Files  0 Bytes\r\n"},
      {"an empty line at once", head + "\r\nabc.txt    352441C2        3\r\n"},
      {"short lines only", head + "中止しました\r\n"},
      {"binary bytes", std::string("\x1A\x45\xDF\xA3\x00\x01\x02\n", 8) + std::string(70000, 'x')},
  };
  for (const Case& c : cases) {
    dir.Write("abc.txt", "abc");
    const std::string list = dir.Write("list.crc", c.text);
    FakeServices run;
    EXPECT_EQ(VerifyCrcList(run, list), Outcome::Refused) << c.what;
    EXPECT_EQ(run.lines, std::vector<std::string>{kBadFormat}) << c.what;
    EXPECT_TRUE(run.boxes.empty()) << c.what;
  }
}

// A report stopped by the abort button, saved and dropped: the entries
// before the stop are checked, and the summary and the outcome say that the
// list is not whole, however its last lines stand: closed and marked (as
// the report now ends), marked in place of the closing lines (as older
// reports ended), in CP932 or UTF-8.
TEST_F(VerifyCrcListTest, ListSavedAfterAnAbort) {
  const std::vector<std::string> files = {dir.Write("a.txt", "a"),
                                          dir.Write("big.bin", std::string(3 * 65536, 'b'))};
  FakeServices report;
  report.abort_at_line = 3;  // with a.txt's line, before big.bin
  ASSERT_EQ(ListCrc32(report, files), Outcome::Aborted);
  ASSERT_EQ(report.lines.back(), "中止しました");
  const std::vector<std::string> older = {report.lines[0], report.lines[1], report.lines[2],
                                          "中止しました"};
  const std::vector<std::string> expected = {
      "◎ a.txt", "", "◎ 1  × 0  △ 0",
      "このCRCリストは途中で中止されたもので、全てのファイルが載っているとは限りません"};
  for (const std::vector<std::string>* lines :
       std::vector<const std::vector<std::string>*>{&report.lines, &older}) {
    SaveLogFile(dir / "list.crc", *lines);
    FakeServices cp932;
    EXPECT_EQ(VerifyCrcList(cp932, dir / "list.crc"), Outcome::Finding);
    EXPECT_EQ(cp932.lines, expected);
    dir.Write("list.crc", test::SavedText(*lines));
    FakeServices utf8;
    EXPECT_EQ(VerifyCrcList(utf8, dir / "list.crc"), Outcome::Finding);
    EXPECT_EQ(utf8.lines, expected);
  }
}

// A list of more files in subfolders than the process may hold open at
// once verifies, on one thread and on several: nothing holds a descriptor
// per file from the first pass to the second.
TEST_F(VerifyCrcListTest, MoreFilesInSubfoldersThanDescriptors) {
  constexpr int kFiles = 300;
  std::string sfv;
  for (int i = 0; i < kFiles; ++i) {
    const std::string folder = "d" + std::to_string(i % 150);
    std::filesystem::create_directories(dir / folder);
    const std::string bytes = std::to_string(i);
    dir.Write(folder + "/f" + std::to_string(i), bytes);
    sfv += folder + "/f" + std::to_string(i) + " " + HexText(test::RefCrc32(bytes), 8) + "\n";
  }
  const std::string list = dir.Write("list.sfv", sfv);

  struct rlimit saved = {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  for (const Reading& reading : {Reading{1}, Reading{4, DiskKind::DoesNotSeek}}) {
    FakeServices ui;
    EXPECT_EQ(VerifyCrcList(ui, list, reading), Outcome::Done) << reading.threads;
    ASSERT_FALSE(ui.lines.empty());
    EXPECT_EQ(ui.lines.back(), "◎ " + std::to_string(kFiles) + "  × 0  △ 0") << reading.threads;
  }
  ::setrlimit(RLIMIT_NOFILE, &saved);
}

// An abort stops the verification; the file being summed when it comes
// gets no mark, and the summary and the box follow. Looks at the stop
// token, on one thread: 1 before a.txt, 2 before big.bin, 3 to 5 after its
// chunks, 6 before c.txt. (On several, a worker may have summed big.bin
// whole: it then keeps its mark.)
TEST_F(VerifyCrcListTest, AbortLeavesNoMarkForThePartlySummedFile) {
  const std::string big(3 * 65536, 'b');
  const std::vector<std::string> files = {dir.Write("a.txt", "a"), dir.Write("big.bin", big),
                                          dir.Write("c.txt", "c")};
  FakeServices report;
  ListCrc32(report, files);
  SaveLogFile(dir / "list.crc", report.lines);
  struct Case {
    int abort_at_look;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {1, {"中止しました", "", "◎ 0  × 0  △ 0"}},
      {3, {"◎ a.txt", "中止しました", "", "◎ 1  × 0  △ 0"}},
      {6, {"◎ a.txt", "◎ big.bin", "中止しました", "", "◎ 2  × 0  △ 0"}},
  };
  for (const Case& c : cases) {
    FakeServices run;
    run.abort_at_look = c.abort_at_look;
    EXPECT_EQ(VerifyCrcList(run, dir / "list.crc", Reading{1}), Outcome::Aborted)
        << c.abort_at_look;
    EXPECT_EQ(run.lines, c.lines) << c.abort_at_look;
    EXPECT_EQ(run.boxes.size(), 1u) << c.abort_at_look;
  }
}

// A list speaks of the files beside it. An entry that would lead out of
// the list's folder, or whose zero byte would end its name early on another
// file, is not read; nor is one that names no regular file (a FIFO, a link
// to a device): each gets "△ " with the reason and counts as "△ ". A file
// that cannot be read gets "× " with the reason and counts as "× "; the
// run goes on with the next entry either way, and ends as failed.
TEST_F(VerifyCrcListTest, EntriesThatAreNotReadAndEntriesThatFail) {
  fs::create_directories(dir / "list/sub");
  dir.Write("outside.txt", "abc");
  dir.Write("list/abc.txt", "abc");
  ASSERT_EQ(::mkfifo((dir / "list/pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "list/zero");
  fs::create_symlink("loop", dir / "list/loop");
  const std::string long_name(300, 'n');
  const std::string abc_crc = "352441C2";
  struct Case {
    std::string name;
    std::string line;
  };
  const std::string outside = "（リストのあるフォルダの外を指しています）";
  const std::vector<Case> cases = {
      {"../outside.txt", "△ ../outside.txt" + outside},
      {"sub/../../outside.txt", "△ sub/../../outside.txt" + outside},
      {dir / "outside.txt", "△ " + dir / "outside.txt" + outside},
      {"/etc/hostname", "△ /etc/hostname" + outside},
      {std::string("abc.txt\0junk", 12), "△ abc.txt\\x00junk（ファイル名として使えない名前です）"},
      {"pipe", "△ pipe（通常のファイルではありません）"},
      {"zero", "△ zero（通常のファイルではありません）"},
      {long_name, "× " + long_name + "（ファイル名が長すぎます）"},
      {"loop", "× loop（I/O エラー (40)）"},
      {"abc.txt", "◎ abc.txt"},
  };
  std::vector<std::string> lines = {
      "Name" + std::string(long_name.size() - 2, ' ') + "CRC32  Bytes", "-"};
  std::vector<std::string> marks;
  for (const Case& c : cases) {
    lines.push_back(c.name + std::string(long_name.size() + 2 - c.name.size(), ' ') + abc_crc +
                    "  3");
    marks.push_back(c.line);
  }
  marks.insert(marks.end(), {"", "◎ 1  × 2  △ 7"});
  const std::string list = WriteList("list/list.crc", lines);

  const Verification verification = CheckCrcLists(ui, std::vector<std::string>{list});
  EXPECT_EQ(OutcomeOf(verification), Outcome::Failed);
  EXPECT_EQ(ui.lines, marks);
  // A "× " with its reason is a file that could not be read, no change.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "10個中9個のファイルに問題があります（見つかりません7個、読み込めません2個）");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.ProgressMax(), 0);  // only abc.txt is summed
  // Each mark with its reason is in the result, which makes the same log.
  ASSERT_EQ(verification.lists.size(), 1u);
  EXPECT_EQ(verification.lists[0].FileAt(4).mark, Mark::Missing);
  EXPECT_EQ(verification.lists[0].NameOf(4), std::string("abc.txt\0junk", 12));
  EXPECT_EQ(verification.lists[0].FileAt(8).reason, "I/O エラー (40)");
  EXPECT_EQ(Logged(VerificationLogTexts(verification)), ui.lines);
}

// A list names files by their paths below its folder, with "/" or, as
// lists made on Windows have them, "\" between folders, also in CP932,
// where the second byte of "ソ" is a "\" that separates nothing. Nothing
// outside the folder is read: not through "..", nor through a link to a
// folder, even one that leads back inside.
TEST_F(VerifyCrcListTest, PathsBelowTheListsFolder) {
  fs::create_directories(dir / "list/sub");
  fs::create_directories(dir / "list/ソフト");
  fs::create_directories(dir / "outside");
  dir.Write("list/sub/a.txt", "abc");
  dir.Write("list/ソフト/b.txt", "abc");
  dir.Write("list/file.txt", "abc");
  dir.Write("outside/secret.txt", "abc");
  fs::create_directory_symlink(dir / "outside", dir / "list/out");
  fs::create_directory_symlink(dir / "list/sub", dir / "list/inside");
  const std::string link = "（フォルダへのリンクを経由しています）";
  struct Case {
    std::string name;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"sub/a.txt", "◎ sub/a.txt"},
      {"sub\\a.txt", "◎ sub\\a.txt"},
      {"./sub/a.txt", "◎ ./sub/a.txt"},
      {"ソフト\\b.txt", "◎ ソフト\\b.txt"},
      {"sub/none.txt", "△ sub/none.txt"},
      {"file.txt/a.txt", "△ file.txt/a.txt"},
      {"out/secret.txt", "△ out/secret.txt" + link},
      {"inside/a.txt", "△ inside/a.txt" + link},
      {"..\\outside\\secret.txt",
       "△ ..\\outside\\secret.txt（リストのあるフォルダの外を指しています）"},
  };
  std::vector<std::string> lines = {"Name                    CRC32     Bytes", "-"};
  std::vector<std::string> marks;
  for (const Case& c : cases) {
    lines.push_back(PadRight(c.name, 24) + "352441C2  3");
    marks.push_back(c.line);
  }
  marks.insert(marks.end(), {"", "◎ 4  × 0  △ 5"});
  EXPECT_EQ(VerifyCrcList(ui, WriteList("list/list.crc", lines)), Outcome::Finding);
  EXPECT_EQ(ui.lines, marks);

  // The same names of a list saved in CP932 on Windows.
  std::string cp932;
  for (const std::string& line :
       std::vector<std::string>{lines[0], lines[1], PadRight("ソフト\\b.txt", 24) + "352441C2  3",
                                PadRight("sub\\a.txt", 24) + "352441C2  3"})
    cp932 += *Utf8ToCp932(line) + "\r\n";
  FakeServices windows;
  EXPECT_EQ(VerifyCrcList(windows, dir.Write("list/windows.crc", cp932)), Outcome::Done);
  EXPECT_EQ(windows.lines,
            (std::vector<std::string>{"◎ ソフト\\b.txt", "◎ sub\\a.txt", "", "◎ 2  × 0  △ 0"}));
}

// An SFV verifies as a CRC list does, recognised by its content whatever
// its name, its digits in either case. A name of a UTF-8 SFV also finds
// the file whose name is the CP932 form of it (unpacked on Windows). One
// saved from a stopped report is said to be incomplete.
TEST_F(VerifyCrcListTest, SfvFiles) {
  fs::create_directories(dir / "sub");
  dir.Write("a.txt", "abc");
  dir.Write("sub/b c.txt", "123456789");
  dir.Write(*Utf8ToCp932("日本.txt"), "abc");
  const std::string sfv = dir.Write("list.txt",
                                    "; made by hand\r\n"
                                    "a.txt 352441c2\r\n"
                                    "\r\n"
                                    "sub/b c.txt CBF43926\r\n"
                                    "日本.txt 352441C2\r\n"
                                    "missing.txt 00000000\r\n");
  EXPECT_EQ(VerifyCrcList(ui, sfv), Outcome::Finding);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"◎ a.txt", "◎ sub/b c.txt", "◎ 日本.txt",
                                                "△ missing.txt", "", "◎ 3  × 0  △ 1"}));
  EXPECT_EQ(ui.boxes.size(), 1u);

  FakeServices stopped;
  EXPECT_EQ(
      VerifyCrcList(stopped, dir.Write("stopped.sfv",
                                       "a.txt 352441C2\n"
                                       "; Stopped before the end: this list is incomplete\n")),
      Outcome::Finding);
  EXPECT_EQ(
      stopped.lines,
      (std::vector<std::string>{
          "◎ a.txt", "", "◎ 1  × 0  △ 0",
          "このCRCリストは途中で中止されたもので、全てのファイルが載っているとは限りません"}));
}

// A dropped folder: its lists, in any form, are checked each under its
// heading; its other files get no note each, and those that no entry of any
// list found are counted and named below the folder at the end. They are
// no finding; the box says how many. A file the drop named itself keeps
// its note, and is looked for as well.
TEST_F(VerifyCrcListTest, AFolderDroppedWhole) {
  fs::create_directories(dir / "set/a");
  fs::create_directories(dir / "set/b");
  const std::string x = dir.Write("set/a/x.txt", "abc");
  const std::string sums =
      dir.Write("set/a/SHA256SUMS",
                "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  x.txt\n");
  const std::string z = dir.Write("set/b/z.txt", "abc");
  const std::string md5 = dir.Write("set/b/z.md5", "900150983cd24fb0d6963f7d28e17f72  z.txt\n");
  const std::string loose = dir.Write("set/loose.txt", "1");
  const std::string folder = dir / "set/";
  const std::vector<std::string> paths = {sums, x, md5, z, loose};

  const Verification verification =
      CheckCrcLists(ui, paths, {}, std::vector<std::string>{dir / "set"}, folder);
  EXPECT_EQ(OutcomeOf(verification), Outcome::Done);
  EXPECT_EQ(Logged(VerificationLogTexts(verification)), ui.lines);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{
                          "CRCリスト「" + sums + "」", "◎ x.txt", "", "◎ 1  × 0  △ 0", "",
                          "CRCリスト「" + md5 + "」", "◎ z.txt", "", "◎ 1  × 0  △ 0", "",
                          "合計（CRCリスト2個）  ◎ 2  × 0  △ 0", "",
                          "どのリストにも載っていないファイル：1個", "  loose.txt"}));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "どのリストにも載っていないファイルが1個あります");

  // The loose file dropped by its name beside the folder's lists.
  FakeServices named;
  const Verification by_name =
      CheckCrcLists(named, std::vector<std::string>{sums, x, loose}, {},
                    std::vector<std::string>{dir / "set/a", loose}, folder);
  EXPECT_EQ(by_name.not_covered, (std::vector<std::string>{}));
  EXPECT_NE(std::find(named.lines.begin(), named.lines.end(),
                      "「" + loose + "」はCRCリストではないため読み飛ばしました"),
            named.lines.end());
  EXPECT_EQ(named.lines.back(), "どのリストにも載っていないファイル：0個");

  // Every file covered: the count says so.
  FakeServices all;
  EXPECT_TRUE(CheckCrcLists(all, std::vector<std::string>{sums, x}, {},
                            std::vector<std::string>{dir / "set/a"}, dir / "set/a/")
                  .not_covered.empty());
  EXPECT_EQ(all.lines.back(), "どのリストにも載っていないファイル：0個");
}

// A file dropped by its own name that is no list is a download: it is
// checked against the lists beside it that name it, each under its
// heading, and only it (the other entries are not reported missing); a
// file beside it holding the digits alone counts. Dropped with a list that
// names it, it is not checked again, and nothing is asked.
TEST_F(VerifyCrcListTest, ADownloadAgainstTheListsBesideIt) {
  const std::string iso = dir.Write("x.iso", "abc");
  const std::string sums =
      dir.Write("SHA256SUMS",
                "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  x.iso\n"
                "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  other.bin\n");
  const std::string md5 = dir.Write("x.iso.md5", "900150983cd24fb0d6963f7d28e17f72\n");
  dir.Write("notes.txt", "not a list");
  const std::vector<std::string> both = {
      "CRCリスト「" + sums + "」", "◎ x.iso", "", "◎ 1  × 0  △ 0", "",
      "CRCリスト「" + md5 + "」",  "◎ x.iso", "", "◎ 1  × 0  △ 0"};
  EXPECT_EQ(VerifyCrcList(ui, iso), Outcome::Done);
  EXPECT_EQ(ui.lines, Logged(both));
  EXPECT_TRUE(ui.text_questions.empty());

  dir.Write("x.iso", "abd");
  FakeServices changed;
  EXPECT_EQ(VerifyCrcList(changed, iso), Outcome::Finding);
  EXPECT_EQ(changed.lines[1], "× x.iso");
  EXPECT_EQ(changed.lines[6], "× x.iso");

  // With the list that names it: checked once, by the list.
  dir.Write("x.iso", "abc");
  FakeServices with_list;
  const Verification verification = CheckCrcLists(with_list, std::vector<std::string>{sums, iso});
  EXPECT_EQ(verification.lists.size(), 1u);
  EXPECT_EQ(OutcomeOf(verification), Outcome::Finding);  // other.bin is missing
  EXPECT_TRUE(with_list.text_questions.empty());
  EXPECT_EQ(Logged(VerificationLogTexts(verification)), with_list.lines);
}

// A download that no list beside it names is checked against the digits
// the user types; their count tells the algorithm, or the user picks one.
// Cancelled, the file is no list, as before.
TEST_F(VerifyCrcListTest, ADownloadAgainstTheDigitsTyped) {
  const std::string file = dir.Write("y.bin", "abc");
  const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const std::string blake2b =
      "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de45"
      "33cc9518d38aa8dbf1925ab92386edd4009923";
  const std::string heading = "「" + file + "」と、入力されたチェックサム";
  struct Case {
    std::vector<std::optional<std::string>> answers;
    Outcome outcome;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {{sha256}, Outcome::Done, {heading, "◎ y.bin", "", "◎ 1  × 0  △ 0"}},
      {{"  " + sha256 + "  y.bin"}, Outcome::Done, {heading, "◎ y.bin", "", "◎ 1  × 0  △ 0"}},
      {{std::string(64, '0')}, Outcome::Finding, {heading, "× y.bin", "", "◎ 0  × 1  △ 0"}},
      {{blake2b, "BLAKE2b"}, Outcome::Done, {heading, "◎ y.bin", "", "◎ 1  × 0  △ 0"}},
      {{blake2b, std::nullopt},
       Outcome::Finding,
       {heading, "△ y.bin（128桁の値がSHA512/BLAKE2bのどれなのか分かりません）", "",
        "◎ 0  × 0  △ 1"}},
      {{"zz"},
       Outcome::Finding,
       {heading, "△ y.bin（入力された値は16進数のチェックサムではありません）", "",
        "◎ 0  × 0  △ 1"}},
      {{std::nullopt}, Outcome::Refused, {"CRCリストのフォーマットが不正です"}},
  };
  for (const Case& c : cases) {
    FakeServices typed;
    typed.text_answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(VerifyCrcList(typed, file), c.outcome) << c.answers.front().value_or("cancel");
    EXPECT_EQ(typed.lines, Logged(c.lines)) << c.answers.front().value_or("cancel");
    ASSERT_FALSE(typed.text_questions.empty());
    EXPECT_NE(typed.text_questions[0].text.find("y.bin"), std::string::npos);
  }
}

// Several lists, CRC lists and SFV mixed: each in turn under a heading
// naming it, with its marks and summary; a file that is no list gets a
// one-line note (no finding) and a list that cannot be read the reason, and
// the next list follows; then the total and one box. The outcome is the
// worst of the lists'.
TEST_F(VerifyCrcListTest, SeveralLists) {
  dir.Write("a.txt", "abc");
  const std::string good = WriteList("good.crc", OneEntry("a.txt      ", "352441C2"));
  const std::string bad = dir.Write("bad.sfv", "a.txt 00000000\n");
  const std::string data = dir.Write("data.bin", std::string(100, 'x'));
  const std::string gone = dir / "gone.crc";
  const auto heading = [](const std::string& path) { return "CRCリスト「" + path + "」"; };

  const std::vector<std::string> all = {good, bad, data, gone};
  const Verification verification = CheckCrcLists(ui, all);
  EXPECT_EQ(OutcomeOf(verification), Outcome::Failed);
  EXPECT_EQ(Logged(VerificationLogTexts(verification)), ui.lines);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{
                          heading(good), "◎ a.txt", "", "◎ 1  × 0  △ 0", "",  //
                          heading(bad), "× a.txt", "", "◎ 0  × 1  △ 0", "",   //
                          heading(gone),
                          "このCRCリストを読み込めませんでした（ファイルが見つかりません）",  //
                          "",
                          // After the lists: a file that is no list and that
                          // none names, whose value the user did not give.
                          "「" + data + "」はCRCリストではないため読み飛ばしました",  //
                          "", "合計（CRCリスト2個）  ◎ 1  × 1  △ 0"}));
  // The box says what the check found, a line for the files, one for the
  // lists: the total line counts neither the error nor the list.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "2個中1個のファイルに問題があります（変更あり1個）\r\n"
            "CRCリスト1個を読み込めませんでした");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);

  // The box of each ending; a file that is no list is no finding.
  struct Case {
    std::vector<std::string> lists;
    Outcome outcome;
    std::vector<std::string> boxes;  // their texts: a warning unless "完了しました"
  };
  const std::vector<Case> cases = {
      {{good, good}, Outcome::Done, {"完了しました"}},
      {{good, bad}, Outcome::Finding, {"2個中1個のファイルに問題があります（変更あり1個）"}},
      {{bad}, Outcome::Finding, {"1個中1個のファイルに問題があります（変更あり1個）"}},
      {{data, good}, Outcome::Done, {"完了しました"}},
      {{gone, gone}, Outcome::Failed, {"CRCリスト2個を読み込めませんでした"}},
      {{data, data}, Outcome::Refused, {}},
  };
  for (const Case& c : cases) {
    FakeServices run;
    EXPECT_EQ(VerifyCrcLists(run, c.lists), c.outcome) << c.lists.back();
    ASSERT_EQ(run.boxes.size(), c.boxes.size()) << c.lists.back();
    if (c.boxes.empty()) continue;
    EXPECT_EQ(run.boxes[0].text, c.boxes[0]) << c.lists.back();
    EXPECT_EQ(run.boxes[0].kind,
              c.boxes[0] == "完了しました" ? MsgKind::Information : MsgKind::Warning)
        << c.lists.back();
  }

  // Stopped in the second list: its summary, then the total of both.
  FakeServices stopped;
  stopped.abort_at_look = 2;  // before the entry of the second list
  const std::vector<std::string> twice = {good, good};
  const Verification stopped_twice = CheckCrcLists(stopped, twice);
  EXPECT_EQ(OutcomeOf(stopped_twice), Outcome::Aborted);
  EXPECT_EQ(Logged(VerificationLogTexts(stopped_twice)), stopped.lines);
  EXPECT_EQ(stopped.lines,
            (std::vector<std::string>{heading(good), "◎ a.txt", "", "◎ 1  × 0  △ 0", "",   //
                                      heading(good), "中止しました", "", "◎ 0  × 0  △ 0",  //
                                      "", "合計（CRCリスト2個）  ◎ 1  × 0  △ 0"}));
  EXPECT_EQ(stopped.boxes.size(), 1u);
}

// A list that is not there raises an error that names it, with nothing
// logged.
TEST_F(VerifyCrcListTest, AMissingListRaises) {
  EXPECT_EQ(test::MessageOf([&] { VerifyCrcList(ui, dir / "missing.crc"); }),
            "「" + dir / "missing.crc" + "」を読み込めませんでした（ファイルが見つかりません）");
  EXPECT_TRUE(ui.lines.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace zk
