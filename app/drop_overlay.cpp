#include "app/drop_overlay.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPen>

namespace zk {

namespace {

constexpr int kFrameWidth = 3;
constexpr int kTextMargin = 12;

}  // namespace

DropOverlay::DropOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("drop_overlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void DropOverlay::ShowOver(const QRect& area, const QString& text, bool taken) {
  text_ = text;
  taken_ = taken;
  setGeometry(area);
  raise();
  show();
  update();
}

void DropOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The desktop's selection colour for a drop that will be taken; a grey
  // for one that will not.
  const QColor accent = taken_ ? palette().color(QPalette::Highlight) : QColor(128, 128, 128);
  QColor tint = accent;
  tint.setAlpha(48);
  painter.fillRect(rect(), tint);
  painter.setPen(QPen(accent, kFrameWidth));
  painter.drawRect(rect().adjusted(kFrameWidth / 2, kFrameWidth / 2, -(kFrameWidth + 1) / 2,
                                   -(kFrameWidth + 1) / 2));

  // The line on a plate of the window's own colour, readable over the log.
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  const QRect bounds = rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
  QRect plate = painter.boundingRect(bounds, Qt::AlignCenter | Qt::TextWordWrap, text_);
  plate.adjust(-8, -6, 8, 6);
  painter.setPen(QPen(accent, 1));
  painter.setBrush(palette().color(QPalette::Window));
  painter.drawRoundedRect(plate, 4, 4);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(bounds, Qt::AlignCenter | Qt::TextWordWrap, text_);
}

}  // namespace zk
