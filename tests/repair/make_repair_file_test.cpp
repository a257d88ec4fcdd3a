#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <tuple>

#include "core/text.h"
#include "repair/repair.h"
#include "repair_fixture.h"
#include "support/error_message.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "system/error.h"
#include "system/file.h"
#include "system/file_queries.h"

namespace zk {
namespace {

using test::FakeServices;
using test::InfoForm;
using test::RepairForm;
using test::TempDir;

const char kStartLine[] = "情報ファイル(*.zkc)を元に比較、修復ファイル(*.zkr)生成開始";

// The good side's folder: the info file received from the damaged side and
// the good copy under the recorded name.
class MakeRepairFileTest : public testing::Test {
 protected:
  FakeServices ui;
  TempDir dir;
  // No step changes the current folder.
  const std::string cwd = CurrentFolder();
  const std::string info_path = dir / "[ZKZK] movie.avi.zkc";
  const std::string repair_path = dir / "[ZKZK] movie.avi.zkr";

  // Info file of `damaged` in `form`, good copy `good`; then the run.
  Outcome Run(const std::string& damaged, const std::string& good,
              InfoForm form_kind = InfoForm::Zkc32, const std::string& name = "movie.avi") {
    dir.Write("[ZKZK] movie.avi.zkc", test::InfoBytes(form_kind, name, damaged));
    dir.Write("movie.avi", good);
    return MakeRepairFile(ui, info_path);
  }
  bool RepairFileExists() { return std::filesystem::exists(repair_path); }
  // The lines after the start line (which is preceded by an empty line).
  std::vector<std::string> LinesAfterStart() {
    EXPECT_GE(ui.lines.size(), 2u);
    EXPECT_EQ(ui.lines[0], "");
    EXPECT_EQ(ui.lines[1], kStartLine);
    return {ui.lines.begin() + std::min<std::size_t>(2, ui.lines.size()), ui.lines.end()};
  }
  static std::string MismatchLine(std::uint64_t offset, std::size_t length) {
    return "アドレス" + HexText(offset, 8) + "から" + std::to_string(length) +
           "byte以内にcrcの不一致点を検出";
  }
};

struct DamageCase {
  std::size_t size;
  std::vector<std::size_t> blocks;  // damaged blocks, in order
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.size << " bytes"; }

// Both CRC widths: a "zkc32" info file gets "zkr32" with CRC-32s and a
// self-CRC, an older "ZKC" one "ZKR2" with CRC-16s. The whole-file CRC is
// put together from the block CRCs and the self-CRC from the records as
// written, so both are held against the references over the bytes.
class MakeRepairFileDamage : public MakeRepairFileTest,
                             public testing::WithParamInterface<std::tuple<InfoForm, DamageCase>> {
};

TEST_P(MakeRepairFileDamage, RecordsEveryDifferingBlock) {
  const auto& [form, c] = GetParam();
  const bool crc16 = form == InfoForm::Zkc;
  const std::string good = test::RandomBytes(c.size, static_cast<unsigned>(c.size));
  const std::string damaged = test::Damage(good, c.blocks);

  EXPECT_EQ(Run(damaged, good, form), Outcome::Done);

  const std::string repair = TempDir::Read(repair_path);
  ASSERT_GE(repair.size(), 288u);
  if (crc16) {
    EXPECT_EQ(test::U16At(repair, 18), test::RefCrc16(good));
  } else {
    EXPECT_EQ(test::U32At(repair, 18), test::RefCrc32(good));
    EXPECT_EQ(test::U32At(repair, repair.size() - 4),
              test::RefCrc32(std::string_view(repair).substr(0, repair.size() - 4)));
  }
  const std::vector<test::Record> records = test::RecordsOf(good, c.blocks);
  EXPECT_TRUE(repair ==
              test::RepairBytes(crc16 ? RepairForm::Zkr2 : RepairForm::Zkr32, c.size, "movie.avi",
                                crc16 ? test::RefCrc16(good) : test::RefCrc32(good), records));
  std::vector<std::string> want;
  for (const test::Record& r : records) want.push_back(MismatchLine(r.offset, r.data.size()));
  want.insert(want.end(), {"完了", "生成された", repair_path, "を破損ファイル側に送ってください"});
  EXPECT_EQ(LinesAfterStart(), want);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "完了しました");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(CurrentFolder(), cwd);
}

// Sizes around one block, and others that end anywhere in a block.
INSTANTIATE_TEST_SUITE_P(
    Damage, MakeRepairFileDamage,
    testing::Combine(testing::Values(InfoForm::Zkc32, InfoForm::Zkc),
                     testing::Values(DamageCase{1, {0}}, DamageCase{65535, {0}},
                                     DamageCase{65536, {0}}, DamageCase{65537, {1}},
                                     DamageCase{65537, {0, 1}}, DamageCase{99991, {1}},
                                     DamageCase{524287, {0, 7}}, DamageCase{786433, {5, 12}},
                                     DamageCase{1000003, {2, 15}}, DamageCase{1234567, {0, 7, 18}},
                                     DamageCase{3 * 1048576 + 4321, {3, 20, 47, 48}})));

TEST_F(MakeRepairFileTest, TheLastByteOf65537GivesA309ByteRepairFile) {
  const std::string good = test::RandomBytes(65537, 7);
  ASSERT_EQ(Run(test::Damage(good, {1}), good), Outcome::Done);
  const std::string repair = TempDir::Read(repair_path);
  ASSERT_EQ(repair.size(), 309u);
  EXPECT_EQ(test::U32At(repair, 288), 65536u);
  EXPECT_EQ(test::U32At(repair, 294), 1u);
}

TEST_F(MakeRepairFileTest, IdenticalCopiesWriteNoRepairFile) {
  const std::string good = test::RandomBytes(200000, 3);

  EXPECT_EQ(Run(good, good), Outcome::Finding);

  EXPECT_FALSE(RepairFileExists());
  EXPECT_EQ(
      LinesAfterStart(),
      (std::vector<std::string>{"チェック完了", "ファイルは完全一致しました",
                                "あなたのファイルも壊れているor相手のファイルも正常っぽいです"}));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "ファイルが完全一致しました");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(ui.ProgressPosition(), 2000);
}

