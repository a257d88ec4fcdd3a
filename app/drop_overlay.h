#pragma once

#include <QString>
#include <QWidget>

class QPaintEvent;

namespace zk {

// What the window shows while files are dragged over it: a frame and a
// tint over the log, with a line saying what a drop will do ("run this
// function") or why it will not be taken. It takes no input of its own, so
// the drag goes on to the window beneath.
class DropOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit DropOverlay(QWidget* parent);

  // Shows `text` over the area `area` of the parent; `taken` tells whether
  // a drop now would be taken, which the colours show too.
  void ShowOver(const QRect& area, const QString& text, bool taken);

  const QString& Text() const { return text_; }
  bool Taken() const { return taken_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  bool taken_ = true;
};

}  // namespace zk
