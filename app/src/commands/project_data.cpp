// project_data.cpp - answering the open project as it stands in the file.
//
// The interface asks for the whole project when it starts on an open file
// and after work it did not get a project back from.  Nothing is changed:
// only the frame's locks, the no-project refusal and the reload.
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/project_file_commands.hpp"

namespace kestrova {

Result<ProjectData> get_project_data_cmd(AppState& state) {
  return with_open_project(
      state, [](OpenProject& project) { return db::load_project_data(project.db, project.path); });
}

}  // namespace kestrova
