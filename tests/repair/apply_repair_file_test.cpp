#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/text.h"
#include "repair/repair.h"
#include "repair_fixture.h"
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

const char kStartLine[] = "修復ファイル(*.zkr)を元にファイルの修復を開始";
const char kDamagedLine[] = "修復ファイルが破損しています";

// The damaged side's folder: the damaged copy and the repair file received
// from the good side.
class ApplyRepairFileTest : public testing::Test {
 protected:
  FakeServices ui;
  TempDir dir;
  // No step changes the current folder.
  const std::string cwd = CurrentFolder();
  const std::string damaged_path = dir / "movie.avi";
  const std::string repair_path = dir / "[ZKZK] movie.avi.zkr";

  Outcome Apply(const std::string& repair) {
    dir.Write("[ZKZK] movie.avi.zkr", repair);
    return ApplyRepairFile(ui, repair_path);
  }
  std::string Damaged() { return TempDir::Read(damaged_path); }
  static std::string RepairLine(std::uint64_t offset, std::size_t length) {
    return "アドレス" + HexText(offset, 8) + "から" + std::to_string(length) +
           "byteの修復を行います";
  }
};

// --- the three steps end to end ---

struct RoundTripCase {
  std::size_t size;
  std::vector<std::size_t> blocks;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class BlockRepairRoundTrip : public testing::TestWithParam<RoundTripCase> {
 protected:
  TempDir damaged_dir;
  TempDir good_dir;

  // Drops the damaged file, its info file on the good side, the repair file
  // back on the damaged side; returns the last outcome.
  Outcome RunAllThree(FakeServices& ui, const std::string& name) {
    const auto only_file = [](const TempDir& dir, const std::string& ext) {
      for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ext) return e.path().string();
      return std::string();
    };
    FakeServices info_ui;
    EXPECT_EQ(MakeInfoFile(info_ui, damaged_dir / name), Outcome::Done);
    const std::string info = only_file(damaged_dir, ".zkc");
    std::filesystem::rename(info, good_dir / std::filesystem::path(info).filename().string());
    FakeServices repair_ui;
    repair_ui.box_answers.push_back(MsgResult::Yes);
    EXPECT_EQ(MakeRepairFile(repair_ui, only_file(good_dir, ".zkc")), Outcome::Done);
    const std::string repair = only_file(good_dir, ".zkr");
    const std::string back = damaged_dir / std::filesystem::path(repair).filename().string();
    std::filesystem::rename(repair, back);
    return ApplyRepairFile(ui, back);
  }
};

TEST_P(BlockRepairRoundTrip, BringsTheDamagedCopyToTheGoodOne) {
  const RoundTripCase& c = GetParam();
  const std::string good = test::RandomBytes(c.size, static_cast<unsigned>(c.size) + 1);
  good_dir.Write("movie.avi", good);
  damaged_dir.Write("movie.avi", test::Damage(good, c.blocks));
  FakeServices ui;

  EXPECT_EQ(RunAllThree(ui, "movie.avi"), Outcome::Done);

  EXPECT_TRUE(TempDir::Read(damaged_dir / "movie.avi") == good);
  EXPECT_TRUE(ui.Logged(std::to_string(c.blocks.size()) + "箇所の修復を行います"));
  EXPECT_EQ(
      std::vector<std::string>(ui.lines.end() - 4, ui.lines.end()),
      (std::vector<std::string>{"修復完了", "修復後のファイルの正当性を調査開始",
                                "修復後のファイルは正常側と一致しました", "正常に修復できました"}));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "完了しました");
  EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockRepairRoundTrip,
                         testing::Values(RoundTripCase{1, {0}}, RoundTripCase{65535, {0}},
                                         RoundTripCase{65536, {0}}, RoundTripCase{65537, {1}},
                                         RoundTripCase{131072, {0, 1}},
                                         RoundTripCase{1234567, {0, 9, 18}},
                                         RoundTripCase{3 * 1048576 + 4321, {0, 17, 33, 47, 48}}));