// The bar: the info file's self-check, then the comparison, which is the
// good file's only pass: the whole-file CRC and the repair file's own come
// from the block CRCs.
TEST_F(MakeRepairFileTest, ProgressRunsThroughOnePass) {
  const std::string good = test::RandomBytes(200000, 4);
  ASSERT_EQ(Run(test::Damage(good, {1}), good), Outcome::Done);
  const std::int64_t info_check = (272 + 4 * 4) / 100;
  const std::vector<std::int64_t> want = {0, info_check, 0, 655, 1310, 1965, 1998, 2000};
  EXPECT_EQ(test::Distinct(ui.positions), want);
  EXPECT_EQ(ui.ProgressMax(), 2000);
  // One look per full chunk of the good file.
  EXPECT_EQ(ui.stop_looks, 3);
}

struct GrowCase {
  std::size_t recorded;
  std::size_t good;
  std::vector<std::size_t> blocks;  // expected records
};

TEST_F(MakeRepairFileTest, ALargerGoodFileAnsweredYesRecordsTheBlocksBeyond) {
  const GrowCase cases[] = {
      // The block in which S ends differs too: its entry covers less.
      {100000, 200000, {1, 2, 3}},
      // S a multiple of 65536: its empty last entry is never compared.
      {131072, 131082, {2}},
      {0, 10, {0}},
  };
  for (const GrowCase& c : cases) {
    SCOPED_TRACE(c.recorded);
    ui = FakeServices();
    ui.box_answers.push_back(MsgResult::Yes);
    const std::string good = test::RandomBytes(c.good, 5);
    ASSERT_EQ(Run(good.substr(0, c.recorded), good), Outcome::Done);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "ファイルサイズが違います。強行しますか？");
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(
        TempDir::Read(repair_path),
        test::RepairBytes(RepairForm::Zkr32, static_cast<std::uint32_t>(c.recorded), "movie.avi",
                          test::RefCrc32(good), test::RecordsOf(good, c.blocks)));
  }
}

