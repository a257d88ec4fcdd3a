/*
 * Fills a local tm through localtime_s, whose Windows form takes the result first.
 */
#include <time.h>

#include "system/local_time.h"

namespace zk {

std::tm LocalTime(std::time_t when) {
  std::tm local_time = {};
  ::localtime_s(&local_time, &when);
  return local_time;
}

}  // namespace zk
