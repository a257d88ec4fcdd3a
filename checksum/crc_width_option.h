#pragma once

// The CRC width as an option: one control and one flag for every function
// that lets the user choose it, so that the choice carries over from one
// function to the next.

#include "checksum/crc_width.h"
#include "core/option.h"
#include "system/translate.h"

namespace zk {

inline constexpr OptionChoice kCrcWidthChoices[] = {{"16", "16bit"}, {"32", "32bit"}};

inline constexpr OptionDeclaration kCrcWidthOption{
    .flag = "crc",
    .value_name = "BITS",
    .help = TrLater("CRC width of crc-list and tag"),
    .choices = kCrcWidthChoices,
    .default_value = "32",
    .control = {.kind = OptionControl::Kind::List,
                .rect = {285, 6, 53, 20},
                .label = "CRC",
                .fixed_pitch = true,
                .narrow_arrow = true},
};

// "16" is CRC-16; any other value counts as CRC-32.
inline CrcWidth CrcWidthOf(const OptionValues& options) {
  return options.Value(kCrcWidthOption) == "16" ? CrcWidth::Crc16 : CrcWidth::Crc32;
}

}  // namespace zk