TEST_F(BlockRepairRoundTrip, AJapaneseNameAndAGrownFile) {
  const std::string good = test::RandomBytes(200000, 21);
  good_dir.Write("表示.bin", good);
  damaged_dir.Write("表示.bin", good.substr(0, 70000));
  FakeServices ui;
  EXPECT_EQ(RunAllThree(ui, "表示.bin"), Outcome::Done);
  EXPECT_TRUE(TempDir::Read(damaged_dir / "表示.bin") == good);
}

// Paths relative to the current folder work for the files dropped and for
// a file chosen in the dialog. The recorded names are looked for in the
// dropped file's folder, never in the current one, which no step changes;
// the repair file shows in the log spelled from the root.
TEST(BlockRepairPaths, RelativePathsAreTakenAgainstTheCurrentFolder) {
  namespace fs = std::filesystem;
  const std::string cwd = CurrentFolder();
  TempDir root;
  for (const char* folder : {"damaged", "good", "elsewhere"}) fs::create_directory(root / folder);
  const std::string good = test::RandomBytes(200000, 41);
  root.Write("good/movie.avi", good);
  root.Write("damaged/movie.avi", test::Damage(good, {1}));
  root.Write("movie.avi", "not the file of either side");
  const std::string info_name = "[ZKZK] movie.avi (200,000).zkc";
  const std::string repair_name = "[ZKZK] movie.avi (200,000).zkr";
  FakeServices info_ui, repair_ui, apply_ui;
  // Not beside the repair file: the damaged file is chosen, by a relative
  // path.
  apply_ui.dialog_answers.push_back("damaged/movie.avi");

  ASSERT_EQ(::chdir(root.path().c_str()), 0);
  const std::string root_spelled = CurrentFolder();
  const Outcome step1 = MakeInfoFile(info_ui, "damaged/movie.avi");
  fs::rename("damaged/" + info_name, "good/" + info_name);
  const Outcome step2 = MakeRepairFile(repair_ui, "good/" + info_name);
  fs::rename("good/" + repair_name, "elsewhere/" + repair_name);
  const Outcome step3 = ApplyRepairFile(apply_ui, "elsewhere/" + repair_name);
  const std::string after = CurrentFolder();
  ASSERT_EQ(::chdir(cwd.c_str()), 0);

  EXPECT_EQ(step1, Outcome::Done);
  EXPECT_TRUE(info_ui.Logged(info_name));
  EXPECT_EQ(step2, Outcome::Done);
  EXPECT_TRUE(repair_ui.Logged(root_spelled + "/good/" + repair_name));
  EXPECT_EQ(step3, Outcome::Done);
  EXPECT_TRUE(apply_ui.Logged("「damaged/movie.avi」に対して処理をおこないます"));
  EXPECT_TRUE(TempDir::Read(root / "damaged/movie.avi") == good);
  EXPECT_EQ(TempDir::Read(root / "movie.avi"), "not the file of either side");
  EXPECT_EQ(after, root_spelled);
}

// --- application of repair files built by the test ---

TEST_F(ApplyRepairFileTest, AppliesTheOneByteRecordOf65537Bytes) {
  const std::string good = test::RandomBytes(65537, 22);
  std::string damaged = good;
  damaged[65536] ^= 0x01;
  dir.Write("movie.avi", damaged);
  const std::string repair = test::RepairBytes(RepairForm::Zkr32, 65537, "movie.avi",
                                               test::RefCrc32(good), {{65536, good.substr(65536)}});
  ASSERT_EQ(repair.size(), 309u);

  EXPECT_EQ(Apply(repair), Outcome::Done);

  EXPECT_TRUE(Damaged() == good);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{
                          kStartLine, "1箇所の修復を行います", RepairLine(65536, 1), "修復完了",
                          "修復後のファイルの正当性を調査開始",
                          "修復後のファイルは正常側と一致しました", "正常に修復できました"}));
  // Self-check over 305 bytes, the patched file's CRC before writing,
  // patching with a maximum of 0, verification of the one byte written
  // (the rest of the file was summed before writing).
  EXPECT_EQ(test::Distinct(ui.positions), (std::vector<std::int64_t>{0, 3, 0, 655, 0}));
  EXPECT_EQ(ui.ProgressMax(), 0);
  EXPECT_EQ(ui.stop_looks, 2);
  EXPECT_EQ(CurrentFolder(), cwd);
}

