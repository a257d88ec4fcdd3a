/*
 * Ties the CRC width's list to the tag form: the bare form sets the list to the "32" choice and
 * disables it, and otherwise the list is enabled with its index untouched.
 */
#include "app/option_rules.h"

#include <QComboBox>
#include <cstddef>
#include <optional>

#include "app/option_controls.h"
#include "app/option_looks.h"
#include "app/qt_strings.h"
#include "checksum/crc_width_option.h"
#include "crctag/tag_form_option.h"
#include "system/translate.h"

namespace zk {
namespace {

constexpr const char* kWidthHeldText =
    TrLater("タグ形式[XXXXXXXX]はCRC-32だけなので、32bitに固定しています");

}  // namespace

void KeepOptionsChoosable(OptionControls& options) {
  auto* width = qobject_cast<QComboBox*>(options.ControlOf(kCrcWidthOption));
  // With either control absent there is no pair to keep in step.
  if (width == nullptr || options.ControlOf(kTagFormOption) == nullptr) return;
  const bool bare = options.Values().Get(kTagFormOption) == TagForm::Bare;
  if (bare) {
    const std::optional<std::size_t> crc32 = kCrcWidthOption.ChoiceOf("32");
    if (crc32) width->setCurrentIndex(static_cast<int>(*crc32));
  }
  width->setEnabled(!bare);
  // Set on both paths, so that leaving the bare form brings the usual tooltip back.
  width->setToolTip(ToQString(Tr(bare ? kWidthHeldText : LookOf(kCrcWidthOption).tooltip)));
}

}  // namespace zk
