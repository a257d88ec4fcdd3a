#include <windows.h>

#include <cstdlib>

#include "system/translate.h"

namespace zk {

// The locale variables decide where any is set, as on Linux (a script, and
// a user of a Unix-like shell, set them); otherwise the language of the
// user's Windows does: Japanese for Japanese, English for any other.
Language UserLanguage() {
  const LocaleVariables variables = {std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                     std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  for (const char* value :
       {variables.language, variables.lc_all, variables.lc_messages, variables.lang})
    if (value != nullptr && *value != '\0') return LanguageOf(variables);
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                      : Language::English;
}

}  // namespace zk