// Besides "zkr32": the older and unsealed forms, and "zkr64", which a
// "zkc64" info file gets whatever its size.
TEST_F(ApplyRepairFileTest, OtherFormsApply) {
  const std::string good = test::RandomBytes(300000, 23);
  const std::vector<test::Record> records = test::RecordsOf(good, {1, 4});
  struct Case {
    RepairForm form;
    std::uint32_t whole_crc;
  };
  for (const Case c : {Case{RepairForm::Zkr2, test::RefCrc16(good)},
                       Case{RepairForm::Zkr32WithoutSelfCrc, test::RefCrc32(good)},
                       Case{RepairForm::Zkr64, test::RefCrc32(good)}}) {
    ui = FakeServices();
    dir.Write("movie.avi", test::Damage(good, {1, 4}));
    EXPECT_EQ(Apply(test::RepairBytes(c.form, 300000, "movie.avi", c.whole_crc, records)),
              Outcome::Done);
    EXPECT_TRUE(Damaged() == good);
  }
}

TEST_F(ApplyRepairFileTest, ApplyingTwiceLeavesTheSameFile) {
  const std::string good = test::RandomBytes(200000, 24);
  dir.Write("movie.avi", test::Damage(good, {0, 3}));
  const std::string repair = test::RepairBytes(RepairForm::Zkr32, 200000, "movie.avi",
                                               test::RefCrc32(good), test::RecordsOf(good, {0, 3}));
  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_TRUE(Damaged() == good);
}

TEST_F(ApplyRepairFileTest, RecordsBeyondTheEndGrowTheFile) {
  const std::string good = test::RandomBytes(200000, 25);
  dir.Write("movie.avi", good.substr(0, 100000));
  const std::string repair =
      test::RepairBytes(RepairForm::Zkr32, 100000, "movie.avi", test::RefCrc32(good),
                        test::RecordsOf(good, {1, 2, 3}));
  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_TRUE(Damaged() == good);
  // The verification reads back the three blocks written.
  EXPECT_EQ(ui.ProgressMax(), (65536 + 65536 + 3392) / 100);
}