TEST_F(MakeRepairFileTest, ALargerGoodFileAnsweredNoEndsWithoutALine) {
  const std::string good = test::RandomBytes(100, 6);
  EXPECT_EQ(Run(good.substr(0, 50), good), Outcome::Cancelled);
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(LinesAfterStart().empty());
  EXPECT_FALSE(RepairFileExists());
}

TEST_F(MakeRepairFileTest, ASmallerGoodFileIsRefused) {
  const std::string damaged = test::RandomBytes(100, 6);
  EXPECT_EQ(Run(damaged, damaged.substr(0, 99)), Outcome::Refused);
  EXPECT_EQ(LinesAfterStart(), std::vector<std::string>{"ファイルサイズが違います"});
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(RepairFileExists());
}

TEST_F(MakeRepairFileTest, OtherInfoFormsAreRead) {
  const std::string good = test::RandomBytes(300000, 8);
  const std::string damaged = test::Damage(good, {0, 4});
  const std::vector<test::Record> records = test::RecordsOf(good, {0, 4});

  ASSERT_EQ(Run(damaged, good, InfoForm::Zkc), Outcome::Done);
  EXPECT_EQ(TempDir::Read(repair_path), test::RepairBytes(RepairForm::Zkr2, 300000, "movie.avi",
                                                          test::RefCrc16(good), records));

  ASSERT_EQ(Run(damaged, good, InfoForm::Zkc32WithoutSelfCrc), Outcome::Done);
  EXPECT_EQ(TempDir::Read(repair_path), test::RepairBytes(RepairForm::Zkr32, 300000, "movie.avi",
                                                          test::RefCrc32(good), records));

  // "zkc64" is answered by "zkr64", whatever the size.
  ASSERT_EQ(Run(damaged, good, InfoForm::Zkc64), Outcome::Done);
  EXPECT_EQ(TempDir::Read(repair_path), test::RepairBytes(RepairForm::Zkr64, 300000, "movie.avi",
                                                          test::RefCrc32(good), records));
}

TEST_F(MakeRepairFileTest, RefusesInfoFilesThatFailTheirChecks) {
  const std::string data = test::RandomBytes(70000, 9);
  const std::string sealed = test::InfoBytes(InfoForm::Zkc32, "movie.avi", data);
  const std::string old = test::InfoBytes(InfoForm::Zkc, "movie.avi", data);
  std::string changed = sealed;
  changed[20] ^= 1;
  std::string zkc_tail = old;
  zkc_tail[3] = 'x';
  // "zkc64" for a small file: not what step 1 writes, but read alike.
  const std::string wide = test::InfoBytes(InfoForm::Zkc64, "movie.avi", data);
  const auto with = [](std::string bytes, std::size_t at, const std::string& field) {
    return bytes.replace(at, field.size(), field);
  };
  const auto flipped = [](std::string bytes, std::size_t at) {
    bytes.at(at) ^= 1;
    return bytes;
  };
  struct Case {
    std::string info;
    std::string line;
  };
  const Case cases[] = {
      {"ZKC32" + sealed.substr(5), "情報ファイルではありません"},
      {zkc_tail, "情報ファイルではありません"},
      {"zkr32" + sealed.substr(5), "情報ファイルではありません"},
      {sealed + '\0', "情報ファイルが不完全です"},
      {sealed.substr(0, sealed.size() - 1), "情報ファイルが不完全です"},
      {sealed.substr(0, sealed.size() - 5), "情報ファイルが不完全です"},
      {old + '\0', "情報ファイルが不完全です"},
      {old.substr(0, old.size() - 1), "情報ファイルが不完全です"},
      {changed, "情報ファイルが破損しています"},
      {wide.substr(0, wide.size() - 1), "情報ファイルが不完全です"},
      {wide.substr(0, wide.size() - 5), "情報ファイルが不完全です"},
      // S's high half counts: 4 GiB + 70,000 bytes take other lengths.
      {with(wide, 5, "\x01"), "情報ファイルが不完全です"},
      // An S that no form describes, without its entries being asked for.
      {with(wide, 5, test::Le32(0xFFFFFFFFu)), "情報ファイルが不完全です"},
      {flipped(wide, 276), "情報ファイルが破損しています"},
      {flipped(wide, wide.size() - 1), "情報ファイルが破損しています"},
  };
  dir.Write("movie.avi", data + "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ui = FakeServices();
    dir.Write("[ZKZK] movie.avi.zkc", c.info);
    EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Refused);
    EXPECT_EQ(LinesAfterStart(), std::vector<std::string>{c.line});
    if (c.line == "情報ファイルが破損しています") {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, c.line);
      EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    } else {
      EXPECT_TRUE(ui.boxes.empty());
    }
    EXPECT_FALSE(RepairFileExists());
  }
}

