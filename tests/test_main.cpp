#include <gtest/gtest.h>

#include "checksum/crc_tables.h"

// Every test runs as the window does after start-up: the CRC-16 table is
// filled before anything computes a checksum.
int main(int argc, char** argv) {
  zk::FillCrc16Table();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
