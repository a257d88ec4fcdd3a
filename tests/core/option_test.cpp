#include "core/option.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace zk {
namespace {

// A list whose items stand for a type of the test's own, as the libraries'
// lists stand for theirs.
enum class Size { Small = 1, Large = 9 };

constexpr TypedChoice<Size> kSizes[] = {{"s", "Small", Size::Small}, {"l", "Large", Size::Large}};
constexpr ListOption<Size> kSizeOption{
    {.flag = "size", .value_name = "SIZE", .help = "size"}, kSizes, Size::Large};
constexpr TextOption kNameOption{{.flag = "name", .value_name = "TEXT", .help = "name"}, "x"};

static_assert(kSizeOption.default_choice == 1);

TEST(OptionValues, AnOptionLeftAloneHasItsDefault) {
  const OptionValues values;
  EXPECT_EQ(values.Get(kSizeOption), Size::Large);
  EXPECT_EQ(values.ChoiceIndex(kSizeOption), 1u);
  EXPECT_EQ(values.Text(kSizeOption), "l");
  EXPECT_EQ(values.Get(kNameOption), "x");
  EXPECT_STREQ(kSizeOption.DefaultText(), "l");
  EXPECT_STREQ(kNameOption.DefaultText(), "x");
}

// What a front end takes in, checked once: a flag's argument or a stored
// setting by its text, a list's item by its position. What an option does
// not take leaves its value as it was (here Small, set before).
TEST(OptionValues, TakesWhatTheOptionTakesAndKeepsItsValueElse) {
  struct Case {
    const char* what;
    bool (*set)(OptionValues&);
    bool taken;
    Size size;
  };
  const Case cases[] = {
      {"an item's text", [](OptionValues& v) { return v.SetText(kSizeOption, "l"); }, true,
       Size::Large},
      {"an item's shown text", [](OptionValues& v) { return v.SetText(kSizeOption, "Large"); },
       false, Size::Small},
      {"a text in another case", [](OptionValues& v) { return v.SetText(kSizeOption, "L"); }, false,
       Size::Small},
      {"an empty text", [](OptionValues& v) { return v.SetText(kSizeOption, ""); }, false,
       Size::Small},
      {"a text with more", [](OptionValues& v) { return v.SetText(kSizeOption, "l "); }, false,
       Size::Small},
      {"the last position", [](OptionValues& v) { return v.SetChoice(kSizeOption, 1); }, true,
       Size::Large},
      {"one past the last", [](OptionValues& v) { return v.SetChoice(kSizeOption, 2); }, false,
       Size::Small},
      {"a huge position",
       [](OptionValues& v) { return v.SetChoice(kSizeOption, static_cast<std::size_t>(-1)); },
       false, Size::Small},
      {"a typed value", [](OptionValues& v) { return v.Set(kSizeOption, Size::Large); }, true,
       Size::Large},
      {"a value of no item",
       [](OptionValues& v) { return v.Set(kSizeOption, static_cast<Size>(5)); }, false,
       Size::Small},
  };
  for (const Case& c : cases) {
    OptionValues values;
    ASSERT_TRUE(values.Set(kSizeOption, Size::Small));
    EXPECT_EQ(c.set(values), c.taken) << c.what;
    EXPECT_EQ(values.Get(kSizeOption), c.size) << c.what;
    EXPECT_EQ(values.Text(kSizeOption), c.size == Size::Small ? "s" : "l") << c.what;
  }
}

// A text option takes any text, the empty one included, and has no items.
TEST(OptionValues, ATextOptionTakesAnyTextAndNoItem) {
  OptionValues values;
  for (const char* text : {"", "見本_", "s", " a b "}) {
    EXPECT_TRUE(values.SetText(kNameOption, text));
    EXPECT_EQ(values.Get(kNameOption), text);
  }
  EXPECT_FALSE(values.SetChoice(kNameOption, 0));
  EXPECT_EQ(values.Get(kNameOption), " a b ");
  values.Set(kNameOption, "y");
  EXPECT_EQ(values.Text(kNameOption), "y");
}

}  // namespace
}  // namespace zk
