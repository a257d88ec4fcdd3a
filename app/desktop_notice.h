#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace zk {

// A note on the desktop at the end of a long run that the user has turned
// away from: the window is not the active one, so its end box may go
// unseen. The notice goes to the desktop's notification service
// (org.freedesktop.Notifications on the session bus) and is dropped where
// none answers; nothing waits for it.
class DesktopNotice {
 public:
  using Clock = std::chrono::steady_clock;
  // A run that ends sooner is still watched: no notice.
  static constexpr std::chrono::seconds kLongRun{10};

  // What would go to the service: a summary line and its body.
  using Sender = std::function<void(const QString& summary, const QString& body)>;
  // Takes the notices in place of the service, and the time in place of
  // the clock; empty functions restore them. For tests, which neither wait
  // ten seconds nor talk to a desktop.
  static void SetSender(Sender sender);
  static void SetClock(std::function<Clock::time_point()> now);

  // A run starts: the notice of its end may be sent again.
  void RunStarted();
  // The run has come to its end, `summary` saying how (its end box's text);
  // sent once a run, when the run has lasted kLongRun and the window is
  // not `active`. Tells whether it was sent.
  bool RunEnding(bool active, const QString& summary);

 private:
  Clock::time_point started_{};
  bool due_ = false;
};

}  // namespace zk