TEST_F(MakeRepairFileTest, AnInfoFileTooShortForItsFieldsIsAnInputOutputError) {
  dir.Write("[ZKZK] movie.avi.zkc", "zkc32");
  EXPECT_THROW(MakeRepairFile(ui, info_path), Error);
}

TEST_F(MakeRepairFileTest, AMissingGoodFileIsAskedFor) {
  const std::string good = test::RandomBytes(1000, 10);
  dir.Write("[ZKZK] movie.avi.zkc", test::InfoBytes(InfoForm::Zkc32, "movie.avi", good));

  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Cancelled);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].title, "正常ファイルを指定してください");
  EXPECT_EQ(ui.dialogs[0].pattern, "*.avi");
  EXPECT_EQ(ui.dialogs[0].proposed_name, "movie.avi");
  EXPECT_EQ(ui.dialogs[0].folder, dir.path() + "/");  // where the info file lies
  EXPECT_EQ(LinesAfterStart(),
            (std::vector<std::string>{"「movie.avi」が存在しません", "中止しました"}));
  // The info file's check filled the bar; the cancelled run empties it.
  EXPECT_EQ(test::Distinct(ui.positions), (std::vector<std::int64_t>{0, 2, 0}));

  // A chosen file is compared; the repair file still names the recorded one.
  TempDir elsewhere;
  const std::string chosen = elsewhere.Write("other.bin", good + "!");
  ui = FakeServices();
  ui.dialog_answers.push_back(chosen);
  ui.box_answers.push_back(MsgResult::Yes);
  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Done);
  EXPECT_TRUE(ui.Logged("「" + chosen + "」に対して処理をおこないます"));
  EXPECT_EQ(TempDir::Read(repair_path),
            test::RepairBytes(RepairForm::Zkr32, 1000, "movie.avi", test::RefCrc32(good + "!"),
                              {{0, good + "!"}}));
}

TEST_F(MakeRepairFileTest, AnEmptyRecordedNameIsAskedFor) {
  dir.Write("[ZKZK] movie.avi.zkc", test::InfoBytes(InfoForm::Zkc32, "", "abc"));
  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Cancelled);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].pattern, "*");
  EXPECT_EQ(ui.dialogs[0].proposed_name, "");
}

// A recorded name that is no bare name is never opened, even where a file
// of that name exists: the user is asked instead.
TEST_F(MakeRepairFileTest, RecordedNamesThatAreNoBareNamesAreNeverOpened) {
  const std::string sub = dir / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((sub + "/a").c_str(), 0755), 0);
  dir.Write("x", "abc");
  dir.Write("sub/a/b", "abc");
  dir.Write("sub/a\\b", "abc");
  for (const std::string name :
       {"../x", "a/b", "a\\b", ".", "..", "/etc/hostname", "sub/../../x"}) {
    SCOPED_TRACE(name);
    ui = FakeServices();
    dir.Write("sub/i.zkc", test::InfoBytes(InfoForm::Zkc32, name, "abc"));
    EXPECT_EQ(MakeRepairFile(ui, sub + "/i.zkc"), Outcome::Cancelled);
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(ui.Logged("「" + name + "」が存在しません"));
  }
}

