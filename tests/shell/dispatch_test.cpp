#include "shell/dispatch.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "checksum/algorithm_option.h"
#include "checksum/crc_width_option.h"
#include "core/messages.h"
#include "crctag/tag_form_option.h"
#include "fileutil/options.h"
#include "shell/log_save.h"
#include "support/deep_tree.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::TempDir;

class DispatchTest : public testing::Test {
 protected:
  // No function changes the current folder.
  void TearDown() override { EXPECT_EQ(CurrentFolder(), cwd_); }

  std::string MakeFolder(const std::string& name) {
    fs::create_directories(dir / name);
    return dir / name;
  }

  TempDir dir;
  std::vector<std::string> files;
  std::vector<LeftOut> left_out;
  OptionValues options;
  FakeServices ui;

 private:
  const std::string cwd_ = CurrentFolder();
};

using test::ExpectedWalk;

TEST_F(DispatchTest, FolderIsWalkedDepthFirstWithHiddenFiles) {
  MakeFolder("top/sub/deeper");
  MakeFolder("top/empty");
  dir.Write("top/a.txt", "a");
  dir.Write("top/.hidden", "h");
  dir.Write("top/sub/b.txt", "b");
  dir.Write("top/sub/deeper/c.txt", "c");
  dir.Write("top/z.txt", "z");

  ASSERT_EQ(CollectDrop(ui, files, left_out, {dir / "top"}), Collection::Complete);

  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()),
            (std::set<std::string>{dir / "top/a.txt", dir / "top/.hidden", dir / "top/sub/b.txt",
                                   dir / "top/sub/deeper/c.txt", dir / "top/z.txt"}));
  std::vector<std::string> expected;
  ExpectedWalk(dir / "top", expected);
  EXPECT_EQ(files, expected);
}

// A tree deeper than the descriptors the process may hold open is walked
// to its bottom: the walk holds no folder open while it walks the folders
// below it.
TEST_F(DispatchTest, ADeepTreeIsWalkedToItsBottom) {
  std::string way = "deep";
  for (int level = 0; level < 100; ++level) way += "/d";
  MakeFolder(way);
  dir.Write(way + "/bottom.txt", "b");
  struct rlimit saved = {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  low.rlim_cur = 32;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const Collection collection = CollectDrop(ui, files, left_out, {dir / "deep"});
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(collection, Collection::Complete);
  EXPECT_EQ(files, (std::vector<std::string>{dir / (way + "/bottom.txt")}));
}

// Within each folder the entries come by name, files and folders alike:
// ASCII letters without case ("_" after them), ties in byte order, then
// the UTF-8 bytes; a sub-folder is walked at its place.
TEST_F(DispatchTest, EachFolderIsWalkedInNameOrder) {
  const std::vector<std::string> order = {".hidden", "10",  "9", "a",   "A.TXT", "a.txt",
                                          "ab",      "a_b", "B", "b",   "sub/c", "sub/D",
                                          "Z",       "_x",  "é", "日本"};
  MakeFolder("top/sub");
  std::vector<std::string> expected;
  for (const std::string& name : order) expected.push_back(dir / ("top/" + name));
  for (auto name = order.rbegin(); name != order.rend(); ++name) dir.Write("top/" + *name, *name);

  ASSERT_EQ(CollectDrop(ui, files, left_out, {dir / "top"}), Collection::Complete);

  EXPECT_EQ(files, expected);
}

// The walk keeps the window alive: it looks after every entry it reads and
// every file it collects, shows the count, and the abort button stops it
// there. An aborted collection runs nothing: the tagging does not even
// ask, and the log keeps its lines and gets the abort's.
TEST_F(DispatchTest, TheAbortButtonStopsTheCollectionAndNothingRuns) {
  const std::string one = dir.Write("one", "1");
  MakeFolder("many");
  for (const char* name : {"1", "2", "3", "4", "5"}) dir.Write(std::string("many/") + name, name);
  // Looks: 1 after "one" is collected, 2 to 6 after the entries of "many"
  // are read, 7 to 11 after its files are collected.
  struct Case {
    int abort_at_look;  // 0: none
    Collection collection;
    std::size_t collected;
  };
  const Case cases[] = {
      {0, Collection::Complete, 6}, {1, Collection::Aborted, 1}, {4, Collection::Aborted, 1},
      {6, Collection::Aborted, 1},  {7, Collection::Aborted, 2}, {11, Collection::Aborted, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.abort_at_look);
    ui = FakeServices();
    ui.abort_at_look = c.abort_at_look;
    EXPECT_EQ(CollectDrop(ui, files, left_out, {one, dir / "many"}), c.collection);
    EXPECT_EQ(files.size(), c.collected);
    std::vector<std::size_t> counts(c.collected + 1);
    std::iota(counts.begin(), counts.end(), 0);
    EXPECT_EQ(ui.collecting, counts);
    EXPECT_EQ(ui.end_collecting_calls, 1);
  }

  ui = FakeServices();
  ui.unscripted_answer = MsgResult::Yes;
  ui.Log("the log of an earlier run");
  ui.abort_at_look = 7;
  EXPECT_EQ(RunDrop(ui, {one, dir / "many"}, kTagNamesFunction, options).outcome, Outcome::Aborted);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{"the log of an earlier run",
                                                "ファイルの収集を中止しました"}));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.end_collecting_calls, 1);
  EXPECT_TRUE(fs::exists(one));
  EXPECT_TRUE(fs::exists(dir / "many/1"));
}

