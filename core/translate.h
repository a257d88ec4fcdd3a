#pragma once

// Texts a person reads, in the user's language. A text is written in the
// source once, in the language it was designed in (Japanese for the
// functions' logs, boxes and questions; English for the command line's own
// help and usage texts), and marked with Tr() so that the catalogs can be
// extracted from the source; the other language comes from its catalog.
//
// Texts that are a file format (the CRC list's column heads, SFV, the bytes
// of the info and repair files, the dummy files' content) are not marked:
// they read the same in every language.

#include <initializer_list>
#include <string>
#include <string_view>

namespace zk {

// `source` in the user's language.
std::string Tr(const char* source);

// `pattern` with {0}, {1}, ... replaced by the arguments in order of their
// number, so that a translation may put them where its language wants them.
// A brace not followed by a digit and "}" stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace zk
