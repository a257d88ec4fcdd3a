#include "system/translate.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "system/message_catalog.h"

namespace zk {
namespace {

// The language follows the values of the locale variables alone: gettext's
// order (LC_ALL, then LC_MESSAGES, then LANG; LANGUAGE above them unless
// the locale is C), but no locale needs to be installed.
TEST(LanguageOf, FollowsTheVariablesValues) {
  struct Case {
    LocaleVariables variables;
    Language language;
  };
  const Case cases[] = {
      {{}, Language::Source},
      {{.lang = ""}, Language::Source},
      {{.lang = "C"}, Language::Source},
      {{.lang = "POSIX"}, Language::Source},
      {{.lang = "C.UTF-8"}, Language::Source},
      {{.lang = "ja_JP.UTF-8"}, Language::Japanese},
      {{.lang = "ja"}, Language::Japanese},
      {{.lang = "ja_JP.eucJP@euro"}, Language::Japanese},
      {{.lang = "en_US.UTF-8"}, Language::English},
      {{.lang = "en_GB"}, Language::English},
      // A language without a catalog of its own is served in English.
      {{.lang = "de_DE.UTF-8"}, Language::English},
      {{.lang = "jam_JM"}, Language::English},  // not Japanese: "ja" and more
      // LC_ALL above LC_MESSAGES above LANG; an empty one does not count.
      {{.lc_all = "C.UTF-8", .lang = "ja_JP.UTF-8"}, Language::Source},
      {{.lc_all = "en_US.UTF-8", .lang = "ja_JP.UTF-8"}, Language::English},
      {{.lc_messages = "ja_JP.UTF-8", .lang = "en_US.UTF-8"}, Language::Japanese},
      {{.lc_all = "", .lc_messages = "", .lang = "ja_JP.UTF-8"}, Language::Japanese},
      // LANGUAGE: its first Japanese or English entry, over the locale...
      {{.language = "ja", .lang = "en_US.UTF-8"}, Language::Japanese},
      {{.language = "fr:de:en_GB:ja", .lang = "ja_JP.UTF-8"}, Language::English},
      {{.language = "fr:de", .lang = "ja_JP.UTF-8"}, Language::Japanese},
      {{.language = "", .lang = "ja_JP.UTF-8"}, Language::Japanese},
      // ... but not over the C locale, which keeps every text as it is.
      {{.language = "en_US", .lang = "C.UTF-8"}, Language::Source},
      {{.language = "ja", .lc_all = "POSIX"}, Language::Source},
  };
  for (const Case& c : cases) {
    const LocaleVariables& v = c.variables;
    EXPECT_EQ(LanguageOf(v), c.language)
        << "LANGUAGE=" << (v.language ? v.language : "(unset)")
        << " LC_ALL=" << (v.lc_all ? v.lc_all : "(unset)")
        << " LC_MESSAGES=" << (v.lc_messages ? v.lc_messages : "(unset)")
        << " LANG=" << (v.lang ? v.lang : "(unset)");
  }
}

// The built-in catalogs: each language finds the other's texts, and every
// text it has no entry for (its own, or one that is no text of the
// program) comes back as written.
TEST(Translate, TakesTheOtherLanguagesTextsFromTheBuiltInCatalogs) {
  struct Case {
    const char* source;
    Language language;
    std::string shown;
  };
  const Case cases[] = {
      {"中止", Language::English, "Stop"},
      {"ZKZK", Language::English, "Block repair"},
      {"完了しました", Language::English, "Done."},
      {"中止", Language::Japanese, "中止"},
      {"中止", Language::Source, "中止"},
      {"Exit status:", Language::Japanese, "終了ステータス:"},
      {"Exit status:", Language::English, "Exit status:"},
      {"Exit status:", Language::Source, "Exit status:"},
      {"ZKZK", Language::Japanese, "ZKZK"},
      {"no text of the program", Language::English, "no text of the program"},
      {"", Language::English, ""},  // the catalog's header is no translation
  };
  for (const Case& c : cases) EXPECT_EQ(Translate(c.source, c.language), c.shown) << c.source;
}

// Tr reads the environment whenever it is called.
TEST(Translate, TrFollowsTheEnvironmentAsItIsNow) {
  const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(name);
  }
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(Tr("中止"), "Stop");
  EXPECT_EQ(TrLines("修復ファイルがこのファイルに合いません\nファイルは変更していません"),
            "The repair file does not fit this file.\r\nNothing was changed.");
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(Tr("中止"), "中止");
  EXPECT_EQ(TrLines("修復ファイルがこのファイルに合いません\nファイルは変更していません"),
            "修復ファイルがこのファイルに合いません\r\nファイルは変更していません");
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (saved[i])
      setenv(names[i], saved[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

TEST(Fill, PutsTheArgumentsInTheirPlaces) {
  EXPECT_EQ(Fill("{1} of {0}", {"a", "b"}), "b of a");
  EXPECT_EQ(Fill("「{0}」と{0}", {"x"}), "「x」とx");
  // A place without its argument, and braces that are no place, stay.
  EXPECT_EQ(Fill("{0} {1} {x} {", {"a"}), "a {1} {x} {");
  EXPECT_EQ(Fill("{16,32}", {"a"}), "{16,32}");
}

// A catalog image cut short finds a text only where the text and its
// translation lie whole inside it, and reads nothing beyond its end (the
// sanitizer build would tell); an image of another kind finds nothing.
TEST(MessageCatalog, AnImageCutShortOrForeignFindsNoGarbage) {
  const std::span<const unsigned char> english = EnglishCatalogImage();
  ASSERT_EQ(MessageCatalog(english).Find("中止"), std::optional<std::string_view>("Stop"));
  for (std::size_t size = 0; size < english.size(); size += size < 64 ? 1 : 61) {
    // A copy of just that size, so that a read beyond it is a read beyond
    // the allocation.
    const std::vector<unsigned char> cut(english.begin(), english.begin() + size);
    const MessageCatalog catalog(cut);
    for (const char* text : {"中止", "ZKZK", "完了しました"}) {
      const std::optional<std::string_view> found = catalog.Find(text);
      if (found) {
        EXPECT_EQ(*found, MessageCatalog(english).Find(text)) << size;
      }
    }
  }
  EXPECT_EQ(MessageCatalog(english.first(28)).Find("中止"), std::nullopt);
  std::vector<unsigned char> foreign(english.begin(), english.end());
  foreign[0] ^= 0xff;
  EXPECT_EQ(MessageCatalog(foreign).Find("中止"), std::nullopt);
}

}  // namespace
}  // namespace zk
