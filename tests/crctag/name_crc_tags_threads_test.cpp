// Tagging, checking and removing tags with several threads show and rename
// exactly as on one: the same run twice over the same folder, once on one
// thread and once on several, with the abort button pressed as the log
// gets one of its lines (a point that both reach alike); the log, the
// boxes, where the bar ends, the outcome and the names afterwards must be
// the same. Among the
// files are links that the run's own renames redirect: a file summed ahead
// of its turn must be summed as it is when its turn comes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "crctag/name_crc_tags.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/same_show.h"
#include "support/temp_dir.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::FakeServices;
using test::RandomBytes;
using test::TempDir;

constexpr Reading kOne{1};
constexpr Reading kMany{4, DiskKind::DoesNotSeek};
constexpr std::size_t kChunk = 65536;

std::string Tag32(const std::string& bytes) {
  char text[32];
  std::snprintf(text, sizeof text, " [CRC32_%08X]", test::RefCrc32(bytes));
  return text;
}

class NameCrcTagsThreads : public testing::Test {
 protected:
  // The folder as each run finds it: files small and large, some tagged
  // already (one wrongly), and links. "b.txt" is tagged before "to b" and
  // "to tagged b" are summed: the first then leads nowhere, the second
  // (nowhere at first) to "b [CRC32_…].txt".
  void MakeFolder() {
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    paths.clear();
    const std::string b = RandomBytes(3000, 1);
    Add("a.txt", RandomBytes(100, 2));
    Add("b.txt", b);
    Link("to b", "b.txt");
    Link("to tagged b", "b" + Tag32(b) + ".txt");
    Add("large.bin", RandomBytes(40 * kChunk + 9, 3));
    Add("middling", RandomBytes(20 * kChunk + 4321, 4));
    const std::string c = RandomBytes(500, 5);
    Add("c" + Tag32(c) + ".txt", c);
    Add("wrong" + Tag32("other") + ".txt", RandomBytes(700, 6));
    for (int i = 0; i < 30; ++i) Add("small" + std::to_string(i), RandomBytes(64 * i, 10 + i));
    paths.push_back(dir / "missing");
  }
  void Add(const std::string& name, const std::string& bytes) {
    paths.push_back(dir.Write(name, bytes));
  }
  void Link(const std::string& name, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), (dir / name).c_str()), 0);
    paths.push_back(dir / name);
  }
  // The names in the folder, each with its bytes or a link's target.
  std::map<std::string, std::string> Names() const {
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      names[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                       : TempDir::Read(entry.path().string());
    }
    return names;
  }

  // Runs `run` on a fresh folder with one thread and with several, the
  // abort button at each of `aborts` (0: not pressed).
  void ExpectSameRuns(const std::function<Outcome(FakeServices&, std::span<const std::string>,
                                                  const Reading&)>& run,
                      std::initializer_list<std::size_t> aborts) {
    for (std::size_t abort_at : aborts) {
      const std::string where = "abort at line " + std::to_string(abort_at);
      FakeServices shows[2];
      Outcome outcomes[2];
      std::map<std::string, std::string> after[2];
      for (int i = 0; i < 2; ++i) {
        MakeFolder();
        shows[i].abort_at_line = abort_at;
        shows[i].box_answers.push_back(MsgResult::Yes);
        outcomes[i] = run(shows[i], paths, i == 0 ? kOne : kMany);
        after[i] = Names();
      }
      EXPECT_EQ(outcomes[1], outcomes[0]) << where;
      EXPECT_TRUE(after[1] == after[0]) << where;
      test::ExpectSameShow(shows[0], shows[1], where);
    }
  }

  TempDir dir;
  std::vector<std::string> paths;
};

TEST_F(NameCrcTagsThreads, TaggingIsTheSame) {
  ExpectSameRuns(
      [](FakeServices& ui, std::span<const std::string> files, const Reading& reading) {
        return TagNamesWithCrc(ui, files, CrcWidth::Crc32, TagForm::Original, reading);
      },
      {0, 1, 3, 5, 20, 45, 70});
  ExpectSameRuns(
      [](FakeServices& ui, std::span<const std::string> files, const Reading& reading) {
        return TagNamesWithCrc(ui, files, CrcWidth::Crc16, TagForm::Original, reading);
      },
      {0, 30});
}

TEST_F(NameCrcTagsThreads, CheckingIsTheSame) {
  ExpectSameRuns(
      [this](FakeServices& ui, std::span<const std::string>, const Reading& reading) {
        // The folder tagged first, on one thread; then every name in it
        // checked, the links and the wrong tag among them.
        FakeServices tagging;
        tagging.box_answers.push_back(MsgResult::Yes);
        TagNamesWithCrc(tagging, paths, CrcWidth::Crc32, TagForm::Original, kOne);
        std::vector<std::string> tagged;
        for (const auto& [name, bytes] : Names()) tagged.push_back(dir / name);
        return CheckNameCrcTags(ui, tagged, reading).outcome;
      },
      {0, 1, 4, 25, 60});
}

// The removal sums the files with a bare tag. The folder is tagged in the
// bare form first, on one thread, and gets a date in brackets and a tag
// that does not fit its file beside; then every name in it is untagged,
// those with an original tag last, so that all before them are summed
// ahead. "to bare b […]" leads to a file that the run renames first.
TEST_F(NameCrcTagsThreads, RemovalIsTheSame) {
  ExpectSameRuns(
      [this](FakeServices& ui, std::span<const std::string>, const Reading& reading) {
        FakeServices tagging;
        tagging.box_answers.push_back(MsgResult::Yes);
        TagNamesWithCrc(tagging, paths, CrcWidth::Crc32, TagForm::Bare, kOne);
        dir.Write("dated [20240101].txt", RandomBytes(900, 7));
        char stale[32];
        std::snprintf(stale, sizeof stale, "stale [%08X].txt", test::RefCrc32("other"));
        dir.Write(stale, RandomBytes(800, 8));
        char b[32];
        std::snprintf(b, sizeof b, " [%08X]", test::RefCrc32(RandomBytes(3000, 1)));
        Link("to bare b" + std::string(b), "b" + std::string(b) + ".txt");
        std::vector<std::string> names;
        std::vector<std::string> original;
        for (const auto& [name, bytes] : Names())
          (name.find("[CRC32_") == std::string::npos ? names : original).push_back(dir / name);
        names.insert(names.end(), original.begin(), original.end());
        return RemoveNameCrcTags(ui, names, reading);
      },
      {0, 1, 20, 40, 45, 70, 100});
}

}  // namespace
}  // namespace zk
