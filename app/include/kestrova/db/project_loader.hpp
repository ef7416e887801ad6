// project_loader.hpp - reading the whole open project into one record.
//
// Nearly every command answers with a freshly loaded ProjectData, so the
// loader reads everything anew on each call: 30 queries one after another in
// the connection's autocommit mode, no transaction and nothing cached.  It
// only reads.  The first failing query ends the load with its text (for a
// missing table SQLite's "no such table: x") and no part of the record.
#pragma once

#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::db {

// `file_path` is copied into filePath unchanged; "" when there is none.
Result<ProjectData> load_project_data(Database& db, std::string_view file_path);

// The slots of one scenario by day, session and period, as the loader reads
// the active scenario's; ?1 is the scenario id.
inline constexpr std::string_view kScenarioSlotsSql =
    "SELECT id, scenario_id, assignment_id, combined_id, day, session, period, room_id, is_locked, color_tag "
    "FROM schedule_slots WHERE scenario_id = ?1 ORDER BY day, session, period";

// Decodes the school settings row ("SELECT name, level, ... FROM
// school_info WHERE id = 1", the eighteen settings columns in table order).
Result<SchoolInfo> decode_school_info_row(const Statement& row);

}  // namespace kestrova::db
