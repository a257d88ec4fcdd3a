#include "app/option_controls.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

#include "core/translate.h"

namespace zk {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QRect DesignRectOf(const DesignRect& rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}

}  // namespace

OptionControls OptionControls::Create(QWidget* parent,
                                      std::span<const OptionDeclaration* const> options,
                                      const QFont& fixed_pitch, QStyle* narrow_arrow) {
  OptionControls created;
  for (const OptionDeclaration* option : options) {
    const OptionControl& look = option->control;
    QWidget* widget = nullptr;
    if (look.kind == OptionControl::Kind::List) {
      auto* list = new QComboBox(parent);
      for (const OptionChoice& choice : option->choices) list->addItem(Text(choice.shown));
      list->setCurrentIndex(static_cast<int>(ChoiceIndex(*option, option->default_value)));
      if (look.narrow_arrow) list->setStyle(narrow_arrow);
      widget = list;
    } else {
      auto* field = new QLineEdit(Text(option->default_value), parent);
      // Files dropped on a field go to the window's intake, not into the
      // text.
      field->setAcceptDrops(false);
      widget = field;
    }
    if (look.fixed_pitch) widget->setFont(fixed_pitch);
    if (*look.tooltip != '\0') widget->setToolTip(Text(Tr(look.tooltip).c_str()));
    widget->setObjectName(ObjectNameOf(*option));
    widget->setVisible(false);

    QLabel* unit_label = nullptr;
    if (*look.unit_label != '\0') {
      unit_label = new QLabel(Text(look.unit_label), parent);
      unit_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      unit_label->setObjectName(ObjectNameOf(*option) + QStringLiteral("-unit"));
      unit_label->setVisible(false);
    }
    created.controls_.push_back({option, widget, unit_label});
  }
  return created;
}

void OptionControls::ShowOnly(std::span<const OptionDeclaration* const> options) {
  for (const Control& control : controls_) {
    const bool shown = std::find(options.begin(), options.end(), control.option) != options.end();
    control.widget->setVisible(shown);
    if (control.unit_label != nullptr) control.unit_label->setVisible(shown);
  }
}

OptionValues OptionControls::Values() const {
  OptionValues values;
  for (const Control& control : controls_) {
    const OptionDeclaration& option = *control.option;
    if (const auto* list = qobject_cast<const QComboBox*>(control.widget)) {
      const int index = list->currentIndex();
      if (index >= 0 && static_cast<std::size_t>(index) < option.choices.size())
        values.Set(option, option.choices[static_cast<std::size_t>(index)].value);
    } else if (const auto* field = qobject_cast<const QLineEdit*>(control.widget)) {
      values.Set(option, field->text().toUtf8().toStdString());
    }
  }
  return values;
}

QWidget* OptionControls::ControlOf(const OptionDeclaration& option) const {
  for (const Control& control : controls_)
    if (control.option == &option) return control.widget;
  return nullptr;
}

QLabel* OptionControls::UnitLabelOf(const OptionDeclaration& option) const {
  for (const Control& control : controls_)
    if (control.option == &option) return control.unit_label;
  return nullptr;
}

std::vector<AnchoredPlacement> OptionControls::Placements() const {
  std::vector<AnchoredPlacement> placed;
  for (const Control& control : controls_) {
    placed.push_back(
        {control.widget, DesignRectOf(control.option->control.rect), Anchor::TopRight});
    if (control.unit_label != nullptr)
      placed.push_back({control.unit_label, DesignRectOf(control.option->control.unit_label_rect),
                        Anchor::TopRight});
  }
  return placed;
}

std::vector<QWidget*> OptionControls::LeftToRight() const {
  std::vector<const Control*> sorted;
  for (const Control& control : controls_) sorted.push_back(&control);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Control* a, const Control* b) {
    return a->option->control.rect.left < b->option->control.rect.left;
  });
  std::vector<QWidget*> widgets;
  for (const Control* control : sorted) widgets.push_back(control->widget);
  return widgets;
}

QString OptionControls::ObjectNameOf(const OptionDeclaration& option) {
  return QStringLiteral("option-") + QString::fromLatin1(option.flag);
}

}  // namespace zk