TEST_F(DispatchTest, DropKeepsItemOrderAndNamesWhatIsNotThere) {
  MakeFolder("d");
  dir.Write("d/in.txt", "x");
  const std::string one = dir.Write("one", "1");
  const std::string two = dir.Write("two", "2");

  // A trailing slash on a folder is taken as it comes.
  files = {"left from an earlier drop"};
  ASSERT_EQ(CollectDrop(ui, files, left_out, {two, dir / "missing", dir / "d/", one}),
            Collection::Complete);

  EXPECT_EQ(files, (std::vector<std::string>{two, dir / "d/in.txt", one}));
  ASSERT_EQ(left_out.size(), 1u);
  EXPECT_EQ(left_out[0].path, dir / "missing");
  EXPECT_EQ(left_out[0].reason, "ファイルが見つかりません");  // format text
}

TEST_F(DispatchTest, WalkCollectsLinksToFilesButDoesNotFollowLinksToFolders) {
  MakeFolder("top/sub");
  const std::string target = dir.Write("top/sub/f.txt", "f");
  fs::create_directory_symlink(dir / "top", dir / "top/sub/loop");  // a circle
  fs::create_symlink(target, dir / "top/file-link");
  fs::create_symlink(dir / "nowhere", dir / "top/dangling");
  fs::create_symlink(dir / "nowhere", dir / "dropped-dangling");

  ASSERT_EQ(CollectDrop(ui, files, left_out, {dir / "top", dir / "dropped-dangling"}),
            Collection::Complete);

  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()),
            (std::set<std::string>{target, dir / "top/file-link"}));
  // The circle is passed over without a word; a link that leads nowhere is
  // named, in a folder or dropped.
  ASSERT_EQ(left_out.size(), 2u);
  EXPECT_EQ(left_out[0].path, dir / "top/dangling");
  EXPECT_EQ(left_out[0].reason, DanglingLinkText());
  EXPECT_EQ(left_out[1].path, dir / "dropped-dangling");
  EXPECT_EQ(left_out[1].reason, DanglingLinkText());
}

// What the walk could not read is named before the box that ends the run,
// which counts it, in a run that names it at the end of its log and in the
// CRC list, which names it after its total line; the run is not done whole.
TEST_F(DispatchTest, WhatTheWalkCouldNotReadIsNamedAndCounted) {
  MakeFolder("top");
  dir.Write("top/a.txt", "123456789");
  fs::create_symlink(dir / "nowhere", dir / "top/dangling");
  const std::string named = "「" + dir / "top/dangling" + "」を読み込めませんでした（" +
                            DanglingLinkText() + "）";  // format text
  const std::string counted = LeftOutBoxText(1);

  options.Set(kAlgorithmOption, Algorithm::Crc32);
  for (const int function : {kCheckNameTagsFunction, kListCrcFunction}) {
    SCOPED_TRACE(function);
    ui = FakeServices();
    EXPECT_EQ(RunDrop(ui, {dir / "top"}, function, options).outcome, Outcome::Failed);
    ASSERT_FALSE(ui.lines.empty());
    EXPECT_EQ(ui.lines.back(), named);
    EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), named), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_NE(ui.boxes[0].text.find(counted), std::string::npos) << ui.boxes[0].text;
    EXPECT_TRUE(ui.LeftOutOfRun().empty());  // handed over for the run alone
  }
}

