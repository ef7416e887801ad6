// elective_columns.cpp - the column lists of the GDPT 2018 students and
// running classes.

#include "table_lists.hpp"

namespace kestrova::db {

// Defines how GDPT students and running classes are laid out in SQLite, pairing each record member
// with a column name and its SQL declaration. Each function keeps its list in a local static, so
// the first call builds it and later calls hand back the same object. The upserts in
// elective_store.cpp pass these lists to upsert_row, so a member missing here would not reach the
// database through them. Members whose column name ends in _json are lists kept as text.
const TableColumns<GdptStudent>& gdpt_students_columns() {
  using S = GdptStudent;
  // The declaration of code has no UNIQUE clause; the clash lookup in upsert_gdpt_student is what
  // refuses a repeated code. With foreign keys enforced, deleting a class deletes its students
  // too.
  static const TableColumns<S> table(
      "gdpt_students",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::code>("code", "TEXT NOT NULL"),
          column<&S::full_name>("full_name", "TEXT NOT NULL"),
          column<&S::class_id>("class_id", "INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE"),
          column<&S::email>("email", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&S::phone>("phone", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&S::birth_date>("birth_date", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&S::elective_subject_ids>("elective_subject_ids_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&S::topic_subject_ids>("topic_subject_ids_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&S::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

// An empty block colour or mode is saved as the column's default.
const TableColumns<GdptRunningClass>& gdpt_running_classes_columns() {
  using R = GdptRunningClass;
  // The references differ in what a delete does: losing the subject removes the running class,
  // while losing the teacher, room or room group only sets that column to NULL. Those three
  // columns therefore have to stay nullable, and subject_id does not.
  static const TableColumns<R> table(
      "gdpt_running_classes",
      {
          column<&R::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&R::code>("code", "TEXT NOT NULL"),
          column<&R::name>("name", "TEXT NOT NULL"),
          column<&R::grade>("grade", "INTEGER NOT NULL DEFAULT 10"),
          column<&R::block_name>("block_name", "TEXT NOT NULL DEFAULT 'Khối chạy 1'"),
          column<&R::block_code>("block_code", "TEXT NOT NULL DEFAULT ''", mapping::lenient),
          column<&R::block_color>("block_color", "TEXT NOT NULL DEFAULT '#7c3aed'",
                                  mapping::lenient | mapping::empty_is_default),
          column<&R::source_class_ids>("source_class_ids_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&R::double_sessions>("double_sessions", "INTEGER NOT NULL DEFAULT 0", mapping::lenient),
          column<&R::room_group_id>("room_group_id", "INTEGER REFERENCES room_groups(id) ON DELETE SET NULL"),
          column<&R::mode>("mode", "TEXT NOT NULL DEFAULT 'level2'",
                           mapping::lenient | mapping::empty_is_default),
          column<&R::subject_id>("subject_id", "INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE"),
          column<&R::teacher_id>("teacher_id", "INTEGER REFERENCES teachers(id) ON DELETE SET NULL"),
          column<&R::room_id>("room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
          column<&R::periods_per_week>("periods_per_week", "INTEGER NOT NULL DEFAULT 2"),
          column<&R::max_students>("max_students", "INTEGER NOT NULL DEFAULT 42"),
          column<&R::session_pref>("session_pref", "TEXT NOT NULL DEFAULT 'any'"),
          column<&R::fixed_slots>("fixed_slots_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&R::student_ids>("student_ids_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&R::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

}  // namespace kestrova::db
