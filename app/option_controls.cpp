/*
 * Builds a combo box or a text field, with its optional labels, for each option declaration, and
 * moves values between these widgets and OptionValues. Create leaves everything hidden; ShowOnly
 * then picks the controls in use, and the measuring and placing methods work on just those,
 * ordered by their design positions. Values, SetValues and ConnectChanged take in hidden controls
 * too, so an option keeps its value while it is out of sight. All of them go through controls_,
 * which ties each declaration to its look and its widgets.
 */
#include "app/option_controls.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

#include "app/option_looks.h"
#include "app/qt_strings.h"
#include "system/translate.h"

namespace zk {

namespace {

// Between a label and its control, and between one option and the next.
constexpr int kLabelGap = 4;
constexpr int kOptionGap = 10;

QRect DesignRectOf(const DesignRect& rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}

}  // namespace

// The declarations are kept by address and later looked up by address, so they must outlive the
// controls.
OptionControls OptionControls::Create(QWidget* parent,
                                      std::span<const OptionDeclaration* const> options,
                                      const QFont& fixed_pitch, QStyle* narrow_arrow) {
  OptionControls created;
  for (const OptionDeclaration* option : options) {
    const OptionLook& look = LookOf(*option);
    QWidget* widget = nullptr;
    if (option->kind == OptionDeclaration::Kind::List) {
      auto* list = new QComboBox(parent);
      // An item's index is its choice's index. Values and SetValues rely on that, so the items
      // must stay in this order, with nothing inserted or sorted.
      for (std::size_t i = 0; i < option->ChoiceCount(); ++i)
        list->addItem(ToQString(option->Choice(i).shown));
      list->setCurrentIndex(static_cast<int>(option->default_choice));
      if (look.narrow_arrow) list->setStyle(narrow_arrow);
      widget = list;
    } else {
      auto* field = new QLineEdit(ToQString(option->default_text), parent);
      // Files dropped on a field go to the window's intake, not into the
      // text.
      field->setAcceptDrops(false);
      widget = field;
    }
    if (look.fixed_pitch) widget->setFont(fixed_pitch);
    // What the control does; the window's own words where the
    // declaration has none, or only repeats the label.
    const char* tooltip = *look.tooltip != '\0' ? look.tooltip : option->tooltip;
    if (*tooltip != '\0') widget->setToolTip(ToQString(Tr(tooltip)));
    // A screen reader names the control by its label, which it reads
    // also where the label is not shown.
    widget->setAccessibleName(ToQString(Tr(*option->label != '\0' ? option->label : tooltip)));
    if (*tooltip != '\0') widget->setAccessibleDescription(ToQString(Tr(tooltip)));
    widget->setObjectName(ObjectNameOf(*option));
    // Hidden explicitly, so that showing the parent does not bring it up before ShowOnly picks it.
    // The labels below are hidden for the same reason.
    widget->setVisible(false);

    QLabel* unit_label = nullptr;
    if (*look.unit_label != '\0') {
      unit_label = new QLabel(ToQString(look.unit_label), parent);
      unit_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      unit_label->setObjectName(ObjectNameOf(*option) + QStringLiteral("-unit"));
      unit_label->setVisible(false);
    }
    QLabel* label = nullptr;
    if (*option->label != '\0') {
      label = new QLabel(ToQString(Tr(option->label)), parent);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // A click on the label puts the focus on its control.
      label->setBuddy(widget);
      label->setObjectName(ObjectNameOf(*option) + QStringLiteral("-label"));
      label->setVisible(false);
    }
    created.controls_.push_back({option, &look, widget, unit_label, label});
  }
  return created;
}

// Declarations match by address. One that has no control here is ignored, and an empty span hides
// everything.
void OptionControls::ShowOnly(std::span<const OptionDeclaration* const> options) {
  for (const Control& control : controls_) {
    const bool shown = std::find(options.begin(), options.end(), control.option) != options.end();
    control.widget->setVisible(shown);
    if (control.unit_label != nullptr) control.unit_label->setVisible(shown);
    if (control.label != nullptr) control.label->setVisible(shown);
  }
}

// Tests isHidden() rather than isVisible(), so the answer is right even while the window itself is
// not yet on screen. The pointers lead into controls_ and hold only as long as that vector is left
// unchanged.
std::vector<const OptionControls::Control*> OptionControls::Shown() const {
  std::vector<const Control*> shown;
  for (const Control& control : controls_)
    if (!control.widget->isHidden()) shown.push_back(&control);
  // Controls with the same left edge keep the order in which they were created.
  std::stable_sort(shown.begin(), shown.end(), [](const Control* a, const Control* b) {
    return a->look->rect.left < b->look->rect.left;
  });
  return shown;
}

namespace {

// Measured in the label's own font, with two pixels to spare; 0 without a label.
int LabelWidth(const QLabel* label) {
  return label == nullptr ? 0 : QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
}

// From a control's right edge to its unit label's, as the design has it.
int UnitWidth(const OptionLook& look) {
  // The gap before the unit label is included: a control at 100, 50 wide, with its unit label at
  // 154, 30 wide, gives 154 - 150 + 30 = 34.
  return look.unit_label_rect.left - (look.rect.left + look.rect.width) +
         look.unit_label_rect.width;
}

}  // namespace

// The rightmost edge of the shown controls and unit labels at their design positions, 0 when none
// is shown. The labels in front of the controls are not counted.
int OptionControls::DesignEnd() const {
  int end = 0;
  for (const Control* control : Shown()) {
    const OptionLook& look = *control->look;
    end = std::max(end, look.rect.left + look.rect.width);
    if (control->unit_label != nullptr)
      end = std::max(end, look.unit_label_rect.left + look.unit_label_rect.width);
  }
  return end;
}

// Must add up the same steps as PlaceRow, or the row will not fit the width reported here. A
// 40-pixel label with a 60-pixel control, then an 80-pixel control with 34 for its unit, need 40 +
// 4 + 60 + 10 + 80 + 34 = 228.
int OptionControls::RowWidth() const {
  int needed = 0;
  for (const Control* control : Shown()) {
    // The gap goes between options only, so the first one adds none.
    if (needed > 0) needed += kOptionGap;
    if (control->label != nullptr) needed += LabelWidth(control->label) + kLabelGap;
    needed += control->look->rect.width;
    if (control->unit_label != nullptr) needed += UnitWidth(*control->look);
  }
  return needed;
}

// Packs the shown controls from `left` on and gives up their design left edges; heights and widths
// stay, and the design tops count from `top`.
void OptionControls::PlaceRow(int left, int top) {
  int x = left;
  for (const Control* control : Shown()) {
    const OptionLook& look = *control->look;
    if (control->label != nullptr) {
      // The walk goes by the control's visibility, so a label that was hidden on its own is
      // brought back here.
      control->label->setVisible(true);
      const int width = LabelWidth(control->label);
      control->label->setGeometry(x, top + look.rect.top, width, look.rect.height);
      x += width + kLabelGap;
    }
    control->widget->setGeometry(x, top + look.rect.top, look.rect.width, look.rect.height);
    x += look.rect.width;
    if (control->unit_label != nullptr) {
      const QRect unit = DesignRectOf(look.unit_label_rect);
      // x is already at the control's new right edge, so only the design gap is added: with a
      // design edge of 150 and a unit label at 154, x = 210 puts it at 214.
      control->unit_label->setGeometry(x + unit.left() - (look.rect.left + look.rect.width),
                                       top + unit.top(), unit.width(), unit.height());
      x += UnitWidth(look);
    }
    x += kOptionGap;
  }
}

// Both signals also fire when the program changes a value, not just the user. The connections end
// when `context` is destroyed.
void OptionControls::ConnectChanged(QObject* context, const std::function<void()>& changed) const {
  for (const Control& control : controls_) {
    if (auto* list = qobject_cast<QComboBox*>(control.widget))
      QObject::connect(list, &QComboBox::currentIndexChanged, context, changed);
    else if (auto* field = qobject_cast<QLineEdit*>(control.widget))
      QObject::connect(field, &QLineEdit::textChanged, context, changed);
  }
}

OptionValues OptionControls::Values() const {
  OptionValues values;
  for (const Control& control : controls_) {
    const OptionDeclaration& option = *control.option;
    if (const auto* list = qobject_cast<const QComboBox*>(control.widget)) {
      // A list without a current item (-1) leaves the option its default.
      const int index = list->currentIndex();
      if (index >= 0) values.SetChoice(option, static_cast<std::size_t>(index));
    } else if (const auto* field = qobject_cast<const QLineEdit*>(control.widget)) {
      // The text is stored even when empty; a field has no unset state as a list has.
      values.SetText(option, ToUtf8(field->text()));
    }
  }
  return values;
}

// A control whose value really changes signals it at once, so a callback from ConnectChanged can
// run in mid-loop, with the later controls still at their old values.
void OptionControls::SetValues(const OptionValues& values) {
  for (const Control& control : controls_) {
    const OptionDeclaration& option = *control.option;
    if (auto* list = qobject_cast<QComboBox*>(control.widget))
      list->setCurrentIndex(static_cast<int>(values.ChoiceIndex(option)));
    else if (auto* field = qobject_cast<QLineEdit*>(control.widget))
      field->setText(ToQString(values.Text(option)));
  }
}

// Found by address: a copy of a declaration gives null, as does an option that has no control
// here.
QWidget* OptionControls::ControlOf(const OptionDeclaration& option) const {
  for (const Control& control : controls_)
    if (control.option == &option) return control.widget;
  return nullptr;
}

// Null has two meanings: the option has no control here, or its look has no unit label.
QLabel* OptionControls::UnitLabelOf(const OptionDeclaration& option) const {
  for (const Control& control : controls_)
    if (control.option == &option) return control.unit_label;
  return nullptr;
}

QLabel* OptionControls::LabelOf(const OptionDeclaration& option) const {
  for (const Control& control : controls_)
    if (control.option == &option) return control.label;
  return nullptr;
}

std::vector<const OptionDeclaration*> OptionControls::Options() const {
  std::vector<const OptionDeclaration*> options;
  for (const Control& control : controls_) options.push_back(control.option);
  return options;
}

// Unlike Shown, this takes in the hidden controls, so the order does not depend on what ShowOnly
// last picked.
std::vector<QWidget*> OptionControls::LeftToRight() const {
  std::vector<const Control*> sorted;
  for (const Control& control : controls_) sorted.push_back(&control);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Control* a, const Control* b) {
    return a->look->rect.left < b->look->rect.left;
  });
  std::vector<QWidget*> widgets;
  for (const Control* control : sorted) widgets.push_back(control->widget);
  return widgets;
}

// Create adds "-unit" and "-label" to this name for the labels, so a flag "x" gives "option-x",
// "option-x-unit" and "option-x-label".
QString OptionControls::ObjectNameOf(const OptionDeclaration& option) {
  return QStringLiteral("option-") + QString::fromLatin1(option.flag);
}

}  // namespace zk
