#pragma once

#include <ctime>

namespace zk {

// `when` on the calendar and clock of the user's time zone, as the system
// keeps it (an SFV's header says when it was made).
std::tm LocalTime(std::time_t when);

}  // namespace zk
