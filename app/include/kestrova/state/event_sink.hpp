// event_sink.hpp - where events pushed to the interface go.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestrova {

// Receives an event's name and its payload as JSON text.  Must not block:
// the solver's workers call it.
using EventSink = std::function<void(std::string_view name, std::string payload_json)>;

}  // namespace kestrova
