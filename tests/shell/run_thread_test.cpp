#include "shell/run_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zk {
namespace {

// The front end's side: serves until the run has ended, keeping what the
// log showed.
std::vector<std::string> ServeToTheEnd(RunThread& run) {
  std::vector<std::string> shown;
  while (!run.Serve([&](std::vector<RunThread::LogChange>& changes) {
    for (const RunThread::LogChange& change : changes) {
      if (change)
        shown.push_back(*change);
      else
        shown.clear();
    }
  })) {
    std::this_thread::yield();
  }
  return shown;
}

// The log comes over in its order, a clear where the run cleared it, and
// the end is told only once every line added before it has been shown.
TEST(RunThreadTest, TheLogComesOverInOrderBeforeTheEnd) {
  RunThread run;
  run.Start([&] {
    run.AddLine("gone");
    run.AddClear();
    for (int i = 0; i < 1000; ++i) run.AddLine(std::to_string(i));
  });
  EXPECT_TRUE(run.Going());
  const std::vector<std::string> shown = ServeToTheEnd(run);
  ASSERT_EQ(shown.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], std::to_string(i));
  EXPECT_FALSE(run.Going());
}

// A question runs on the serving thread, after the lines the run added
// before it, and the run waits for its answer.
TEST(RunThreadTest, AQuestionRunsOnTheServingThreadAndTheRunWaits) {
  RunThread run;
  const std::thread::id serving = std::this_thread::get_id();
  std::vector<std::string> seen_at_question;
  std::vector<std::string> shown;
  std::optional<bool> answer;
  bool asked_here = false;
  run.Start([&] {
    run.AddLine("before");
    bool yes = false;
    const bool asked = run.Ask([&] {
      asked_here = std::this_thread::get_id() == serving;
      seen_at_question = shown;
      yes = true;
    });
    answer = asked && yes;
    run.AddLine(yes ? "yes" : "no");
  });
  while (!run.Serve([&](std::vector<RunThread::LogChange>& changes) {
    for (const RunThread::LogChange& change : changes) shown.push_back(*change);
  })) {
    std::this_thread::yield();
  }
  EXPECT_TRUE(asked_here);
  EXPECT_EQ(seen_at_question, std::vector<std::string>{"before"});
  EXPECT_EQ(answer, true);
  EXPECT_EQ(shown, (std::vector<std::string>{"before", "yes"}));
}

// A question asked from within a question's own loop (a modal box that
// serves again) is not asked twice; that serve shows the log alone.
TEST(RunThreadTest, AServeFromWithinAQuestionTakesTheLogAlone) {
  RunThread run;
  int asked = 0;
  std::vector<std::string> shown;
  const auto show = [&](std::vector<RunThread::LogChange>& changes) {
    for (const RunThread::LogChange& change : changes) shown.push_back(*change);
  };
  run.Start([&] {
    run.AddLine("one");
    run.Ask([&] {
      ++asked;
      EXPECT_FALSE(run.Serve(show));
    });
    run.AddLine("two");
  });
  while (!run.Serve(show)) std::this_thread::yield();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "two"}));
}

// A front end that goes away lets the run end: the question waiting and
// every later one are answered without asking, and nothing is shown.
TEST(RunThreadTest, AbandonAnswersTheQuestionsAndWaitsForTheRun) {
  std::mutex lock;
  std::condition_variable waiting;
  bool asking = false;
  std::vector<bool> answers;
  {
    RunThread run;
    run.Start([&] {
      {
        const std::lock_guard guard(lock);
        asking = true;
      }
      waiting.notify_all();
      answers.push_back(run.Ask([] { ADD_FAILURE() << "asked"; }));
      answers.push_back(run.Ask([] { ADD_FAILURE() << "asked"; }));
      run.AddLine("after");
    });
    std::unique_lock guard(lock);
    waiting.wait(guard, [&] { return asking; });
    guard.unlock();
    run.Abandon();
    EXPECT_FALSE(run.Going());
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace zk
