// app_state.cpp - construction of the shared state and event delivery.
#include "kestrova/state/app_state.hpp"

#include <utility>

namespace kestrova {

// A fresh state: no project open, no path, generation 0 with a cleared
// cancel flag, no event sink yet.
AppState::AppState() = default;

AppState::~AppState() = default;

void AppState::set_event_sink(EventSink sink) {
  auto shared = sink ? std::make_shared<const EventSink>(std::move(sink)) : nullptr;
  std::lock_guard<std::mutex> lock(sink_mutex_);
  sink_ = std::move(shared);
}

void AppState::emit_event(std::string_view name, std::string payload_json) const {
  std::shared_ptr<const EventSink> sink;
  {
    std::lock_guard<std::mutex> lock(sink_mutex_);
    sink = sink_;
  }
  if (!sink) return;
  (*sink)(name, std::move(payload_json));
}

}  // namespace kestrova
