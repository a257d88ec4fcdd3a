/*
 * Tests that applying a repair file turns a damaged copy into the good one, and that a refused,
 * cancelled or aborted run changes no more than it should. One fixture feeds hand-built repair
 * files to ApplyRepairFile; the other makes them through the whole chain of info file, repair file
 * and application. Dialogs, message boxes, log lines, progress and aborts go through FakeServices,
 * so a test queues answers or an abort point first, runs, then reads what was recorded. The order
 * seen in the checks is: form and size, structure and self-check, patching, then verification
 * against the CRC of the whole good file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/error.h"
#include "core/file.h"
#include "core/text.h"
#include "fake_services.h"
#include "repair/repair.h"
#include "repair_fixture.h"
#include "temp_dir.h"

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
  // GoogleTest builds a new fixture for each test, but not for each pass of a loop inside one.
  // Such loops assign a new FakeServices so that lines, boxes and pump counts start from nothing;
  // form carries over.
  FakeServices ui;
  FormState form;
  // Must stay declared before the two paths, which are initialised from it in declaration order.
  TempDir dir;
  const std::string damaged_path = dir / "movie.avi";
  const std::string repair_path = dir / "[ZKZK] movie.avi.zkr";

  // Overwrites the repair file of an earlier call but not the damaged file, so a test can apply
  // again to the result of the first run.
  Outcome Apply(const std::string& repair) {
    dir.Write("[ZKZK] movie.avi.zkr", repair);
    return ApplyRepairFile(ui, form, repair_path);
  }
  std::string Damaged() { return TempDir::Read(damaged_path); }
  // Builds the log line expected for one patched record. Finding it shows that patching reached
  // the record; its absence shows that patching never got there.
  static std::string RepairLine(std::uint32_t offset, std::size_t length) {
    return "アドレス" + HexText(offset, 8) + "から" + std::to_string(length) +
           "byteの修復を行います";
  }
};

// --- the three steps end to end ---

struct RoundTripCase {
  // Size of the good file in bytes. The blocks are indices of 64 KiB pieces, so in a file of 65537
  // bytes block 1 is the single byte at 65536.
  std::size_t size;
  std::vector<std::size_t> blocks;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTripCase. Without it a failing case is printed as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.size << " bytes"; }

// Keeps the two sides in separate folders, so each step can only use what has been moved to its
// side.
class BlockRepairRoundTrip : public testing::TestWithParam<RoundTripCase> {
 protected:
  FormState form;
  TempDir damaged_dir;
  TempDir good_dir;

  // Drops the damaged file, its info file on the good side, the repair file
  // back on the damaged side; returns the last outcome.
  Outcome RunAllThree(FakeServices& ui, const std::string& name) {
    // Returns the first match, or an empty string if there is none. Directory order is
    // unspecified, so a folder may hold only one file with the extension when this is called.
    const auto only_file = [](const TempDir& dir, const std::string& ext) {
      for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ext) return e.path().string();
      return std::string();
    };
    // The first two steps get their own services, so the caller's ui holds only the lines and
    // boxes of the application.
    FakeServices info_ui;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
    // compile in a function that returns an Outcome.
    EXPECT_EQ(MakeInfoFile(info_ui, form, damaged_dir / name), Outcome::Done);
    const std::string info = only_file(damaged_dir, ".zkc");
    std::filesystem::rename(info, good_dir / std::filesystem::path(info).filename().string());
    FakeServices repair_ui;
    // Queued before the call, as the answer to a message box in this step.
    repair_ui.box_answers.push_back(MsgResult::Yes);
    EXPECT_EQ(MakeRepairFile(repair_ui, form, only_file(good_dir, ".zkc")), Outcome::Done);
    const std::string repair = only_file(good_dir, ".zkr");
    const std::string back = damaged_dir / std::filesystem::path(repair).filename().string();
    std::filesystem::rename(repair, back);
    return ApplyRepairFile(ui, form, back);
  }
};

TEST_P(BlockRepairRoundTrip, BringsTheDamagedCopyToTheGoodOne) {
  const RoundTripCase& c = GetParam();
  // The seed follows from the size, so each case has its own data and repeats exactly from run to
  // run.
  const std::string good = test::RandomBytes(c.size, static_cast<unsigned>(c.size) + 1);
  good_dir.Write("movie.avi", good);
  damaged_dir.Write("movie.avi", test::Damage(good, c.blocks));
  FakeServices ui;

  EXPECT_EQ(RunAllThree(ui, "movie.avi"), Outcome::Done);

  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data.
  EXPECT_TRUE(TempDir::Read(damaged_dir / "movie.avi") == good);
  EXPECT_TRUE(ui.Logged(std::to_string(c.blocks.size()) + "箇所の修復を行います"));
  EXPECT_EQ(
      std::vector<std::string>(ui.lines.end() - 4, ui.lines.end()),
      (std::vector<std::string>{"修復完了", "修復後のファイルの正当性を調査開始",
                                "修復後のファイルは正常側と一致しました", "正常に修復できました"}));
  // ASSERT stops here if there is no box, since the next lines index the first one.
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

// A plain TEST_F on a parameterised fixture: there is no parameter here, so neither this test nor
// RunAllThree may call GetParam.
TEST_F(BlockRepairRoundTrip, AJapaneseNameAndAGrownFile) {
  const std::string good = test::RandomBytes(200000, 21);
  // In Shift_JIS the second byte of 表 is 0x5C, the backslash, so a name held in that encoding
  // breaks if it is split byte by byte.
  good_dir.Write("表示.bin", good);
  // The cut at 70000 falls inside block 1, so the repair has to replace the rest of that block and
  // add blocks 2 and 3.
  damaged_dir.Write("表示.bin", good.substr(0, 70000));
  FakeServices ui;
  EXPECT_EQ(RunAllThree(ui, "表示.bin"), Outcome::Done);
  EXPECT_TRUE(TempDir::Read(damaged_dir / "表示.bin") == good);
}

// --- application of repair files built by the test ---

TEST_F(ApplyRepairFileTest, AppliesTheOneByteRecordOf65537Bytes) {
  const std::string good = test::RandomBytes(65537, 22);
  std::string damaged = good;
  damaged[65536] ^= 0x01;
  dir.Write("movie.avi", damaged);
  const std::string repair = test::RepairBytes(RepairForm::Zkr32, 65537, "movie.avi",
                                               test::RefCrc32(good), {{65536, good.substr(65536)}});
  // 288 bytes of header, 16 of record head, 1 of data and 4 of self-check CRC.
  ASSERT_EQ(repair.size(), 309u);

  EXPECT_EQ(Apply(repair), Outcome::Done);

  EXPECT_TRUE(Damaged() == good);
  EXPECT_EQ(ui.lines, (std::vector<std::string>{
                          kStartLine, "1箇所の修復を行います", RepairLine(65536, 1), "修復完了",
                          "修復後のファイルの正当性を調査開始",
                          "修復後のファイルは正常側と一致しました", "正常に修復できました"}));
  // Self-check over 305 bytes, patching with a maximum of 0, verification.
  EXPECT_EQ(test::Distinct(ui.positions), (std::vector<std::int64_t>{0, 3, 0, 655}));
  // Progress counts whole hundreds of bytes: 305 gives 3 and 65537 gives 655.
  EXPECT_EQ(ui.ProgressMax(), 655);
  EXPECT_EQ(ui.pump_calls, 2);
  EXPECT_EQ(form.RecordedSize, 65537u);
  // The run leaves the current directory, which is state of the whole process, at the folder of
  // the repair file.
  EXPECT_EQ(GetCurrentDir() + "/", dir.path() + "/");
}

TEST_F(ApplyRepairFileTest, OlderAndUnsealedFormsApply) {
  const std::string good = test::RandomBytes(300000, 23);
  // Block 4 is the short last one: 300000 - 4 * 65536 = 37856 bytes.
  const std::vector<test::Record> records = test::RecordsOf(good, {1, 4});
  struct Case {
    RepairForm form;
    std::uint32_t whole_crc;
  };
  // The form decides the width of the whole-file CRC: 16 bits for Zkr2, 32 bits for the other.
  for (const Case c : {Case{RepairForm::Zkr2, test::RefCrc16(good)},
                       Case{RepairForm::Zkr32WithoutSelfCrc, test::RefCrc32(good)}}) {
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
  // The second run still passes the size check because these records lie within the 200000 bytes
  // and did not change the length.
  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_TRUE(Damaged() == good);
}

TEST_F(ApplyRepairFileTest, RecordsBeyondTheEndGrowTheFile) {
  const std::string good = test::RandomBytes(200000, 25);
  // The recorded size is that of the damaged file, 100000, while the CRC is that of the good one.
  // Record 1 starts at 65536 and crosses the old end; records 2 and 3 lie wholly behind it.
  dir.Write("movie.avi", good.substr(0, 100000));
  const std::string repair =
      test::RepairBytes(RepairForm::Zkr32, 100000, "movie.avi", test::RefCrc32(good),
                        test::RecordsOf(good, {1, 2, 3}));
  EXPECT_EQ(Apply(repair), Outcome::Done);
  EXPECT_TRUE(Damaged() == good);
  // The maximum follows the grown file, 200000 / 100, and not the recorded 100000.
  EXPECT_EQ(ui.ProgressMax(), 2000);
}

TEST_F(ApplyRepairFileTest, AFailedVerificationIsReported) {
  const std::string good = test::RandomBytes(100000, 26);
  struct Case {
    RepairForm form;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {RepairForm::Zkr32,
       {"正常に修復できていません", "修復ファイルが破損していたかZKZKのバグです"}},
      {RepairForm::Zkr2,
       {"修復後のファイルが正常側と一致しませんでした",
        "修復ファイルが破損していたかZKZKのバグです"}},
  };
  for (const Case& c : cases) {
    ui = FakeServices();
    // Written anew for each case, because a failed verification comes after patching and the "x"
    // is already in the file.
    dir.Write("movie.avi", good);
    EXPECT_EQ(Apply(test::RepairBytes(c.form, 100000, "movie.avi", 0x1234, {{0, "x"}})),
              Outcome::Finding);
    EXPECT_EQ(std::vector<std::string>(ui.lines.end() - 2, ui.lines.end()), c.lines);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "修復できませんでした");
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.ProgressPosition(), ui.ProgressMax());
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
  // Start of the second record: each full record takes 16 bytes of head and 65536 of data.
  const std::size_t record1 = 288 + 65552;
  // Overwrites bytes in a copy without changing the length, so a case fails for its field and not
  // for the file's size.
  const auto with = [](std::string bytes, std::size_t at, const std::string& field) {
    return bytes.replace(at, field.size(), field);
  };
  struct Case {
    const char* what;
    std::string repair;
    std::string line;
  };
  // E is the end of the last record, here 288 + 2 * 65552 = 131392. Field changes are made to the
  // unsealed form, where no self-check CRC can catch them first. The changed byte at 300 lies in
  // the record head behind offset and length, so it is left to the self-check. Offset 0xFFFF0000
  // plus 65536 bytes ends at exactly 4 GiB, which is already too far.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui = FakeServices();
    dir.Write("movie.avi", damaged);
    EXPECT_EQ(Apply(c.repair), Outcome::Refused);
    EXPECT_EQ(ui.lines.back(), c.line);
    // A file of another kind is refused with a log line alone; a damaged repair file also brings
    // up a warning box.
    if (c.line == kDamagedLine) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, kDamagedLine);
      EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    } else {
      EXPECT_TRUE(ui.boxes.empty());
    }
    // Holds even where only the second record is bad, so the records are checked before the first
    // one is written.
    EXPECT_FALSE(ui.Logged(RepairLine(0, 65536)));
    EXPECT_TRUE(Damaged() == damaged);
  }
}

// The size is checked before the repair file's length.
TEST_F(ApplyRepairFileTest, AChangedSizeIsRefusedFirst) {
  const std::string good = test::RandomBytes(1000, 28);
  // 1001 bytes against the recorded 1000, while the added "junk" makes the repair file too long as
  // well. The last line and the missing box show which check spoke first.
  dir.Write("movie.avi", good + "!");
  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, 1000, "movie.avi", 0, {{0, good}}) + "junk"),
            Outcome::Refused);
  EXPECT_EQ(ui.lines.back(), "ファイルサイズが一致しません");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(Damaged() == good + "!");
}

TEST_F(ApplyRepairFileTest, AMissingDamagedFileIsAskedFor) {
  const std::string good = test::RandomBytes(1000, 29);
  const std::string repair =
      test::RepairBytes(RepairForm::Zkr32, 1000, "movie.avi", test::RefCrc32(good), {{0, good}});

  // No dialog answer is queued, which counts as the user cancelling.
  EXPECT_EQ(Apply(repair), Outcome::Cancelled);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].title, "修復したいファイルを指定してください");
  EXPECT_EQ(ui.dialogs[0].filter, "*.avi|*.avi");
  EXPECT_EQ(ui.dialogs[0].file_name, "movie.avi");
  EXPECT_EQ(ui.lines,
            (std::vector<std::string>{kStartLine, "1箇所の修復を行います",
                                      "ファイル「movie.avi」が存在しません", "中止しました"}));

  TempDir elsewhere;
  const std::string chosen = elsewhere.Write("other name.avi", test::Damage(good, {0}));
  // Reset before the answer is queued, since the new object would drop it.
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
  // As long as the recorded size of 100, so the size check would not stop a write to these files.
  const std::string victim(100, 'v');
  // Seen from sub, where the repair file lies, these are the targets of "../x", "a/b" and "a\b".
  // The last is a single file name on Linux, yet it is refused too.
  for (const char* file : {"x", "sub/a/b", "sub/a\\b"}) dir.Write(file, victim);
  for (const std::string name : {"../x", "a/b", "a\\b", ".", "..", "/etc/hostname"}) {
    SCOPED_TRACE(name);
    ui = FakeServices();
    dir.Write("sub/r.zkr", test::RepairBytes(RepairForm::Zkr32, 100, name, 0, {{0, "evil"}}));
    EXPECT_EQ(ApplyRepairFile(ui, form, sub + "/r.zkr"), Outcome::Cancelled);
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
  ui.abort_at_pump = 2;  // no self-check in "ZKR2": pump n patches record n - 1

  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr2, 4 * 65536, "movie.avi", test::RefCrc16(good),
                                    test::RecordsOf(good, {0, 1, 2}))),
            Outcome::Aborted);

  // An abort logs this line with a closing full stop; a cancelled file dialog logs it without one.
  EXPECT_EQ(ui.lines.back(), "中止しました。");
  EXPECT_FALSE(ui.Logged("修復完了"));
  EXPECT_TRUE(ui.boxes.empty());
  const std::string now = Damaged();
  // The abort at pump 2 takes effect after record 1 is written, so blocks 0 and 1 are good and
  // block 2 is still damaged.
  EXPECT_TRUE(now.substr(0, 2 * 65536) == good.substr(0, 2 * 65536));
  EXPECT_TRUE(now.substr(2 * 65536) == damaged.substr(2 * 65536));
}

TEST_F(ApplyRepairFileTest, AbortDuringVerificationGivesNoVerdict) {
  const std::string good = test::RandomBytes(200000, 31);
  dir.Write("movie.avi", test::Damage(good, {1}));
  ui.abort_at_pump = 2;  // pump 1 patches, pump 2 starts the verification

  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr2, 200000, "movie.avi", test::RefCrc16(good),
                                    test::RecordsOf(good, {1}))),
            Outcome::Aborted);

  EXPECT_EQ(ui.lines.back(), "中止しました。");
  EXPECT_TRUE(ui.Logged("修復後のファイルの正当性を調査開始"));
  EXPECT_TRUE(ui.boxes.empty());
  // The only record was written before the abort, so the file is already whole although the
  // outcome is Aborted.
  EXPECT_TRUE(Damaged() == good);
}

// A self-check cut short proves nothing, so it is no verdict on the file.
TEST_F(ApplyRepairFileTest, AbortDuringTheSelfCheckLeavesTheFileUntouched) {
  const std::string good = test::RandomBytes(200000, 32);
  const std::string damaged = test::Damage(good, {0, 1});
  dir.Write("movie.avi", damaged);
  ui.abort_at_pump = 1;

  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, 200000, "movie.avi", test::RefCrc32(good),
                                    test::RecordsOf(good, {0, 1}))),
            Outcome::Aborted);

  EXPECT_EQ(ui.lines.back(), "中止しました。");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(Damaged() == damaged);
}

TEST_F(ApplyRepairFileTest, RefusesADamagedFileOf4GiBOrMore) {
  // Exactly 4 GiB, one byte more than the largest size the 32-bit field can record.
  test::MakeSparseFile(damaged_path, std::int64_t{1} << 32);
  EXPECT_EQ(Apply(test::RepairBytes(RepairForm::Zkr32, 0xFFFFFFFFu, "movie.avi", 0, {{0, "x"}})),
            Outcome::Refused);
  EXPECT_EQ(ui.lines.back(), "4GB以上のファイルには対応していません");
  EXPECT_EQ(test::ReadAt(damaged_path, 0, 1), std::string(1, '\0'));
}

// More than 32,768 records put record heads beyond 2 GiB in the repair file
// and offsets beyond 2 GiB in the damaged file. Both files are sparse, and
// the run is stopped at the start of the verification.
TEST_F(ApplyRepairFileTest, PositionsBeyond2GiBWork) {
  const std::uint32_t records = 32801;
  // 32801 * 65536 = 2149646336, which is above 2 GiB but still fits in 32 bits.
  const std::uint32_t size = records * 65536;
  test::MakeSparseFile(damaged_path, size);
  std::string head = test::RepairBytes(RepairForm::Zkr2, size, "movie.avi", 0, {{0, "\x01"}});
  // The header stores the index of the last record, not the count. Zkr2 has no self-check CRC, so
  // the field can be changed afterwards.
  head.replace(16, 2, test::Le16(static_cast<std::uint16_t>(records - 1)));
  dir.Write("[ZKZK] movie.avi.zkr", head);
  // The length must match the last record exactly: its 16-byte head and 1 byte of data. Extending
  // the file leaves holes that read as zeros.
  ASSERT_EQ(::truncate(repair_path.c_str(), 288 + std::int64_t{65552} * (records - 1) + 17), 0);
  // Record 0 came from RepairBytes. Each value is r % 255 + 1, from 1 to 255, so a written byte
  // can't be mistaken for a hole.
  for (std::uint32_t r = 1; r < records; ++r)
    test::WriteAt(repair_path, 288 + std::int64_t{65552} * r,
                  test::Le32(r * 65536) + std::string(2, '\0') + test::Le32(1) +
                      std::string(6, '\0') + static_cast<char>(r % 255 + 1));
  // One pump for each record, then one more at the start of the verification, which would
  // otherwise read over 2 GiB.
  ui.abort_at_pump = static_cast<int>(records) + 1;

  EXPECT_EQ(ApplyRepairFile(ui, form, repair_path), Outcome::Aborted);

  EXPECT_TRUE(ui.Logged(RepairLine((records - 1) * 65536, 1)));
  // Record 32768 starts at exactly 2 GiB. The second byte read must still be zero, which shows
  // that only the one recorded byte was written.
  for (std::uint32_t r : {1u, 32768u, records - 1})
    EXPECT_EQ(test::ReadAt(damaged_path, std::int64_t{65536} * r, 2),
              std::string(1, static_cast<char>(r % 255 + 1)) + '\0')
        << r;
}

}  // namespace
}  // namespace zk
