// Tests of event delivery: every event reaches the sink in order, emitters
// never wait for the sink, and flushing waits for what was emitted before.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

TEST(Events, ReachTheSinkFromEveryThreadInEachThreadsOrder) {
  AppState state;
  state.emit_event("solve-progress", "{\"before\":true}");  // no sink yet: dropped
  std::mutex mutex;
  std::vector<std::string> seen;
  state.set_event_sink([&](std::string_view name, std::string payload) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(std::string(name) + " " + payload);
  });
  std::vector<std::thread> emitters;
  for (int t = 0; t < 4; ++t) {
    emitters.emplace_back([&state, t] {
      for (int i = 0; i < 25; ++i) state.emit_event("solve-progress", std::to_string(t * 100 + i));
    });
  }
  for (std::thread& emitter : emitters) emitter.join();
  state.flush_events();
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(seen.size(), 100u);
  std::vector<int> last(4, -1);
  for (const std::string& event : seen) {
    int value = std::stoi(event.substr(std::string("solve-progress ").size()));
    EXPECT_GT(value % 100, last[value / 100]) << "events of one thread arrive in order";
    last[value / 100] = value % 100;
  }
}

TEST(Events, EmittingNeverWaitsForTheSink) {
  AppState state;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> sink_saw_release{false};
  std::atomic<int> delivered{0};
  state.set_event_sink([&](std::string_view, std::string) {
    // Held until the emitter has returned; gives up after a while so a
    // broken channel fails the test instead of hanging it.
    if (released.wait_for(std::chrono::seconds(20)) == std::future_status::ready) sink_saw_release = true;
    ++delivered;
  });
  state.emit_event("solve-progress", "1");
  state.emit_event("solve-progress", "2");
  release.set_value();
  state.flush_events();
  EXPECT_TRUE(sink_saw_release.load());
  EXPECT_EQ(delivered.load(), 2);
}

TEST(Events, ADroppedSinkStopsDeliveryAndAThrowingSinkLosesOneEvent) {
  AppState state;
  std::atomic<int> delivered{0};
  state.set_event_sink([&](std::string_view, std::string payload) {
    if (payload == "bad") throw std::runtime_error("sink failed");
    ++delivered;
  });
  state.emit_event("e", "bad");
  state.emit_event("e", "good");
  state.flush_events();
  EXPECT_EQ(delivered.load(), 1);
  state.set_event_sink(nullptr);
  state.emit_event("e", "good");
  state.flush_events();
  EXPECT_EQ(delivered.load(), 1);
}

}  // namespace
}  // namespace kestrova
