#pragma once

// The CRC width as an option: one control and one flag for every function
// that lets the user choose it, so that the choice carries over from one
// function to the next.

#include "checksum/crc_width.h"
#include "core/option.h"
#include "system/translate.h"

namespace zk {

inline constexpr TypedChoice<CrcWidth> kCrcWidthChoices[] = {{"16", "16bit", CrcWidth::Crc16},
                                                             {"32", "32bit", CrcWidth::Crc32}};

inline constexpr ListOption<CrcWidth> kCrcWidthOption{
    {.flag = "crc",
     .value_name = "BITS",
     .help = TrLater("CRC width of tag (crc-list: --algorithm crc16 or crc32)"),
     .label = "CRC"},
    kCrcWidthChoices,
    CrcWidth::Crc32,
};

}  // namespace zk
