// school_settings_store.cpp - writing the school settings row and the
// notebook.

#include "kestrova/db/school_settings_store.hpp"

#include "kestrova/db/json_columns.hpp"

namespace kestrova::db {

// One statement whatever the record holds: the settings are always saved
// whole, so a settings row of an older file gets every column at once.
Status save_school_info(Database& db, const SchoolInfo& s) {
  Result<Statement> stmt = db.prepare(
      "INSERT OR REPLACE INTO school_info (id, name, level, school_year, semester, effective_date, "
      "timetable_number, principal_name, days_per_week, has_morning, has_afternoon, has_evening, "
      "morning_periods, afternoon_periods, evening_periods, morning_break_after, afternoon_break_after, "
      "period_times_json, level_period_times_json)\n"
      "         VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(s.name, s.level, s.school_year, s.semester, s.effective_date,
                              s.timetable_number, s.principal_name, s.days_per_week, s.has_morning,
                              s.has_afternoon, s.has_evening, s.morning_periods, s.afternoon_periods,
                              s.evening_periods, s.morning_break_after, s.afternoon_break_after,
                              write_column_json(s.period_times), write_column_json(s.level_period_times)));
  return stmt->run();
}

Status save_notebook(Database& db, std::string_view text) {
  Result<Statement> stmt = db.prepare("INSERT OR REPLACE INTO app_meta (key, value) VALUES ('notebook', ?1)");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(text));
  return stmt->run();
}

}  // namespace kestrova::db
