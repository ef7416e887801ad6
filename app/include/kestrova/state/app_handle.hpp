// app_handle.hpp - the application handle as a handler sees it.
//
// The background solve pushes its progress events to the interface through
// this handle; it is a small copyable value that stays valid for the life of
// the AppState it was made from.
#pragma once

#include <string>
#include <string_view>

#include "kestrova/state/app_state.hpp"

namespace kestrova {

class AppHandle {
 public:
  explicit AppHandle(AppState& state) : state_(&state) {}

  void emit(std::string_view name, std::string payload_json) const {
    state_->emit_event(name, std::move(payload_json));
  }

 private:
  AppState* state_;
};

}  // namespace kestrova
