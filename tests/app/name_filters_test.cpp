/*
 * Feeds bar-separated lists of labels and masks to the converter and compares the whole result in
 * order, one Qt filter for each pair.
 */
#include "app/name_filters.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

// Readable failures for texts.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(NameFiltersFromBarList, PairsBecomeQtFiltersWithTheMasksAppended) {
  struct Case {
    const char* bars;
    QStringList filters;
  };
  // Semicolons between masks become spaces, and the mask *.* turns into *, though a *.* inside the
  // label stays.
  const Case cases[] = {
      {"*.zkc|*.zkc", {"*.zkc (*.zkc)"}},
      {"CRCファイル(*.crc)|*.crc|全てのファイル(*.*)|*.*",
       {Q("CRCファイル(*.crc) (*.crc)"), Q("全てのファイル(*.*) (*)")}},
      {"Pictures|*.png;*.jpg", {"Pictures (*.png *.jpg)"}},
      {"*|*", {"* (*)"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(zk::NameFiltersFromBarList(Q(c.bars)), c.filters) << c.bars;
}

}  // namespace
