// The GNU and BSD lines of published digests: names of every kind written
// and read back, the lines other programs write read, malformed lines
// refused, and the algorithm told by a list's name and by the count of its
// digits. And both ways with the programs themselves: md5sum, sha1sum,
// sha256sum, sha512sum, b2sum, xxhsum and rhash check the lines written
// here, and the lines they write read here as the digests of their files.

#include "crclist/digest_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/algorithm.h"
#include "support/peer_programs.h"
#include "support/temp_dir.h"

namespace zk {

void PrintTo(const DigestLine& line, std::ostream* out) {
  *out << "{" << (line.algorithm ? InfoOf(*line.algorithm).name : "GNU") << ", " << line.hex
       << ", \"" << line.name << "\"}";
}

namespace {

using test::TempDir;

DigestValue ValueOf(Algorithm algorithm, std::string_view bytes) {
  return DigestOf(algorithm).Of(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string LowerHexOf(Algorithm algorithm, std::string_view bytes) {
  return Lower(ValueOf(algorithm, bytes).HexText());
}

constexpr Algorithm kHashes[] = {Algorithm::Md5,    Algorithm::Sha1,    Algorithm::Sha256,
                                 Algorithm::Sha512, Algorithm::Blake2b, Algorithm::Xxh3,
                                 Algorithm::Xxh128};

// MD5 of "abc", for lines written out by hand.
constexpr char kAbcMd5[] = "900150983cd24fb0d6963f7d28e17f72";

// Each name as the two forms write it, as coreutils does: the names that
// hold "\", LF or CR escaped, every other byte as it is. Each line reads
// back as its name, in every algorithm.
TEST(DigestLinesTest, NamesWrittenAndReadBack) {
  struct Case {
    std::string name;
    std::string gnu;
    std::string bsd;
  };
  const std::string h = kAbcMd5;
  const std::vector<Case> cases = {
      {"a.txt", h + "  a.txt", "MD5 (a.txt) = " + h},
      {"sp ace.txt", h + "  sp ace.txt", "MD5 (sp ace.txt) = " + h},
      {"日本語.txt", h + "  日本語.txt", "MD5 (日本語.txt) = " + h},
      {" lead", h + "   lead", "MD5 ( lead) = " + h},
      {"trail ", h + "  trail ", "MD5 (trail ) = " + h},
      {"*star", h + "  *star", "MD5 (*star) = " + h},
      {"p) = q", h + "  p) = q", "MD5 (p) = q) = " + h},
      {"(p) = ", h + "  (p) = ", "MD5 ((p) = ) = " + h},
      {"a\\b", "\\" + h + "  a\\\\b", "\\MD5 (a\\\\b) = " + h},
      {"\\", "\\" + h + "  \\\\", "\\MD5 (\\\\) = " + h},
      {"l\nf", "\\" + h + "  l\\nf", "\\MD5 (l\\nf) = " + h},
      {"c\rr", "\\" + h + "  c\\rr", "\\MD5 (c\\rr) = " + h},
      {"end\r", "\\" + h + "  end\\r", "\\MD5 (end\\r) = " + h},
      {"a\\n\n", "\\" + h + "  a\\\\n\\n", "\\MD5 (a\\\\n\\n) = " + h},
  };
  const DigestValue abc = ValueOf(Algorithm::Md5, "abc");
  for (const Case& c : cases) {
    EXPECT_EQ(GnuDigestLine(abc, c.name), c.gnu);
    EXPECT_EQ(BsdDigestLine(Algorithm::Md5, abc, c.name), c.bsd);
    EXPECT_EQ(NeedsGnuEscape(c.name), c.gnu.front() == '\\') << c.gnu;
    for (const Algorithm algorithm : kHashes) {
      const DigestValue value = ValueOf(algorithm, c.name);
      const std::string hex = Lower(value.HexText());
      EXPECT_EQ(ReadGnuDigestLine(GnuDigestLine(value, c.name)),
                (DigestLine{std::nullopt, hex, c.name}));
      EXPECT_EQ(ReadBsdDigestLine(BsdDigestLine(algorithm, value, c.name)),
                (DigestLine{algorithm, hex, c.name}));
    }
  }
}

// The lines as the other programs write them, beyond what is written here:
// the binary mark, a CR LF line end, rhash's padded names and its CRC-32,
// xxhsum's unescaped names, upper-case digits, other spellings.
TEST(DigestLinesTest, ReadsWhatOtherProgramsWrite) {
  const std::string h = kAbcMd5;
  const std::string xxh3 = "99fc819aaba2462a";
  const std::string b2(128, 'b');
  struct Case {
    std::string line;
    DigestLine read;
  };
  const std::vector<Case> cases = {
      {h + " *a.txt", {std::nullopt, h, "a.txt"}},
      {h + " **star", {std::nullopt, h, "*star"}},
      {h + "  a.txt\r", {std::nullopt, h, "a.txt"}},
      {"MD5 (a.txt) = " + h + "\r", {Algorithm::Md5, h, "a.txt"}},
      {"MD5   (a.txt) = " + h, {Algorithm::Md5, h, "a.txt"}},
      {"SHA1  ( lead) = " + std::string(40, '1'), {Algorithm::Sha1, std::string(40, '1'), " lead"}},
      {"CRC32 (a.txt) = 363a3020", {Algorithm::Crc32, "363a3020", "a.txt"}},
      {"XXH3 (a.txt) = " + xxh3, {Algorithm::Xxh3, xxh3, "a.txt"}},
      {"XXH128 (a.txt) = " + h, {Algorithm::Xxh128, h, "a.txt"}},
      {"BLAKE2b-512 (a.txt) = " + b2, {Algorithm::Blake2b, b2, "a.txt"}},
      {"blake2B (a.txt) = " + b2, {Algorithm::Blake2b, b2, "a.txt"}},
      {"900150983CD24FB0D6963F7D28E17F72  A.TXT",
       {std::nullopt, "900150983CD24FB0D6963F7D28E17F72", "A.TXT"}},
      // Unescaped: every byte of the name as it is.
      {h + "  b\\c", {std::nullopt, h, "b\\c"}},
      {h + "  c\rr", {std::nullopt, h, "c\rr"}},
      {"XXH3 (b\\n) = " + xxh3, {Algorithm::Xxh3, xxh3, "b\\n"}},
      // Escaped with nothing to escape.
      {"\\" + h + "  abc", {std::nullopt, h, "abc"}},
      {"\\MD5 (abc) = " + h, {Algorithm::Md5, h, "abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDigestLine(c.line), c.read) << c.line;
}

// Lines that are no entry of either form read as nothing, also when only a
// detail is wrong.
TEST(DigestLinesTest, MalformedLinesReadAsNothing) {
  const std::string h = kAbcMd5;
  const std::vector<std::string> lines = {
      "",
      "# a comment",
      "; a comment",
      h.substr(1) + "  a.txt",                          // 31 digits
      "g" + h.substr(1) + "  a.txt",                    // not hexadecimal
      "0x" + h + "  a.txt",                             // no prefix
      "abcdef  a.txt",                                  // 6 digits
      std::string(130, 'a') + "  a.txt",                // 130 digits
      h + " a.txt",                                     // one space
      h + "\ta.txt",                                    // a tab
      h + "a.txt",                                      // no gap at all
      h + "  ",                                         // no name
      h,                                                // no name nor gap
      " " + h + "  a.txt",                              // a blank in front
      "\\" + h + "  a\\tb",                             // no such escape
      "\\" + h + "  a\\",                               // a "\" that ends the name
      "\\\\" + h + "  a",                               // two marks
      "\\MD5 (a\\x) = " + h,                            // no such escape
      "XXH64 (a.txt) = 99fc819aaba2462a",               // not made here
      "XXH32 (a.txt) = 363a3020",                       //
      "CRC32C (a.txt) = 353dd8be",                      //
      "CRC16 (a.txt) = 12345678",                       //
      "SHA224 (a.txt) = " + std::string(56, 'a'),       //
      "BLAKE2b-256 (a.txt) = " + std::string(64, 'a'),  //
      "SHA256 (a.txt) = " + h,                          // 32 digits for SHA-256
      "MD5 (a.txt) = " + h + "00",                      // 34 digits for MD5
      "MD5 (a.txt) = " + h.substr(0, 31) + "g",         // not hexadecimal
      "MD5 (a.txt) = " + h + " ",                       // a blank after the digits
      "MD5 (a.txt)= " + h,                              // no space before "="
      "MD5 (a.txt) =" + h,                              // nor after
      "MD5 a.txt) = " + h,                              // no "("
      "MD5(a.txt) = " + h,                              // no space before it
      "MD5 () = " + h,                                  // no name
      "MD5 (a.txt) = ",                                 // no digits
      "md5sum: a.txt: No such file or directory",
  };
  for (const std::string& line : lines) {
    EXPECT_EQ(ReadGnuDigestLine(line), std::nullopt) << line;
    EXPECT_EQ(ReadBsdDigestLine(line), std::nullopt) << line;
  }
}

// Every algorithm but CRC-16 by the name a BSD line of it carries; the
// other spellings the programs write and read; and not the digests of
// other programs.
TEST(DigestLinesTest, AlgorithmsOfBsdNames) {
  for (const AlgorithmInfo& info : Algorithms())
    EXPECT_EQ(AlgorithmOfBsdName(info.name), info.algorithm == Algorithm::Crc16
                                                 ? std::nullopt
                                                 : std::optional<Algorithm>(info.algorithm))
        << info.name;
  struct Case {
    std::string name;
    std::optional<Algorithm> algorithm;
  };
  const std::vector<Case> cases = {
      {"BLAKE2b-512", Algorithm::Blake2b},
      {"BLAKE2B", Algorithm::Blake2b},
      {"sha256", Algorithm::Sha256},
      {"Xxh128", Algorithm::Xxh128},
      {"SHA-256", std::nullopt},
      {"XXH64", std::nullopt},
      {"BLAKE2b-256", std::nullopt},
      {"CRC32C", std::nullopt},
      {"MD5 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AlgorithmOfBsdName(c.name), c.algorithm) << c.name;
}

// The digits' value in either case; nothing for a text that is not whole
// bytes of digits, or longer than any digest.
TEST(DigestLinesTest, ValueOfDigits) {
  const std::uint8_t bytes[] = {0x00, 0xAB, 0xFF};
  EXPECT_EQ(DigestValueOfHex("00abff"), DigestValue(bytes));
  EXPECT_EQ(DigestValueOfHex("00ABFF"), DigestValue(bytes));
  EXPECT_EQ(DigestValueOfHex(kAbcMd5), ValueOf(Algorithm::Md5, "abc"));
  for (const std::string& hex :
       {std::string("00abf"), std::string("00abfg"), std::string(" 00abff"), std::string(130, '0')})
    EXPECT_EQ(DigestValueOfHex(hex), std::nullopt) << hex;
}

// The extensions and the release folders' names, in any case; nothing for
// a name that only holds one of them, or a signature beside such a list.
TEST(DigestLinesTest, AlgorithmsOfListNames) {
  struct Case {
    std::string name;
    std::optional<Algorithm> algorithm;
  };
  const std::vector<Case> cases = {
      {"MD5SUMS", Algorithm::Md5},
      {"SHA1SUMS", Algorithm::Sha1},
      {"sha256sums", Algorithm::Sha256},
      {"SHA512SUMS.txt", Algorithm::Sha512},
      {"release/B2SUMS", Algorithm::Blake2b},
      {"image.iso.sha256", Algorithm::Sha256},
      {"IMAGE.ISO.SHA512", Algorithm::Sha512},
      {"x.b2", Algorithm::Blake2b},
      {"x.xxh3", Algorithm::Xxh3},
      {"x.XXH128", Algorithm::Xxh128},
      {"x.md5sum", Algorithm::Md5},
      {"x.sha1sum", Algorithm::Sha1},
      {"x.b2sum", Algorithm::Blake2b},
      {"SHA256SUMS.gpg", std::nullopt},
      {"SHA256SUMS.asc", std::nullopt},
      {"MD5SUMS.txt.bak", std::nullopt},
      {"MY-SHA256SUMS", std::nullopt},
      {"sha256sums/list.txt", std::nullopt},
      {"list.txt", std::nullopt},
      {"x.sfv", std::nullopt},
      {"x.crc", std::nullopt},
      {"x.sum", std::nullopt},
      {"x.xxh64", std::nullopt},
      {"sha256", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AlgorithmOfListName(c.name), c.algorithm) << c.name;
  // A list saved with its algorithm's extension tells it again.
  for (const Algorithm algorithm : kHashes)
    EXPECT_EQ(AlgorithmOfListName("list." + std::string(ExtensionOf(algorithm))), algorithm)
        << InfoOf(algorithm).name;
  EXPECT_EQ(ExtensionOf(Algorithm::Crc32), "");
  EXPECT_EQ(ExtensionOf(Algorithm::Crc16), "");
}

// The name decides when its algorithm has that many digits; a name that
// does not fit the digits tells nothing, and no length is taken for a
// second opinion. Without a name, only 40 and 64 digits are one algorithm.
TEST(DigestLinesTest, AlgorithmsOfDigits) {
  using A = Algorithm;
  struct Case {
    std::size_t digits;
    std::optional<A> by_name;
    std::optional<A> algorithm;
    std::vector<A> candidates;  // those of an ambiguous count
  };
  const std::vector<Case> cases = {
      {32, std::nullopt, A::Md5, {}},
      {40, std::nullopt, A::Sha1, {}},
      {64, std::nullopt, A::Sha256, {}},
      {128, std::nullopt, std::nullopt, {A::Sha512, A::Blake2b}},
      {16, std::nullopt, std::nullopt, {A::Xxh3}},
      {8, std::nullopt, std::nullopt, {}},
      {56, std::nullopt, std::nullopt, {}},
      {32, A::Md5, A::Md5, {}},
      {32, A::Xxh128, A::Xxh128, {}},
      {128, A::Blake2b, A::Blake2b, {}},
      {128, A::Sha512, A::Sha512, {}},
      {16, A::Xxh3, A::Xxh3, {}},
      {64, A::Sha256, A::Sha256, {}},
      {32, A::Sha256, std::nullopt, {}},
      {64, A::Sha512, std::nullopt, {}},
      {40, A::Md5, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const DigitsVerdict verdict = AlgorithmOfDigits(c.digits, c.by_name);
    const std::string what = std::to_string(c.digits) + " digits, named " +
                             (c.by_name ? std::string(InfoOf(*c.by_name).name) : "nothing");
    EXPECT_EQ(verdict.algorithm, c.algorithm) << what;
    EXPECT_EQ(verdict.ambiguous, !c.candidates.empty()) << what;
    EXPECT_EQ(std::vector<A>(verdict.candidates.begin(), verdict.candidates.end()), c.candidates)
        << what;
  }
}

// Both ways with the programs themselves, over a folder of files whose
// names hold what the forms must carry.

using test::Installed;
using test::Quoted;
using test::RunShell;
using test::ShellRun;

const std::vector<std::string> kPeerNames = {
    "a.txt",  "sp ace.txt", "日本語.txt", " lead", "*star",
    "p) = q", "a\\b",       "l\nf",       "c\rr",  "back\\n",
};

// The files, each with bytes of its own.
std::map<std::string, std::string> WriteFiles(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (std::size_t i = 0; i < kPeerNames.size(); ++i) {
    const std::string bytes = "file " + std::to_string(i) + "\n";
    dir.Write(kPeerNames[i], bytes);
    files[kPeerNames[i]] = bytes;
  }
  return files;
}

// Which names a program gets right: coreutils every one; xxhsum 0.8.1
// neither writes nor reads escapes, so it checks no escaped line and writes
// a LF in a name as it is, breaking the line; rhash 1.4.3 writes names
// unescaped too, takes "\" for a folder separator, drops a name's leading
// blank or "*" when it checks (in the BSD form as well), and knows "\n" but
// not "\r".
using Takes = bool (*)(const std::string& name);
bool EveryName(const std::string&) { return true; }
bool Unescaped(const std::string& name) { return !NeedsGnuEscape(name); }
bool WithoutLf(const std::string& name) { return name.find('\n') == std::string::npos; }
bool RhashWrites(const std::string& name) {
  return name.find_first_of("\\\n") == std::string::npos;
}
bool RhashChecks(const std::string& name) {
  return name.find_first_of("\\\r") == std::string::npos && name.front() != ' ' &&
         name.front() != '*';
}

struct Form {
  Algorithm algorithm;
  bool bsd;
};

std::string FormText(const Form& form) {
  return std::string(InfoOf(form.algorithm).name) + (form.bsd ? " BSD" : " GNU");
}

struct Checker {
  std::string program;
  std::string check;  // the command that checks a list, before its name
  std::vector<Form> forms;
  Takes takes;
};

void PrintTo(const Checker& peer, std::ostream* out) { *out << peer.check; }

class PeerChecksTest : public testing::TestWithParam<Checker> {};

// The peer checks the lines written here: every one of its list is read,
// and every file matches.
TEST_P(PeerChecksTest, LinesWrittenHere) {
  const Checker& peer = GetParam();
  if (!Installed(peer.program)) GTEST_SKIP() << peer.program << " is missing";
  const TempDir dir;
  const std::map<std::string, std::string> files = WriteFiles(dir);
  for (const Form& form : peer.forms) {
    std::string list;
    for (const auto& [name, bytes] : files) {
      if (!peer.takes(name)) continue;
      const DigestValue value = ValueOf(form.algorithm, bytes);
      list += (form.bsd ? BsdDigestLine(form.algorithm, value, name) : GnuDigestLine(value, name)) +
              "\n";
    }
    const std::string extension(ExtensionOf(form.algorithm));
    const std::string list_name = "list." + (extension.empty() ? "txt" : extension);
    dir.Write(list_name, list);
    const ShellRun run =
        RunShell("cd " + Quoted(dir.path()) + " && " + peer.check + " " + list_name);
    EXPECT_EQ(run.status, 0) << FormText(form) << ":\n" << list << "\n" << run.output;
  }
}

const Checker kCheckers[] = {
    {"md5sum", "md5sum -c --strict", {{Algorithm::Md5, false}, {Algorithm::Md5, true}}, EveryName},
    {"sha1sum",
     "sha1sum -c --strict",
     {{Algorithm::Sha1, false}, {Algorithm::Sha1, true}},
     EveryName},
    {"sha256sum",
     "sha256sum -c --strict",
     {{Algorithm::Sha256, false}, {Algorithm::Sha256, true}},
     EveryName},
    {"sha512sum",
     "sha512sum -c --strict",
     {{Algorithm::Sha512, false}, {Algorithm::Sha512, true}},
     EveryName},
    {"b2sum",
     "b2sum -c --strict",
     {{Algorithm::Blake2b, false}, {Algorithm::Blake2b, true}},
     EveryName},
    {"xxhsum",
     "xxhsum -c --strict",
     {{Algorithm::Xxh128, false}, {Algorithm::Xxh128, true}, {Algorithm::Xxh3, true}},
     Unescaped},
    {"rhash",
     "rhash -c",
     {{Algorithm::Md5, false},
      {Algorithm::Md5, true},
      {Algorithm::Sha1, false},
      {Algorithm::Sha1, true},
      {Algorithm::Sha256, false},
      {Algorithm::Sha256, true},
      {Algorithm::Sha512, false},
      {Algorithm::Sha512, true},
      {Algorithm::Blake2b, false},
      {Algorithm::Blake2b, true},
      {Algorithm::Crc32, true}},
     RhashChecks},
};

std::string ProgramName(const testing::TestParamInfo<Checker>& info) { return info.param.program; }

INSTANTIATE_TEST_SUITE_P(Peers, PeerChecksTest, testing::ValuesIn(kCheckers), ProgramName);

struct Writer {
  std::string program;
  struct Command {
    std::string write;  // the command that writes a list of the names after it
    Form form;
  };
  std::vector<Command> commands;
  Takes takes;
};

void PrintTo(const Writer& peer, std::ostream* out) { *out << peer.program; }

class PeerWritesTest : public testing::TestWithParam<Writer> {};

// Every line the peer writes reads here, in its form, as the digest of the
// file it names, one line a file in their order.
TEST_P(PeerWritesTest, LinesReadHere) {
  const Writer& peer = GetParam();
  if (!Installed(peer.program)) GTEST_SKIP() << peer.program << " is missing";
  const TempDir dir;
  const std::map<std::string, std::string> files = WriteFiles(dir);
  std::vector<std::string> names;
  std::string arguments;
  for (const std::string& name : kPeerNames)
    if (peer.takes(name)) {
      names.push_back(name);
      arguments += " " + Quoted(name);
    }
  for (const Writer::Command& command : peer.commands) {
    const std::string what = command.write + " (" + FormText(command.form) + ")";
    const ShellRun run = RunShell("cd " + Quoted(dir.path()) + " && " + command.write + arguments +
                                  " > list 2>/dev/null");
    ASSERT_EQ(run.status, 0) << what << "\n" << run.output;
    const std::string list = TempDir::Read(dir / "list");
    std::vector<std::string> read_names;
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t lf = list.find('\n', at);
      const std::string line = list.substr(at, lf - at);
      at = lf == std::string::npos ? list.size() : lf + 1;
      const std::optional<DigestLine> read = ReadDigestLine(line);
      ASSERT_TRUE(read) << what << ": " << line;
      EXPECT_EQ(read->algorithm,
                command.form.bsd ? std::optional(command.form.algorithm) : std::nullopt)
          << what << ": " << line;
      const auto file = files.find(read->name);
      ASSERT_NE(file, files.end()) << what << ": " << line;
      EXPECT_EQ(Lower(read->hex), LowerHexOf(command.form.algorithm, file->second))
          << what << ": " << line;
      read_names.push_back(read->name);
    }
    EXPECT_EQ(read_names, names) << what << ":\n" << list;
  }
}

std::vector<Writer::Command> CoreutilsCommands(const std::string& program, Algorithm algorithm) {
  return {{program, {algorithm, false}}, {program + " --tag", {algorithm, true}}};
}

const Writer kWriters[] = {
    {"md5sum", CoreutilsCommands("md5sum", Algorithm::Md5), EveryName},
    {"sha1sum", CoreutilsCommands("sha1sum", Algorithm::Sha1), EveryName},
    {"sha256sum", CoreutilsCommands("sha256sum", Algorithm::Sha256), EveryName},
    {"sha512sum", CoreutilsCommands("sha512sum", Algorithm::Sha512), EveryName},
    {"b2sum", CoreutilsCommands("b2sum", Algorithm::Blake2b), EveryName},
    // xxhsum writes XXH3 in the BSD form also without --tag.
    {"xxhsum",
     {{"xxhsum -H2", {Algorithm::Xxh128, false}},
      {"xxhsum -H2 --tag", {Algorithm::Xxh128, true}},
      {"xxhsum -H3", {Algorithm::Xxh3, true}}},
     WithoutLf},
    {"rhash",
     {{"rhash --md5", {Algorithm::Md5, false}},
      {"rhash --bsd --md5", {Algorithm::Md5, true}},
      {"rhash --sha1", {Algorithm::Sha1, false}},
      {"rhash --bsd --sha1", {Algorithm::Sha1, true}},
      {"rhash --sha256", {Algorithm::Sha256, false}},
      {"rhash --bsd --sha256", {Algorithm::Sha256, true}},
      {"rhash --sha512", {Algorithm::Sha512, false}},
      {"rhash --bsd --sha512", {Algorithm::Sha512, true}},
      {"rhash --blake2b", {Algorithm::Blake2b, false}},
      {"rhash --bsd --blake2b", {Algorithm::Blake2b, true}},
      {"rhash --bsd --crc32", {Algorithm::Crc32, true}}},
     RhashWrites},
};

std::string WriterName(const testing::TestParamInfo<Writer>& info) { return info.param.program; }

INSTANTIATE_TEST_SUITE_P(Peers, PeerWritesTest, testing::ValuesIn(kWriters), WriterName);

}  // namespace
}  // namespace zk
