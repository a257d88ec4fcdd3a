// The hashes: known answers for every algorithm, and the same values as the
// programs people check files with (coreutils' md5sum, sha1sum, sha256sum,
// sha512sum and b2sum, xxhsum), over files summed by the reading pipeline
// in pieces of every size.

#include "checksum/hash_digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "checksum/algorithm.h"
#include "checksum/file_pass.h"
#include "support/fake_services.h"
#include "support/reference.h"
#include "support/temp_dir.h"
#include "system/file.h"

namespace zk {
namespace {

using test::FakeServices;
using test::RandomBytes;
using test::TempDir;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string HexOf(Algorithm algorithm, const std::string& bytes) {
  return Lower(DigestOf(algorithm)
                   .Of({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})
                   .HexText());
}

TEST(HashDigest, KnownAnswers) {
  struct Case {
    Algorithm algorithm;
    std::string input;
    std::string hex;
  };
  const Case cases[] = {
      {Algorithm::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {Algorithm::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {Algorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {Algorithm::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {Algorithm::Sha256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {Algorithm::Sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {Algorithm::Blake2b, "abc",
       "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
       "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"},
      {Algorithm::Xxh3, "", "2d06800538d394c2"},
      {Algorithm::Xxh3, "abc", "78af5f94892f3950"},
      {Algorithm::Xxh128, "abc", "06b05ab6733a618578af5f94892f3950"},
  };
  for (const Case& c : cases) {
    const AlgorithmInfo& info = InfoOf(c.algorithm);
    EXPECT_EQ(HexOf(c.algorithm, c.input), c.hex) << info.name << " of \"" << c.input << "\"";
    EXPECT_EQ(c.hex.size(), 2 * info.bytes) << info.name;
    EXPECT_FALSE(DigestOf(c.algorithm).Combines()) << info.name;
  }
}

// One digest serves file after file: Finish begins it afresh.
TEST(HashDigest, ADigestStartsOverAfterEachValue) {
  for (const AlgorithmInfo& info : Algorithms()) {
    const std::unique_ptr<Digest> digest = DigestOf(info.algorithm).Start();
    const std::string a = RandomBytes(1000, 1);
    digest->Update(reinterpret_cast<const std::uint8_t*>(a.data()), 500);
    digest->Update(reinterpret_cast<const std::uint8_t*>(a.data()) + 500, 500);
    EXPECT_EQ(Lower(digest->Finish().HexText()), HexOf(info.algorithm, a)) << info.name;
    EXPECT_EQ(Lower(digest->Finish().HexText()), HexOf(info.algorithm, "")) << info.name;
  }
}

// The output of `command` run on `path`, its first word: the hex digest of
// the GNU form, or the last word of a BSD line.
std::string PeerHex(const std::string& command, const std::string& path) {
  std::FILE* out = ::popen((command + " '" + path + "' 2>/dev/null").c_str(), "r");
  if (out == nullptr) return "";
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  ::pclose(out);
  std::string line(buffer, n);
  if (const auto equals = line.rfind("= "); equals != std::string::npos)
    return line.substr(equals + 2, line.find('\n') - equals - 2);
  return line.substr(0, line.find(' '));
}

// Files of sizes around the pipeline's chunk and batch, summed as a run
// sums them, give what the peers give.
TEST(HashDigest, FilesHashAsThePeersHashThem) {
  struct Peer {
    Algorithm algorithm;
    const char* command;
  };
  const Peer peers[] = {
      {Algorithm::Md5, "md5sum"},        {Algorithm::Sha1, "sha1sum"},
      {Algorithm::Sha256, "sha256sum"},  {Algorithm::Sha512, "sha512sum"},
      {Algorithm::Blake2b, "b2sum"},     {Algorithm::Xxh3, "xxhsum -H3"},
      {Algorithm::Xxh128, "xxhsum -H2"},
  };
  if (std::system("command -v xxhsum >/dev/null 2>&1") != 0) GTEST_SKIP() << "xxhsum is missing";
  TempDir dir;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                 std::size_t{65536}, std::size_t{600000}, std::size_t{1234567}}) {
    const std::string path = dir.Write("f" + std::to_string(size), RandomBytes(size, 7));
    for (const Peer& peer : peers) {
      FakeServices ui;
      File file = File::OpenRead(path);
      const DigestValue value =
          FileSum(ui, file, static_cast<std::int64_t>(size), DigestOf(peer.algorithm), Reading{});
      EXPECT_EQ(Lower(value.HexText()), PeerHex(peer.command, path))
          << InfoOf(peer.algorithm).name << " of " << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace zk
