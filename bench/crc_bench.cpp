// Speed of the checksum engine against baselines measured in the same run:
//   read/*      the bare read loops over a page-cached file, computing nothing
//               (the physical limit); read/64KiB is the baseline of the file
//               figures
//   stream/*    StreamCrc16, StreamCrc32 and ChecksumReader through the real
//               file routines
//   strategy/*  other ways to get the bytes, each followed by the CRC
//   mem/*       the CRCs over one 64 KiB buffer in memory: the CRC-16 kernels
//               and zlib's CRC-32 against the program's CRC-32, ISA-L's
//               crc32_gzip_refl
// The file is ZKZK_BENCH_FILE when set, otherwise a 1 GiB file made in the
// temporary folder (ZKZK_BENCH_MIB changes its size) and removed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "checksum/chunk.h"
#include "checksum/crc_digest.h"
#include "checksum/crc_kernels.h"
#include "checksum/stream_sum.h"
#include "ratio_reporter.h"
#include "support/fake_services.h"
#include "system/file.h"

namespace {

using zk::crc::Kernel;

// --- the test file -----------------------------------------------------------

std::string g_path;
std::int64_t g_size = 0;
bool g_remove = false;

void PrepareFile() {
  if (const char* path = std::getenv("ZKZK_BENCH_FILE")) {
    g_path = path;
  } else {
    const char* mib_text = std::getenv("ZKZK_BENCH_MIB");
    const long mib = mib_text ? std::atol(mib_text) : 1024;
    std::string pattern = (std::filesystem::temp_directory_path() / "zkzk-bench-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create the test file");
    g_path = pattern;
    g_remove = true;
    std::vector<std::uint8_t> block(1 << 20);
    std::mt19937_64 rng(1);
    for (long i = 0; i < mib; ++i) {
      for (std::size_t j = 0; j < block.size(); j += 8) {
        const std::uint64_t v = rng();
        std::memcpy(&block[j], &v, 8);
      }
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
        throw std::runtime_error("cannot write the test file");
    }
    ::close(fd);
  }
  struct stat st;
  if (::stat(g_path.c_str(), &st) != 0) throw std::runtime_error("no test file");
  g_size = st.st_size;
  // Read it once so that every figure below is of a cached file.
  std::vector<char> buffer(1 << 20);
  const int fd = ::open(g_path.c_str(), O_RDONLY);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// --- reading strategies ------------------------------------------------------

alignas(64) std::uint8_t g_big[16 << 20];

int OpenFile() {
  const int fd = ::open(g_path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open the test file");
  return fd;
}

// The whole file in reads of `size` bytes into one buffer; with `crc`, each
// read is folded into a CRC-32 register by the active kernel.
void ReadLoop(benchmark::State& state, std::size_t size, bool fadvise, bool crc) {
  for (auto _ : state) {
    const int fd = OpenFile();
    if (fadvise) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::uint32_t reg = 0xFFFFFFFF;
    ssize_t got;
    while ((got = ::read(fd, g_big, size)) > 0)
      if (crc) reg = zk::crc::Crc32Update(reg, g_big, static_cast<std::size_t>(got));
    benchmark::DoNotOptimize(reg);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

// The whole file mapped, folded in 64 KiB steps as the stream routines would.
void MapLoop(benchmark::State& state, int flags, int advice) {
  for (auto _ : state) {
    const int fd = OpenFile();
    void* map =
        ::mmap(nullptr, static_cast<std::size_t>(g_size), PROT_READ, MAP_SHARED | flags, fd, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
    if (advice) ::madvise(map, static_cast<std::size_t>(g_size), advice);
    const auto* p = static_cast<const std::uint8_t*>(map);
    std::uint32_t reg = 0xFFFFFFFF;
    for (std::int64_t at = 0; at < g_size; at += zk::kChunkSize) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(zk::kChunkSize, g_size - at));
      reg = zk::crc::Crc32Update(reg, p + at, n);
    }
    benchmark::DoNotOptimize(reg);
    ::munmap(map, static_cast<std::size_t>(g_size));
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

// --- the stream routines -----------------------------------------------------

// The window's stand-in, recording nothing: what is measured is the engine's
// and the functions' own cost.
struct QuietServices : zk::test::FakeServices {
  QuietServices() { quiet = true; }
};

// One call over the whole file.
template <bool kWide>
void StreamWhole(benchmark::State& state) {
  QuietServices ui;
  for (auto _ : state) {
    zk::File file = zk::File::OpenRead(g_path);
    if constexpr (kWide)
      benchmark::DoNotOptimize(zk::StreamCrc32(ui, file, g_size));
    else
      benchmark::DoNotOptimize(zk::StreamCrc16(ui, file, g_size));
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

// One call per 64 KiB block, as the info file is made: one-shot calls on the
// stream, each reading its own block, or calls through a ChecksumReader.
void StreamPerBlock(benchmark::State& state) {
  QuietServices ui;
  for (auto _ : state) {
    zk::File file = zk::File::OpenRead(g_path);
    for (std::int64_t at = 0; at < g_size; at += zk::kChunkSize)
      benchmark::DoNotOptimize(
          zk::StreamCrc32(ui, file, std::min<std::int64_t>(zk::kChunkSize, g_size - at)));
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

void ReaderPerBlock(benchmark::State& state) {
  QuietServices ui;
  for (auto _ : state) {
    zk::ChecksumReader reader(zk::File::OpenRead(g_path));
    const zk::DigestKind& crc32 = zk::CrcDigest(zk::CrcWidth::Crc32);
    for (std::int64_t at = 0; at < g_size; at += zk::kChunkSize)
      benchmark::DoNotOptimize(
          reader.Sum(ui, std::min<std::int64_t>(zk::kChunkSize, g_size - at), crc32));
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

// --- kernels in memory -------------------------------------------------------

alignas(64) std::uint8_t g_chunk[zk::kChunkSize];

template <typename Fn>
void InMemory(benchmark::State& state, Fn fn) {
  std::uint32_t reg = 0xFFFFFFFF;
  for (auto _ : state) {
    reg = fn(reg);
    benchmark::DoNotOptimize(reg);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sizeof g_chunk));
}

// --- ratios ------------------------------------------------------------------

using zk::bench::Goal;
using zk::bench::RatioReporter;

void Add(RatioReporter& reporter, const std::string& name, const std::string& baseline,
         std::function<void(benchmark::State&)> fn, bool file) {
  auto* b = benchmark::RegisterBenchmark(name.c_str(), std::move(fn));
  if (file) b->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
  reporter.SetBaseline(name, baseline);
}

// The fastest of the kernels under `prefix`.
double Best(const RatioReporter& reporter, const std::string& prefix) {
  double best = 0;
  for (const std::string& name : reporter.Names())
    if (name.rfind(prefix, 0) == 0) best = std::max(best, reporter.Speed(name));
  return best;
}

void PrintTargets(const RatioReporter& r) {
  const auto ratio = [](double speed, double base) { return base > 0 ? speed / base : 0.0; };
  std::printf("\nTargets\n");
  zk::bench::PrintTarget("StreamCrc32 / bare 64 KiB read loop",
                         r.Ratio("stream/StreamCrc32", "read/64KiB"), Goal::AtLeast, 1.0);
  zk::bench::PrintTarget("StreamCrc16 / bare 64 KiB read loop",
                         r.Ratio("stream/StreamCrc16", "read/64KiB"), Goal::AtLeast, 1.0);
  zk::bench::PrintTarget("best CRC-16 kernel / CRC-32 (ISA-L)",
                         ratio(Best(r, "mem/crc16/"), r.Speed("mem/crc32/isa-l")), Goal::AtLeast,
                         0.9);
  // The info file is made block by block; cat reads in 128 KiB. The goal
  // for the whole program is at most 1.5 times cat's time.
  zk::bench::PrintTarget("per block, reader / 128 KiB read loop",
                         r.Ratio("stream/ChecksumReader-per-block", "read/128KiB"), Goal::AtLeast,
                         1 / 1.5);
}

void RegisterAll(RatioReporter& reporter) {
  constexpr std::size_t KiB = 1024;
  // 1. The bare loops: the baseline, the 1 MiB loop and the sizes between.
  const std::pair<const char*, std::size_t> sizes[] = {
      {"64KiB", 64 * KiB},   {"128KiB", 128 * KiB}, {"256KiB", 256 * KiB},
      {"512KiB", 512 * KiB}, {"1MiB", 1024 * KiB},  {"4MiB", 4096 * KiB},
  };
  for (const auto& [label, size] : sizes)
    Add(
        reporter, std::string("read/") + label, "read/64KiB",
        [size](benchmark::State& s) { ReadLoop(s, size, false, false); }, true);
  Add(
      reporter, "read/64KiB-fadvise", "read/64KiB",
      [](benchmark::State& s) { ReadLoop(s, 64 * KiB, true, false); }, true);

  // 2. The stream routines as the program calls them.
  Add(reporter, "stream/StreamCrc32", "read/64KiB", StreamWhole<true>, true);
  Add(reporter, "stream/StreamCrc16", "read/64KiB", StreamWhole<false>, true);
  Add(reporter, "stream/StreamCrc32-per-block", "read/64KiB", StreamPerBlock, true);
  Add(reporter, "stream/ChecksumReader-per-block", "read/64KiB", ReaderPerBlock, true);

  // Ways to get the bytes, each followed by the CRC.
  for (const auto& [label, size] : sizes)
    Add(
        reporter, std::string("strategy/read-") + label + "+crc", "read/64KiB",
        [size](benchmark::State& s) { ReadLoop(s, size, false, true); }, true);
  Add(
      reporter, "strategy/read-64KiB-fadvise+crc", "read/64KiB",
      [](benchmark::State& s) { ReadLoop(s, 64 * KiB, true, true); }, true);
  Add(
      reporter, "strategy/mmap+crc", "read/64KiB", [](benchmark::State& s) { MapLoop(s, 0, 0); },
      true);
  Add(
      reporter, "strategy/mmap-sequential+crc", "read/64KiB",
      [](benchmark::State& s) { MapLoop(s, 0, MADV_SEQUENTIAL); }, true);
  Add(
      reporter, "strategy/mmap-populate+crc", "read/64KiB",
      [](benchmark::State& s) { MapLoop(s, MAP_POPULATE, 0); }, true);

  // 3. The CRCs in memory.
  const Kernel kernels[] = {Kernel::Bytewise, Kernel::Slice16, Kernel::Pclmul, Kernel::VpclmulAvx2,
                            Kernel::VpclmulAvx512};
  for (Kernel k : kernels) {
    if (!zk::crc::KernelSupported(k)) continue;
    const std::string name = zk::crc::KernelName(k);
    Add(
        reporter, "mem/crc16/" + name, "mem/crc32/isa-l",
        [k](benchmark::State& s) {
          InMemory(s, [k](std::uint32_t r) -> std::uint32_t {
            return zk::crc::Crc16UpdateWith(k, static_cast<std::uint16_t>(r), g_chunk,
                                            sizeof g_chunk);
          });
        },
        false);
  }
  // The CRC-32s last: ISA-L leaves the upper halves of the vector
  // registers in use, which slows down the legacy-encoded 128-bit kernel
  // that would run after it.
  Add(
      reporter, "mem/crc32/isa-l", "mem/crc32/isa-l",
      [](benchmark::State& s) {
        InMemory(s,
                 [](std::uint32_t r) { return zk::crc::Crc32Update(r, g_chunk, sizeof g_chunk); });
      },
      false);
  Add(
      reporter, "mem/crc32/zlib", "mem/crc32/isa-l",
      [](benchmark::State& s) {
        InMemory(s, [](std::uint32_t r) {
          return static_cast<std::uint32_t>(crc32(r, g_chunk, sizeof g_chunk));
        });
      },
      false);
}

}  // namespace

int main(int argc, char** argv) {
  std::mt19937 rng(3);
  for (std::uint8_t& b : g_chunk) b = static_cast<std::uint8_t>(rng());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareFile();
  std::printf("file %s, %lld bytes; kernel in use: %s\n", g_path.c_str(),
              static_cast<long long>(g_size), zk::crc::KernelName(zk::crc::ActiveKernel()));
  RatioReporter reporter(RatioReporter::Kind::Speed);
  RegisterAll(reporter);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTargets(reporter);
  benchmark::Shutdown();
  if (g_remove) ::unlink(g_path.c_str());
  return 0;
}
