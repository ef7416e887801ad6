// diagnostics_reports.cpp - the diagnostics commands that report on the
// whole project: the check of the teaching assignment, the issue list of
// the stored timetable, the bottleneck heat map and the ranked relaxations.
#include "diagnostics_frame.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/db/record_codes.hpp"
#include "kestrova/diagnostics/bottleneck_heatmap.hpp"
#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/diagnostics/minimal_relaxations.hpp"
#include "kestrova/diagnostics/validate_pcgd.hpp"

namespace kestrova {

Result<PcgdReport> validate_pcgd_cmd(AppState& state) {
  return analyse_open_project(state, [](const ProjectData& project) {
    PcgdReport report = validate_pcgd(project);
    // Records sharing a code open and load as they are; the check lists them.
    for (PcgdIssue& issue : db::duplicate_code_issues(project)) report.issues.push_back(std::move(issue));
    return report;
  });
}

Result<std::vector<DiagnosticIssue>> diagnose_timetable_cmd(AppState& state) {
  return analyse_open_project(state, [](const ProjectData& project) { return diagnose_timetable(project); });
}

Result<std::vector<SlotPressure>> compute_bottleneck_heatmap_cmd(AppState& state) {
  return analyse_open_project(state,
                              [](const ProjectData& project) { return compute_bottleneck_heatmap(project); });
}

Result<std::vector<RelaxationSuggestion>> suggest_minimal_relaxations_cmd(AppState& state) {
  return analyse_open_project(
      state, [](const ProjectData& project) { return suggest_minimal_relaxations(project); });
}

}  // namespace kestrova
