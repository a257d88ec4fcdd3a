#pragma once

// Texts a person reads, in the user's language. A text is written in the
// source once, in the language it was designed in (Japanese for the
// functions' logs, boxes and questions and for the window; English for the
// command line's own help and usage texts), and marked with Tr() so that
// the catalogs (po/) can be extracted from the source; the other language
// comes from its catalog, built into the program.
//
// Texts that are a file format (the CRC list's column heads, SFV, the bytes
// of the info and repair files, the dummy files' content) are not marked:
// they read the same in every language. A line that holds such a text with
// Japanese in it carries the comment "// format text", so that the check for
// unmarked texts passes it.

#include <initializer_list>
#include <string>
#include <string_view>

namespace zk {

// The languages the program speaks.
enum class Language {
  // Every text exactly as the source writes it: the functions' Japanese and
  // the command line's English. The C and POSIX locales get it, so that a
  // script reads the same bytes whatever the program learned since.
  Source,
  Japanese,  // the Japanese texts as written, the English ones from ja.po
  English,   // the English texts as written, the Japanese ones from en.po
};

// The locale variables of an environment; null for one that is not set.
struct LocaleVariables {
  const char* language = nullptr;  // LANGUAGE, a colon-separated list
  const char* lc_all = nullptr;
  const char* lc_messages = nullptr;
  const char* lang = nullptr;
};

// The language for those variables, from their values alone (whether the
// locale is installed does not matter; a fresh machine may lack them all).
// The locale is the first non-empty of LC_ALL, LC_MESSAGES and LANG. None,
// "C", "POSIX" or "C.<codeset>" give Source, and LANGUAGE is then passed
// over, as gettext does. Otherwise the first entry of LANGUAGE that is
// Japanese or English decides, else the locale: Japanese for "ja" and its
// forms ("ja_JP.UTF-8"), English for anything else, since a language
// without a catalog of its own is better served in English.
Language LanguageOf(const LocaleVariables& variables);

// The language of this process's environment, read anew on every call (four
// look-ups), so that no state of it lives in the process.
Language UserLanguage();

// `source` in `language`: its catalog's text, or `source` itself when the
// language is the source's or the catalog lacks it.
std::string Translate(const char* source, Language language);

// `source` in the user's language.
std::string Tr(const char* source);

// A text of several lines, written with "\n" between them, in the user's
// language with the log's CR LF between its lines.
std::string TrLines(const char* source);

// Marks a text for the catalogs where it cannot be translated yet: in a
// constant, a table or a declaration. Whoever shows it passes it to Tr().
constexpr const char* TrLater(const char* source) { return source; }

// `pattern` with {0}, {1}, ... replaced by the arguments in order of their
// number, so that a translation may put them where its language wants them.
// A brace not followed by a digit and "}" stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace zk
