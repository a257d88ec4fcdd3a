#include "core/outcome.h"

namespace zk {

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done:
      return "done";
    case Outcome::Refused:
      return "refused";
    case Outcome::Cancelled:
      return "cancelled";
    case Outcome::Aborted:
      return "aborted";
    case Outcome::Finding:
      return "finding";
  }
  return "unknown";
}

}  // namespace zk
