// Background work on the desktop: each job on a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Background.h"

namespace {
using namespace zv;
using namespace std::chrono_literals;

TEST(Background, LaterGivesTheJobsResultFromAnotherThread) {
  const auto main = std::this_thread::get_id();
  background::Later<std::thread::id> later("test", [] {
    // The sleep keeps the job unfinished while the test asks ready(); without it a quick job could
    // be done first and the check for false would fail by chance.
    std::this_thread::sleep_for(20ms);
    return std::this_thread::get_id();
  });
  EXPECT_FALSE(later.ready());
  auto id = later.get();  // waits
  EXPECT_TRUE(later.ready());
  EXPECT_NE(id, main);
  EXPECT_TRUE(background::Threaded());
}

// With no thread to be had, a Later's job runs where it is made, and its result is there at once.
TEST(Background, LaterWithoutAThreadDoesItsJobHere) {
  // The three functions start, join and detach a thread. This starter owns the heap-allocated
  // body, so it frees it uncalled, and its null result means no thread began. With no handle ever
  // made, join and detach can be null.
  background::SetThreadApi({[](const char*, std::function<void()>* body) -> void* {
                              delete body;
                              return nullptr;
                            },
                            nullptr, nullptr});
  const auto main = std::this_thread::get_id();
  background::Later<std::thread::id> later("test", [] { return std::this_thread::get_id(); });
  // Read before get(), which waits for the result and so could hide a job that was not yet done.
  const bool ready = later.ready();
  const auto id = later.get();
  // Back to threads of the test's own making, for what this process runs next.
  background::SetThreadApi({[](const char*, std::function<void()>* body) -> void* {
                              // The body must outlive this call, so the new thread deletes it
                              // after running it.
                              return new std::thread([body] {
                                (*body)();
                                delete body;
                              });
                            },
                            [](void* t) {
                              // A std::thread destroyed while still joinable ends the process, so
                              // the handle is joined or detached before its delete.
                              static_cast<std::thread*>(t)->join();
                              delete static_cast<std::thread*>(t);
                            },
                            [](void* t) {
                              static_cast<std::thread*>(t)->detach();
                              delete static_cast<std::thread*>(t);
                            }});
  EXPECT_TRUE(ready);
  EXPECT_EQ(id, main);
  background::Later<int> after("test", [] { return 7; });
  EXPECT_EQ(after.get(), 7);
}

TEST(Background, DestroyingATicketWaitsForItsJob) {
  std::atomic<bool> finished{false};
  {
    background::Ticket t = background::Run("test", [&] {
      std::this_thread::sleep_for(30ms);
      finished = true;
    });
    ASSERT_TRUE(t);
  }
  EXPECT_TRUE(finished);
}

TEST(Background, RepeatingRunsItsSlicesUntilDoneOrStopped) {
  std::atomic<int> slices{0};
  {
    background::Repeating r = background::RunRepeating("test", [&](const std::atomic<bool>&) {
      // Calls one to four return More and the fifth returns Done, so a sixth call would show as 6
      // below.
      return ++slices < 5 ? background::Next::More : background::Next::Done;
    });
    // Leaving the scope stops the job, so the test first gives it up to 200 sleeps of 1 ms to
    // reach its fifth slice.
    for (int i = 0; i < 200 && slices < 5; ++i) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(slices, 5);

  // Idle slices come again about every 20 ms; a stop ends the job without waiting those out.
  std::atomic<int> idle{0};
  auto started = std::chrono::steady_clock::now();
  {
    background::Repeating r = background::RunRepeating("test", [&](const std::atomic<bool>&) {
      ++idle;
      return background::Next::Idle;
    });
    std::this_thread::sleep_for(110ms);
  }
  const int seen = idle;
  // 110 ms at about 20 ms a slice gives five or six calls; the wide bounds allow for a busy
  // machine while still catching a job that spins without pausing.
  EXPECT_GE(seen, 2);
  EXPECT_LE(seen, 10);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  // Two idle periods long, enough for a job still alive to raise the count.
  std::this_thread::sleep_for(40ms);
  EXPECT_EQ(idle, seen);  // stopped: not called again
}

TEST(Background, ForEachCoversEveryIndexOnce) {
  for (unsigned width : {1u, 2u, 8u}) {
    std::vector<std::atomic<int>> hits(100);
    background::ForEach(hits.size(), width, [&](std::size_t i) { ++hits[i]; });
    for (auto& h : hits) EXPECT_EQ(h, 1) << "width " << width;
  }
}

TEST(Background, RunAndWaitRunsOffTheCallingThreadAndReturnsAfter) {
  const auto main = std::this_thread::get_id();
  // A plain variable is enough, because it is read only after RunAndWait has returned. It starts
  // as the id of no thread, so the first check below shows that the job ran at all.
  std::thread::id ran;
  background::RunAndWait("test", [&] {
    std::this_thread::sleep_for(10ms);
    ran = std::this_thread::get_id();
  });
  EXPECT_NE(ran, std::thread::id());
  EXPECT_NE(ran, main);
  EXPECT_FALSE(background::Pump(0.01));
  EXPECT_EQ(background::Queued(), 0u);
}

}  // namespace