// A repair file whose records are sound but do not make the good file out
// of this one (made from another version of the good copy, or for an older
// state of the damage) is refused before the first write.
TEST_F(ApplyRepairFileTest, ARepairFileThatDoesNotFitIsRefusedBeforeWriting) {
  const std::string good = test::RandomBytes(300000, 26);
  const std::string other_version = test::Damage(good, {2});
  const std::string damaged = test::Damage(good, {0, 3});
  struct Case {
    const char* what;
    std::string repair;
  };
  const Case cases[] = {
      {"another version of the good file",
       test::RepairBytes(RepairForm::Zkr32, 300000, "movie.avi", test::RefCrc32(other_version),
                         test::RecordsOf(other_version, {0, 3}))},
      {"made before block 3 was damaged",
       test::RepairBytes(RepairForm::Zkr32, 300000, "movie.avi", test::RefCrc32(good),
                         test::RecordsOf(good, {0}))},
      {"the CRC-16 form", test::RepairBytes(RepairForm::Zkr2, 300000, "movie.avi",
                                            test::RefCrc16(good), test::RecordsOf(good, {3}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = FakeServices();
    dir.Write("movie.avi", damaged);
    EXPECT_EQ(Apply(c.repair), Outcome::Refused);
    EXPECT_EQ(std::vector<std::string>(ui.lines.end() - 2, ui.lines.end()),
              (std::vector<std::string>{"修復ファイルがこのファイルに合いません",
                                        "ファイルは変更していません"}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "修復できませんでした");
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_FALSE(ui.Logged(RepairLine(0, 65536)));
    EXPECT_TRUE(Damaged() == damaged);
  }
}

// The verification reads the written blocks back from the disk: a block
// changed by someone else after the repair wrote it is caught. (Bytes the
// repair leaves alone were summed just before and are not read again.)
TEST_F(ApplyRepairFileTest, AFileChangedDuringTheRepairFailsTheVerification) {
  // Another program writes into block 0 once the records are written.
  class ChangedBehindItsBack : public FakeServices {
   public:
    std::string path;
    // As the verification begins, after the records were written.
    void AppendLogLine(const std::string& line) override {
      FakeServices::AppendLogLine(line);
      if (!changed && line == "修復後のファイルの正当性を調査開始") {
        test::WriteAt(path, 10, "intruder");
        changed = true;
      }
    }
    bool changed = false;
  };
  const std::string good = test::RandomBytes(100000, 26);
  struct Case {
    RepairForm form;
    std::uint32_t whole_crc;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {RepairForm::Zkr32,
       test::RefCrc32(good),
       {"正常に修復できていません", "修復ファイルが破損していたかZKZKのバグです"}},
      {RepairForm::Zkr2,
       test::RefCrc16(good),
       {"修復後のファイルが正常側と一致しませんでした",
        "修復ファイルが破損していたかZKZKのバグです"}},
  };
  for (const Case& c : cases) {
    ChangedBehindItsBack changing;
    changing.path = damaged_path;
    dir.Write("movie.avi", test::Damage(good, {0}));
    dir.Write("[ZKZK] movie.avi.zkr", test::RepairBytes(c.form, 100000, "movie.avi", c.whole_crc,
                                                        test::RecordsOf(good, {0})));
    EXPECT_EQ(ApplyRepairFile(changing, repair_path), Outcome::Finding);
    EXPECT_EQ(std::vector<std::string>(changing.lines.end() - 2, changing.lines.end()), c.lines);
    ASSERT_EQ(changing.boxes.size(), 1u);
    EXPECT_EQ(changing.boxes[0].text, "修復できませんでした");
    EXPECT_EQ(changing.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(changing.ProgressPosition(), changing.ProgressMax());
  }
}

// Every way a repair file is refused leaves the damaged file as it was.
TEST_F(ApplyRepairFileTest, RefusalsLeaveTheDamagedFileUntouched) {
  const std::string good = test::RandomBytes(200000, 27);
  const std::string damaged = test::Damage(good, {0, 2});
  const std::vector<test::Record> records = test::RecordsOf(good, {0, 2});
  const std::uint32_t crc = test::RefCrc32(good);
  const std::string sealed =
      test::RepairBytes(RepairForm::Zkr32, 200000, "movie.avi", crc, records);
  const std::string unsealed =
      test::RepairBytes(RepairForm::Zkr32WithoutSelfCrc, 200000, "movie.avi", crc, records);
  const std::size_t record1 = 288 + 65552;
  const auto with = [](std::string bytes, std::size_t at, const std::string& field) {
    return bytes.replace(at, field.size(), field);
  };
  const auto block = [&](std::size_t i) { return good.substr(i * 65536, 65536); };
  const auto sealed_with = [&](const std::vector<test::Record>& records) {
    return test::RepairBytes(RepairForm::Zkr32, 200000, "movie.avi", crc, records);
  };
  const auto wide_with = [&](const std::vector<test::Record>& records) {
    return test::RepairBytes(RepairForm::Zkr64, 200000, "movie.avi", crc, records);
  };
  const std::string wide = wide_with(records);
  const std::uint64_t k4G = std::uint64_t{1} << 32;
  struct Case {
    const char* what;
    std::string repair;
    std::string line;
  };
  const Case cases[] = {
      {"ZKR2 with byte 4 set", with(sealed, 0, "ZKR2x"), "修復ファイルではありません"},
      {"an info file", with(sealed, 0, "zkc32"), "修復ファイルではありません"},
      {"one byte more than E + 4", sealed + '\0', kDamagedLine},
      {"one byte more than E", unsealed + '\0', kDamagedLine},
      {"one byte less than E", unsealed.substr(0, unsealed.size() - 1), kDamagedLine},
      {"a changed byte", with(sealed, 300, "\x01\x02"), kDamagedLine},
      {"last record index beyond the end", with(unsealed, 16, test::Le16(3)), kDamagedLine},
      {"a zero length", with(unsealed, 288 + 6, test::Le32(0)), kDamagedLine},
      {"a length over 65536", with(unsealed, 288 + 6, test::Le32(65537)), kDamagedLine},
      {"data past 4 GiB", with(unsealed, record1, test::Le32(0xFFFF0000u)), kDamagedLine},
      {"an offset at 4 GiB - 1",
       test::RepairBytes(RepairForm::Zkr32, 200000, "movie.avi", crc, {{0xFFFFFFFFu, "x"}}),
       kDamagedLine},
      // Sealed files whose records break the layout that step 2 writes.
      {"an offset inside a block", sealed_with({{1000, block(0)}}), kDamagedLine},
      {"offsets going back", sealed_with({{131072, block(2)}, {0, block(0)}}), kDamagedLine},
      {"a block twice", sealed_with({{0, block(0)}, {0, block(0)}}), kDamagedLine},
      {"a short record before the last", sealed_with({{0, "x"}, {131072, block(2)}}), kDamagedLine},
      {"a block beyond S that is not the first one",
       sealed_with({{0xFFFF0000u, std::string(65535, 'x')}}), kDamagedLine},
      {"a gap beyond S", sealed_with({{262144, block(0)}, {393216, "x"}}), kDamagedLine},
      // "zkr64": the same checks, on the split fields.
      {"zkr64 one byte short", wide.substr(0, wide.size() - 1), kDamagedLine},
      {"zkr64 one byte more", wide + '\0', kDamagedLine},
      {"zkr64 with a changed byte", with(wide, 300, "\x01\x02"), kDamagedLine},
      {"zkr64 with a changed self-CRC",
       with(wide, wide.size() - 4, test::Le32(~test::U32At(wide, wide.size() - 4))), kDamagedLine},
      {"zkr64 with S's high half set", with(wide, 5, "\x01"), "ファイルサイズが一致しません"},
      {"zkr64 with R - 1's high half set", with(wide, 22, "\x01"), kDamagedLine},
      // Sealed, and the right blocks by their low halves: the high half of
      // an offset puts a record past S, where only the blocks from S on
      // may go.
      {"zkr64 with a record 4 GiB past its block",
       wide_with({{0, block(0)}, {k4G + 131072, block(2)}}), kDamagedLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = FakeServices();
    dir.Write("movie.avi", damaged);
    EXPECT_EQ(Apply(c.repair), Outcome::Refused);
    EXPECT_EQ(ui.lines.back(), c.line);
    if (c.line == kDamagedLine) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, kDamagedLine);
      EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    } else {
      EXPECT_TRUE(ui.boxes.empty());
    }
    EXPECT_FALSE(ui.Logged(RepairLine(0, 65536)));
    EXPECT_TRUE(Damaged() == damaged);
  }
}

// The size is checked before the repair file's length.
TEST_F(ApplyRepairFileTest, AChangedSizeIsRefusedFirst) {
  const std::string good = test::RandomBytes(1000, 28);
  dir.Write("movie.avi", good + "!");
  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, 1000, "movie.avi", 0, {{0, good}}) + "junk"),
            Outcome::Refused);
  EXPECT_EQ(ui.lines.back(), "ファイルサイズが一致しません");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(Damaged() == good + "!");
}

// A repair that grows the file and is stopped, killed or cut short by a
// full disk while it writes beyond S leaves a size between S and the good
// file's; running the same repair file again finishes it. Other sizes are
// still refused.
TEST_F(ApplyRepairFileTest, AnInterruptedGrowingRepairIsFinishedByRunningItAgain) {
  const std::string good = test::RandomBytes(200000, 33);
  const std::string damaged = test::Damage(good.substr(0, 100000), {0});
  const std::string repair =
      test::RepairBytes(RepairForm::Zkr32, 100000, "movie.avi", test::RefCrc32(good),
                        test::RecordsOf(good, {0, 1, 2, 3}));
  struct Case {
    std::size_t left;  // the size the interrupted run left
    bool fits;
  };
  const Case cases[] = {{131072, true}, {150000, true}, {196608, true},
                        {200000, true}, {99999, false}, {200001, false}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.left);
    ui = FakeServices();
    // Records 0 and 1 written in full, the rest as far as the size shows.
    std::string left = good.substr(0, std::min<std::size_t>(c.left, 200000));
    if (c.left < 100000) left = damaged.substr(0, c.left);
    left.resize(c.left, '!');
    dir.Write("movie.avi", left);
    if (c.fits) {
      EXPECT_EQ(Apply(repair), Outcome::Done);
      EXPECT_TRUE(Damaged() == good);
    } else {
      EXPECT_EQ(Apply(repair), Outcome::Refused);
      EXPECT_EQ(ui.lines.back(), "ファイルサイズが一致しません");
      EXPECT_TRUE(Damaged() == left);
    }
  }
}