// A tree deeper than a path can spell is walked to its bottom, and the
// CRC list of it reads the file there.
TEST_F(DispatchTest, ATreeDeeperThanAPathCanSpellIsWalkedAndRead) {
  const test::DeepTree tree(MakeFolder("deeper"), 220, "twenty-byte-folder-", "bottom.txt",
                            "123456789");
  ASSERT_EQ(CollectDrop(ui, files, left_out, {dir / "deeper"}), Collection::Complete);
  EXPECT_EQ(files, (std::vector<std::string>{tree.File()}));
  EXPECT_TRUE(left_out.empty());

  const RunResult result = RunDrop(ui, {dir / "deeper"}, kListCrcFunction, options);
  EXPECT_EQ(result.outcome, Outcome::Done);
  ASSERT_TRUE(result.list);
  ASSERT_EQ(result.list->entries.size(), 1u);
  EXPECT_EQ(result.list->entries[0].crc_text, "CBF43926");

  // Saved at the top, the list verifies the file at the bottom.
  const std::string list = dir / "deeper/deep.crc";
  SaveLog(list, PlanLogSave(list, {LogSaver::Window, &result}), ui.lines);
  FakeServices verify;
  const RunResult checked = RunDrop(verify, {list}, kVerifyCrcListFunction, options);
  EXPECT_EQ(checked.outcome, Outcome::Done);
  ASSERT_TRUE(checked.verification);
  EXPECT_EQ(checked.verification->Total().matched, 1u);
}

// What a killed run may have left of an output file on a file system
// without unnamed files is nobody's input: a walk passes over it. Names
// that only look alike, and such a file named itself, are collected.
TEST_F(DispatchTest, WalkPassesOverTheTemporaryFilesOfOutputFiles) {
  MakeFolder("top");
  const std::string left = dir.Write("top/.zkzk-part-Ab3dE9", "partial");
  const std::string a = dir.Write("top/a.txt", "a");
  const std::string shorter = dir.Write("top/.zkzk-part-Ab3dE", "mine");
  const std::string tagged = dir.Write("top/x [CRC32_E8B7BE43].zkzk-part-Ab3dE9", "mine");

  ASSERT_EQ(CollectDrop(ui, files, left_out, {dir / "top", left}), Collection::Complete);

  std::sort(files.begin(), files.end() - 1);
  EXPECT_EQ(files, (std::vector<std::string>{shorter, a, tagged, left}));
}

// A drop has no ceiling on its files: a folder of a photo library's
// 200,000 files, three times the 16 bits the design counted them in, is
// listed whole and verified, every file in walk order.
TEST_F(DispatchTest, AFolderOfTwoHundredThousandFilesIsListedAndVerified) {
  constexpr std::size_t kFiles = 200'000;
  const std::string folder = MakeFolder("library");
  for (std::size_t i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/%06zu.jpg", i);
    std::ofstream(folder + name, std::ios::binary);
  }
  ui.quiet = true;
  const RunResult made = RunDrop(ui, {folder}, kListCrcFunction, options);
  ASSERT_EQ(made.outcome, Outcome::Done);
  ASSERT_TRUE(made.list);
  ASSERT_EQ(made.list->entries.size(), kFiles);
  EXPECT_EQ(made.list->entries.front().name, "000000.jpg");
  EXPECT_EQ(made.list->entries.back().name, "199999.jpg");

  SaveLog(folder + "/library.crc",
          PlanLogSave(folder + "/library.crc", {LogSaver::CommandLine, &made, true}), {});
  FakeServices verify;
  verify.quiet = true;
  const RunResult checked =
      RunDrop(verify, {folder + "/library.crc"}, kVerifyCrcListFunction, options);
  EXPECT_EQ(checked.outcome, Outcome::Done);
  ASSERT_TRUE(checked.verification);
  EXPECT_EQ(checked.verification->Total().matched, kFiles);
}

