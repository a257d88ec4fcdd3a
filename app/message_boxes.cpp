#include "app/message_boxes.h"

#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "app/modal_seam.h"
#include "app/qt_strings.h"
#include "system/error.h"
#include "system/translate.h"

namespace zk {

namespace {

// Boxes are at least this wide, so that a short text still leaves the
// title ("Information") room in the frame's title bar.
constexpr int kMinimumBoxWidth = 280;

void KeepWide(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(kMinimumBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

constexpr QChar kZeroWidthSpace(0x200B);

// Ctrl+C on a box copies its title and text: without the zero-width spaces
// that only let its paths wrap, so that a path pasted elsewhere is the
// path.
class CopiesUnbroken final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::KeyPress ||
        !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
      return false;
    QString text = box->windowTitle() + QLatin1Char('\n') + box->text();
    QGuiApplication::clipboard()->setText(text.remove(kZeroWidthSpace));
    return true;
  }
};

void CopyUnbroken(QMessageBox& box) { box.installEventFilter(new CopiesUnbroken(&box)); }

}  // namespace

QString BreakableAtSeparators(const QString& text) {
  QString breakable;
  breakable.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    breakable += text[i];
    if (text[i] == QLatin1Char('/') && i + 1 < text.size() && !text[i + 1].isSpace() &&
        text[i + 1] != kZeroWidthSpace)
      breakable += kZeroWidthSpace;
  }
  return breakable;
}

MsgResult RunMessageBox(QWidget* parent, const std::string& text, MsgKind kind,
                        MsgButtons buttons) {
  QMessageBox box(parent);
  const bool warning = kind == MsgKind::Warning;
  box.setWindowTitle(ToQString(warning ? Tr("警告") : Tr("情報")));
  box.setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
  box.setTextFormat(Qt::PlainText);
  box.setText(BreakableAtSeparators(ToQString(text)));
  CopyUnbroken(box);
  if (buttons == MsgButtons::Ok) {
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  } else {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(ToQString(Tr("はい(&Y)")));
    box.button(QMessageBox::No)->setText(ToQString(Tr("いいえ(&N)")));
    // A question defaults to its harmless answer: Return or Space on an
    // untouched box says No.
    box.setDefaultButton(QMessageBox::No);
  }
  KeepWide(box);
  switch (ModalSeam::Run(box)) {
    case QMessageBox::Ok:
      return MsgResult::Ok;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    default:
      return MsgResult::Cancel;
  }
}

void ShowErrorBox(QWidget* parent, const std::string& message) {
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromUtf8(kAppTitle));
  box.setIcon(QMessageBox::Critical);
  box.setTextFormat(Qt::PlainText);
  box.setText(BreakableAtSeparators(ToQString(ErrorBoxText(message))));
  CopyUnbroken(box);
  box.setStandardButtons(QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  KeepWide(box);
  ModalSeam::Run(box);
}

}  // namespace zk
