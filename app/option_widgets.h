#pragma once

#include <cstdint>
#include <vector>

#include "app/anchored_layout.h"
#include "core/services.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zk {

// The controls beside the function list that hold the functions' options.
// Every option control is created, placed, shown and read here and nowhere
// else; the window owns them as their parent.
struct OptionWidgets {
  // Creates them as children of `window`, with their items and defaults,
  // hidden: the function list starts on a function that reads none.
  static OptionWidgets Create(QWidget* window);

  QComboBox* cut_size_list = nullptr;     // KiB that the tail cut takes off
  QLabel* cut_size_unit_label = nullptr;  // "KB", after cut_size_list
  QComboBox* crc_width_list = nullptr;    // "16bit" or "32bit"
  QLineEdit* dummy_extension_edit = nullptr;
  QLineEdit* dummy_prefix_edit = nullptr;
  QComboBox* dummy_size_unit_list = nullptr;  // the unit of the size in the name

  // Their places in the window's design, all following its right edge.
  std::vector<AnchoredPlacement> Placements() const;
  // The focusable ones in the order Tab walks them: left to right.
  std::vector<QWidget*> KeyboardOrder() const;

  // Shows exactly the controls that a function row's `options` name (the
  // OptionControls bits).
  void ShowFor(unsigned options) const;

  // The options as the controls stand at the moment of the call.
  CrcWidth SelectedCrcWidth() const;
  std::uint32_t CutSizeKib() const;
  DummyNaming DummyNamingOptions() const;
};

}  // namespace zk
