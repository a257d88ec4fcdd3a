#include "app/option_looks.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/function_table.h"

namespace zk {
namespace {

bool Overlap(const DesignRect& a, const DesignRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Every option that a function reads has a place in the window; a unit
// label has one of its own.
TEST(OptionLooks, EveryOptionOfTheFunctionTableHasAPlace) {
  for (const OptionDeclaration* option : AllOptions()) {
    const OptionLook& look = LookOf(*option);
    EXPECT_EQ(look.option, option) << option->flag;
    EXPECT_GT(look.rect.width, 0) << option->flag;
    EXPECT_GT(look.rect.height, 0) << option->flag;
    EXPECT_EQ(*look.unit_label != '\0', look.unit_label_rect.width > 0) << option->flag;
  }
}

// The controls that one function shows, and their unit labels, stand apart
// at their design places.
TEST(OptionLooks, TheControlsOfAFunctionDoNotOverlap) {
  for (const FunctionRow& row : FunctionTable()) {
    std::vector<DesignRect> rects;
    for (const OptionDeclaration* option : row.options) {
      const OptionLook& look = LookOf(*option);
      rects.push_back(look.rect);
      if (*look.unit_label != '\0') rects.push_back(look.unit_label_rect);
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Overlap(rects[i], rects[j])) << row.cli_name << " " << i << " " << j;
  }
}

}  // namespace
}  // namespace zk
