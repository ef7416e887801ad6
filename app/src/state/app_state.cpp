// app_state.cpp - construction of the shared state and event delivery.
#include "kestrova/state/app_state.hpp"

#include <utility>

namespace kestrova {

// A fresh state: no project open, no path, generation 0 with a cleared
// cancel flag, no event sink yet.
AppState::AppState() = default;

AppState::~AppState() = default;

void AppState::set_event_sink(EventSink sink) { events_.set_sink(std::move(sink)); }

void AppState::emit_event(std::string_view name, std::string payload_json) {
  events_.post(name, std::move(payload_json));
}

void AppState::flush_events() { events_.flush(); }

}  // namespace kestrova
