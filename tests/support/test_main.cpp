#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  // The tests read the program's texts as the source writes them, whatever
  // the locale of the one who runs them: the C locale gives exactly those.
  // A test of another language sets its own variables; the programs that a
  // test starts inherit this.
  setenv("LC_ALL", "C.UTF-8", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
