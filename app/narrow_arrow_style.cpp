/*
 * Wraps the desktop style in a proxy that moves the border between a combo box's arrow and its
 * edit field, and passes other rectangles through unchanged.
 */
#include "app/narrow_arrow_style.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComplex>

namespace zk {
namespace {

class NarrowArrowProxyStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_ComboBox || (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField))
      return rect;
    // Measured on the arrow for either rectangle, so both move by the same amount: a 20-pixel
    // arrow gives 7, which the arrow loses and the field gains.
    const int spare =
        QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width() -
        kNarrowArrowWidth;
    if (spare <= 0) return rect;
    // The arrow keeps its outer edge; the field takes the rest.
    const bool left_to_right = option->direction != Qt::RightToLeft;
    if (sub == SC_ComboBoxArrow) {
      if (left_to_right)
        rect.setLeft(rect.left() + spare);
      else
        rect.setRight(rect.right() - spare);
    } else if (left_to_right) {
      rect.setRight(rect.right() + spare);
    } else {
      rect.setLeft(rect.left() - spare);
    }
    return rect;
  }
};

}  // namespace

QStyle* NarrowArrowStyle() {
  static QPointer<NarrowArrowProxyStyle> style;
  // The guarded pointer turns null when the application deletes the style, so a later application
  // gets a new one.
  if (style.isNull()) {
    style = new NarrowArrowProxyStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

}  // namespace zk
