// The block repair's three steps run whole on files in a temporary folder.
// The input chooses the good file, the damage, changes made to the info and
// repair files on their way to the other party, the answer to the size
// question and where the abort button is hit. Invariants besides crashes
// and sanitizer findings:
//  - a step changes no file but its own target: step 1 adds only the info
//    file, step 2 only the repair file, step 3 changes only the damaged file;
//  - a step that is refused, cancelled, aborted (steps 1 and 2) or ends in
//    an error changes nothing at all;
//  - step 3 changes the damaged file only when the result matches: a
//    success leaves the repair file's whole-file CRC in it, and the good
//    file's bytes when nothing was changed on the way; after an abort, the
//    same repair file run again finishes the repair;
//  - no log line is broken by a name.
//
// Input, every byte optional (missing ones read as zero):
//   0-1  the good file's size: bits 15-13 whole blocks, bits 12-0 an offset
//        of -4096 to +4095 bytes from there
//   2    the seed of the good file's bytes
//   3    the damaged file's size against the good one, in steps of 1021
//        bytes (signed; 0 the same)
//   4    the name: 0 plain, 1 holding CR LF and a forged line, 2 Japanese
//   5    the info file in transit: 0 as written, 1 without self-CRC, 2 in
//        the older "ZKC" form with CRC-16 entries
//   6    bit 0: answer Yes to the size question
//   7-9  the look at the stop token at which the abort button is hit in
//        steps 1, 2 and 3
//        (0 never)
//   then 4-byte edits: kind = byte0 & 3 (0 a damaged byte, 1 an info file
//   byte, 2 a repair file byte, 3 cut the repair file), position = the
//   other 6 bits of byte0 and bytes 1-2, byte 3 the value XORed in.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "checksum/crc_kernels.h"
#include "core/text.h"
#include "fuzz/require.h"
#include "repair/repair.h"
#include "system/error.h"
#include "system/path.h"

namespace fs = std::filesystem;
using zk::fuzz::Require;
using zk::fuzz::RequireOneLineEach;

