/*
 * Picks a language from locale variables and looks texts up in that language's catalog. Tr is the
 * usual entry: it asks UserLanguage for the language and hands it to Translate, which falls back
 * to the source text; TrLines builds on Tr. Fill works on a finished pattern, so a text is
 * translated first and filled afterwards.
 */
#include "system/translate.h"

#include <cctype>
#include <optional>

#include "system/message_catalog.h"

namespace zk {

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// Whether a locale or a LANGUAGE entry names the language `code`: the code
// alone, or followed by a territory, a codeset or a modifier ("ja",
// "ja_JP", "ja_JP.UTF-8", "ja@...").
bool Names(std::string_view entry, std::string_view code) {
  if (!entry.starts_with(code)) return false;
  // What follows the code must be a separator, so "ja_JP" names "ja" but "jam" does not.
  if (entry.size() == code.size()) return true;
  const char next = entry[code.size()];
  return next == '_' || next == '.' || next == '@';
}

bool IsSourceLocale(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

Language LanguageOf(const LocaleVariables& variables) {
  const char* locale = "";
  for (const char* value : {variables.lc_all, variables.lc_messages, variables.lang}) {
    if (IsSet(value)) {
      locale = value;
      break;
    }
  }
  if (IsSourceLocale(locale)) return Language::Source;
  if (IsSet(variables.language)) {
    const std::string_view list = variables.language;
    // With "fr:ja" the first pass takes "fr" and moves start to 3, the second takes "ja" and
    // returns. An empty entry matches neither code and is passed over.
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t end = list.find(':', start);
      if (end == std::string_view::npos) end = list.size();
      const std::string_view entry = list.substr(start, end - start);
      if (Names(entry, "ja")) return Language::Japanese;
      if (Names(entry, "en")) return Language::English;
      start = end + 1;
    }
  }
  return Names(locale, "ja") ? Language::Japanese : Language::English;
}

std::string Translate(const char* source, Language language) {
  std::optional<std::string_view> found;
  if (language == Language::English)
    found = MessageCatalog(EnglishCatalogImage()).Find(source);
  else if (language == Language::Japanese)
    found = MessageCatalog(JapaneseCatalogImage()).Find(source);
  return found ? std::string(*found) : std::string(source);
}

std::string Tr(const char* source) { return Translate(source, UserLanguage()); }

std::string TrLines(const char* source) {
  const std::string text = Tr(source);
  std::string lines;
  lines.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string filled;
  filled.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size();) {
    // The bound is tested before the two reads ahead. Only one digit is recognised, so "{10}"
    // stays as written.
    if (pattern[at] == '{' && at + 2 < pattern.size() &&
        std::isdigit(static_cast<unsigned char>(pattern[at + 1])) && pattern[at + 2] == '}') {
      const std::size_t index = static_cast<std::size_t>(pattern[at + 1] - '0');
      // A number without an argument is copied literally. Inserted text is not scanned again, so
      // "{1}" inside an argument survives.
      if (index < arguments.size()) {
        filled += *(arguments.begin() + index);
        at += 3;
        continue;
      }
    }
    filled += pattern[at];
    ++at;
  }
  return filled;
}

}  // namespace zk
