#pragma once

#include <QString>
#include <span>
#include <vector>

#include "app/anchored_layout.h"
#include "core/option.h"

class QFont;
class QLabel;
class QStyle;
class QWidget;

namespace zk {

// The window's controls for the functions' options, built from their
// declarations: a drop-down list or a text field each, with its unit label
// when it has one. Only the options of the selected function show; the
// others keep their values, so that a value chosen for one function holds
// for every function that reads the same option.
class OptionControls {
 public:
  // Creates the controls of `options` as children of `parent`, hidden, each
  // showing its default. `fixed_pitch` is the font of numbers that line up;
  // `narrow_arrow` the style of lists drawn with a narrow arrow.
  static OptionControls Create(QWidget* parent, std::span<const OptionDeclaration* const> options,
                               const QFont& fixed_pitch, QStyle* narrow_arrow);

  // Shows the controls of `options` and hides all others.
  void ShowOnly(std::span<const OptionDeclaration* const> options);

  // What the controls hold now, as the run's option values.
  OptionValues Values() const;

  // The control of an option, or null when it has none.
  QWidget* ControlOf(const OptionDeclaration& option) const;

  // The unit label beside an option's control, or null when it has none.
  QLabel* UnitLabelOf(const OptionDeclaration& option) const;

  // Every control and unit label where its declaration places it, following
  // the window's right edge.
  std::vector<AnchoredPlacement> Placements() const;

  // The controls from left to right, as Tab walks them.
  std::vector<QWidget*> LeftToRight() const;

  // The Qt object name of an option's control: "option-" and its flag.
  static QString ObjectNameOf(const OptionDeclaration& option);

 private:
  struct Control {
    const OptionDeclaration* option;
    QWidget* widget;
    QLabel* unit_label;  // null when the option has none
  };
  std::vector<Control> controls_;
};

}  // namespace zk
