// The functions as a user runs them: whole zkzk-cli processes, from exec to
// exit, each against a baseline process in the same run.
//   cat/file              cat FILE, a page-cached file of 1 GiB + 12,345 bytes
//   repair/info           step 1 on a damaged copy of it (16 blocks damaged)
//   repair/compare        step 2 on the good copy, from that info file
//   repair/apply          step 3, the same 16 blocks applied again
//   crc-list/file         the CRC list of the good copy
//   rhash/file            rhash --crc32 on it, for comparison
//   rhash/tree            rhash --crc32 -r over 10,000 files of 4 KiB in 100 folders
//   crc-list/tree         the CRC list of the same folder
// and every zkzk-cli run again with --threads 1 ("…/1-thread"), the program
// on one core. The file runs are timed against cat, the tree against rhash.
// The hashes of the CRC list, each against the program that sums the same
// files (all under "digest/", so --benchmark_filter=digest/ runs them alone):
//   digest/cat/file                 cat FILE, the same file as above
//   digest/openssl-sha256/file      openssl dgst -sha256 FILE
//   digest/sha256sum/file           sha256sum FILE
//   digest/openssl-md5/file         openssl dgst -md5 FILE
//   digest/rhash-sha256/tree        rhash --sha256 -r over the 10,000 files
//   digest/crc-list-sha256/file     crc-list --algorithm sha256 FILE
//   digest/crc-list-md5/file        crc-list --algorithm md5 FILE
//   digest/crc-list-xxh128/file     crc-list --algorithm xxh128 FILE
//   digest/crc-list-sha256/two-files  one run over FILE and a second file of
//                                   its size, against twice the one-file run
//   digest/crc-list-sha256/tree     crc-list --algorithm sha256 over the tree
// All write to /dev/null. The largest resident memory of any zkzk-cli run
// is shown at the end, and that of each digest run. ZKZK_BENCH_BEFORE=
// /path/to/zkzk-cli adds the same runs of another build ("…/before" and
// "…/before/1-thread"), an earlier one, in the same run.
//
// rhash, openssl and sha256sum are baselines of the benchmark only (Debian's
// packages "rhash", "openssl", "coreutils"); the program does not run them.
// Without rhash the rhash figures and their ratios show as not run; a digest
// comparison whose baseline is not on the PATH is not registered, and says
// so before the table.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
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

constexpr int kTreeFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr std::size_t kTreeFileSize = 4096;
constexpr std::size_t kBlock = 65536;
constexpr int kDamagedBlocks = 16;
constexpr std::size_t kTail = 12345;

std::string g_dir;  // holds everything; removed at the end
std::string g_tree;
std::string g_good;     // good/movie.bin
std::string g_damaged;  // damaged/movie.bin
std::string g_second;   // second/other.bin: as large as movie.bin, other bytes
std::string g_info;     // the info file in good/, from the damaged copy
std::string g_repair;   // the repair file in damaged/, from the good copy
long g_peak_kib = 0;    // the most memory a zkzk-cli run held
// The most memory a zkzk-cli run held, benchmark by benchmark.
std::map<std::string, long> g_peak_of;

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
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

// Runs a program to its end with stdout and stderr on /dev/null; false when
// it cannot be started or ends with a status other than `status`. The most
// memory it held goes to `peak_kib`.
bool RunToEnd(const std::vector<std::string>& args, int status = 0, long* peak_kib = nullptr) {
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
  int wait_status = 0;
  struct rusage usage = {};
  if (::wait4(pid, &wait_status, 0, &usage) != pid) return false;
  if (peak_kib != nullptr) *peak_kib = std::max(*peak_kib, usage.ru_maxrss);
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == status;
}

