// Speed of the three steps of the block repair on one large file, each as a
// ratio to reading that file once (measured in the same run):
//   read/once              the bare 64 KiB read loop over the good copy
//   read/cat               the same in reads of 128 KiB, as cat reads
//   read/crc32             one read of the file as every step reads it: the
//                          whole file's CRC-32 through the stream checksum
//   repair/MakeInfoFile    damaged side: block CRCs of the damaged copy
//   repair/MakeRepairFile  good side: the comparison, which also gives the
//                          whole-file CRC
//   repair/ApplyRepairFile damaged side: the check before writing, patching
//                          and the verification of the written blocks
// The damaged copy differs from the good one in a few scattered blocks, the
// last partial block among them. Both copies are made in the temporary folder
// (1 GiB each; ZKZK_BENCH_MIB changes the size) and removed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "checksum/crc_kernels.h"
#include "checksum/stream_sum.h"
#include "ratio_reporter.h"
#include "repair/repair.h"
#include "support/fake_services.h"
#include "system/file.h"

namespace {

namespace fs = std::filesystem;

// The window's stand-in, recording nothing: what is measured is the engine's
// and the functions' own cost.
struct QuietServices : zk::test::FakeServices {
  QuietServices() { quiet = true; }
};

// --- the two copies ----------------------------------------------------------

constexpr std::int64_t kBlock = 65536;
const char kName[] = "movie.bin";

std::string g_root;
std::string g_good;     // good/movie.bin
std::string g_damaged;  // damaged/movie.bin
std::string g_info;     // the info file, on the good side
std::string g_repair;   // the repair file, on the damaged side
std::int64_t g_size = 0;
std::vector<std::int64_t> g_damage;  // offsets of the changed bytes

void WriteAt(const std::string& path, std::int64_t at, const void* data, std::size_t n) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0 || ::pwrite(fd, data, n, at) != static_cast<ssize_t>(n))
    throw std::runtime_error("cannot write " + path);
  ::close(fd);
}

// Flips one byte in each damaged block of the damaged copy.
void DamageTheCopy() {
  for (std::int64_t at : g_damage) {
    const std::uint8_t flipped = 0xA5;
    WriteAt(g_damaged, at, &flipped, 1);
  }
}

void PrepareFiles() {
  const char* mib_text = std::getenv("ZKZK_BENCH_MIB");
  const long mib = mib_text ? std::atol(mib_text) : 1024;
  g_size = static_cast<std::int64_t>(mib) * 1024 * 1024 + 12345;  // a partial last block
  std::string pattern = (fs::temp_directory_path() / "zkzk-repair-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
  g_root = pattern;
  fs::create_directory(g_root + "/good");
  fs::create_directory(g_root + "/damaged");
  g_good = g_root + "/good/" + kName;
  g_damaged = g_root + "/damaged/" + kName;

  // Random bytes that never repeat a block; the good byte at every damaged
  // offset is made to differ from the flipped one.
  {
    std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
    std::mt19937_64 rng(7);
    for (std::uint64_t& w : chunk) w = rng();
    zk::File good = zk::File::Create(g_good);
    zk::File damaged = zk::File::Create(g_damaged);
    for (std::int64_t at = 0; at < g_size;) {
      chunk[0] = static_cast<std::uint64_t>(at);
      const auto n = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size() * 8), g_size - at));
      good.Write(chunk.data(), n);
      damaged.Write(chunk.data(), n);
      at += static_cast<std::int64_t>(n);
    }
  }
  const std::int64_t blocks = (g_size + kBlock - 1) / kBlock;
  for (int k = 0; k < 15; ++k) g_damage.push_back((blocks * k / 15) * kBlock + 100);
  g_damage.push_back(g_size - 1);
  for (std::int64_t at : g_damage) {
    const std::uint8_t sound = 0x5A;
    WriteAt(g_good, at, &sound, 1);
    WriteAt(g_damaged, at, &sound, 1);
  }
  DamageTheCopy();

  // One pass of the three steps makes the files that the steps read.
  QuietServices ui;
  if (zk::MakeInfoFile(ui, g_damaged) != zk::Outcome::Done)
    throw std::runtime_error("no info file");
  for (const auto& e : fs::directory_iterator(g_root + "/damaged"))
    if (e.path().extension() == ".zkc") {
      g_info = g_root + "/good/" + e.path().filename().string();
      fs::rename(e.path(), g_info);
    }
  if (zk::MakeRepairFile(ui, g_info) != zk::Outcome::Done)
    throw std::runtime_error("no repair file");
  const std::string made = fs::path(g_info).replace_extension(".zkr").string();
  g_repair = g_root + "/damaged/" + fs::path(made).filename().string();
  fs::copy_file(made, g_repair);
}

