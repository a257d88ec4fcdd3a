#pragma once

// The marked escape of a name that the column layout cannot hold as it
// stands (crc_list_format.h): a control character would break its line or
// show as another name, a trailing blank is taken off by every reader,
// bytes that are no text have no form in the list's encoding, and a "\" in
// front leads out of the folder in a list made on Windows. Such a name is
// written as "\" and then the name with each of those bytes as "\xHH" and
// each "\" as "\\":
//
//   a<LF>b.txt      \a\x0Ab.txt
//   t.txt<blank>    \t.txt\x20
//   \lead.txt       \\\lead.txt
//
// Only this program's reader takes the escape back; the original program
// never held such names. Every other name is written as it stands, so a
// list that an older reader or a Windows peer reads is the same as ever.
// No name written as it stands starts with "\", and a text is read as an
// escape only when it is the one this writer makes of a name that needs
// it: no list of today names a file by such a text.

#include <optional>
#include <string>
#include <string_view>

namespace zk {

// The name needs the escape: it holds a byte below 0x20 or 0x7F, ends in a
// blank, starts with "\", or is neither UTF-8 nor CP932.
bool NeedsEscape(std::string_view name);
// The escape of `name`, whether it needs one or not.
std::string EscapedName(std::string_view name);
// The name that `text` is the escape of; nothing for a text that is no
// escape as EscapedName writes it of a name that NeedsEscape, or of one in
// CP932 bytes (which a list escapes beside its UTF-8 twin).
std::optional<std::string> UnescapedName(std::string_view text);

}  // namespace zk
