#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QWidget;

namespace zk {

// The log's save dialog, a child of `parent`, kept between uses: Qt's own
// dialog (so it speaks the window's language, its sizes, dates and folders
// too), without Qt's own question
// before replacing a file (the window asks its own, through its message
// boxes), the save filter (CRC list, text, all files) on its second pair and
// the suffix "txt" added to a bare name.
QFileDialog* CreateSaveDialog(QWidget* parent);

// Gives the save dialog its filter: CRC list, text, all files; with `sfv`,
// an SFV type beside the CRC list (the log of a CRC list may be saved as
// SFV). Changing it selects its first pair; the same filter again changes
// nothing.
void SetSaveFilter(QFileDialog& dialog, bool sfv);
// The same for a list of a hash's checksums, whose file type comes in two
// more forms after the SFV: the GNU and the BSD lines of the checking
// programs, under the algorithm's extension (`digest_extension`, "sha256").
void SetSaveFilter(QFileDialog& dialog, bool sfv, const QString& digest_extension);
// The form the filter of a list of checksums asks for: "gnu", "bsd", or
// empty for any other filter (the name decides).
QString DigestFormOfFilter(const QString& name_filter);

// The extension that a name filter's one mask gives ("sfv" for "... (*.sfv)");
// empty for a filter of all files.
QString SuffixOfFilter(const QString& name_filter);

// The dialog through which the functions ask for a file, a child of
// `parent`: Qt's own dialog, an existing file only. Its title, filter and
// folder are set anew for every question.
QFileDialog* CreateOpenDialog(QWidget* parent);

// The dialog through which the user picks what the selected function runs
// on, in place of a drop, a child of `parent`: Qt's own dialog, kept
// between uses.
QFileDialog* CreatePathsDialog(QWidget* parent);
// Runs it for existing files, several at once, or for one folder when
// `folder`, opening in `start`, over the middle of its window. The chosen
// paths, or nothing when cancelled.
std::optional<QStringList> RunPathsDialog(QFileDialog& dialog, bool folder, const QString& start);

// Selects the filter of the 1-based `index`, as the filter's pairs count; an
// index outside them leaves the selection as it is.
void SelectFilterIndex(QFileDialog& dialog, int index);

// Runs a file dialog that starts clean: `proposed` in the name field,
// selected so that typing replaces it; over the middle of its window, its
// file list's columns wide enough for their dates, sizes and types in the
// window's language; nothing of the dialog (its completion list) stays on
// screen once it closes, nor once a folder is entered by typing its path.
// The chosen path, or nothing when cancelled.
std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& proposed);

}  // namespace zk