// Only regular files are read or written, links to them followed: a FIFO,
// a device or the repair file itself is refused with a line, and nothing is
// written anywhere.
TEST_F(ApplyRepairFileTest, OnlyARegularFileOtherThanTheRepairFileIsRepaired) {
  const std::string data = "0123456789abcdef";
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", (dir / "null").c_str()), 0);
  struct Case {
    std::string recorded;
    std::string line;
  };
  const Case cases[] = {
      {"pipe", "「pipe」は通常のファイルではありません"},
      {"null", "「null」は通常のファイルではありません"},
      {"[ZKZK] movie.avi.zkr", "修復ファイル自身は修復できません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    ui = FakeServices();
    const std::string repair =
        test::RepairBytes(RepairForm::Zkr32, 0, c.recorded, test::RefCrc32(data), {{0, data}});
    EXPECT_EQ(Apply(repair), Outcome::Refused);
    EXPECT_EQ(ui.lines.back(), c.line);
    EXPECT_TRUE(TempDir::Read(repair_path) == repair);
  }

  // The repair file itself a FIFO: refused before it is opened.
  ui = FakeServices();
  EXPECT_EQ(ApplyRepairFile(ui, dir / "pipe"), Outcome::Refused);
  EXPECT_EQ(ui.lines.back(), "「" + (dir / "pipe") + "」は通常のファイルではありません");

  // A link to a regular file is followed.
  ui = FakeServices();
  dir.Write("real.avi", "0123456789abcdeX");
  ASSERT_EQ(::symlink("real.avi", (dir / "link.avi").c_str()), 0);
  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, 16, "link.avi", test::RefCrc32(data),
                                    {{0, data}})),
            Outcome::Done);
  EXPECT_EQ(TempDir::Read(dir / "real.avi"), data);
}

