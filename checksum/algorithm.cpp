/*
 * One constant table answers the lookups by enum value and by command-line word, while DigestOf
 * sends CRCs and hashes to their separate digest kinds.
 */
#include "checksum/algorithm.h"

#include "checksum/crc_digest.h"
#include "checksum/hash_digest.h"

namespace zk {

namespace {

constexpr AlgorithmInfo kAlgorithms[] = {
    {Algorithm::Crc16, "CRC16", "crc16", 2},
    {Algorithm::Crc32, "CRC32", "crc32", 4},
    {Algorithm::Md5, "MD5", "md5", 16},
    {Algorithm::Sha1, "SHA1", "sha1", 20},
    {Algorithm::Sha256, "SHA256", "sha256", 32},
    {Algorithm::Sha512, "SHA512", "sha512", 64},
    {Algorithm::Blake2b, "BLAKE2b", "blake2b", 64},
    {Algorithm::Xxh3, "XXH3", "xxh3", 8},
    {Algorithm::Xxh128, "XXH128", "xxh128", 16},
};

}  // namespace

std::span<const AlgorithmInfo> Algorithms() { return kAlgorithms; }

const AlgorithmInfo& InfoOf(Algorithm algorithm) {
  for (const AlgorithmInfo& info : kAlgorithms)
    if (info.algorithm == algorithm) return info;
  // A value with no row gets CRC32, the second row, so reordering the table would change this
  // fallback.
  return kAlgorithms[1];
}

// The match is exact and case-sensitive: "sha256" is found, "SHA256" gives nullopt.
std::optional<Algorithm> AlgorithmOfFlag(std::string_view flag) {
  for (const AlgorithmInfo& info : kAlgorithms)
    if (info.flag == flag) return info.algorithm;
  return std::nullopt;
}

const DigestKind& DigestOf(Algorithm algorithm) {
  if (const std::optional<CrcWidth> width = CrcWidthOf(algorithm)) return CrcDigest(*width);
  return HashDigest(algorithm);
}

std::string DigestText(Algorithm algorithm, const DigestValue& value) {
  std::string text = value.HexText();
  // A CRC keeps the case HexText gave it; in a hash only A to F move, so "3F" becomes "3f".
  if (!CrcWidthOf(algorithm))
    for (char& c : text)
      if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace zk
