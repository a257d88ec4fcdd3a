#pragma once

#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "app/option_looks.h"
#include "core/option.h"

class QFont;
class QLabel;
class QObject;
class QStyle;
class QWidget;

namespace zk {

// The window's controls for the functions' options, built from their
// declarations and drawn as the window's table of looks says
// (option_looks.h): a drop-down list or a text field each, with its label
// and its unit label when it has them. Only the options of the selected
// function show; the others keep their values, so that a value chosen for
// one function holds for every function that reads the same option.
class OptionControls {
 public:
  // Creates the controls of `options` as children of `parent`, hidden, each
  // showing its default. `fixed_pitch` is the font of numbers that line up;
  // `narrow_arrow` the style of lists drawn with a narrow arrow.
  static OptionControls Create(QWidget* parent, std::span<const OptionDeclaration* const> options,
                               const QFont& fixed_pitch, QStyle* narrow_arrow);

  // Shows the controls of `options` and hides all others. PlaceRow places
  // them.
  void ShowOnly(std::span<const OptionDeclaration* const> options);

  // Where the shown controls end at their design places (their unit labels
  // included), for a window of the design's size.
  int DesignEnd() const;
  // The width the shown controls take in a row, each after its label and
  // with its unit label.
  int RowWidth() const;
  // Places the shown controls in a row from `left` on, each after its
  // label, its unit label after it; `top` is where the design's row
  // begins (a control stands as far below it as in the design).
  void PlaceRow(int left, int top);

  // Calls `changed` whenever the user changes a control's value.
  void ConnectChanged(QObject* context, const std::function<void()>& changed) const;

  // What the controls hold now, as the run's option values.
  OptionValues Values() const;
  // Sets the controls to `values`.
  void SetValues(const OptionValues& values);

  // The control of an option, or null when it has none.
  QWidget* ControlOf(const OptionDeclaration& option) const;

  // The unit label beside an option's control, or null when it has none.
  QLabel* UnitLabelOf(const OptionDeclaration& option) const;

  // The label before an option's control, or null when it has none.
  QLabel* LabelOf(const OptionDeclaration& option) const;

  // The options, in the order of their declarations.
  std::vector<const OptionDeclaration*> Options() const;

  // The controls from left to right, as Tab walks them.
  std::vector<QWidget*> LeftToRight() const;

  // The Qt object name of an option's control: "option-" and its flag.
  static QString ObjectNameOf(const OptionDeclaration& option);

 private:
  struct Control {
    const OptionDeclaration* option;
    const OptionLook* look;
    QWidget* widget;
    QLabel* unit_label;  // null when the option has none
    QLabel* label;       // null when the option has none
  };
  // The shown controls, left to right as the design has them.
  std::vector<const Control*> Shown() const;

  std::vector<Control> controls_;
};

}  // namespace zk
