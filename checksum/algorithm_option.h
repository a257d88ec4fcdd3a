#pragma once

// The algorithm of a list of checksums as an option: the CRC list's control
// and the command line's --algorithm. The two CRC widths come first, as
// the list has always offered them; the hashes follow.

#include "checksum/algorithm.h"
#include "core/option.h"
#include "system/translate.h"

namespace zk {

inline constexpr TypedChoice<Algorithm> kAlgorithmChoices[] = {
    {"crc16", "CRC16", Algorithm::Crc16},
    {"crc32", "CRC32", Algorithm::Crc32},
    {"md5", "MD5", Algorithm::Md5},
    {"sha1", "SHA-1", Algorithm::Sha1},
    {"sha256", "SHA-256", Algorithm::Sha256},
    {"sha512", "SHA-512", Algorithm::Sha512},
    {"blake2b", "BLAKE2b", Algorithm::Blake2b},
    {"xxh3", "XXH3", Algorithm::Xxh3},
    {"xxh128", "XXH128", Algorithm::Xxh128},
};

inline constexpr ListOption<Algorithm> kAlgorithmOption{
    {.flag = "algorithm",
     .value_name = "NAME",
     .help = TrLater("Checksum of crc-list: a CRC (crc16, crc32) or a hash"),
     .label = TrLater("方式"),
     .tooltip = TrLater("リストに記録するチェックサムの種類")},
    kAlgorithmChoices,
    Algorithm::Crc32,
};

}  // namespace zk
