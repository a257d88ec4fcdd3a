#pragma once

// A CRC list as a value: what the report makes, and what a reader takes
// back from a saved list in any of its forms. Every form a list is written
// in (the report's columns, which are also its log, and SFV) is written
// from this value by the writer that stands beside the reader of that form
// (column_list.h, sfv.h); nothing reads a list back out of its log.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksum/algorithm.h"
#include "crclist/crc_list_format.h"

namespace zk {

// One listed file: its name and its CRC. Held once per entry, however many
// entries a list has: what is shown of the name is made from it when a line
// is written (ShownName).
struct ListedFile {
  // The name's bytes. Made by the report: the file's path below the list's
  // base folder ("/" between folders), or its bare name, as the file system
  // holds it. Read from a list: the name column with its trailing bytes of
  // value 32 and below (spaces, tabs, control characters) removed, in the
  // list's own bytes: the name that a Windows peer, or a file unpacked with
  // CP932 names, has on disk; or, for a name the list holds as a marked
  // escape (name_escape.h), the bytes the escape spells.
  std::string name;
  // The checksum as text: DigestText of the list's algorithm in a made
  // list; in a list read in columns, the column as it stands. A CRC is
  // compared byte for byte (with case) with the CRC text of the file, as
  // lists have always been; a hash in either case, as hashes are published.
  std::string crc_text;
  // The file's size in bytes, in a made list; nothing in a list read back,
  // whose readers take no size.
  std::optional<std::uint64_t> size = std::nullopt;
  // The column layout holds the name as a marked escape: in a made list, a
  // name that it cannot hold as it stands (NeedsEscape); in a list read
  // back, one that it held so. `name` is then exactly the file's name, and
  // names no other file.
  bool escaped = false;
  // The entry's own algorithm, where its line names it (a BSD line: one
  // list may hold several) or the verification has told it from the
  // list's name or the digits' count (a GNU line); nothing where the list's
  // algorithm holds, or where nothing tells it.
  std::optional<Algorithm> algorithm = std::nullopt;
};

// The name for people, in UTF-8, as the column layout writes it: the
// escape of an escaped name, else the name itself, decoded when it is in
// CP932 bytes (those of a list read in CP932, `cp932`, or a file's name
// from a Windows peer). A line writes it through LogName, so that a control
// character in a list read back cannot break it.
std::string ShownName(const ListedFile& entry, bool cp932 = false);

// A file that the report could not list, and why: the list goes on without
// it and names it after its total.
struct UnlistedFile {
  std::string path;  // as the run was given it
  std::string reason;
};

// The least widths of the name and size columns, in CP932 widths.
struct ColumnWidths {
  std::size_t name = crclist::kMinNameWidth;
  std::size_t size = crclist::kMinSizeWidth;
};

struct CrcList {
  // The forms a list comes in: the columns of the report, SFV (sfv.h),
  // which is always CRC-32, or the lines in which people publish digests
  // (digest_lines.h), each entry with its algorithm, or none yet.
  enum class Form { Columns, Sfv, DigestLines };

  // What the checksums are: a CRC of either width, as the program has
  // always listed, or a hash.
  Algorithm algorithm = Algorithm::Crc32;
  std::vector<ListedFile> entries;  // in list order; may be empty
  // The list of a report stopped by the abort button: it names the files
  // done before the stop only, so it says nothing of the others.
  bool incomplete = false;
  Form form = Form::Columns;
  // The list's text is CP932, so its names are CP932 bytes; else UTF-8.
  bool cp932 = false;

  // Of a made list only (a reader leaves them empty):
  // The files left out, in the order the run was given them.
  std::vector<UnlistedFile> unlisted = {};
  // What the drop's walk could not read (a folder, a dropped path, a link
  // that leads nowhere), in the order met: the list says nothing of the
  // files there.
  std::vector<UnlistedFile> unread = {};
  // The folder that the names are paths below ("/" at its end; empty for
  // the current folder): the list verifies only from there.
  std::string base_folder = {};
  // The widths the report laid its columns out in before its first CRC,
  // from every file whose size it learned: a file that failed afterwards,
  // or that a stop left out, widened them too, so the columns written from
  // the value are those of its log.
  ColumnWidths columns = {};
};

// The total line's figures: the files listed and the sum of their sizes.
struct ListTotals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};
ListTotals TotalsOf(const CrcList& list);

}  // namespace zk
