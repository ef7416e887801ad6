// event_channel.cpp - the delivery thread of the events.
#include "kestrova/state/event_channel.hpp"

namespace kestrova {

EventChannel::EventChannel() : thread_([this] { deliver_loop(); }) {}

EventChannel::~EventChannel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void EventChannel::set_sink(EventSink sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = std::move(sink);
}

void EventChannel::post(std::string_view name, std::string payload_json) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sink_) return;
    queue_.emplace_back(std::string(name), std::move(payload_json));
    ++posted_;
  }
  wake_.notify_one();
}

void EventChannel::flush() {
  if (std::this_thread::get_id() == thread_.get_id()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t target = posted_;
  drained_.wait(lock, [&] { return delivered_ >= target; });
}

// The sink is called outside the lock, with a copy of it taken under the
// lock, so set_sink and post never wait for a slow sink.  A sink that
// throws loses that one event, not the channel.
void EventChannel::deliver_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything delivered
    auto [name, payload] = std::move(queue_.front());
    queue_.pop_front();
    EventSink sink = sink_;
    lock.unlock();
    if (sink) {
      try {
        sink(name, std::move(payload));
      } catch (...) {
      }
    }
    lock.lock();
    ++delivered_;
    drained_.notify_all();
  }
}

}  // namespace kestrova
