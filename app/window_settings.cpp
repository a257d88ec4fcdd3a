/*
 * Keeps the window's state in one QSettings store and turns what it reads back into values the
 * window can use. Choices are stored as text, not as numbers, and are matched again on reading, so
 * a missing or unknown entry ends in a default and not in an error. The setters hand their values
 * to QSettings at once, and QSettings itself decides when they reach the disk.
 */
#include "app/window_settings.h"

#include <QLatin1String>
#include <span>
#include <string>

#include "app/option_controls.h"
#include "app/qt_strings.h"
#include "checksum/algorithm_option.h"
#include "checksum/crc_width_option.h"
#include "shell/function_table.h"

namespace zk {

namespace {

// The keys. Functions and options are named as the command line names
// them, so that a function list in another order finds its own again.
constexpr char kFunctionKey[] = "function";
// The slash makes a QSettings group, which keeps an option's flag from clashing with the other
// keys: a flag "x" is stored as "options/x".
constexpr char kOptionsGroup[] = "options/";
constexpr char kGeometryKey[] = "window/geometry";
constexpr char kViewKey[] = "window/view";
constexpr char kOpenFolderKey[] = "dialogs/open-folder";
constexpr char kSaveFolderKey[] = "dialogs/save-folder";
constexpr char kRecentListsKey[] = "lists/recent";
constexpr char kLatestListsKey[] = "lists/latest";

QString Key(const char* group, const char* name) {
  return QLatin1String(group) + QLatin1String(name);
}

}  // namespace

// Naming the organization and the program here makes the store independent of the names set on
// QCoreApplication.
WindowSettings::WindowSettings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zkzk"),
                QStringLiteral("zkzk")) {}

// Searches the current table for the stored name, so the index returned fits this table even if
// its order has changed since. The first row with that name wins.
int WindowSettings::Function(int fallback) const {
  const QString name = settings_.value(QLatin1String(kFunctionKey)).toString();
  const std::span<const FunctionRow> table = FunctionTable();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (name == QLatin1String(table[i].cli_name)) return static_cast<int>(i);
  return fallback;
}

void WindowSettings::SetFunction(int index) {
  const std::span<const FunctionRow> table = FunctionTable();
  // An index outside the table leaves the remembered name as it was.
  if (index < 0 || index >= static_cast<int>(table.size())) return;
  settings_.setValue(QLatin1String(kFunctionKey),
                     QLatin1String(table[static_cast<std::size_t>(index)].cli_name));
}

void WindowSettings::RestoreOptions(OptionControls& options) const {
  // Starting from the controls' present values is what lets an option without a stored text keep
  // its own.
  OptionValues values = options.Values();
  for (const OptionDeclaration* option : options.Options()) {
    const QString key = Key(kOptionsGroup, option->flag);
    // A stored text that the option no longer takes (an item since
    // removed) is passed over.
    if (settings_.contains(key)) values.SetText(*option, ToUtf8(settings_.value(key).toString()));
  }
  // The list chose its CRC with the CRC width before it had hashes: a user
  // who kept 16 bits for it keeps them until choosing an algorithm.
  if (!settings_.contains(Key(kOptionsGroup, kAlgorithmOption.flag)) &&
      values.Get(kCrcWidthOption) == CrcWidth::Crc16)
    values.Set(kAlgorithmOption, Algorithm::Crc16);
  // The CRC-16 carried over above goes to the controls only, not to the store, so it is worked out
  // again at each start until an algorithm is stored.
  options.SetValues(values);
}

// Writes every option, changed or not, in the text form that RestoreOptions reads back.
void WindowSettings::SetOptions(const OptionControls& options) {
  const OptionValues values = options.Values();
  for (const OptionDeclaration* option : options.Options())
    settings_.setValue(Key(kOptionsGroup, option->flag), ToQString(values.Text(*option)));
}

QByteArray WindowSettings::Geometry() const {
  return settings_.value(QLatin1String(kGeometryKey)).toByteArray();
}

void WindowSettings::SetGeometry(const QByteArray& geometry) {
  settings_.setValue(QLatin1String(kGeometryKey), geometry);
}

// Any text but "results", a missing one included, gives the log.
WindowSettings::View WindowSettings::ShownView() const {
  return settings_.value(QLatin1String(kViewKey)).toString() == QLatin1String("results")
             ? View::Results
             : View::Log;
}

void WindowSettings::SetShownView(View view) {
  settings_.setValue(QLatin1String(kViewKey),
                     QLatin1String(view == View::Results ? "results" : "log"));
}

QString WindowSettings::LastFolder(Dialog dialog) const {
  return settings_.value(QLatin1String(dialog == Dialog::Open ? kOpenFolderKey : kSaveFolderKey))
      .toString();
}

void WindowSettings::SetLastFolder(Dialog dialog, const QString& folder) {
  settings_.setValue(QLatin1String(dialog == Dialog::Open ? kOpenFolderKey : kSaveFolderKey),
                     folder);
}

QStringList WindowSettings::RecentLists() const {
  // Cut on reading as well, so a longer list in the settings file still yields at most
  // kRecentLists entries.
  return settings_.value(QLatin1String(kRecentListsKey)).toStringList().mid(0, kRecentLists);
}

QStringList WindowSettings::LatestLists() const {
  return settings_.value(QLatin1String(kLatestListsKey)).toStringList();
}

// Keeps two lists: the latest exactly as given, and the recent one merged without duplicates. With
// A, B, C remembered, noting C, D, C stores C, D, C as the latest and C, D, A, B as the recent
// lists. An empty call changes neither.
void WindowSettings::NoteLists(const QStringList& paths) {
  if (paths.isEmpty()) return;
  settings_.setValue(QLatin1String(kLatestListsKey), paths);
  QStringList recent = paths;
  recent.removeDuplicates();
  for (const QString& older : RecentLists())
    if (!recent.contains(older)) recent.push_back(older);
  // Cutting from the end drops the oldest: a new path on top of eight others pushes out the
  // eighth.
  settings_.setValue(QLatin1String(kRecentListsKey), recent.mid(0, kRecentLists));
}

}  // namespace zk