std::string SizeText(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

void PrepareData() {
  std::string pattern = (fs::temp_directory_path() / "zkzk-process-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder");
  g_dir = pattern;
  std::mt19937_64 rng(1);
  const auto fill = [&rng](std::vector<std::uint8_t>& bytes) {
    for (std::size_t j = 0; j + 8 <= bytes.size(); j += 8) {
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
      WriteAll(folder + "/f" + std::to_string(f) + ".bin", small);
    }
  }

  // The good copy, written in 1 MiB pieces (the page cache then holds it
  // in large folios, as it holds a downloaded file), and the damaged copy:
  // the same with a byte changed in 16 blocks spread over the file.
  const char* mib_text = std::getenv("ZKZK_BENCH_MIB");
  const long mib = mib_text ? std::atol(mib_text) : 1024;
  fs::create_directories(g_dir + "/good");
  fs::create_directories(g_dir + "/damaged");
  g_good = g_dir + "/good/movie.bin";
  g_damaged = g_dir + "/damaged/movie.bin";
  const std::uint64_t size = static_cast<std::uint64_t>(mib) * (1 << 20) + kTail;
  const std::uint64_t blocks = (size + kBlock - 1) / kBlock;
  std::vector<std::uint8_t> piece(1 << 20);
  for (const std::string& path : {g_good, g_damaged}) {
    std::mt19937_64 same(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::uint64_t at = 0; at < size; at += piece.size()) {
      for (std::size_t j = 0; j + 8 <= piece.size(); j += 8) {
        const std::uint64_t v = same();
        std::memcpy(&piece[j], &v, 8);
      }
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - at));
      if (path == g_damaged) {
        for (int d = 0; d < kDamagedBlocks; ++d) {
          const std::uint64_t offset =
              (blocks - 1) * static_cast<std::uint64_t>(d) / (kDamagedBlocks - 1) * kBlock + 7;
          if (offset >= at && offset < at + n) piece[offset - at] ^= 0x5A;
        }
      }
      if (::write(fd, piece.data(), n) != static_cast<ssize_t>(n))
        throw std::runtime_error("cannot write " + path);
    }
    ::close(fd);
  }

  // A second file of the same size for the digest of two files at once,
  // of its own bytes, written in the same 1 MiB pieces.
  fs::create_directories(g_dir + "/second");
  g_second = g_dir + "/second/other.bin";
  {
    std::mt19937_64 other(3);
    const int fd = ::open(g_second.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::uint64_t at = 0; at < size; at += piece.size()) {
      for (std::size_t j = 0; j + 8 <= piece.size(); j += 8) {
        const std::uint64_t v = other();
        std::memcpy(&piece[j], &v, 8);
      }
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - at));
      if (::write(fd, piece.data(), n) != static_cast<ssize_t>(n))
        throw std::runtime_error("cannot write " + g_second);
    }
    ::close(fd);
  }

  // The info file of the damaged copy goes to the good side, the repair
  // file back to the damaged side.
  const std::string name = "[ZKZK] movie.bin (" + SizeText(size) + ")";
  if (!RunToEnd({ZKZK_CLI_PATH, "repair", g_damaged})) throw std::runtime_error("step 1 failed");
  g_info = g_dir + "/good/" + name + ".zkc";
  fs::rename(g_dir + "/damaged/" + name + ".zkc", g_info);
  if (!RunToEnd({ZKZK_CLI_PATH, "repair", g_info})) throw std::runtime_error("step 2 failed");
  g_repair = g_dir + "/damaged/" + name + ".zkr";
  fs::rename(g_dir + "/good/" + name + ".zkr", g_repair);
  ReadOnce(g_good);
  ReadOnce(g_damaged);
  ReadOnce(g_second);
  for (const auto& entry : fs::recursive_directory_iterator(g_tree))
    if (entry.is_regular_file()) ReadOnce(entry.path());
}

// Whether a program of that name is on the PATH, as posix_spawnp finds it.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string dir = to > from ? dirs.substr(from, to - from) : ".";
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// --- the runs ----------------------------------------------------------------

// Reads a file whole again unless the page cache holds all of it. A system
// may page out the cache of files nobody read for a while (this one, a VM
// with DAMON, does after about a minute), and the program reads a file
// that is not all in memory as from the disk, where the disk seeks: every
// run, ours and the baselines', starts from a cached file, as the figures
// promise.
void EnsureCached(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  struct stat st = {};
  ::fstat(fd, &st);
  struct {
    std::uint64_t offset, length;
  } range = {0, static_cast<std::uint64_t>(st.st_size)};
  std::uint64_t counts[5] = {};
  constexpr long kCachestat = 451;
  const auto pages = (range.length + 4095) / 4096;
  const bool cached = ::syscall(kCachestat, fd, &range, counts, 0) == 0 && counts[0] >= pages;
  ::close(fd);
  if (!cached) ReadOnce(path);
}

