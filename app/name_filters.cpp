/*
 * Turns a bar-separated filter string into Qt name filters, one per description and mask pair.
 */
#include "app/name_filters.h"

#include <QLatin1Char>
#include <QLatin1String>

namespace zk {

QStringList NameFiltersFromBarList(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // A last part without a partner is dropped: "a|*.a|b" gives one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& mask : masks) {
      mask = mask.trimmed();
      if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
    }
    filters << parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

}  // namespace zk
