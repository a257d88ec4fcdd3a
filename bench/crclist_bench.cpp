// The CRC list report as a user meets it: whole processes, from exec to
// exit, against rhash, the tool people reach for on folders of downloads.
//   tree/rhash       rhash --crc32 -r over 10,000 files of 4 KiB in 10 folders
//   tree/zkzk-cli    zkzk-cli crc-list over the same folder
//   file/rhash       rhash --crc32 over one page-cached file of 1 GiB
//   file/zkzk-cli    zkzk-cli crc-list over the same file
// Each rhash run is the baseline of the zkzk-cli run beside it. Both write
// their report to /dev/null, so that the terminal costs nothing.
//
// rhash is a baseline of the benchmark only (Debian's package "rhash"); the
// program does not use it. Without it the rhash figures and the ratios show
// as not run.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ratio_reporter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using zk::bench::Goal;
using zk::bench::RatioReporter;

// --- the test data -----------------------------------------------------------

constexpr int kTreeFolders = 10;
constexpr int kFilesPerFolder = 1000;
constexpr std::size_t kTreeFileSize = 4096;

std::string g_dir;  // holds tree/ and, unless ZKZK_BENCH_FILE names one, big.bin
std::string g_tree;
std::string g_file;

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes, int times) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  for (int i = 0; i < times; ++i)
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("cannot write " + path);
  ::close(fd);
}

// Reads a file once, so that every run sees it in the page cache.
void ReadOnce(const std::string& path) {
  std::vector<char> buffer(1 << 20);
  const int fd = ::open(path.c_str(), O_RDONLY);
  while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

void PrepareData() {
  std::string pattern = (fs::temp_directory_path() / "zkzk-crclist-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder");
  g_dir = pattern;

  std::mt19937_64 rng(1);
  const auto fill = [&rng](std::vector<std::uint8_t>& bytes) {
    for (std::size_t j = 0; j < bytes.size(); j += 8) {
      const std::uint64_t v = rng();
      std::memcpy(&bytes[j], &v, 8);
    }
  };
  g_tree = g_dir + "/tree";
  std::vector<std::uint8_t> small(kTreeFileSize);
  for (int d = 0; d < kTreeFolders; ++d) {
    const std::string folder = g_tree + "/d" + std::to_string(d);
    fs::create_directories(folder);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      fill(small);
      const std::string path = folder + "/f" + std::to_string(f) + ".bin";
      WriteAll(path, small, 1);  // and so in the page cache
    }
  }

  if (const char* path = std::getenv("ZKZK_BENCH_FILE")) {
    g_file = path;
  } else {
    // Written in 1 MiB pieces: the page cache then holds it in large folios,
    // as it holds a downloaded file; written in small pieces it reads back
    // markedly slower, for every reader alike.
    const char* mib_text = std::getenv("ZKZK_BENCH_MIB");
    const long mib = mib_text ? std::atol(mib_text) : 1024;
    g_file = g_dir + "/big.bin";
    std::vector<std::uint8_t> block(1 << 20);
    fill(block);
    WriteAll(g_file, block, static_cast<int>(mib));
  }
  ReadOnce(g_file);
}

// --- the runs ----------------------------------------------------------------

// Runs a program to its end with stdout and stderr on /dev/null; false when
// it cannot be started or does not end with status 0.
bool RunToEnd(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Process(benchmark::State& state, std::vector<std::string> args) {
  for (auto _ : state) {
    if (!RunToEnd(args)) {
      state.SkipWithError((args[0] + " did not run to its end").c_str());
      break;
    }
  }
}

void Add(RatioReporter& reporter, const std::string& name, const std::string& baseline,
         std::vector<std::string> args) {
  benchmark::RegisterBenchmark(name.c_str(), [args](benchmark::State& s) { Process(s, args); })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  reporter.SetBaseline(name, baseline);
}

void RegisterAll(RatioReporter& reporter) {
  Add(reporter, "tree/rhash", "tree/rhash", {"rhash", "--crc32", "-r", g_tree});
  Add(reporter, "tree/zkzk-cli", "tree/rhash", {ZKZK_CLI_PATH, "crc-list", g_tree});
  Add(reporter, "file/rhash", "file/rhash", {"rhash", "--crc32", g_file});
  Add(reporter, "file/zkzk-cli", "file/rhash", {ZKZK_CLI_PATH, "crc-list", g_file});
}

void PrintTargets(const RatioReporter& r) {
  std::printf("\nTargets (time of zkzk-cli crc-list / time of rhash)\n");
  zk::bench::PrintTarget("10,000 files of 4 KiB", r.Ratio("tree/zkzk-cli", "tree/rhash"),
                         Goal::AtMost, 1.0);
  zk::bench::PrintTarget("one cached file of 1 GiB", r.Ratio("file/zkzk-cli", "file/rhash"),
                         Goal::AtMost, 0.2);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareData();
  std::printf("tree %s, %d files of %zu bytes; file %s\n", g_tree.c_str(),
              kTreeFolders * kFilesPerFolder, kTreeFileSize, g_file.c_str());
  RatioReporter reporter(RatioReporter::Kind::Time);
  RegisterAll(reporter);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTargets(reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(g_dir, ignored);
  return 0;
}