// 表 is 0x95 0x5C in CP932: its second byte is no backslash.
TEST_F(MakeRepairFileTest, FindsACp932NameByItsDecoding) {
  const std::string good = test::RandomBytes(1000, 11);
  dir.Write("表.bin", good);
  dir.Write("i.zkc", test::InfoBytes(InfoForm::Zkc32, "\x95\x5C.bin", test::Damage(good, {0})));

  EXPECT_EQ(MakeRepairFile(ui, dir / "i.zkc"), Outcome::Done);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(TempDir::Read(dir / "i.zkr"), test::RepairBytes(RepairForm::Zkr32, 1000, "\x95\x5C.bin",
                                                            test::RefCrc32(good), {{0, good}}));
}

// The peer wrote the em dash and the wave dash as CP932 round trips give
// them (0x815C the horizontal bar, 0x8160 the fullwidth tilde); the good
// copy here carries U+2014 and U+301C.
TEST_F(MakeRepairFileTest, FindsANameUnderTheOtherSpellingOfItsDashes) {
  const std::string good = test::RandomBytes(1000, 13);
  dir.Write("Chapter 1 \u2014 \u7b2c1\u8a71\u301c.bin", good);
  dir.Write("i.zkc", test::InfoBytes(InfoForm::Zkc32,
                                     "Chapter 1 \x81\x5C \x91\xe6"
                                     "1\x98\x62\x81\x60.bin",
                                     test::Damage(good, {0})));

  EXPECT_EQ(MakeRepairFile(ui, dir / "i.zkc"), Outcome::Done);
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(MakeRepairFileTest, AbortDeletesABegunRepairFile) {
  const std::string good = test::RandomBytes(5 * 65536, 12);
  struct Case {
    int look;
    const char* when;
  };
  // Looks 1 to 5, one per block; the abort after the last block's CRC
  // stops the run as well, with every record already written.
  for (const Case c : {Case{3, "comparison"}, Case{5, "last block"}}) {
    SCOPED_TRACE(c.when);
    ui = FakeServices();
    ui.abort_at_look = c.look;
    EXPECT_EQ(Run(test::Damage(good, {0, 1, 2, 3, 4}), good), Outcome::Aborted);
    EXPECT_EQ(ui.lines.back(), "中止しました");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(RepairFileExists());
  }
  ui = FakeServices();
  ui.abort_at_look = 3;
  EXPECT_EQ(Run(test::Damage(good, {0, 1, 2, 3, 4}), good), Outcome::Aborted);
  EXPECT_EQ(LinesAfterStart(),
            (std::vector<std::string>{MismatchLine(0, 65536), MismatchLine(65536, 65536),
                                      MismatchLine(131072, 65536), "中止しました"}));
}

// The repair file is written under a temporary name and takes its own only
// when complete: a full disk or an abort leaves an older repair file of the
// name as it was, and nothing else behind.
TEST_F(MakeRepairFileTest, AFailedOrAbortedRunKeepsTheOlderRepairFile) {
  const std::string good = test::RandomBytes(5 * 65536, 13);
  dir.Write("[ZKZK] movie.avi.zkc",
            test::InfoBytes(InfoForm::Zkc32, "movie.avi", test::Damage(good, {0, 1, 2})));
  dir.Write("movie.avi", good);
  dir.Write("[ZKZK] movie.avi.zkr", "the older repair file");
  const auto before = test::Snapshot(dir.path());

  // Each error names its file; the log says the older repair file is as it
  // was.
  struct Case {
    FileOp op;
    std::uint64_t n;
    FileFault fault;
    std::string error;
  };
  const Case cases[] = {
      {FileOp::Write, 5, FileFault::DiskFull,  // the second record's head
       "「" + repair_path + "」に書き込めませんでした（ディスクがいっぱいです）"},
      {FileOp::Read, 3, FileFault::BadSector,  // the good file's first block
       "「" + dir / "movie.avi" + "」を読み込めませんでした（I/O エラー (5)）"},
  };
  for (const Case& c : cases) {
    ui = FakeServices();
    FileFaults faults;
    faults.Arm(c.op, c.n, c.fault);
    EXPECT_EQ(test::MessageOf([&] { MakeRepairFile(ui, info_path, &faults); }), c.error);
    EXPECT_EQ(ui.lines.back(), "「" + repair_path + "」は変更していません");
    EXPECT_EQ(test::Snapshot(dir.path()), before);
  }

  ui = FakeServices();
  ui.abort_at_look = 5;  // the last block, every record written
  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Aborted);
  EXPECT_EQ(test::Snapshot(dir.path()), before);
}

