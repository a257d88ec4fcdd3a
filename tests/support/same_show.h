#pragma once

// What a run shows through the window services, compared whole: the check
// that a run with several threads shows exactly what the same run shows on
// one thread (the log, the boxes, the dialogs, where the bar ends). The bar
// may move in other steps: a file that a worker summed whole moves it at
// once, and the stop token is looked at between its chunks by nobody.

#include <gtest/gtest.h>

#include <string>

#include "support/fake_services.h"

namespace zk::test {

inline void ExpectSameShow(const FakeServices& one, const FakeServices& many,
                           const std::string& where = "") {
  EXPECT_EQ(many.lines, one.lines) << where;
  ASSERT_EQ(many.boxes.size(), one.boxes.size()) << where;
  for (std::size_t i = 0; i < one.boxes.size(); ++i) {
    EXPECT_EQ(many.boxes[i].text, one.boxes[i].text) << where;
    EXPECT_EQ(many.boxes[i].kind, one.boxes[i].kind) << where;
    EXPECT_EQ(many.boxes[i].buttons, one.boxes[i].buttons) << where;
  }
  EXPECT_EQ(many.dialogs.size(), one.dialogs.size()) << where;
  EXPECT_EQ(many.ProgressPosition(), one.ProgressPosition()) << where;
  EXPECT_EQ(many.ProgressMax(), one.ProgressMax()) << where;
  EXPECT_EQ(many.clear_calls, one.clear_calls) << where;
  EXPECT_EQ(many.AbortFlag(), one.AbortFlag()) << where;
}

}  // namespace zk::test
