// school_columns.cpp - the column lists of the school settings, grades,
// places, rooms, classes and their groups.

#include "table_lists.hpp"

namespace kestrova::db {

// Pairs, for each table of the school's basic data, the SQL column definitions with the record
// members they belong to. Each function keeps its list in a static local, so the first call builds
// it and later calls return a reference to the same object. Saving and reading share these lists:
// save_school_info takes its columns, parameters and binding from one, and read_school_info takes
// its SELECT from the same one. Tables refer to each other only inside SQL text, which the
// compiler does not check.
const TableColumns<SchoolInfo>& school_info_columns() {
  using S = SchoolInfo;
  // The id has no member in the record, so save_school_info writes the literal 1 itself. Primary
  // key and CHECK (id = 1) together hold the table to one row, which INSERT OR REPLACE replaces on
  // the next save. The range of days_per_week, 1 to 7, is not a CHECK here; check_school_info
  // tests it before the write.
  static const TableColumns<S> table(
      "school_info",
      {
          unmapped_column<S>("id", "INTEGER PRIMARY KEY CHECK (id = 1)"),
          column<&S::name>("name", "TEXT NOT NULL DEFAULT 'Trường học mới'"),
          column<&S::level>("level", "TEXT NOT NULL DEFAULT 'thpt'"),
          column<&S::school_year>("school_year", "TEXT NOT NULL DEFAULT '2026-2027'"),
          column<&S::semester>("semester", "TEXT NOT NULL DEFAULT 'Học kỳ 1'"),
          column<&S::effective_date>("effective_date", "TEXT NOT NULL DEFAULT '2026-09-05'"),
          column<&S::timetable_number>("timetable_number", "TEXT NOT NULL DEFAULT '1'"),
          column<&S::principal_name>("principal_name", "TEXT NOT NULL DEFAULT ''"),
          column<&S::days_per_week>("days_per_week", "INTEGER NOT NULL DEFAULT 6"),
          column<&S::has_morning>("has_morning", "INTEGER NOT NULL DEFAULT 1"),
          column<&S::has_afternoon>("has_afternoon", "INTEGER NOT NULL DEFAULT 1"),
          column<&S::has_evening>("has_evening", "INTEGER NOT NULL DEFAULT 0", mapping::lenient),
          column<&S::morning_periods>("morning_periods", "INTEGER NOT NULL DEFAULT 5"),
          column<&S::afternoon_periods>("afternoon_periods", "INTEGER NOT NULL DEFAULT 5"),
          column<&S::evening_periods>("evening_periods", "INTEGER NOT NULL DEFAULT 3", mapping::lenient),
          column<&S::morning_break_after>("morning_break_after", "INTEGER NOT NULL DEFAULT 2"),
          column<&S::afternoon_break_after>("afternoon_break_after", "INTEGER NOT NULL DEFAULT 2"),
          column<&S::period_times>("period_times_json", "TEXT NOT NULL DEFAULT '{}'"),
          column<&S::level_period_times>("level_period_times_json", "TEXT NOT NULL DEFAULT '{}'"),
      });
  return table;
}

const TableColumns<GradeInfo>& grades_columns() {
  using G = GradeInfo;
  // A second row for the same grade_number, say 10, is refused by UNIQUE. The three period counts
  // may be NULL here, unlike the columns of the same names in school_info, so code reading a grade
  // must expect an absent count.
  static const TableColumns<G> table(
      "grades",
      {
          column<&G::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&G::grade_number>("grade_number", "INTEGER NOT NULL UNIQUE"),
          column<&G::name>("name", "TEXT NOT NULL"),
          column<&G::default_session_mode>("default_session_mode", "TEXT NOT NULL DEFAULT 'morning'"),
          column<&G::morning_periods>("morning_periods", "INTEGER"),
          column<&G::afternoon_periods>("afternoon_periods", "INTEGER"),
          column<&G::evening_periods>("evening_periods", "INTEGER"),
          column<&G::period_times>("period_times_json", "TEXT NOT NULL DEFAULT '{}'"),
          column<&G::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

const TableColumns<Location>& locations_columns() {
  using L = Location;
  // An insert that leaves out code or name fails, since neither has a default, but an empty string
  // passes NOT NULL.
  static const TableColumns<L> table("locations",
                                     {
                                         column<&L::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
                                         column<&L::code>("code", "TEXT NOT NULL"),
                                         column<&L::name>("name", "TEXT NOT NULL"),
                                         column<&L::address>("address", "TEXT NOT NULL DEFAULT ''"),
                                         column<&L::note>("note", "TEXT NOT NULL DEFAULT ''"),
                                     });
  return table;
}

namespace {

// Room, class and subject groups share one shape.
template <class G>
std::vector<ColumnDef<G>> group_columns() {
  // A column added here reaches all three tables at once. Each G needs members id, name and note,
  // or the code does not compile. Teacher groups also carry a leader and so have their own list in
  // staff_columns.cpp.
  return {
      column<&G::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
      column<&G::name>("name", "TEXT NOT NULL"),
      column<&G::note>("note", "TEXT NOT NULL DEFAULT ''"),
  };
}

}  // namespace

const TableColumns<RoomGroup>& room_groups_columns() {
  static const TableColumns<RoomGroup> table("room_groups", group_columns<RoomGroup>());
  return table;
}

const TableColumns<ClassGroup>& class_groups_columns() {
  static const TableColumns<ClassGroup> table("class_groups", group_columns<ClassGroup>());
  return table;
}

const TableColumns<SubjectGroup>& subject_groups_columns() {
  // The group_id column of subjects names this table in its SQL text, so a rename here must be
  // repeated in staff_columns.cpp.
  static const TableColumns<SubjectGroup> table("subject_groups", group_columns<SubjectGroup>());
  return table;
}

const TableColumns<Room>& rooms_columns() {
  using R = Room;
  // The two references must stay nullable, because ON DELETE SET NULL writes NULL into them:
  // deleting room group 3 keeps its rooms and clears their group_id. With NOT NULL that delete
  // would fail. SQLite acts on these clauses only while foreign key enforcement is on for the
  // connection.
  static const TableColumns<R> table(
      "rooms",
      {
          column<&R::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&R::code>("code", "TEXT NOT NULL"),
          column<&R::name>("name", "TEXT NOT NULL"),
          column<&R::group_id>("group_id", "INTEGER REFERENCES room_groups(id) ON DELETE SET NULL"),
          column<&R::location_id>("location_id", "INTEGER REFERENCES locations(id) ON DELETE SET NULL"),
          column<&R::capacity>("capacity", "INTEGER NOT NULL DEFAULT 45"),
          column<&R::is_subject_room>("is_subject_room", "INTEGER NOT NULL DEFAULT 0"),
          column<&R::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

const TableColumns<SchoolClass>& classes_columns() {
  using C = SchoolClass;
  // The grade is a plain number without a reference to grades, so deleting a grade row leaves its
  // classes as they are. Group, homeroom teacher, location and default room are references:
  // deleting the row they point to clears the link and keeps the class.
  static const TableColumns<C> table(
      "classes",
      {
          column<&C::id>("id", "INTEGER PRIMARY KEY AUTOINCREMENT"),
          column<&C::code>("code", "TEXT NOT NULL"),
          column<&C::name>("name", "TEXT NOT NULL"),
          column<&C::grade>("grade", "INTEGER NOT NULL DEFAULT 10"),
          column<&C::group_id>("group_id", "INTEGER REFERENCES class_groups(id) ON DELETE SET NULL"),
          column<&C::session_mode>("session_mode", "TEXT NOT NULL DEFAULT 'morning'"),
          column<&C::homeroom_teacher_id>("homeroom_teacher_id",
                                          "INTEGER REFERENCES teachers(id) ON DELETE SET NULL"),
          column<&C::location_id>("location_id", "INTEGER REFERENCES locations(id) ON DELETE SET NULL"),
          column<&C::default_room_id>("default_room_id", "INTEGER REFERENCES rooms(id) ON DELETE SET NULL"),
          column<&C::note>("note", "TEXT NOT NULL DEFAULT ''"),
      });
  return table;
}

}  // namespace kestrova::db
