// timetable_columns.cpp - the column lists of scenarios and their placed
// lessons.

#include "table_lists.hpp"

namespace kestrova::db {

// The constraint snapshot is read only when a scenario is activated, so it
// is no field of the record.
const TableColumns<Scenario>& scenarios_columns() {
  using S = Scenario;
  // Thirteen of the fourteen columns are mapped, so select() names thirteen, insert() takes ?1 to
  // ?12 and update() ends in id=?13. The snapshot column is in none of these: an insert leaves it
  // to the table's own default, and an update leaves the stored value alone.
  static const TableColumns<S> table(
      "scenarios",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::name>("name", "TEXT NOT NULL"),
          column<&S::description>("description", "TEXT NOT NULL DEFAULT ''"),
          column<&S::sort_order>("sort_order", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::created_at>("created_at", "TEXT NOT NULL"),
          column<&S::updated_at>("updated_at", "TEXT NOT NULL"),
          column<&S::is_active>("is_active", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::placement_rate>("placement_rate", "REAL NOT NULL DEFAULT 0.0"),
          column<&S::quality_score>("quality_score", "REAL NOT NULL DEFAULT 0.0"),
          column<&S::effective_from>("effective_from", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&S::effective_to>("effective_to", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&S::is_locked_history>("is_locked_history", "INTEGER NOT NULL DEFAULT 0", mapping::lenient),
          column<&S::is_valid>("is_valid", "INTEGER NOT NULL DEFAULT 0", mapping::lenient),
          unmapped_column<S>("constraints_snapshot_json", "TEXT NOT NULL DEFAULT '{}'"),
      });
  // Handed out by reference because the object cannot be copied: its selected and written lists
  // point into its own columns.
  return table;
}

// No column here carries a mapping flag, so each is read and bound plainly by its field's type,
// and a failed read is not replaced by a default.
const TableColumns<ScheduleSlot>& schedule_slots_columns() {
  using S = ScheduleSlot;
  // All ten columns are mapped: nine are written, as ?1 to ?9, and the update's row id is ?10.
  // Only is_locked has a DEFAULT to parse; the REFERENCES clauses play no part in the statements.
  static const TableColumns<S> table(
      "schedule_slots",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::scenario_id>("scenario_id",
                                  "INTEGER NOT NULL REFERENCES scenarios(id) ON DELETE CASCADE"),
          column<&S::assignment_id>("assignment_id", "INTEGER REFERENCES assignments(id) ON DELETE CASCADE"),
          column<&S::combined_id>("combined_id",
                                  "INTEGER REFERENCES combined_assignments(id) ON DELETE CASCADE"),
          column<&S::day>("day", "INTEGER NOT NULL"),
          column<&S::session>("session", "INTEGER NOT NULL"),
          column<&S::period>("period", "INTEGER NOT NULL"),
          column<&S::room_id>("room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
          column<&S::is_locked>("is_locked", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::color_tag>("color_tag", "TEXT"),
      });
  return table;
}

}  // namespace kestrova::db
