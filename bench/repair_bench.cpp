// Speed of the three steps of the block repair on one large file, each as a
// ratio to reading that file once (measured in the same run):
//   read/once              the bare 64 KiB read loop over the good copy
//   repair/MakeInfoFile    damaged side: block CRCs of the damaged copy
//   repair/MakeRepairFile  good side: the comparison and the whole-file CRC
//   repair/ApplyRepairFile damaged side: patching and the verification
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
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/quiet_services.h"
#include "checksum/crc_kernels.h"
#include "checksum/crc_tables.h"
#include "core/file.h"
#include "repair/repair.h"
#include "shell/form_state.h"

namespace {

namespace fs = std::filesystem;

using QuietServices = zk::bench::QuietServices;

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
  zk::FormState form;
  if (zk::MakeInfoFile(ui, form, g_damaged) != zk::Outcome::Done)
    throw std::runtime_error("no info file");
  for (const auto& e : fs::directory_iterator(g_root + "/damaged"))
    if (e.path().extension() == ".zkc") {
      g_info = g_root + "/good/" + e.path().filename().string();
      fs::rename(e.path(), g_info);
    }
  if (zk::MakeRepairFile(ui, form, g_info) != zk::Outcome::Done)
    throw std::runtime_error("no repair file");
  const std::string made = fs::path(g_info).replace_extension(".zkr").string();
  g_repair = g_root + "/damaged/" + fs::path(made).filename().string();
  fs::copy_file(made, g_repair);
}

// --- the benchmarks ----------------------------------------------------------

void ReadOnce(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(kBlock);
  for (auto _ : state) {
    zk::File file = zk::File::OpenRead(g_good);
    while (file.ReadSome(buffer.data(), buffer.size()) > 0) {
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

void InfoFile(benchmark::State& state) {
  QuietServices ui;
  zk::FormState form;
  for (auto _ : state)
    if (zk::MakeInfoFile(ui, form, g_damaged) != zk::Outcome::Done) state.SkipWithError("failed");
  state.SetBytesProcessed(state.iterations() * g_size);
}

void RepairFile(benchmark::State& state) {
  QuietServices ui;
  zk::FormState form;
  for (auto _ : state)
    if (zk::MakeRepairFile(ui, form, g_info) != zk::Outcome::Done) state.SkipWithError("failed");
  state.SetBytesProcessed(state.iterations() * g_size);
}

void ApplyFile(benchmark::State& state) {
  QuietServices ui;
  zk::FormState form;
  for (auto _ : state) {
    state.PauseTiming();
    DamageTheCopy();
    state.ResumeTiming();
    if (zk::ApplyRepairFile(ui, form, g_repair) != zk::Outcome::Done) state.SkipWithError("failed");
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

// The console table, then every step's time per run as a multiple of one
// read of the file.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name;
      seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = seconds_["read/once"];
    std::printf("\n%-26s %10s %9s\n", "step", "seconds", "x read");
    double all = 0;
    for (const std::string& name : order_) {
      std::printf("%-26s %10.3f %9.2f\n", name.c_str(), seconds_[name],
                  base > 0 ? seconds_[name] / base : 0.0);
      if (name != "read/once") all += seconds_[name];
    }
    std::printf("%-26s %10.3f %9.2f\n", "all three steps", all, base > 0 ? all / base : 0.0);
  }

 private:
  std::map<std::string, double> seconds_;
  std::vector<std::string> order_;
};

void Register(const char* name, void (*fn)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, fn)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
}

}  // namespace

int main(int argc, char** argv) {
  zk::FillCrc16Table();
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
  Register("read/once", ReadOnce);
  Register("repair/MakeInfoFile", InfoFile);
  Register("repair/MakeRepairFile", RepairFile);
  Register("repair/ApplyRepairFile", ApplyFile);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::remove_all(g_root);
  return 0;
}
