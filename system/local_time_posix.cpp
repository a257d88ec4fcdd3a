/*
 * Fills a local tm through localtime_r, not localtime's shared buffer.
 */
#include <time.h>

#include "system/local_time.h"

namespace zk {

std::tm LocalTime(std::time_t when) {
  std::tm local_time = {};
  ::localtime_r(&when, &local_time);
  return local_time;
}

}  // namespace zk