TEST_F(DispatchTest, RunDropCallsTheHookBeforeDispatching) {
  MakeFolder("sub");
  const std::string file = dir.Write("sub/f.txt", "f");
  std::size_t lines_at_hook = 99;
  Request seen;
  RunDrop(ui, {file}, kMakeDummyFilesFunction, options, [&](const Request& request) {
    lines_at_hook = ui.lines.size();
    seen = request;
  });
  EXPECT_EQ(lines_at_hook, 0u);
  EXPECT_EQ(seen.files, std::vector<std::string>{file});
  EXPECT_EQ(seen.folder, dir / "sub/");
}

// The options of the drop reach the function: the CRC width chooses the
// list's columns, the naming options the dummy file's name.
TEST_F(DispatchTest, TheOptionsOfTheDropReachTheFunction) {
  const std::string file = dir.Write("f.txt", "f");
  const auto option = [](const char* flag) {
    for (const OptionDeclaration* declared : AllOptions())
      if (std::string(declared->flag) == flag) return declared;
    ADD_FAILURE() << flag << " is not declared";
    return AllOptions().front();
  };
  options.SetText(*option("algorithm"), "crc16");
  options.SetText(*option("prefix"), "P_");
  options.SetText(*option("unit"), "KB");
  options.SetText(*option("ext"), ".dat");

  ASSERT_EQ(RunDrop(ui, {file}, kListCrcFunction, options).outcome, Outcome::Done);
  ASSERT_GE(ui.lines.size(), 3u);
  EXPECT_EQ(ui.lines[2], "f.txt  09B7      1");  // four digits: CRC-16
  ASSERT_EQ(RunDrop(ui, {file}, kMakeDummyFilesFunction, options).outcome, Outcome::Done);
  EXPECT_TRUE(fs::exists(dir / "P_f.txt (0KB).dat"));
}

// The window's way with a CRC list: a dropped folder with a subfolder and
// two files of one name is listed, the log saved in the drop's base folder
// as a CRC list and as SFV, each dropped back and verified all "◎ ", and
// both at once.
TEST_F(DispatchTest, CrcListOfAFolderVerifiesItself) {
  MakeFolder("set/sub");
  dir.Write("set/a.txt", "1");
  dir.Write("set/sub/a.txt", "2");
  dir.Write("set/sub/b.txt", "3");
  Request listed;
  const RunResult made = RunDrop(ui, {dir / "set"}, kListCrcFunction, options,
                                 [&](const Request& request) { listed = request; });
  ASSERT_EQ(made.outcome, Outcome::Done);
  ASSERT_EQ(listed.folder, dir / "set/");
  ASSERT_TRUE(made.list);
  EXPECT_EQ(made.list->base_folder, listed.folder);
  for (const char* name : {"set.crc", "set.sfv"}) {
    const std::string path = listed.folder + name;
    SaveLog(path, PlanLogSave(path, {LogSaver::Window, &made}), ui.lines);
  }

  std::vector<std::string> marks;
  for (const std::string& file : listed.files)
    marks.push_back("◎ " + file.substr(listed.folder.size()));
  EXPECT_EQ(std::set<std::string>(marks.begin(), marks.end()),
            (std::set<std::string>{"◎ a.txt", "◎ sub/a.txt", "◎ sub/b.txt"}));
  marks.insert(marks.end(), {"", "◎ 3  × 0  △ 0"});
  for (const char* list : {"set/set.crc", "set/set.sfv"}) {
    FakeServices verify;
    const RunResult checked = RunDrop(verify, {dir / list}, kVerifyCrcListFunction, options);
    EXPECT_EQ(checked.outcome, Outcome::Done);
    EXPECT_EQ(verify.lines, marks) << list;
    ASSERT_TRUE(checked.verification);
    EXPECT_EQ(checked.verification->Total().matched, 3u);
  }
  FakeServices both;
  EXPECT_EQ(
      RunDrop(both, {dir / "set/set.crc", dir / "set/set.sfv"}, kVerifyCrcListFunction, options)
          .outcome,
      Outcome::Done);
  ASSERT_FALSE(both.lines.empty());
  EXPECT_EQ(both.lines.back(), "合計（CRCリスト2個）  ◎ 6  × 0  △ 0");
  EXPECT_EQ(both.boxes.size(), 1u);
}

