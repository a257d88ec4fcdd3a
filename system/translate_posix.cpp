#include <cstdlib>

#include "system/translate.h"

namespace zk {

// On POSIX the user's language is the locale's, as the environment sets it.
Language UserLanguage() {
  return LanguageOf({std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                     std::getenv("LANG")});
}

}  // namespace zk
