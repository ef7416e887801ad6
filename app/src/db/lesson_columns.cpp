// lesson_columns.cpp - the column lists of assignments, combined lessons
// with their items, and exceptions.

#include "table_lists.hpp"

namespace kestrova::db {

// Describes four lesson tables as lists that pair a record's member with its column name and SQL
// definition. Each function builds its list in a static local on the first call and returns a
// reference to that one object, so the reference stays good for later use. The foreign keys decide
// what a delete takes along: a lesson or item goes with its class or subject, while losing a
// teacher or room only clears the field.
const TableColumns<Assignment>& assignments_columns() {
  using A = Assignment;
  // teacher_id and room_id must stay nullable: ON DELETE SET NULL writes a null there, and a NOT
  // NULL would make the delete of the teacher or room fail.
  static const TableColumns<A> table(
      "assignments",
      {
          column<&A::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&A::class_id>("class_id", "INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE"),
          column<&A::subject_id>("subject_id", "INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE"),
          column<&A::teacher_id>("teacher_id", "INTEGER REFERENCES teachers(id) ON DELETE SET NULL"),
          column<&A::periods_per_week>("periods_per_week", "INTEGER NOT NULL DEFAULT 0"),
          column<&A::session_pref>("session_pref", "TEXT NOT NULL DEFAULT 'any'"),
          column<&A::room_id>("room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
          column<&A::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

// The items are rows of their own table; the record's `items` is no column.
const TableColumns<CombinedAssignment>& combined_assignments_columns() {
  using C = CombinedAssignment;
  // block_code, block_color, double_sessions and fixed_slots_json also stand in kAddedColumns in
  // migrations.cpp with the same definitions, so a changed default has to be changed in both
  // places. They need their defaults there, because SQLite refuses to add a NOT NULL column
  // without one.
  static const TableColumns<C> table(
      "combined_assignments",
      {
          column<&C::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&C::name>("name", "TEXT NOT NULL"),
          column<&C::kind>("kind", "TEXT NOT NULL DEFAULT 'merge_classes'"),
          column<&C::periods_per_week>("periods_per_week", "INTEGER NOT NULL DEFAULT 2"),
          column<&C::session_pref>("session_pref", "TEXT NOT NULL DEFAULT 'any'"),
          column<&C::room_id>("room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
          column<&C::block_code>("block_code", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&C::block_color>("block_color", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&C::double_sessions>("double_sessions", "INTEGER NOT NULL DEFAULT 0", mapping::lenient),
          column<&C::fixed_slots>("fixed_slots_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&C::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

const TableColumns<CombinedAssignmentItem>& combined_assignment_items_columns() {
  using I = CombinedAssignmentItem;
  // Deleting a class or subject removes only the items that name it; the combined_assignments row
  // stays, even when its last item goes. Deleting that row takes its items along through
  // combined_id.
  static const TableColumns<I> table(
      "combined_assignment_items",
      {
          column<&I::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&I::combined_id>("combined_id",
                                  "INTEGER NOT NULL REFERENCES combined_assignments(id) ON DELETE CASCADE"),
          column<&I::class_id>("class_id", "INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE"),
          column<&I::subject_id>("subject_id", "INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE"),
          column<&I::teacher_id>("teacher_id", "INTEGER REFERENCES teachers(id) ON DELETE SET NULL"),
          column<&I::room_id>("room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
      });
  return table;
}

const TableColumns<ExceptionItem>& exceptions_columns() {
  using E = ExceptionItem;
  // target_id has no REFERENCES clause, so SQLite neither checks it on a write nor changes it when
  // some other row is deleted. It may be null, whereas day, session and period have no default and
  // must be given on insert.
  static const TableColumns<E> table(
      "exceptions", {
                        column<&E::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
                        column<&E::name>("name", "TEXT NOT NULL"),
                        column<&E::target_type>("target_type", "TEXT NOT NULL DEFAULT 'school'"),
                        column<&E::target_id>("target_id", "INTEGER"),
                        column<&E::day>("day", "INTEGER NOT NULL"),
                        column<&E::session>("session", "INTEGER NOT NULL"),
                        column<&E::period>("period", "INTEGER NOT NULL"),
                        column<&E::counts_as_period>("counts_as_period", "INTEGER NOT NULL DEFAULT 1"),
                        column<&E::note>("note", "TEXT NOT NULL DEFAULT ''"),
                    });
  return table;
}

}  // namespace kestrova::db