// --- the benchmarks ----------------------------------------------------------

// The good copy read once in reads of kRead bytes, computing nothing: 64 KiB
// as the steps read, or 128 KiB as cat does.
constexpr std::size_t kCatRead = 128 * 1024;

template <std::size_t kRead>
void ReadOnce(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kRead);
  for (auto _ : state) {
    zk::File file = zk::File::OpenRead(g_good);
    while (file.ReadSome(buffer.data(), buffer.size()) > 0) {
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

void ReadWithCrc(benchmark::State& state) {
  QuietServices ui;
  for (auto _ : state) {
    zk::File file = zk::File::OpenRead(g_good);
    benchmark::DoNotOptimize(zk::StreamCrc32(ui, file, g_size));
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

void InfoFile(benchmark::State& state) {
  QuietServices ui;
  for (auto _ : state)
    if (zk::MakeInfoFile(ui, g_damaged) != zk::Outcome::Done) state.SkipWithError("failed");
  state.SetBytesProcessed(state.iterations() * g_size);
}

void RepairFile(benchmark::State& state) {
  QuietServices ui;
  for (auto _ : state)
    if (zk::MakeRepairFile(ui, g_info) != zk::Outcome::Done) state.SkipWithError("failed");
  state.SetBytesProcessed(state.iterations() * g_size);
}

void ApplyFile(benchmark::State& state) {
  QuietServices ui;
  for (auto _ : state) {
    state.PauseTiming();
    DamageTheCopy();
    state.ResumeTiming();
    if (zk::ApplyRepairFile(ui, g_repair) != zk::Outcome::Done) state.SkipWithError("failed");
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

using zk::bench::RatioReporter;

void Register(RatioReporter& reporter, const char* name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, fn)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  reporter.SetBaseline(name, "read/once");
}

constexpr const char* kSteps[] = {"repair/MakeInfoFile", "repair/MakeRepairFile",
                                  "repair/ApplyRepairFile"};

void PrintTotals(const RatioReporter& r) {
  double all = 0;
  for (const char* step : kSteps) all += r.Seconds(step);
  const double base = r.Seconds("read/once");
  std::printf("%-36s %9.3f %7.3f  read/once\n", "all three steps", all,
              base > 0 ? all / base : 0.0);
  std::printf("\nTargets\n");
  // cat reads in 128 KiB; making the info file may take at most 1.5 times
  // as long as cat of the same file.
  zk::bench::PrintTarget("MakeInfoFile / cat-like 128 KiB read loop",
                         r.Ratio("repair/MakeInfoFile", "read/cat"), zk::bench::Goal::AtMost, 1.5);
  // The good side reads its file once: the whole-file CRC is combined from
  // the block CRCs and the repair file's own CRC summed as it is written.
  // Applying checks the patched CRC before writing (one read), then reads
  // back only the blocks it wrote. "One read" is the file read as the steps
  // read it, with its checksum; the bare read loop is shown beside it.
  for (const char* base : {"read/crc32", "read/once"}) {
    const std::string make = std::string("MakeRepairFile / ") + base;
    const std::string apply = std::string("ApplyRepairFile / ") + base;
    zk::bench::PrintTarget(make.c_str(), r.Ratio("repair/MakeRepairFile", base),
                           zk::bench::Goal::AtMost, 1.2);
    zk::bench::PrintTarget(apply.c_str(), r.Ratio("repair/ApplyRepairFile", base),
                           zk::bench::Goal::AtMost, 2.2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    PrepareFiles();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    if (!g_root.empty()) fs::remove_all(g_root);
    return 1;
  }
  std::printf("two copies of %lld bytes in %s, %zu damaged blocks; kernel in use: %s\n",
              static_cast<long long>(g_size), g_root.c_str(), g_damage.size(),
              zk::crc::KernelName(zk::crc::ActiveKernel()));
  RatioReporter reporter(RatioReporter::Kind::Time);
  Register(reporter, "read/once", ReadOnce<kBlock>);
  Register(reporter, "read/cat", ReadOnce<kCatRead>);
  Register(reporter, "read/crc32", ReadWithCrc);
  Register(reporter, kSteps[0], InfoFile);
  Register(reporter, kSteps[1], RepairFile);
  Register(reporter, kSteps[2], ApplyFile);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTotals(reporter);
  benchmark::Shutdown();
  fs::remove_all(g_root);
  return 0;
}