// A recorded name is the other party's text: its control characters show
// escaped, so that it can neither break a log line nor forge one, while the
// file is still found by the name's true bytes.
TEST_F(ApplyRepairFileTest, ANameCannotForgeLogLines) {
  const std::string name = "x\r\n正常に修復できました\r\ny.avi";
  const std::string repair =
      test::RepairBytes(RepairForm::Zkr32, 3, name, test::RefCrc32("abc"), {{0, "abc"}});
  TempDir elsewhere;
  const std::string chosen = elsewhere.Write("a\nb.avi", "abd");
  ui.dialog_answers.push_back(chosen);

  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_TRUE(
      ui.Logged("ファイル「x\\x0D\\x0A正常に修復できました\\x0D\\x0Ay.avi」が存在しません"));
  EXPECT_TRUE(ui.Logged("「" + elsewhere.path() + "/a\\x0Ab.avi」に対して処理をおこないます"));
  EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), "正常に修復できました"), 1);
  EXPECT_EQ(TempDir::Read(chosen), "abc");

  ui = FakeServices();
  dir.Write(name, "abd");
  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_EQ(TempDir::Read(dir / name), "abc");
}

TEST_F(ApplyRepairFileTest, AMissingDamagedFileIsAskedFor) {
  const std::string good = test::RandomBytes(1000, 29);
  const std::string repair =
      test::RepairBytes(RepairForm::Zkr32, 1000, "movie.avi", test::RefCrc32(good), {{0, good}});

  EXPECT_EQ(Apply(repair), Outcome::Cancelled);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].title, "修復したいファイルを指定してください");
  EXPECT_EQ(ui.dialogs[0].pattern, "*.avi");
  EXPECT_EQ(ui.dialogs[0].proposed_name, "movie.avi");
  EXPECT_EQ(ui.dialogs[0].folder, dir.path() + "/");  // where the repair file lies
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{kStartLine, "1箇所の修復を行います",
                                      "ファイル「movie.avi」が存在しません", "中止しました"}));

  TempDir elsewhere;
  const std::string chosen = elsewhere.Write("other name.avi", test::Damage(good, {0}));
  ui = FakeServices();
  ui.dialog_answers.push_back(chosen);
  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_TRUE(ui.Logged("「" + chosen + "」に対して処理をおこないます"));
  EXPECT_TRUE(TempDir::Read(chosen) == good);
}