// A place that takes no repair file (here a folder under its name, which
// fails whoever runs the test) is found before the good file is read, as
// step 1 finds its own: the log says why and the user picks another place,
// never the good file itself; cancelled, nothing was compared.
TEST_F(MakeRepairFileTest, APlaceThatTakesNoRepairFileIsFoundBeforeTheComparison) {
  const std::string good = test::RandomBytes(3 * 65536, 16);
  dir.Write("[ZKZK] movie.avi.zkc",
            test::InfoBytes(InfoForm::Zkc32, "movie.avi", test::Damage(good, {1})));
  const std::string good_path = dir.Write("movie.avi", good);
  ASSERT_EQ(::mkdir(repair_path.c_str(), 0755), 0);
  const std::string why = "「[ZKZK] movie.avi.zkr」を作成できません(I/O エラー (21))";

  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Cancelled);
  EXPECT_EQ(LinesAfterStart(), (std::vector<std::string>{why, "中止しました"}));
  EXPECT_EQ(ui.stop_looks, 0);  // the good file's pass looks once per block
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].title, "");
  EXPECT_EQ(ui.dialogs[0].pattern, "*.zkr");
  EXPECT_EQ(ui.dialogs[0].proposed_name, "[ZKZK] movie.avi.zkr");
  EXPECT_EQ(ui.dialogs[0].folder, dir.path() + "/");

  ui = FakeServices();
  ui.dialog_answers.push_back(good_path);
  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Refused);
  EXPECT_EQ(LinesAfterStart(),
            (std::vector<std::string>{
                why, "「" + good_path + "」は正常ファイルそのものです。保存先にできません"}));
  EXPECT_TRUE(TempDir::Read(good_path) == good);

  TempDir elsewhere;
  ui = FakeServices();
  ui.dialog_answers.push_back(elsewhere / "chosen.zkr");
  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Done);
  EXPECT_EQ(TempDir::Read(elsewhere / "chosen.zkr"),
            test::RepairBytes(RepairForm::Zkr32, good.size(), "movie.avi", test::RefCrc32(good),
                              test::RecordsOf(good, {1})));
  EXPECT_TRUE(ui.Logged("「" + elsewhere / "chosen.zkr" + "」に対して処理をおこないます"));
  EXPECT_TRUE(ui.Logged(elsewhere / "chosen.zkr"));
  EXPECT_TRUE(std::filesystem::is_directory(repair_path));

  // A place picked that takes no file either ends the run with an error
  // that names it.
  ui = FakeServices();
  ui.dialog_answers.push_back(elsewhere / "gone/chosen.zkr");
  EXPECT_EQ(test::MessageOf([&] { MakeRepairFile(ui, info_path); }),
            "「" + elsewhere / "gone/chosen.zkr" + "」を作成できません(ファイルが見つかりません)");
}

