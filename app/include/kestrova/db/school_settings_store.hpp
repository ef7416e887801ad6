// school_settings_store.hpp - the single school settings row and the
// notebook text.
#pragma once

#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/records/school.hpp"

namespace kestrova::db {

// Creates or replaces the row with id 1 as a whole.
Status save_school_info(Database& db, const SchoolInfo& info);

// The settings row as the loader reads it; the defaults when the file has
// none.  For the commands that test a cell against the school's week.
Result<SchoolInfo> read_school_info(Database& db);

// Stores the notebook page under the app_meta key "notebook" (an empty
// text is stored as such).
Status save_notebook(Database& db, std::string_view text);

}  // namespace kestrova::db