TEST_F(ApplyRepairFileTest, RecordedNamesThatAreNoBareNamesAreNeverOpened) {
  const std::string sub = dir / "sub";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((sub + "/a").c_str(), 0755), 0);
  const std::string victim(100, 'v');
  for (const char* file : {"x", "sub/a/b", "sub/a\\b"}) dir.Write(file, victim);
  for (const std::string name : {"../x", "a/b", "a\\b", ".", "..", "/etc/hostname"}) {
    SCOPED_TRACE(name);
    ui = FakeServices();
    dir.Write("sub/r.zkr", test::RepairBytes(RepairForm::Zkr32, 100, name, 0, {{0, "evil"}}));
    EXPECT_EQ(ApplyRepairFile(ui, sub + "/r.zkr"), Outcome::Cancelled);
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(ui.Logged("ファイル「" + name + "」が存在しません"));
  }
  for (const char* file : {"x", "sub/a/b", "sub/a\\b"})
    EXPECT_EQ(TempDir::Read(dir / file), victim) << file;
}

TEST_F(ApplyRepairFileTest, AbortDuringPatchingKeepsTheRecordsWritten) {
  const std::string good = test::RandomBytes(4 * 65536, 30);
  const std::string damaged = test::Damage(good, {0, 1, 2});
  dir.Write("movie.avi", damaged);
  // No self-check in "ZKR2"; the check before writing looks 4 times, then
  // look 4 + n patches record n - 1.
  ui.abort_at_look = 6;

  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr2, 4 * 65536, "movie.avi", test::RefCrc16(good),
                                    test::RecordsOf(good, {0, 1, 2}))),
            Outcome::Aborted);

  EXPECT_EQ(ui.lines.back(), "中止しました。");
  EXPECT_FALSE(ui.Logged("修復完了"));
  EXPECT_TRUE(ui.boxes.empty());
  const std::string now = Damaged();
  EXPECT_TRUE(now.substr(0, 2 * 65536) == good.substr(0, 2 * 65536));
  EXPECT_TRUE(now.substr(2 * 65536) == damaged.substr(2 * 65536));
}

TEST_F(ApplyRepairFileTest, AbortDuringVerificationGivesNoVerdict) {
  const std::string good = test::RandomBytes(200000, 31);
  dir.Write("movie.avi", test::Damage(good, {1}));
  // Looks 1 to 3 check before writing, 4 patches, 5 starts the verification.
  ui.abort_at_look = 5;

  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr2, 200000, "movie.avi", test::RefCrc16(good),
                                    test::RecordsOf(good, {1}))),
            Outcome::Aborted);

  EXPECT_EQ(ui.lines.back(), "中止しました。");
  EXPECT_TRUE(ui.Logged("修復後のファイルの正当性を調査開始"));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(Damaged() == good);
}