// The tag form reaches the tagging with the width: bare tags with 32 bits,
// a refusal with 16.
TEST_F(DispatchTest, TheTagFormReachesTheTagging) {
  const std::string file = dir.Write("f.txt", "123456789");
  ui.unscripted_answer = MsgResult::Yes;
  options.Set(kTagFormOption, TagForm::Bare);
  options.Set(kCrcWidthOption, CrcWidth::Crc16);
  EXPECT_EQ(RunDrop(ui, {file}, kTagNamesFunction, options).outcome, Outcome::Refused);
  EXPECT_TRUE(fs::exists(file));
  options.Set(kCrcWidthOption, CrcWidth::Crc32);
  EXPECT_EQ(RunDrop(ui, {file}, kTagNamesFunction, options).outcome, Outcome::Done);
  EXPECT_TRUE(fs::exists(dir / "f [CBF43926].txt"));
}

// The tag check yields its files as a value, as the list and the
// verification do; a run of files it stops for a walk it could not finish
// still hands them over.
TEST_F(DispatchTest, TheTagCheckYieldsItsFiles) {
  const std::string good = dir.Write("g [CBF43926].txt", "123456789");
  const std::string bad = dir.Write("b [CBF43926].txt", "12345678");
  dir.Write("plain.txt", "1");
  const RunResult checked =
      RunDrop(ui, {good, bad, dir / "plain.txt", dir / "gone"}, kCheckNameTagsFunction, options);
  EXPECT_EQ(checked.outcome, Outcome::Failed);
  ASSERT_TRUE(checked.tag_check);
  std::vector<std::pair<std::string, bool>> files;
  for (const TagCheckedFile& file : checked.tag_check->files)
    files.emplace_back(file.path, file.match);
  EXPECT_EQ(files, (std::vector<std::pair<std::string, bool>>{{good, true}, {bad, false}}));
  EXPECT_FALSE(checked.list);
  EXPECT_FALSE(checked.verification);
}

// Each option is declared once, so that one control and one flag serve every
// function that reads it; the command line lists them in this order.
TEST(FunctionTable, EveryOptionIsListedOnceInTheOrderOfItsFirstUse) {
  std::vector<std::string> flags;
  for (const OptionDeclaration* option : AllOptions()) flags.push_back(option->flag);
  EXPECT_EQ(flags, (std::vector<std::string>{"algorithm", "crc", "tag-form", "cut-kib", "prefix",
                                             "ext", "unit"}));
  // A run's options start at their defaults, which read back as they are
  // written.
  const OptionValues defaults;
  for (const OptionDeclaration* option : AllOptions()) {
    EXPECT_EQ(defaults.Text(*option), option->DefaultText()) << option->flag;
    OptionValues parsed;
    EXPECT_TRUE(parsed.SetText(*option, option->DefaultText())) << option->flag;
  }
}

// Indices 0 and 6 work on exactly one collected file; index 2 takes one
// list or several.
class SingleFileTest : public DispatchTest, public testing::WithParamInterface<int> {};
class NeedsAFileTest : public DispatchTest, public testing::WithParamInterface<int> {};

TEST_P(SingleFileTest, SeveralFilesAreRefused) {
  MakeFolder("two");
  dir.Write("two/a", "a");
  dir.Write("two/b", "b");
  EXPECT_EQ(RunDrop(ui, {dir / "two"}, GetParam(), options).outcome, Outcome::Refused);
  EXPECT_EQ(ui.lines, std::vector<std::string>{kSeveralFilesText});
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_P(NeedsAFileTest, ADropWithoutFilesRunsNothing) {
  MakeFolder("empty");
  EXPECT_EQ(RunDrop(ui, {dir / "empty", dir / "missing"}, GetParam(), options).outcome,
            Outcome::Refused);
  // The missing path is named after the refusal.
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{
                kNoFileText,
                "「" + dir / "missing" +
                    "」を読み込めませんでした（ファイルが見つかりません）"}));  // format text
  EXPECT_TRUE(ui.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Indices, SingleFileTest,
                         testing::Values(kBlockRepairFunction, kCutFileTailFunction));
