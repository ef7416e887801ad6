// constraint_columns.cpp - the column lists of blocked cells, teacher,
// subject and subject-group constraints and concurrent limits.

#include "table_lists.hpp"

namespace kestrova::db {

// Pairs record fields with SQL columns and their declarations for five constraint tables, so the
// stores can build statements from one list instead of repeating column names. Each function
// builds its list in a local static on the first call and then returns the same object by
// reference, so callers may hold the reference but share it. The field is a template argument, so
// removing it from the record breaks the build, while a mistyped column name or SQL declaration
// would show only when SQLite runs the statement.
const TableColumns<BlockedSlot>& blocked_slots_columns() {
  using B = BlockedSlot;
  // The target_id column has no REFERENCES because target_type decides which table it points into.
  // SQLite therefore cannot remove these rows along with their target; the cascade steps in
  // delete_store.cpp do it. Deleting class 7, for example, also deletes the rows with target_type
  // 'class' and target_id 7. No column here is declared UNIQUE either: replace_blocked_slots is
  // what stores a repeated cell once.
  static const TableColumns<B> table("blocked_slots",
                                     {
                                         column<&B::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
                                         column<&B::target_type>("target_type", "TEXT NOT NULL"),
                                         column<&B::target_id>("target_id", "INTEGER NOT NULL"),
                                         column<&B::day>("day", "INTEGER NOT NULL"),
                                         column<&B::session>("session", "INTEGER NOT NULL"),
                                         column<&B::period>("period", "INTEGER NOT NULL"),
                                         column<&B::reason>("reason", "TEXT NOT NULL DEFAULT ''"),
                                     });
  return table;
}

// Keyed by the teacher: no id column, so every column is written.
const TableColumns<TeacherConstraint>& teacher_constraints_columns() {
  using T = TeacherConstraint;
  // The primary key is also the foreign key, so a teacher has at most one row, and deleting the
  // teacher takes it along. The max_ and min_ columns accept NULL, which keeps "no value" apart
  // from 0, while the flags are NOT NULL and default to 0. Defaults such as weight 5 act only when
  // an INSERT leaves the column out; upsert_teacher_constraint writes the whole record, so there
  // the record's own values count. The soft_avoid_slots field is stored under a different column
  // name, with a _json ending.
  static const TableColumns<T> table(
      "teacher_constraints",
      {
          column<&T::teacher_id>("teacher_id",
                                 "INTEGER PRIMARY KEY REFERENCES teachers(id) ON DELETE CASCADE"),
          column<&T::max_days_per_week>("max_days_per_week", "INTEGER"),
          column<&T::min_days_per_week>("min_days_per_week", "INTEGER"),
          column<&T::max_sessions_per_week>("max_sessions_per_week", "INTEGER"),
          column<&T::min_sessions_per_week>("min_sessions_per_week", "INTEGER"),
          column<&T::max_periods_per_session>("max_periods_per_session", "INTEGER"),
          column<&T::min_periods_per_session>("min_periods_per_session", "INTEGER"),
          column<&T::max_consecutive_periods>("max_consecutive_periods", "INTEGER"),
          column<&T::max_periods_per_day>("max_periods_per_day", "INTEGER"),
          column<&T::max_periods_per_session_per_class>("max_periods_per_session_per_class", "INTEGER"),
          column<&T::max_lesson_plans_per_session>("max_lesson_plans_per_session", "INTEGER"),
          column<&T::max_gaps_per_session>("max_gaps_per_session", "INTEGER"),
          column<&T::max_morning_sessions>("max_morning_sessions", "INTEGER"),
          column<&T::max_afternoon_sessions>("max_afternoon_sessions", "INTEGER"),
          column<&T::one_session_per_day>("one_session_per_day", "INTEGER NOT NULL DEFAULT 0"),
          column<&T::no_morning_last_and_afternoon_first>("no_morning_last_and_afternoon_first",
                                                          "INTEGER NOT NULL DEFAULT 0"),
          column<&T::one_location_per_session>("one_location_per_session", "INTEGER NOT NULL DEFAULT 0"),
          column<&T::gap_between_locations>("gap_between_locations", "INTEGER NOT NULL DEFAULT 0"),
          column<&T::no_two_location_moves>("no_two_location_moves", "INTEGER NOT NULL DEFAULT 0"),
          column<&T::avoid_first_period>("avoid_first_period", "INTEGER NOT NULL DEFAULT 0"),
          column<&T::avoid_last_period>("avoid_last_period", "INTEGER NOT NULL DEFAULT 0"),
          column<&T::soft_avoid_slots>("soft_avoid_slots_json", "TEXT NOT NULL DEFAULT '[]'"),
          column<&T::weight>("weight", "INTEGER NOT NULL DEFAULT 5"),
      });
  return table;
}

// A subject can have several rows, since the key is a separate id and subject_id is not unique.
// Both class_id and class_group_id may be NULL, and nothing in these declarations stops a row from
// setting both or neither.
const TableColumns<SubjectConstraint>& subject_constraints_columns() {
  using S = SubjectConstraint;
  // ON DELETE CASCADE on all three references removes the row with its subject, class or class
  // group, which is why the cascade steps in delete_store.cpp do not list this table. SET NULL
  // would instead leave a class's row behind, naming no class. Unlike the other flags,
  // avoid_double_across_break defaults to 1.
  static const TableColumns<S> table(
      "subject_constraints",
      {
          column<&S::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&S::subject_id>("subject_id", "INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE"),
          column<&S::class_id>("class_id", "INTEGER REFERENCES classes(id) ON DELETE CASCADE"),
          column<&S::class_group_id>("class_group_id",
                                     "INTEGER REFERENCES class_groups(id) ON DELETE CASCADE"),
          column<&S::double_period_sessions>("double_period_sessions", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::avoid_double_across_break>("avoid_double_across_break", "INTEGER NOT NULL DEFAULT 1"),
          column<&S::avoid_double_23>("avoid_double_23", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::avoid_double_34>("avoid_double_34", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::avoid_double_days>("avoid_double_days_json", "TEXT NOT NULL DEFAULT '[]'",
                                        mapping::required),
          column<&S::max_periods_per_session>("max_periods_per_session", "INTEGER"),
          column<&S::min_periods_per_session>("min_periods_per_session", "INTEGER"),
          column<&S::max_sessions_per_week>("max_sessions_per_week", "INTEGER"),
          column<&S::min_sessions_per_week>("min_sessions_per_week", "INTEGER"),
          column<&S::max_morning_periods_per_week>("max_morning_periods_per_week", "INTEGER"),
          column<&S::max_afternoon_periods_per_week>("max_afternoon_periods_per_week", "INTEGER"),
          column<&S::alternate_days>("alternate_days", "INTEGER NOT NULL DEFAULT 0"),
          column<&S::session_only>("session_only", "TEXT NOT NULL DEFAULT 'any'"),
      });
  return table;
}

const TableColumns<SubjectGroupConstraint>& subject_group_constraints_columns() {
  using G = SubjectGroupConstraint;
  // Columns that share a name with subject_constraints are declared the same way here, but the two
  // lists are separate, so a change to one has to be repeated in the other by hand.
  static const TableColumns<G> table(
      "subject_group_constraints",
      {
          column<&G::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&G::subject_group_id>("subject_group_id",
                                       "INTEGER NOT NULL REFERENCES subject_groups(id) ON DELETE CASCADE"),
          column<&G::class_id>("class_id", "INTEGER REFERENCES classes(id) ON DELETE CASCADE"),
          column<&G::class_group_id>("class_group_id",
                                     "INTEGER REFERENCES class_groups(id) ON DELETE CASCADE"),
          column<&G::max_periods_per_session>("max_periods_per_session", "INTEGER"),
          column<&G::min_periods_per_session>("min_periods_per_session", "INTEGER"),
          column<&G::max_periods_per_day>("max_periods_per_day", "INTEGER"),
          column<&G::max_subjects_per_session>("max_subjects_per_session", "INTEGER"),
          column<&G::max_sessions_per_week>("max_sessions_per_week", "INTEGER"),
          column<&G::max_morning_periods_per_week>("max_morning_periods_per_week", "INTEGER"),
          column<&G::max_afternoon_periods_per_week>("max_afternoon_periods_per_week", "INTEGER"),
          column<&G::session_only>("session_only", "TEXT NOT NULL DEFAULT 'any'"),
      });
  return table;
}

const TableColumns<ConcurrentLimit>& concurrent_limits_columns() {
  using C = ConcurrentLimit;
  // Unlike in blocked_slots, target_id and the day, session and period columns may be NULL. A row
  // with a NULL target_id survives the deletion of a single target, because "target_id = 4" is not
  // true for NULL; clearing the whole target table removes it, as that statement tests target_type
  // alone.
  static const TableColumns<C> table("concurrent_limits",
                                     {
                                         column<&C::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
                                         column<&C::scope>("scope", "TEXT NOT NULL DEFAULT 'timeslot'"),
                                         column<&C::target_type>("target_type", "TEXT NOT NULL"),
                                         column<&C::target_id>("target_id", "INTEGER"),
                                         column<&C::day>("day", "INTEGER"),
                                         column<&C::session>("session", "INTEGER"),
                                         column<&C::period>("period", "INTEGER"),
                                         column<&C::max_count>("max_count", "INTEGER NOT NULL DEFAULT 1"),
                                         column<&C::note>("note", "TEXT NOT NULL DEFAULT ''"),
                                     });
  return table;
}

}  // namespace kestrova::db
