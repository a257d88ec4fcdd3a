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

inline constexpr TypedChoice<TagForm> kTagFormChoices[] = {
    {"original", "[CRC32_XXXXXXXX]", TagForm::Original}, {"bare", "[XXXXXXXX]", TagForm::Bare}};

inline constexpr ListOption<TagForm> kTagFormOption{
    {.flag = "tag-form",
     .value_name = "FORM",
     .help = TrLater("Form of the tags that tag writes; bare is for CRC-32 only"),
     .label = TrLater("タグ形式"),
     .tooltip = TrLater("タグ形式")},
    kTagFormChoices,
    TagForm::Original,
};

}  // namespace zk
