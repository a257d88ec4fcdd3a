#pragma once

// The form of the tags that the tagging writes, as an option: the
// program's own " [CRC32_XXXXXXXX]" (" [CRC_XXXX]" with 16 bits), or the
// bare " [XXXXXXXX]" of release names, which is CRC-32 only. Checking and
// removing read every form whatever is chosen, so only the tagging lists
// it.

#include "core/option.h"
#include "crctag/name_tag.h"
#include "system/translate.h"

namespace zk {

inline constexpr OptionChoice kTagFormChoices[] = {{"original", "[CRC32_XXXXXXXX]"},
                                                   {"bare", "[XXXXXXXX]"}};

inline constexpr OptionDeclaration kTagFormOption{
    .flag = "tag-form",
    .value_name = "FORM",
    .help = TrLater("Form of the tags that tag writes; bare is for CRC-32 only"),
    .choices = kTagFormChoices,
    .default_value = "original",
    // Left of the CRC width, which the tagging shows with it; wide enough
    // for the longer item in the fixed-pitch font.
    .control = {.kind = OptionControl::Kind::List,
                .rect = {164, 6, 118, 20},
                .label = TrLater("タグ形式"),
                .fixed_pitch = true,
                .narrow_arrow = true,
                .tooltip = TrLater("タグ形式")},
};

// "bare" is the bare form; any other value the original one.
inline TagForm TagFormOf(const OptionValues& options) {
  return options.Value(kTagFormOption) == "bare" ? TagForm::Bare : TagForm::Original;
}

}  // namespace zk
