// diagnostics_frame.hpp - how the diagnostics commands reach the project.
//
// Each diagnostics command only reads: it takes the connection lock, then
// the path lock, loads one fresh ProjectData, runs its one analysis on it
// with both locks held and answers the analysis' record.  No audit row, no
// reload, nothing cached between calls.
#pragma once

#include <type_traits>

#include "kestrova/commands/handler_frame.hpp"

namespace kestrova {

// `analysis(const ProjectData&)` returns the command's record; the answer is
// that record, or the frame's or the loader's failure text.
template <class Analysis>
auto analyse_open_project(AppState& state, Analysis&& analysis)
    -> Result<std::invoke_result_t<Analysis, const ProjectData&>> {
  using Record = std::invoke_result_t<Analysis, const ProjectData&>;
  return with_open_project(state, [&](OpenProject& open) -> Result<Record> {
    Result<ProjectData> project = db::load_project_data(open.db, open.path);
    if (!project.ok()) return std::move(project).take_error();
    return analysis(static_cast<const ProjectData&>(*project));
  });
}

}  // namespace kestrova
