// project_shape.hpp - telling a project file from any other SQLite file
// before anything is written to it.
//
// Opening runs the schema batch and the migrations, which create tables and
// rows.  Run on another program's database they would change a file that is
// not ours, and run on a project that lost a table they would hide the loss
// behind a new empty table.  So the shape of the file is read first, with
// reads only, and the open goes on only for a project (with every table it
// cannot do without) or for an empty database, which becomes a new project.
#pragma once

#include <string>
#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::files {

enum class ProjectShape {
  empty,    // no table at all: a new file, or a zero-byte one
  project,  // app_meta and the timetable tables
};

// "Tệp này không phải tệp dự án Kestrova nên không được mở (tệp được giữ
// nguyên): {path}".
std::string not_a_project_text(const std::string& path);

// Reads the file's table list and answers its shape, or refuses:
//  - a file with tables but without app_meta or without any timetable
//    table: "Tệp này không phải tệp dự án Kestrova nên không được mở (tệp
//    được giữ nguyên): {path}";
//  - a project without one of the timetable tables, or without a table that
//    another of its tables refers to: "Tệp dự án bị hỏng: thiếu bảng
//    {table}. Hãy mở một bản sao lưu của dự án."
// Writes nothing.
Result<ProjectShape> read_project_shape(db::Database& db, const std::string& path);

}  // namespace kestrova::files
