/*
 * Builds the option controls, places them, shows the ones a function reads and turns their state
 * into typed values. Create makes them all hidden, and ShowFor then switches them by the option
 * bits. The controls themselves hold the state, so each reading method sees what they show at that
 * moment. The readers work by item index or item text, so a change to a list's items has to be
 * matched there.
 */
#include "app/option_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <utility>

#include "app/fonts.h"
#include "app/narrow_arrow_style.h"
#include "app/qt_strings.h"
#include "shell/function_table.h"

namespace zk {
namespace {

// Powers of two, so the item at index i is 2 to the power i: index 8 is 256 and the last, index
// 14, is 16384. The texts are parsed as numbers by CutSizeKib and must stay plain digits.
const char* const kCutSizeItems[] = {"1",   "2",   "4",    "8",    "16",   "32",   "64",   "128",
                                     "256", "512", "1024", "2048", "4096", "8192", "16384"};
constexpr int kCutSizeDefault = 8;  // "256"

}  // namespace

OptionWidgets OptionWidgets::Create(QWidget* window) {
  OptionWidgets w;
  w.cut_size_list = new QComboBox(window);
  for (const char* item : kCutSizeItems) w.cut_size_list->addItem(ToQString(item));
  w.cut_size_list->setCurrentIndex(kCutSizeDefault);
  w.cut_size_list->setFont(FixedPitchFont());

  w.cut_size_unit_label = new QLabel(QStringLiteral("KB"), window);
  w.cut_size_unit_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  w.crc_width_list = new QComboBox(window);
  w.crc_width_list->addItems({QStringLiteral("16bit"), QStringLiteral("32bit")});
  w.crc_width_list->setCurrentIndex(1);
  w.crc_width_list->setFont(FixedPitchFont());
  // setStyle leaves the ownership of the style with its provider, so the style has to outlive the
  // list.
  w.crc_width_list->setStyle(NarrowArrowStyle());

  // Files dropped on the edits go to the window's intake, not into the text.
  w.dummy_extension_edit = new QLineEdit(QStringLiteral(".txt"), window);
  w.dummy_extension_edit->setToolTip(ToQString("拡張子"));
  w.dummy_extension_edit->setAcceptDrops(false);

  w.dummy_prefix_edit = new QLineEdit(window);
  w.dummy_prefix_edit->setToolTip(ToQString("ダミーファイルの先頭につける文字列"));
  w.dummy_prefix_edit->setAcceptDrops(false);

  w.dummy_size_unit_list = new QComboBox(window);
  w.dummy_size_unit_list->addItems(
      {QStringLiteral("Byte"), QStringLiteral("KB"), QStringLiteral("MB")});
  w.dummy_size_unit_list->setCurrentIndex(0);
  w.dummy_size_unit_list->setToolTip(ToQString("ファイル名に含めるファイルサイズの単位"));

  // A control missing from this table would get no object name and would not be hidden here.
  const std::pair<QWidget*, const char*> controls[] = {
      {w.cut_size_list, "cut_size_list"},         {w.cut_size_unit_label, "cut_size_unit_label"},
      {w.crc_width_list, "crc_width_list"},       {w.dummy_extension_edit, "dummy_extension_edit"},
      {w.dummy_prefix_edit, "dummy_prefix_edit"}, {w.dummy_size_unit_list, "dummy_size_unit_list"},
  };
  for (const auto& [control, name] : controls) {
    control->setObjectName(QLatin1String(name));
    control->setVisible(false);
  }
  return w;
}

std::vector<AnchoredPlacement> OptionWidgets::Placements() const {
  return {
      {dummy_prefix_edit, {164, 4, 57, 20}, Anchor::TopRight},
      {dummy_size_unit_list, {236, 4, 61, 20}, Anchor::TopRight},
      {cut_size_list, {237, 6, 77, 20}, Anchor::TopRight},
      {crc_width_list, {285, 6, 53, 20}, Anchor::TopRight},
      {dummy_extension_edit, {304, 4, 37, 20}, Anchor::TopRight},
      {cut_size_unit_label, {319, 4, 25, 25}, Anchor::TopRight},
  };
}

// Follows the left edges in Placements: 164, 236, 237, 285, 304. A control that moves there may
// have to move here too.
std::vector<QWidget*> OptionWidgets::KeyboardOrder() const {
  return {dummy_prefix_edit, dummy_size_unit_list, cut_size_list, crc_width_list,
          dummy_extension_edit};
}

// Each control tests its own bit or bits, so options of 0 hide them all; the cut size's label
// shares its list's bit, and the three dummy controls go together.
void OptionWidgets::ShowFor(unsigned options) const {
  crc_width_list->setVisible(options & kCrcWidthOption);
  cut_size_list->setVisible(options & kCutSizeOption);
  cut_size_unit_label->setVisible(options & kCutSizeOption);
  dummy_prefix_edit->setVisible(options & kDummyOptions);
  dummy_size_unit_list->setVisible(options & kDummyOptions);
  dummy_extension_edit->setVisible(options & kDummyOptions);
}

CrcWidth OptionWidgets::SelectedCrcWidth() const {
  // Item 0 is "16bit"; any other item counts as 32.
  return crc_width_list->currentIndex() == 0 ? CrcWidth::Crc16 : CrcWidth::Crc32;
}

// toUInt gives 0 for text that is no number, which includes the empty text of a list without a
// current item.
std::uint32_t OptionWidgets::CutSizeKib() const {
  // The items are the whole numbers 1 to 16384.
  return static_cast<std::uint32_t>(cut_size_list->currentText().toUInt());
}

DummyNaming OptionWidgets::DummyNamingOptions() const {
  DummyNaming naming;
  naming.prefix = ToUtf8(dummy_prefix_edit->text());
  naming.extension = ToUtf8(dummy_extension_edit->text());
  // The cases are positions in the list filled by Create: 0 is "Byte", 1 "KB", 2 "MB". No
  // selection (-1) falls to Byte as well.
  switch (dummy_size_unit_list->currentIndex()) {
    case 1:
      naming.unit = SizeUnit::KB;
      break;
    case 2:
      naming.unit = SizeUnit::MB;
      break;
    default:
      naming.unit = SizeUnit::Byte;
      break;
  }
  return naming;
}

}  // namespace zk
