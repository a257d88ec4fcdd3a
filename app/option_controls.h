#pragma once

#include <QString>
#include <span>
#include <vector>

#include "core/option.h"

class QFont;
class QLabel;
class QStyle;
class QWidget;

// The window's controls for the functions' options, built from their
// declarations: a drop-down list or a text field each, with its unit label
// when it has one. Only the options of the selected function show; the
// others keep their values, so that a value chosen for one function holds
// for every function that reads the same option.
class OptionControls {
 public:
  // One control, where its declaration places it.
  struct Placed {
    QWidget* widget;
    zk::DesignRect rect;
  };

  // Creates the controls of `options` as children of `parent`, hidden, each
  // showing its default. `fixed_pitch` is the font of numbers that line up;
  // `narrow_arrow` the style of lists drawn with a narrow arrow.
  OptionControls(QWidget* parent, std::span<const zk::OptionDeclaration* const> options,
                 const QFont& fixed_pitch, QStyle* narrow_arrow);

  // Shows the controls of `options` and hides all others.
  void ShowOnly(std::span<const zk::OptionDeclaration* const> options);

  // What the controls hold now, as the run's option values.
  zk::OptionValues Values() const;

  // The control of an option, or null when it has none.
  QWidget* ControlOf(const zk::OptionDeclaration& option) const;

  // Every control and unit label with its design rectangle.
  std::vector<Placed> Placements() const;

  // The controls from left to right, as Tab walks them.
  std::vector<QWidget*> LeftToRight() const;

  // The Qt object name of an option's control: "option-" and its flag.
  static QString ObjectNameOf(const zk::OptionDeclaration& option);

 private:
  struct Control {
    const zk::OptionDeclaration* option;
    QWidget* widget;
    QLabel* unit_label;  // null when the option has none
  };
  std::vector<Control> controls_;
};
