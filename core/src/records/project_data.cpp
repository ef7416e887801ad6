// project_data.cpp - the active scenario's id and the written project.
#include "kestrova/records/project_data.hpp"

#include "kestrova/json/codec.hpp"

namespace kestrova {
namespace {

bool comes_before(const Scenario& a, const Scenario& b) {
  if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
  return a.id < b.id;
}

}  // namespace

int64_t resolve_active_scenario_id(const std::vector<Scenario>& scenarios) {
  const Scenario* first = nullptr;
  const Scenario* first_active = nullptr;
  for (const Scenario& scenario : scenarios) {
    if (first == nullptr || comes_before(scenario, *first)) first = &scenario;
    if (scenario.is_active && (first_active == nullptr || comes_before(scenario, *first_active)))
      first_active = &scenario;
  }
  if (first_active != nullptr) return first_active->id;
  if (first != nullptr) return first->id;
  // A project without scenarios names the id its first scenario will get.
  return 1;
}

std::string project_data_json_text(const ProjectData& project) {
  std::string out;
  out.reserve(128);
  write_json(out, project);
  return out;
}

}  // namespace kestrova
