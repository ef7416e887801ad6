// event_channel.hpp - hands events to the sink from a thread of its own.
//
// The solver's workers raise progress events while they search; they must
// never wait for the interface.  post() only queues the event; one delivery
// thread calls the sink, in the order the events were posted.  flush()
// waits until everything posted so far has been handed over, so a
// command's answer can follow its last event.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "kestrova/state/event_sink.hpp"

namespace kestrova {

class EventChannel {
 public:
  EventChannel();
  // Delivers what is still queued, then stops the delivery thread.
  ~EventChannel();
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  // Events posted while no sink is set are dropped.
  void set_sink(EventSink sink);
  void post(std::string_view name, std::string payload_json);
  // Waits for the events posted before the call, not for later ones, so a
  // steady stream of events cannot hold it up.  Returns at once when called
  // from inside the sink.
  void flush();

 private:
  void deliver_loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<std::pair<std::string, std::string>> queue_;
  EventSink sink_;
  uint64_t posted_ = 0;     // events queued so far
  uint64_t delivered_ = 0;  // events handed to the sink (or dropped) so far
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace kestrova
