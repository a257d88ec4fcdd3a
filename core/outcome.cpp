/*
 * Merges the endings of single files into one for the run, and words an ending as text.
 */
#include "core/outcome.h"

namespace zk {

Outcome Combined(Outcome run, Outcome file) {
  if (run == Outcome::Failed || file == Outcome::Failed) return Outcome::Failed;
  // The first ending other than Done stays: Cancelled, then Finding, gives Cancelled.
  return run == Outcome::Done ? file : run;
}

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
    case Outcome::Failed:
      return "failed";
  }
  return "unknown";
}

}  // namespace zk