// A self-check cut short proves nothing, so it is no verdict on the file.
TEST_F(ApplyRepairFileTest, AbortDuringTheSelfCheckLeavesTheFileUntouched) {
  const std::string good = test::RandomBytes(200000, 32);
  const std::string damaged = test::Damage(good, {0, 1});
  dir.Write("movie.avi", damaged);
  ui.abort_at_look = 1;

  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, 200000, "movie.avi", test::RefCrc32(good),
                                    test::RecordsOf(good, {0, 1}))),
            Outcome::Aborted);

  EXPECT_EQ(ui.lines.back(), "中止しました。");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(Damaged() == damaged);
}

TEST_F(ApplyRepairFileTest, RefusesADamagedFileOf4GiBOrMore) {
  test::MakeSparseFile(damaged_path, std::int64_t{1} << 32);
  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, 0xFFFFFFFFu, "movie.avi", 0, {{0, "x"}})),
            Outcome::Refused);
  EXPECT_EQ(ui.lines.back(), "4GB以上のファイルには対応していません");
  EXPECT_EQ(test::ReadAt(damaged_path, 0, 1), std::string(1, '\0'));
}

// More than 32,767 records put record heads and data beyond 2 GiB in the
// repair file. Both files are sparse: record r replaces block r with a
// marker byte and zeros, the test takes the patched file's CRC over the
// holes without reading them, and the run is stopped at its first write.
TEST_F(ApplyRepairFileTest, RecordsBeyond2GiBInTheRepairFileAreRead) {
  const std::uint32_t records = 32769;
  const std::uint32_t size = records * 65536;
  const auto marker = [](std::uint32_t r) {
    return std::string(1, static_cast<char>(r % 255 + 1));
  };
  test::MakeSparseFile(damaged_path, size);
  test::Crc32Register patched;
  for (std::uint32_t r = 0; r < records; ++r) {
    patched.Bytes(marker(r));
    patched.Zeros(65535);
  }
  std::string head = test::RepairBytes(RepairForm::Zkr32WithoutSelfCrc, size, "movie.avi",
                                       patched.Crc(), {{0, marker(0) + std::string(65535, '\0')}});
  head.replace(16, 2, test::Le16(static_cast<std::uint16_t>(records - 1)));
  dir.Write("[ZKZK] movie.avi.zkr", head);
  ASSERT_EQ(::truncate(repair_path.c_str(), 288 + std::int64_t{65552} * records), 0);
  for (std::uint32_t r = 1; r < records; ++r)
    test::WriteAt(repair_path, 288 + std::int64_t{65552} * r,
                  test::Le32(r * 65536) + std::string(2, '\0') + test::Le32(65536) +
                      std::string(6, '\0') + marker(r));
  // One look per block of the check before writing, then the first record's.
  ui.abort_at_look = static_cast<int>(records) + 1;

  EXPECT_EQ(ApplyRepairFile(ui, repair_path), Outcome::Aborted);

  EXPECT_TRUE(ui.Logged(RepairLine(0, 65536)));
  EXPECT_FALSE(ui.Logged(RepairLine(65536, 65536)));
  EXPECT_EQ(test::ReadAt(damaged_path, 0, 2), marker(0) + '\0');
  EXPECT_EQ(test::ReadAt(damaged_path, 65536, 1), std::string(1, '\0'));
}

// A block beyond 2 GiB in the damaged file is written in place and read
// back there by the verification; the file is sparse.
TEST_F(ApplyRepairFileTest, ABlockBeyond2GiBIsWrittenInPlace) {
  const std::uint32_t block = 32769;
  const std::uint32_t size = block * 65536 + 10;
  test::MakeSparseFile(damaged_path, size);
  test::Crc32Register patched;
  patched.Zeros(std::uint64_t{block} * 65536);
  patched.Bytes("0123456789");

  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, size, "movie.avi", patched.Crc(),
                                    {{block * 65536, "0123456789"}})),
            Outcome::Done);

  EXPECT_TRUE(ui.Logged("正常に修復できました"));
  EXPECT_EQ(test::ReadAt(damaged_path, std::int64_t{block} * 65536 - 1, 11),
            std::string(1, '\0') + "0123456789");
}

}  // namespace
}  // namespace zk