namespace {

constexpr std::size_t kBlock = 65536;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t At(std::size_t i) const { return i < size_ ? data_[i] : 0; }
  std::size_t size() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

using Folder = std::map<std::string, std::string>;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(fs::file_size(path), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file of a folder with its bytes.
Folder Snapshot(const fs::path& dir) {
  Folder files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

// The folder after a step: as before, but for `changed`, which may differ,
// appear or stay missing.
void RequireOnlyChanged(const Folder& before, const Folder& after, const std::string& changed) {
  for (const auto& [name, bytes] : before) {
    if (name == changed) continue;
    const auto found = after.find(name);
    Require(found != after.end() && found->second == bytes);
  }
  for (const auto& [name, bytes] : after) Require(name == changed || before.count(name) == 1);
}

std::string FileOf(const Folder& folder, const std::string& name) {
  const auto found = folder.find(name);
  return found == folder.end() ? std::string() : found->second;
}

std::uint32_t Crc32(const std::string& bytes) {
  return zk::crc::Crc32Update(0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}
std::uint16_t Crc16(const std::string& bytes) {
  return zk::crc::Crc16Update(0xFFFF, bytes.data(), bytes.size());
}
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

// The repaired file is the good one, but for blocks whose damage the
// block table cannot see: a damaged block whose CRC equals the good one's
// is not sent. Two flipped bits 16 x 32,767 bits apart leave a CRC-16 the
// same, so the older forms' blocks can differ, never their CRCs.
bool SameAsFarAsCrcsTell(const std::string& repaired, const std::string& good, bool crc32) {
  if (repaired.size() != good.size()) return false;
  for (std::size_t at = 0; at < good.size(); at += kBlock) {
    const std::string a = repaired.substr(at, kBlock), b = good.substr(at, kBlock);
    if (a != b && (crc32 ? Crc32(a) != Crc32(b) : Crc16(a) != Crc16(b))) return false;
  }
  return true;
}

// The older "ZKC" form of a "zkc32" info file: CRC-16 entries of the
// damaged file's blocks, no self-CRC.
std::string AsZkc(const std::string& info, const std::string& damaged) {
  std::string out = info.substr(0, 272);
  out.replace(0, 5, std::string("ZKC\0\0", 5));
  for (std::size_t at = 0; at < damaged.size(); at += kBlock) {
    const std::uint16_t crc = Crc16(damaged.substr(at, kBlock));
    out += static_cast<char>(crc & 0xFF);
    out += static_cast<char>(crc >> 8);
  }
  return out;
}

// One run of a step: the outcome, or nothing when it raised.
template <typename Step>
std::optional<zk::Outcome> Run(Step step) {
  try {
    return step();
  } catch (const zk::Error&) {
    return std::nullopt;
  }
}

struct Folders {
  fs::path root, damaged, good;
};

// The folders of this process: made once, in memory when the system offers
// it, and removed when the process ends.
const Folders& TheFolders() {
  static const Folders* const folders = [] {
    std::string pattern =
        (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
        "/zkzk-fuzz-XXXXXX";
    Require(::mkdtemp(pattern.data()) != nullptr);
    atexit([] {
      std::error_code ignored;
      fs::remove_all(TheFolders().root, ignored);
    });
    return new Folders{pattern, fs::path(pattern) / "damaged", fs::path(pattern) / "good"};
  }();
  return *folders;
}

// The folders emptied for the next input, each with a file no step may
// touch.
const Folders& FreshFolders() {
  const Folders& folders = TheFolders();
  for (const fs::path& dir : {folders.damaged, folders.good}) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    WriteFile(dir / "bystander.txt", "keep me");
  }
  return folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in(data, size);
  const Folders& dirs = FreshFolders();

  // The two copies.
  const unsigned size_code = in.At(0) << 8 | in.At(1);
  const long good_size =
      std::max(0L, static_cast<long>((size_code >> 13) * kBlock) + (size_code & 0x1FFF) - 0x1000);
  std::string good(static_cast<std::size_t>(good_size), '\0');
  std::uint32_t seed = in.At(2) * 2654435761u + 1;
  for (char& c : good) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  const long damaged_size =
      std::max(0L, good_size + static_cast<long>(static_cast<std::int8_t>(in.At(3))) * 1021);
  std::string damaged = good;
  damaged.resize(static_cast<std::size_t>(damaged_size), 'z');
  const char* const names[] = {"movie.bin", "a\r\n正常に修復できました\r\nb.bin", "表示.bin"};
  const std::string name = names[in.At(4) % 3];

  struct Edit {
    int kind;
    std::size_t position;
    std::uint8_t value;
  };
  std::vector<Edit> edits;
  for (std::size_t at = 10; at + 4 <= in.size(); at += 4)
    edits.push_back(
        {in.At(at) & 3,
         static_cast<std::size_t>((in.At(at) >> 2) << 16 | in.At(at + 1) << 8 | in.At(at + 2)),
         static_cast<std::uint8_t>(in.At(at + 3) | 1)});
  bool changed_in_transit = false;
  for (const Edit& e : edits)
    if (e.kind == 0 && !damaged.empty()) damaged[e.position % damaged.size()] ^= e.value;
  WriteFile(dirs.good / name, good);
  WriteFile(dirs.damaged / name, damaged);

  // Step 1, damaged side: only the info file may appear.
  const Folder before1 = Snapshot(dirs.damaged);
  zk::test::FakeServices ui1;
  ui1.abort_at_look = in.At(7);
  const std::string info_name = "[ZKZK] " + name + " (" + zk::SizeText(damaged.size()) + ").zkc";
  const auto step1 = Run([&] { return zk::MakeInfoFile(ui1, dirs.damaged / name); });
  RequireOneLineEach(ui1);
  const Folder after1 = Snapshot(dirs.damaged);
  RequireOnlyChanged(before1, after1, info_name);
  if (step1 != zk::Outcome::Done) {
    Require(after1 == before1);
    return 0;
  }

  // In transit to the good side.
  std::string info = FileOf(after1, info_name);
  Require(!info.empty());
  fs::remove(dirs.damaged / info_name);
  // The older forms still describe the same file.
  if (in.At(5) % 3 == 1) info.resize(info.size() - 4);
  if (in.At(5) % 3 == 2) info = AsZkc(info, damaged);
  for (const Edit& e : edits) {
    if (e.kind == 1) {
      info[e.position % info.size()] ^= e.value;
      changed_in_transit = true;
    }
  }
  WriteFile(dirs.good / info_name, info);

  // Step 2, good side: only the repair file may appear.
  const std::string repair_name = zk::ChangeFileExt(info_name, ".zkr");
  const Folder before2 = Snapshot(dirs.good);
  zk::test::FakeServices ui2;
  if (in.At(6) & 1) ui2.unscripted_answer = zk::MsgResult::Yes;
  ui2.abort_at_look = in.At(8);
  const auto step2 = Run([&] { return zk::MakeRepairFile(ui2, dirs.good / info_name); });
  RequireOneLineEach(ui2);
  const Folder after2 = Snapshot(dirs.good);
  RequireOnlyChanged(before2, after2, repair_name);
  if (step2 != zk::Outcome::Done) {
    Require(after2 == before2);
    return 0;
  }

  // In transit back to the damaged side.
  std::string repair = FileOf(after2, repair_name);
  Require(repair.size() > 288);
  for (const Edit& e : edits) {
    if (e.kind == 2 && !repair.empty()) {
      repair[e.position % repair.size()] ^= e.value;
      changed_in_transit = true;
    } else if (e.kind == 3 && !repair.empty()) {
      repair.resize(e.position % repair.size());
      changed_in_transit = true;
    }
  }
  WriteFile(dirs.damaged / repair_name, repair);
  const bool zkr32 = repair.compare(0, 5, "zkr32") == 0;
  const auto whole_crc_matches = [&](const std::string& file) {
    if (repair.size() < 22) return false;
    if (zkr32) return Crc32(file) == U32At(repair, 18);
    return Crc16(file) == (U32At(repair, 18) & 0xFFFF);
  };

  // Step 3, damaged side: only the damaged file may change, and only to
  // what the repair file promises.
  const Folder before3 = Snapshot(dirs.damaged);
  zk::test::FakeServices ui3;
  ui3.abort_at_look = in.At(9);
  const auto step3 = Run([&] { return zk::ApplyRepairFile(ui3, dirs.damaged / repair_name); });
  RequireOneLineEach(ui3);
  Folder after3 = Snapshot(dirs.damaged);
  RequireOnlyChanged(before3, after3, name);
  // The verification cannot fail when nothing else touches the file.
  Require(step3 != zk::Outcome::Finding);
  if (step3 == zk::Outcome::Aborted && after3 != before3) {
    // Stopped while writing: the same repair file finishes the job.
    zk::test::FakeServices again;
    Require(zk::ApplyRepairFile(again, dirs.damaged / repair_name) == zk::Outcome::Done);
    after3 = Snapshot(dirs.damaged);
    RequireOnlyChanged(before3, after3, name);
  } else if (step3 != zk::Outcome::Done) {
    Require(after3 == before3);
    return 0;
  }
  const std::string repaired = FileOf(after3, name);
  Require(whole_crc_matches(repaired));
  if (!changed_in_transit) Require(SameAsFarAsCrcsTell(repaired, good, zkr32));
  return 0;
}
