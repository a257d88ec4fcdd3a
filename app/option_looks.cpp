#include "app/option_looks.h"

#include "checksum/algorithm_option.h"
#include "checksum/crc_width_option.h"
#include "crctag/tag_form_option.h"
#include "fileutil/options.h"

namespace zk {

namespace {

constexpr OptionLook kLooks[] = {
    // Where the CRC width stood before the list had hashes, grown to the
    // left for the longest item.
    {.option = &kAlgorithmOption,
     .rect = {262, 6, 76, 20},
     .fixed_pitch = true,
     .narrow_arrow = true},
    {.option = &kCrcWidthOption,
     .rect = {285, 6, 53, 20},
     .tooltip = TrLater("ファイル名に付けるCRCの桁数：16ビット（4桁）か32ビット（8桁）"),
     .fixed_pitch = true,
     .narrow_arrow = true},
    // Left of the CRC width, which the tagging shows with it; wide enough
    // for the longer item in the fixed-pitch font.
    {.option = &kTagFormOption,
     .rect = {164, 6, 118, 20},
     .tooltip = TrLater("ファイル名に付けるタグの形：[CRC32_XXXXXXXX]か、CRC-32だけの[XXXXXXXX]"),
     .fixed_pitch = true,
     .narrow_arrow = true},
    {.option = &kCutSizeOption,
     .rect = {237, 6, 77, 20},
     .tooltip = TrLater("ファイルの末尾から切り取る大きさ（KiB）"),
     .unit_label = "KiB",
     .unit_label_rect = {319, 4, 25, 25},
     .fixed_pitch = true},
    {.option = &kDummyPrefixOption, .rect = {164, 4, 57, 20}},
    {.option = &kDummyExtensionOption,
     .rect = {304, 4, 37, 20},
     .tooltip = TrLater("ダミーファイルの名前の最後につける拡張子")},
    {.option = &kDummySizeUnitOption, .rect = {236, 4, 61, 20}},
};

constexpr OptionLook kNoLook = {};

}  // namespace

const OptionLook& LookOf(const OptionDeclaration& option) {
  for (const OptionLook& look : kLooks)
    if (look.option == &option) return look;
  return kNoLook;
}

}  // namespace zk
