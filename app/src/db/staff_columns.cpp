// staff_columns.cpp - the column lists of teachers, subjects and the
// teacher groups.  (Subject groups share the group shape of
// school_columns.cpp.)

#include "table_lists.hpp"

namespace kestrova::db {

// leader_teacher_id has no foreign key: a group may name a leader that is
// not (or no longer) a teacher of the file; deleting a teacher clears it.
const TableColumns<TeacherGroup>& teacher_groups_columns() {
  using G = TeacherGroup;
  // AUTOINCREMENT matters for the unchecked leader id: SQLite does not hand out a deleted
  // teacher's id again, so a leftover leader_teacher_id does not come to mean a newly added
  // teacher. The reference runs the other way, from teachers.group_id to this table.
  static const TableColumns<G> table("teacher_groups",
                                     {
                                         column<&G::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
                                         column<&G::name>("name", "TEXT NOT NULL"),
                                         column<&G::leader_teacher_id>("leader_teacher_id", "INTEGER"),
                                         column<&G::note>("note", "TEXT NOT NULL DEFAULT ''"),
                                     });
  return table;
}

const TableColumns<Teacher>& teachers_columns() {
  using T = Teacher;
  // An insert must supply code, first_name and short_name, which have no default; a missing
  // last_name becomes an empty text. Nothing in this list makes code unique, so two teachers with
  // the same code are not refused by these definitions. Deleting a teacher group keeps its
  // teachers and sets their group_id to NULL.
  static const TableColumns<T> table(
      "teachers",
      {
          column<&T::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&T::code>("code", "TEXT NOT NULL"),
          column<&T::last_name>("last_name", "TEXT NOT NULL DEFAULT ''"),
          column<&T::first_name>("first_name", "TEXT NOT NULL"),
          column<&T::short_name>("short_name", "TEXT NOT NULL"),
          column<&T::group_id>("group_id", "INTEGER REFERENCES teacher_groups(id) ON DELETE SET NULL"),
          column<&T::email>("email", "TEXT NOT NULL DEFAULT ''"),
          column<&T::phone>("phone", "TEXT NOT NULL DEFAULT ''"),
          column<&T::zalo_id>("zalo_id", "TEXT NOT NULL DEFAULT ''"),
          column<&T::quota_periods>("quota_periods", "INTEGER NOT NULL DEFAULT 17"),
          column<&T::concurrent_duty_periods>("concurrent_duty_periods", "INTEGER NOT NULL DEFAULT 0",
                                              mapping::lenient),
          column<&T::employment_type>("employment_type", "TEXT NOT NULL DEFAULT 'co_huu'", mapping::lenient),
          column<&T::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

const TableColumns<Subject>& subjects_columns() {
  using S = Subject;
  // The required room and the required room group are separate nullable references, so these
  // definitions accept a subject with either, both or neither. Deleting a room clears only
  // requires_room_id and leaves the group link alone. The tables named here, subject_groups, rooms
  // and room_groups, have their lists in school_columns.cpp. The columns ending in _json default
  // to '{}', an empty JSON object, because an empty text would not be valid JSON; their members go
  // by the same names without that ending.
  static const TableColumns<S> table(
      "subjects",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::code>("code", "TEXT NOT NULL"),
          column<&S::name>("name", "TEXT NOT NULL"),
          column<&S::short_name>("short_name", "TEXT NOT NULL"),
          column<&S::group_id>("group_id", "INTEGER REFERENCES subject_groups(id) ON DELETE SET NULL"),
          column<&S::color>("color", "TEXT NOT NULL DEFAULT '#3b82f6'"),
          column<&S::requires_room_id>("requires_room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
          column<&S::requires_room_group_id>("requires_room_group_id",
                                             "INTEGER REFERENCES room_groups(id) ON DELETE SET NULL"),
          column<&S::category>("category", "TEXT NOT NULL DEFAULT 'bat_buoc'", mapping::lenient),
          column<&S::difficulty>("difficulty", "INTEGER NOT NULL DEFAULT 2", mapping::lenient),
          column<&S::standard_periods>("standard_periods_json", "TEXT NOT NULL DEFAULT '{}'",
                                       mapping::required),
          column<&S::max_periods_per_session_by_grade>("max_periods_per_session_by_grade_json",
                                                       "TEXT NOT NULL DEFAULT '{}'"),
          column<&S::standard_notes_by_grade>("standard_notes_by_grade_json", "TEXT NOT NULL DEFAULT '{}'"),
          column<&S::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

}  // namespace kestrova::db