INSTANTIATE_TEST_SUITE_P(Indices, NeedsAFileTest,
                         testing::Values(kBlockRepairFunction, kVerifyCrcListFunction,
                                         kCutFileTailFunction));

// A file that another run holds ends the run as a refusal: the line names
// the file, no error box, nothing of the file read or written. The cut
// writes the file, so a reader keeps it out; the info file reads it, so a
// writer does.
TEST_F(DispatchTest, AFileThatAnotherRunHoldsIsRefusedWithALine) {
  const std::string file = dir.Write("f.bin", std::string(4096, 'f'));
  const std::string busy = "「" + file + "」は別の処理で使用中です";
  options.Set(kCutSizeOption, 1u);
  struct Case {
    int function;
    bool holder_writes;
  };
  for (const Case c : {Case{kCutFileTailFunction, false}, Case{kBlockRepairFunction, true}}) {
    SCOPED_TRACE(c.function);
    ui = FakeServices();
    ui.unscripted_answer = MsgResult::Yes;
    const File holder = c.holder_writes ? File::OpenReadWrite(file) : File::OpenRead(file);
    EXPECT_EQ(RunDrop(ui, {file}, c.function, options).outcome, Outcome::Refused);
    ASSERT_FALSE(ui.lines.empty());
    EXPECT_EQ(ui.lines.back(), busy);
    EXPECT_EQ(TempDir::Read(file), std::string(4096, 'f'));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

TEST_F(DispatchTest, IndicesOutsideTheListRunNothing) {
  const std::string file = dir.Write("f.txt", "f");
  const Request request{{file}, dir.path() + "/", options};
  for (int index : {-1, kFunctionCount, 100})
    EXPECT_EQ(Dispatch(ui, request, index).outcome, Outcome::Refused);
  EXPECT_TRUE(ui.lines.empty());
}

// Index 0 chooses the repair step by the last path component's extension,
// byte for byte. Each step is recognised by the first line it logs.
struct ExtensionCase {
  const char* path;  // inside the temporary folder
  const char* first_line;
};

constexpr char kInfoFileLine[] = "情報ファイル(*.zkc)生成開始";
constexpr char kRepairFileLine[] = "情報ファイル(*.zkc)を元に比較、修復ファイル(*.zkr)生成開始";
constexpr char kApplyLine[] = "修復ファイル(*.zkr)を元にファイルの修復を開始";

class ExtensionTest : public DispatchTest, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExtensionTest, ChoosesTheRepairStep) {
  const std::string path = dir / GetParam().path;
  fs::create_directories(fs::path(path).parent_path());
  dir.Write(GetParam().path, std::string(400, 'x'));  // no valid magic
  Request request;
  ASSERT_EQ(CollectDrop(ui, request.files, request.left_out, {dir.path()}), Collection::Complete);
  ASSERT_EQ(request.files.size(), 1u);

  try {
    Dispatch(ui, request, kBlockRepairFunction);
  } catch (const Error&) {
    // Only which function ran matters here.
  }
  ASSERT_FALSE(ui.lines.empty());
  const std::vector<std::string> firsts = {kInfoFileLine, kRepairFileLine, kApplyLine};
  std::vector<std::string> seen;
  for (const std::string& line : ui.lines)
    if (std::find(firsts.begin(), firsts.end(), line) != firsts.end()) seen.push_back(line);
  EXPECT_EQ(seen, std::vector<std::string>{GetParam().first_line});
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtensionTest,
                         testing::Values(ExtensionCase{"x.zkc", kRepairFileLine},
                                         ExtensionCase{"x.zkr", kApplyLine},
                                         ExtensionCase{"x.ZKC", kInfoFileLine},
                                         ExtensionCase{"x.zkc.bak", kInfoFileLine},
                                         ExtensionCase{"y.zkr/file", kInfoFileLine},
                                         ExtensionCase{"noext", kInfoFileLine}));

}  // namespace
}  // namespace zk