// The files a run reads.
std::vector<std::string> InputsOf(const std::vector<std::string>& args) {
  std::vector<std::string> inputs;
  for (const std::string& arg : args) {
    if (arg == g_tree) {
      for (const auto& entry : fs::recursive_directory_iterator(g_tree))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else if (arg == g_info) {
      inputs.insert(inputs.end(), {g_info, g_good});
    } else if (arg == g_repair) {
      inputs.insert(inputs.end(), {g_repair, g_damaged});
    } else if (arg == g_good || arg == g_damaged || arg == g_second) {
      inputs.push_back(arg);
    }
  }
  return inputs;
}

void Process(benchmark::State& state, const std::string& name, std::vector<std::string> args,
             bool ours) {
  long peak = 0;
  const std::vector<std::string> inputs = InputsOf(args);
  for (auto _ : state) {
    state.PauseTiming();
    for (const std::string& input : inputs) EnsureCached(input);
    state.ResumeTiming();
    if (!RunToEnd(args, 0, ours ? &peak : nullptr)) {
      state.SkipWithError((args[0] + " did not run to its end").c_str());
      break;
    }
  }
  g_peak_kib = std::max(g_peak_kib, peak);
  if (ours) g_peak_of[name] = std::max(g_peak_of[name], peak);
}

void Add(RatioReporter& reporter, const std::string& name, const std::string& baseline,
         std::vector<std::string> args) {
  const bool ours = args[0] == ZKZK_CLI_PATH;
  // Google Benchmark's own minimum time (half a second, or
  // --benchmark_min_time): a run of the whole table stays short enough to
  // fit between other work on a shared machine.
  benchmark::RegisterBenchmark(
      name.c_str(), [name, args, ours](benchmark::State& s) { Process(s, name, args, ours); })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  reporter.SetBaseline(name, baseline);
}

// A zkzk-cli run with the threads of a core each, and with one; and the
// same runs of the earlier build, when there is one.
void AddOurs(RatioReporter& reporter, const std::string& name, const std::string& baseline,
             const std::vector<std::string>& args) {
  const auto add = [&](const char* cli, const std::string& label) {
    std::vector<std::string> run = args;
    run.insert(run.begin(), cli);
    Add(reporter, label, baseline, run);
    run.insert(run.end(), {"--threads", "1"});
    Add(reporter, label + "/1-thread", baseline, run);
  };
  add(ZKZK_CLI_PATH, name);
  if (const char* before = std::getenv("ZKZK_BENCH_BEFORE")) add(before, name + "/before");
}

// A zkzk-cli run of a digest, and the same run of the earlier build when
// there is one; with the default threads only. A build without --algorithm
// fails its runs, which then show as not run.
void AddDigest(RatioReporter& reporter, const std::string& name, const std::string& baseline,
               const std::vector<std::string>& args) {
  std::vector<std::string> run = args;
  run.insert(run.begin(), ZKZK_CLI_PATH);
  Add(reporter, name, baseline, run);
  if (const char* before = std::getenv("ZKZK_BENCH_BEFORE")) {
    run.front() = before;
    Add(reporter, name + "/before", baseline, run);
  }
}

void RegisterDigests(RatioReporter& reporter) {
  const bool cat = OnPath("cat");
  const bool openssl = OnPath("openssl");
  const bool sha256sum = OnPath("sha256sum");
  const bool rhash = OnPath("rhash");
  for (const auto& [found, program] :
       {std::pair{cat, "cat"}, {openssl, "openssl"}, {sha256sum, "sha256sum"}, {rhash, "rhash"}}) {
    if (!found)
      std::printf("%s is not on the PATH: the digest figures against it are not run\n", program);
  }
  if (cat) Add(reporter, "digest/cat/file", "digest/cat/file", {"cat", g_good});
  if (openssl) {
    Add(reporter, "digest/openssl-sha256/file", "digest/openssl-sha256/file",
        {"openssl", "dgst", "-sha256", g_good});
  }
  if (sha256sum) {
    Add(reporter, "digest/sha256sum/file", "digest/openssl-sha256/file", {"sha256sum", g_good});
  }
  if (openssl) {
    Add(reporter, "digest/openssl-md5/file", "digest/openssl-md5/file",
        {"openssl", "dgst", "-md5", g_good});
  }
  if (rhash) {
    Add(reporter, "digest/rhash-sha256/tree", "digest/rhash-sha256/tree",
        {"rhash", "--sha256", "-r", g_tree});
  }
  // The one-file SHA-256 is also the measure of the two files at once, so it
  // runs whatever baselines there are.
  AddDigest(reporter, "digest/crc-list-sha256/file", "digest/openssl-sha256/file",
            {"crc-list", "--algorithm", "sha256", g_good});
  if (openssl) {
    AddDigest(reporter, "digest/crc-list-md5/file", "digest/openssl-md5/file",
              {"crc-list", "--algorithm", "md5", g_good});
  }
  if (cat) {
    AddDigest(reporter, "digest/crc-list-xxh128/file", "digest/cat/file",
              {"crc-list", "--algorithm", "xxh128", g_good});
  }
  AddDigest(reporter, "digest/crc-list-sha256/two-files", "digest/crc-list-sha256/file",
            {"crc-list", "--algorithm", "sha256", g_good, g_second});
  if (rhash) {
    AddDigest(reporter, "digest/crc-list-sha256/tree", "digest/rhash-sha256/tree",
              {"crc-list", "--algorithm", "sha256", g_tree});
  }
}

void RegisterAll(RatioReporter& reporter) {
  Add(reporter, "cat/file", "cat/file", {"cat", g_good});
  AddOurs(reporter, "repair/info", "cat/file", {"repair", g_damaged});
  AddOurs(reporter, "repair/compare", "cat/file", {"repair", g_info});
  AddOurs(reporter, "repair/apply", "cat/file", {"repair", g_repair});
  AddOurs(reporter, "crc-list/file", "cat/file", {"crc-list", g_good});
  Add(reporter, "rhash/file", "cat/file", {"rhash", "--crc32", g_good});
  Add(reporter, "rhash/tree", "rhash/tree", {"rhash", "--crc32", "-r", g_tree});
  AddOurs(reporter, "crc-list/tree", "rhash/tree", {"crc-list", g_tree});
  RegisterDigests(reporter);
}

void PrintMemory(const char* what, long kib) {
  if (kib <= 0) {
    std::printf("%-44s %7s  (not run)\n", what, "-");
    return;
  }
  const double mib = static_cast<double>(kib) / 1024;
  std::printf("%-44s %7.1f  MiB (goal < 32: %s)\n", what, mib, mib < 32 ? "met" : "NOT met");
}

void PrintTargets(const RatioReporter& r) {
  std::printf("\nTargets (time of a whole zkzk-cli run / time of its baseline)\n");
  const auto target = [&r](const std::string& what, const std::string& name,
                           const std::string& base, double limit) {
    zk::bench::PrintTarget(what.c_str(), r.Ratio(name, base), Goal::AtMost, limit);
  };
  target("step 1, info file / cat", "repair/info", "cat/file", 1.0);
  target("step 2, repair file / cat", "repair/compare", "cat/file", 1.0);
  target("step 3, apply / cat", "repair/apply", "cat/file", 1.1);
  target("CRC list of the file / cat", "crc-list/file", "cat/file", 0.8);
  target("CRC list of 10,000 files / rhash", "crc-list/tree", "rhash/tree", 0.5);
  target("step 1 on one thread / cat", "repair/info/1-thread", "cat/file", 1.4);
  target("step 2 on one thread / cat", "repair/compare/1-thread", "cat/file", 1.4);
  target("step 3 on one thread / cat", "repair/apply/1-thread", "cat/file", 1.5);
  target("CRC list of the file, one thread / cat", "crc-list/file/1-thread", "cat/file", 1.5);
  target("10,000 files on one thread / rhash", "crc-list/tree/1-thread", "rhash/tree", 0.8);
  // The one-thread goals above are an earlier build's figures on another
  // machine; "no worse than before" is best read against the build before,
  // run for run, in the same run. A figure moves by about 5 % from one run
  // to the next.
  if (std::getenv("ZKZK_BENCH_BEFORE") != nullptr) {
    const std::pair<const char*, const char*> runs[] = {
        {"step 1", "repair/info"},         {"step 2", "repair/compare"},
        {"step 3", "repair/apply"},        {"CRC list of the file", "crc-list/file"},
        {"10,000 files", "crc-list/tree"},
    };
    for (const auto& [what, name] : runs) {
      const std::string run = name;
      target(std::string(what) + " / before", run, run + "/before", 1.05);
      target(std::string(what) + " on one thread / before", run + "/1-thread",
             run + "/before/1-thread", 1.05);
    }
  }

  std::printf(
      "\nThe checksums of the CRC list (time of a whole zkzk-cli run / time of its "
      "baseline)\n");
  target("SHA-256 of the file / openssl dgst -sha256", "digest/crc-list-sha256/file",
         "digest/openssl-sha256/file", 1.0);
  target("SHA-256 of the file / sha256sum", "digest/crc-list-sha256/file", "digest/sha256sum/file",
         0.3);
  target("MD5 of the file / openssl dgst -md5", "digest/crc-list-md5/file",
         "digest/openssl-md5/file", 1.05);
  target("XXH128 of the file / cat", "digest/crc-list-xxh128/file", "digest/cat/file", 1.1);
  // Two files at once against the one file summed twice, one after the
  // other: both files on their own thread would take the time of one.
  const double one = r.Seconds("digest/crc-list-sha256/file");
  const double two = r.Seconds("digest/crc-list-sha256/two-files");
  zk::bench::PrintTarget("SHA-256 of two files at once / 2 x one file",
                         one > 0 && two > 0 ? two / (2 * one) : 0.0, Goal::AtMost, 0.6);
  target("SHA-256 of 10,000 files / rhash --sha256 -r", "digest/crc-list-sha256/tree",
         "digest/rhash-sha256/tree", 0.5);
  if (std::getenv("ZKZK_BENCH_BEFORE") != nullptr) {
    for (const char* run :
         {"digest/crc-list-sha256/file", "digest/crc-list-md5/file", "digest/crc-list-xxh128/file",
          "digest/crc-list-sha256/two-files", "digest/crc-list-sha256/tree"}) {
      const std::string name = run;
      target(name.substr(sizeof("digest/crc-list-") - 1) + " / before", name, name + "/before",
             1.05);
    }
  }

  // The figure of a child includes the resident memory of the process that
  // started it, this one, at the start (the child is a copy of it until it
  // runs zkzk-cli): this process's own largest figure is the floor.
  std::printf("\nLargest resident memory (max RSS from wait4)\n");
  const auto peak = [](const std::string& name) {
    auto it = g_peak_of.find(name);
    return it == g_peak_of.end() ? 0L : it->second;
  };
  PrintMemory("SHA-256 of the file", peak("digest/crc-list-sha256/file"));
  PrintMemory("MD5 of the file", peak("digest/crc-list-md5/file"));
  PrintMemory("XXH128 of the file", peak("digest/crc-list-xxh128/file"));
  PrintMemory("SHA-256 of two files at once", peak("digest/crc-list-sha256/two-files"));
  PrintMemory("SHA-256 of 10,000 files", peak("digest/crc-list-sha256/tree"));
  PrintMemory("largest memory of any zkzk-cli run", g_peak_kib);
  struct rusage self = {};
  ::getrusage(RUSAGE_SELF, &self);
  std::printf("%-44s %7.1f  MiB (the floor of the figures above)\n", "this benchmark's own",
              static_cast<double>(self.ru_maxrss) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareData();
  std::printf("tree %s, %d files of %zu bytes; file %s, its damaged copy and %s\n", g_tree.c_str(),
              kTreeFolders * kFilesPerFolder, kTreeFileSize, g_good.c_str(), g_second.c_str());
  RatioReporter reporter(RatioReporter::Kind::Time);
  RegisterAll(reporter);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTargets(reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(g_dir, ignored);
  return 0;
}