// An info file may name its own repair file as the good file, directly,
// through a link, or by the user's choice: the repair file would then be
// read as it is replaced. That is refused before anything is written.
TEST_F(MakeRepairFileTest, TheGoodFileCannotBeTheRepairFileItself) {
  const std::string old_repair = test::RandomBytes(1000, 14);
  dir.Write("[ZKZK] movie.avi.zkr", old_repair);
  ASSERT_EQ(::symlink("[ZKZK] movie.avi.zkr", (dir / "link.avi").c_str()), 0);
  const std::string described = test::RandomBytes(1000, 15);
  struct Case {
    std::string recorded;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"[ZKZK] movie.avi.zkr", std::nullopt},
      {"link.avi", std::nullopt},
      {"missing.avi", dir / "[ZKZK] movie.avi.zkr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    ui = FakeServices();
    ui.dialog_answers.push_back(c.chosen);
    dir.Write("[ZKZK] movie.avi.zkc", test::InfoBytes(InfoForm::Zkc32, c.recorded, described));
    EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Refused);
    EXPECT_EQ(ui.lines.back(), "正常ファイルとして修復ファイル自身は使えません");
    EXPECT_TRUE(TempDir::Read(repair_path) == old_repair);
  }
}

// Only regular files are read, links to them followed: a FIFO would block
// the open or feed bytes without end, a device would pass for a file.
TEST_F(MakeRepairFileTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", (dir / "null").c_str()), 0);
  for (const std::string name : {"pipe", "null"}) {
    SCOPED_TRACE(name);
    ui = FakeServices();
    dir.Write("[ZKZK] movie.avi.zkc", test::InfoBytes(InfoForm::Zkc32, name, ""));
    EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Refused);
    EXPECT_EQ(ui.lines.back(), "「" + name + "」は通常のファイルではありません");
    EXPECT_FALSE(RepairFileExists());
  }
  ui = FakeServices();
  EXPECT_EQ(MakeRepairFile(ui, dir / "pipe"), Outcome::Refused);
  EXPECT_EQ(ui.lines.back(), "「" + (dir / "pipe") + "」は通常のファイルではありません");
}

// Names show in the log with their control characters escaped, so that a
// crafted info file cannot print lines of its own.
TEST_F(MakeRepairFileTest, ANameCannotForgeLogLines) {
  dir.Write("[ZKZK] movie.avi.zkc",
            test::InfoBytes(InfoForm::Zkc32, "x\r\nチェック完了\r\ny.avi", "abc"));
  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Cancelled);
  EXPECT_EQ(LinesAfterStart(),
            (std::vector<std::string>{"「x\\x0D\\x0Aチェック完了\\x0D\\x0Ay.avi」が存在しません",
                                      "中止しました"}));

  ui = FakeServices();
  const std::string good = test::RandomBytes(100, 16);
  dir.Write("good.bin", good);
  dir.Write("i\r\n.zkc", test::InfoBytes(InfoForm::Zkc32, "good.bin", test::Damage(good, {0})));
  EXPECT_EQ(MakeRepairFile(ui, dir / "i\r\n.zkc"), Outcome::Done);
  EXPECT_TRUE(ui.Logged(dir / "i\\x0D\\x0A.zkr"));
  EXPECT_FALSE(ui.Logged(".zkr"));
}

// The older CRC-16 form has no 64-bit variant: a good copy of 4 GiB or more
// is refused before anything is read. (The CRC-32 forms answer with
// "zkr64": see the large-file tests.)
TEST_F(MakeRepairFileTest, TheCrc16FormRefusesAGoodFileOf4GiBOrMore) {
  dir.Write("[ZKZK] movie.avi.zkc", test::InfoBytes(InfoForm::Zkc, "movie.avi", "abc"));
  test::MakeSparseFile(dir / "movie.avi", std::int64_t{1} << 32);

  EXPECT_EQ(MakeRepairFile(ui, info_path), Outcome::Refused);
  EXPECT_EQ(LinesAfterStart(), std::vector<std::string>{"4GB以上のファイルには対応していません"});
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(RepairFileExists());
}

}  // namespace
}  // namespace zk
