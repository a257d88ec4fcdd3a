#include "shell/patch_question.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "repair/repair_fixture.h"
#include "support/reference.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

using test::TempDir;

// The question names the file the repair would write, found by the name the
// repair file records, and the repair file; where the repair would not
// write (no repair file, nothing of that name) there is nothing to ask.
TEST(PatchQuestionText, NamesTheFileTheRepairWouldWriteAndTheRepairFile) {
  TempDir dir;
  const std::string good(2 * test::kBlock, 'g');
  const std::string repair = test::RepairBytes(test::RepairForm::Zkr32, good.size(), "movie.avi",
                                               test::RefCrc32(good), test::RecordsOf(good, {1}));
  dir.Write("[ZKZK] movie.avi (131,072).zkr", repair);
  dir.Write("orphan.zkr", test::RepairBytes(test::RepairForm::Zkr32, good.size(), "gone.avi",
                                            test::RefCrc32(good), test::RecordsOf(good, {0})));
  dir.Write("text.zkr", "no repair file");
  dir.Write("movie.avi", test::Damage(good, {1}));

  struct Case {
    const char* repair_file;
    std::optional<std::string> question;
  };
  const Case cases[] = {
      {"[ZKZK] movie.avi (131,072).zkr",
       "修復ファイル「" + dir / "[ZKZK] movie.avi (131,072).zkr" + "」で「" + dir / "movie.avi" +
           "」を修復します。\nこのファイルは書き換えられます。修復しますか？"},
      {"orphan.zkr", std::nullopt},
      {"text.zkr", std::nullopt},
      {"missing.zkr", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repair_file);
    EXPECT_EQ(PatchQuestionText(dir / c.repair_file), c.question);
  }
}

}  // namespace
}  // namespace zk
