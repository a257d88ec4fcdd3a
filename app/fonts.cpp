/*
 * Builds two fonts, each from families tried in order, at 12 pixels.
 */
#include "app/fonts.h"

#include <QString>
#include <QStringList>

namespace zk {

QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  return font;
}

QFont FixedPitchFont() {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
  // Steers Qt to a monospaced substitute when neither family is installed.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(12);
  return font;
}

}  // namespace zk
