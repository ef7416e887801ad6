// Tests of the row decoding through the loader: narrowing of counts,
// defaulted columns, JSON-text fallbacks and the failure texts that name the
// column.  Each case stores one baseline row in a table without type
// constraints (as a damaged or foreign file could hold it), changes some
// columns and loads the project.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "db_test_util.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/row_decoding.hpp"
#include "kestrova/records/defaults.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::open_memory;
using testing::rows;

// A valid row of each table the cases touch.
const std::map<std::string, std::string>& baseline_rows() {
  // Values of columns that have a default differ from that default, so a case can tell a fallback
  // from an unchanged row: employment type 'thinh_giang' against co_huu, difficulty 3 against 2,
  // evening periods 4 against 3, mode 'level3' against level2. Keep that gap when editing a row.
  // app_meta gets a statement that stores nothing, because its cases insert their own row or test
  // the lack of one.
  static const std::map<std::string, std::string> rows = {
      {"school_info",
       "INSERT INTO school_info (id, name, level, school_year, semester, effective_date, timetable_number, "
       "principal_name, days_per_week, has_morning, has_afternoon, has_evening, morning_periods, "
       "afternoon_periods, evening_periods, morning_break_after, afternoon_break_after, period_times_json, "
       "level_period_times_json) VALUES (1, 'THPT A', 'thpt', '2026-2027', 'Học kỳ 1', '2026-09-05', '1', "
       "'', "
       "6, 1, 1, 1, 5, 5, 4, 2, 2, '{}', '{}')"},
      {"grades",
       "INSERT INTO grades (id, grade_number, name, default_session_mode, morning_periods, "
       "afternoon_periods, "
       "evening_periods, period_times_json, note) VALUES (1, 10, 'Khối 10', 'morning', NULL, NULL, NULL, "
       "'{}', "
       "'')"},
      {"rooms",
       "INSERT INTO rooms (id, code, name, group_id, location_id, capacity, is_subject_room, note) VALUES "
       "(1, "
       "'P1', 'Phòng 1', NULL, NULL, 45, 0, '')"},
      {"classes",
       "INSERT INTO classes (id, code, name, grade, group_id, session_mode, homeroom_teacher_id, "
       "location_id, "
       "default_room_id, note) VALUES (1, '10A1', '10A1', 10, NULL, 'morning', NULL, NULL, NULL, '')"},
      {"teachers",
       "INSERT INTO teachers (id, code, last_name, first_name, short_name, group_id, email, phone, zalo_id, "
       "quota_periods, concurrent_duty_periods, employment_type, note) VALUES (1, 'GV1', 'Nguyễn', 'An', "
       "'An', "
       "NULL, '', '', '', 17, 1, 'thinh_giang', '')"},
      {"subjects",
       "INSERT INTO subjects (id, code, name, short_name, group_id, color, requires_room_id, "
       "requires_room_group_id, category, difficulty, standard_periods_json, "
       "max_periods_per_session_by_grade_json, standard_notes_by_grade_json, note) VALUES (1, 'TOAN', "
       "'Toán', "
       "'Toán', NULL, '#3b82f6', NULL, NULL, 'tu_chon', 3, '{\"10\":4}', '{}', '{}', '')"},
      {"combined_assignments",
       "INSERT INTO combined_assignments (id, name, kind, periods_per_week, session_pref, room_id, "
       "block_code, "
       "block_color, double_sessions, fixed_slots_json, note) VALUES (1, 'Ghép', 'merge_classes', 2, 'any', "
       "NULL, 'K1', '#fff', 1, '[]', 'ghi chú')"},
      {"exceptions",
       "INSERT INTO exceptions (id, name, target_type, target_id, day, session, period, counts_as_period, "
       "note) "
       "VALUES (1, 'Chào cờ', 'school', NULL, 0, 0, 0, 1, '')"},
      {"subject_constraints",
       "INSERT INTO subject_constraints (id, subject_id, class_id, class_group_id, double_period_sessions, "
       "avoid_double_across_break, avoid_double_23, avoid_double_34, avoid_double_days_json, "
       "max_periods_per_session, min_periods_per_session, max_sessions_per_week, min_sessions_per_week, "
       "max_morning_periods_per_week, max_afternoon_periods_per_week, alternate_days, session_only) VALUES "
       "(1, "
       "1, NULL, NULL, 0, 1, 0, 0, '[1]', NULL, NULL, NULL, NULL, NULL, NULL, 0, 'any')"},
      {"scenarios",
       "INSERT INTO scenarios (id, name, description, sort_order, created_at, updated_at, is_active, "
       "placement_rate, quality_score, effective_from, effective_to, is_locked_history, is_valid, "
       "constraints_snapshot_json) VALUES (1, 'P1', '', 0, 't', 't', 1, 0.0, 0.0, 'a', 'b', 1, 1, '{}')"},
      {"schedule_slots",
       "INSERT INTO schedule_slots (id, scenario_id, assignment_id, combined_id, day, session, period, "
       "room_id, "
       "is_locked, color_tag) VALUES (1, 1, NULL, NULL, 0, 0, 0, NULL, 0, 'red')"},
      {"gdpt_students",
       "INSERT INTO gdpt_students (id, code, full_name, class_id, email, phone, birth_date, "
       "elective_subject_ids_json, topic_subject_ids_json, note) VALUES (1, 'HS1', 'Cúc', 1, 'e', 'p', 'b', "
       "'[1]', '[2]', '')"},
      {"gdpt_running_classes",
       "INSERT INTO gdpt_running_classes (id, code, name, grade, block_name, block_code, block_color, "
       "source_class_ids_json, double_sessions, room_group_id, mode, subject_id, teacher_id, room_id, "
       "periods_per_week, max_students, session_pref, fixed_slots_json, student_ids_json, note) VALUES (1, "
       "'L1', 'Lý 1', 10, 'Khối chạy 1', 'B', '#000', '[]', 2, NULL, 'level3', 1, NULL, NULL, 2, 42, 'any', "
       "'[]', '[]', '')"},
      {"substitution_logs",
       "INSERT INTO substitution_logs (id, date, day, session, period, class_id, subject_id, "
       "absent_teacher_id, "
       "substitute_teacher_id, kind, swap_target_info, note, created_at) VALUES (1, '2026-09-07', 0, 0, 0, "
       "1, "
       "1, 1, 1, 'substitute', '', '', 't')"},
      {"audit_logs",
       "INSERT INTO audit_logs (id, created_at, action, entity_type, summary, detail_json) VALUES (1, 't', "
       "'a', 'e', 's', '{}')"},
      {"app_meta", "SELECT 1"},
  };
  return rows;
}

// Replaces `table` by one with the same column names and no types or
// constraints, so a case can store any value in any column.
void loosen(Database& db, const std::string& table) {
  // The names come in table order, and the new table keeps that order, so inserts without a column
  // list still put each value in its column.
  std::vector<std::string> columns = rows(db, "SELECT name FROM pragma_table_info('" + table + "')");
  // Columns without a type have no affinity, so SQLite stores values as given. In an INTEGER
  // column 5.0 would become 5 and '1' would become 1, and the cases for a real or a text in a
  // number column would test nothing. The drop also discards the rows of the table, so loosening
  // must come before the baseline insert.
  std::string create = "DROP TABLE " + table + "; CREATE TABLE " + table + " (";
  for (size_t i = 0; i < columns.size(); ++i) create += (i ? ", " : "") + columns[i];
  exec(db, create + ");");
}

struct DecodeCase {
  const char* name;
  const char* table;
  const char* change;          // SQL run after the baseline row went in
  const char* expected_error;  // "" when the load must succeed
  // Called after a successful load only. It must hold a function in such a case, since calling an
  // empty std::function throws.
  std::function<void(const ProjectData&)> check;
};

// The order matters: schema, loosened table, baseline row, then the change, so that the load meets
// exactly one altered row. Each case gets a fresh in-memory database and cannot influence the
// next.
void run_case(const DecodeCase& c) {
  SCOPED_TRACE(c.name);
  Database db = open_memory();
  ASSERT_TRUE(init_project_schema(db).ok());
  // Baseline rows point at class, teacher or subject 1 while those tables are empty, so enforced
  // foreign keys could reject them. With enforcement on, DROP TABLE would also run an implicit
  // delete first.
  exec(db, "PRAGMA foreign_keys = OFF");
  loosen(db, c.table);
  // at() throws for a table without a baseline, so a case on a new table needs an entry in
  // baseline_rows first.
  exec(db, baseline_rows().at(c.table));
  exec(db, c.change);
  Result<ProjectData> loaded = load_project_data(db, "");
  // The conversion to std::string compares the text; comparing the two char pointers would not.
  if (std::string(c.expected_error).empty()) {
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    c.check(*loaded);
    return;
  }
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), c.expected_error);
}

// Stands in for the check of cases that expect a failure, where run_case returns without calling
// it.
void no_check(const ProjectData&) {}

// Three behaviours meet here. A strict column fails the whole load on NULL or a wrong type; a
// defaulted column takes its default for both but keeps an empty text; a JSON column with unusable
// text becomes an empty list or map while the row still reads. The index in a failure text is the
// position in the loader's query, not in the table: the name of school_info is reported at 0
// although id precedes it in the table.
TEST(DbRowDecoding, Cases) {
  // Narrowing keeps the low bits: 300 = 256 + 44 gives difficulty 44, 266 = 256 + 10 gives grade
  // 10, 262 = 256 + 6 gives 6 days, 70000 = 65536 + 4464 gives capacity 4464, and day -1 gives
  // 255. Two places do not narrow: a sort order beyond 32 bits fails the load, and 256 inside the
  // avoid-double list empties that list instead of turning into 0.
  const DecodeCase cases[] = {
      // Defaulted columns.
      {"NULL employment type gives co_huu", "teachers", "UPDATE teachers SET employment_type = NULL", "",
       [](const ProjectData& p) { EXPECT_EQ(p.teachers.at(0).employment_type, "co_huu"); }},
      {"empty employment type stays empty", "teachers", "UPDATE teachers SET employment_type = ''", "",
       [](const ProjectData& p) { EXPECT_EQ(p.teachers.at(0).employment_type, ""); }},
      {"NULL duty periods give 0", "teachers", "UPDATE teachers SET concurrent_duty_periods = NULL", "",
       [](const ProjectData& p) { EXPECT_EQ(p.teachers.at(0).concurrent_duty_periods, 0); }},
      {"subject category and difficulty fall back", "subjects",
       "UPDATE subjects SET category = NULL, difficulty = 'nặng'", "",
       [](const ProjectData& p) {
         // A text in the difficulty column is treated like NULL and gives 2, not a failure. The
         // standard periods show that the rest of the row was still read from the baseline.
         EXPECT_EQ(p.subjects.at(0).category, "bat_buoc");
         EXPECT_EQ(p.subjects.at(0).difficulty, 2);
         EXPECT_EQ(p.subjects.at(0).standard_periods.at("10"), 4);
       }},
      {"difficulty 300 keeps its low byte", "subjects", "UPDATE subjects SET difficulty = 300", "",
       [](const ProjectData& p) { EXPECT_EQ(p.subjects.at(0).difficulty, 44); }},
      {"running-class colour, mode and block code fall back", "gdpt_running_classes",
       "UPDATE gdpt_running_classes SET block_color = NULL, mode = NULL, block_code = NULL, double_sessions "
       "= "
       "2.5",
       "",
       [](const ProjectData& p) {
         // The colour and the mode have defaults of their own, while the block code falls back to
         // empty text. The real 2.5 is not cut to 2: a value of the wrong type gives 0.
         const GdptRunningClass& r = p.gdpt_running_classes.at(0);
         EXPECT_EQ(r.block_color, "#7c3aed");
         EXPECT_EQ(r.mode, "level2");
         EXPECT_EQ(r.block_code, "");
         EXPECT_EQ(r.double_sessions, 0);
       }},
      {"combined lesson's later columns fall back", "combined_assignments",
       "UPDATE combined_assignments SET block_code = NULL, block_color = x'00', double_sessions = NULL", "",
       [](const ProjectData& p) {
         // Unlike a running class, a combined lesson gets an empty colour here, not a preset one.
         // The blob takes the same path as NULL, and the note shows that columns beside the
         // damaged ones keep their values.
         const CombinedAssignment& c = p.combined_assignments.at(0);
         EXPECT_EQ(c.block_code, "");
         EXPECT_EQ(c.block_color, "");
         EXPECT_EQ(c.double_sessions, 0);
         EXPECT_EQ(c.note, "ghi chú");
         EXPECT_TRUE(c.items.empty());
       }},
      {"scenario's later columns fall back", "scenarios",
       "UPDATE scenarios SET effective_from = NULL, effective_to = 5, is_locked_history = NULL, is_valid = "
       "'x'",
       "",
       [](const ProjectData& p) {
         // The integer 5 becomes empty text, not "5", and the text 'x' in a flag column gives
         // false. Both flags are 1 in the baseline, so false can only come from the fallback.
         const Scenario& s = p.scenarios.at(0);
         EXPECT_EQ(s.effective_from, "");
         EXPECT_EQ(s.effective_to, "");
         EXPECT_FALSE(s.is_locked_history);
         EXPECT_FALSE(s.is_valid);
       }},
      {"student contact texts fall back", "gdpt_students",
       "UPDATE gdpt_students SET email = NULL, phone = NULL, birth_date = 7", "",
       [](const ProjectData& p) {
         // The joined text is empty only if all three parts are, so one comparison covers NULL and
         // the number 7.
         const GdptStudent& s = p.gdpt_students.at(0);
         EXPECT_EQ(s.email + s.phone + s.birth_date, "");
       }},

      // Narrowing without range checks.
      {"capacity keeps its low 16 bits", "rooms", "UPDATE rooms SET capacity = 70000", "",
       [](const ProjectData& p) { EXPECT_EQ(p.rooms.at(0).capacity, 4464); }},
      {"grade keeps its low byte", "classes", "UPDATE classes SET grade = 266", "",
       [](const ProjectData& p) { EXPECT_EQ(p.classes.at(0).grade, 10); }},
      {"day -1 gives 255", "exceptions", "UPDATE exceptions SET day = -1", "",
       [](const ProjectData& p) { EXPECT_EQ(p.exceptions.at(0).day, 255); }},
      {"flag 2 is true", "rooms", "UPDATE rooms SET is_subject_room = 2", "",
       [](const ProjectData& p) { EXPECT_TRUE(p.rooms.at(0).is_subject_room); }},
      {"sort order at the 32-bit edges reads", "scenarios", "UPDATE scenarios SET sort_order = -2147483648",
       "", [](const ProjectData& p) { EXPECT_EQ(p.scenarios.at(0).sort_order, -2147483648); }},
      {"integer placement rate reads as real", "scenarios", "UPDATE scenarios SET placement_rate = 100", "",
       [](const ProjectData& p) { EXPECT_DOUBLE_EQ(p.scenarios.at(0).placement_rate, 100.0); }},

      // Optional values.
      {"NULL colour tag is no tag", "schedule_slots", "UPDATE schedule_slots SET color_tag = NULL", "",
       [](const ProjectData& p) { EXPECT_FALSE(p.schedule_slots.at(0).color_tag.has_value()); }},
      {"empty colour tag is an empty tag", "schedule_slots", "UPDATE schedule_slots SET color_tag = ''", "",
       [](const ProjectData& p) {
         // An optional holding "" differs from one without a value, so this would fail if the
         // loader treated empty text as no tag.
         EXPECT_EQ(p.schedule_slots.at(0).color_tag, std::optional<std::string>(""));
       }},
      {"NULL substitute gives 0, NULL absent teacher gives none", "substitution_logs",
       "UPDATE substitution_logs SET substitute_teacher_id = NULL, absent_teacher_id = NULL", "",
       [](const ProjectData& p) {
         // The two teacher columns treat NULL differently: the substitute is a plain number where
         // 0 stands for none, the absent teacher an optional without a value.
         EXPECT_EQ(p.substitution_logs.at(0).substitute_teacher_id, 0);
         EXPECT_FALSE(p.substitution_logs.at(0).absent_teacher_id.has_value());
       }},

      // JSON text columns.
      {"a fixed cell without period empties the list, the row reads", "combined_assignments",
       "UPDATE combined_assignments SET fixed_slots_json = "
       "'[{\"day\":0,\"session\":0,\"period\":1},{\"day\":1,\"session\":0}]'",
       "",
       [](const ProjectData& p) {
         // A list is read completely or not at all: the first cell is valid, yet it is dropped
         // because the second lacks its period.
         EXPECT_TRUE(p.combined_assignments.at(0).fixed_slots.empty());
         EXPECT_EQ(p.combined_assignments.at(0).name, "Ghép");
       }},
      {"fixed cells in both forms read", "combined_assignments",
       "UPDATE combined_assignments SET fixed_slots_json = "
       "'[{\"period\":3,\"day\":1,\"session\":0,\"x\":9},[2,1,0]]'",
       "",
       [](const ProjectData& p) {
         // In an object the key order is free and the unknown key x is ignored. The array form is
         // read by position as day, session, period, so [2,1,0] is day 2, session 1, period 0.
         EXPECT_EQ(p.combined_assignments.at(0).fixed_slots,
                   (std::vector<FixedSlotCoord>{{1, 0, 3}, {2, 1, 0}}));
       }},
      {"a quoted number empties an id list", "gdpt_students",
       "UPDATE gdpt_students SET elective_subject_ids_json = '[1, \"2\"]'", "",
       [](const ProjectData& p) {
         // The text "2" is not converted to a number, and the valid 1 before it is lost too. The
         // damage stays within its own column: the topic list still reads.
         EXPECT_TRUE(p.gdpt_students.at(0).elective_subject_ids.empty());
         EXPECT_EQ(p.gdpt_students.at(0).topic_subject_ids, std::vector<int64_t>{2});
       }},
      {"null, an object or empty text give empty lists", "gdpt_running_classes",
       "UPDATE gdpt_running_classes SET source_class_ids_json = 'null', student_ids_json = '{}', "
       "fixed_slots_json = ''",
       "",
       [](const ProjectData& p) {
         // Three unusable inputs with the same result: valid JSON null, an object where a list is
         // expected, and text that is not JSON.
         const GdptRunningClass& r = p.gdpt_running_classes.at(0);
         EXPECT_TRUE(r.source_class_ids.empty() && r.student_ids.empty() && r.fixed_slots.empty());
       }},
      {"characters after the value empty the list", "gdpt_running_classes",
       "UPDATE gdpt_running_classes SET student_ids_json = '[1,2] x'", "",
       [](const ProjectData& p) { EXPECT_TRUE(p.gdpt_running_classes.at(0).student_ids.empty()); }},
      {"list keeps order and repeats", "gdpt_running_classes",
       "UPDATE gdpt_running_classes SET student_ids_json = ' [3, 1, 3] '", "",
       [](const ProjectData& p) {
         // Blanks around the list are accepted, unlike the x in the case above, and the ids are
         // neither sorted nor made unique.
         EXPECT_EQ(p.gdpt_running_classes.at(0).student_ids, (std::vector<int64_t>{3, 1, 3}));
       }},
      {"NULL avoid-double days fail the load", "subject_constraints",
       "UPDATE subject_constraints SET avoid_double_days_json = NULL",
       "Invalid column type Null at index: 8, name: avoid_double_days_json", no_check},
      {"256 in avoid-double days empties them", "subject_constraints",
       "UPDATE subject_constraints SET avoid_double_days_json = '[1, 256]'", "",
       [](const ProjectData& p) { EXPECT_TRUE(p.subject_constraints.at(0).avoid_double_days.empty()); }},
      {"NULL standard periods fail the load", "subjects", "UPDATE subjects SET standard_periods_json = NULL",
       "Invalid column type Null at index: 10, name: standard_periods_json", no_check},
      {"standard periods are reported before an earlier NULL column", "subjects",
       "UPDATE subjects SET standard_periods_json = NULL, name = NULL",
       "Invalid column type Null at index: 10, name: standard_periods_json", no_check},
      {"NULL per-grade maxima give an empty map", "subjects",
       "UPDATE subjects SET max_periods_per_session_by_grade_json = NULL, standard_notes_by_grade_json = 3",
       "",
       [](const ProjectData& p) {
         // NULL and the number 3 are harmless in these two maps, whereas NULL in the standard
         // periods of the same table fails the load. That column is also checked ahead of the
         // others, so its error at index 10 wins over a NULL name standing before it.
         EXPECT_TRUE(p.subjects.at(0).max_periods_per_session_by_grade.empty());
         EXPECT_TRUE(p.subjects.at(0).standard_notes_by_grade.empty());
       }},
      {"a period range without end empties the map", "grades",
       "UPDATE grades SET period_times_json = "
       "'{\"0_0\":{\"start\":\"07:00\",\"end\":\"07:45\"},\"0_1\":{\"start\":\"07:50\"}}'",
       "", [](const ProjectData& p) { EXPECT_TRUE(p.grades.at(0).period_times.empty()); }},
      {"a repeated map key keeps its last value", "grades",
       "UPDATE grades SET period_times_json = "
       "'{\"0_0\":{\"start\":\"07:00\",\"end\":\"07:45\"},\"0_0\":[\"08:00\",\"08:45\"]}'",
       "",
       [](const ProjectData& p) {
         // The second "0_0" replaces the first and may use the array form, start then end. Inside
         // a range the rule is the opposite: a repeated "start" makes the whole map empty. The
         // size is asserted first because at() would throw on an empty map.
         ASSERT_EQ(p.grades.at(0).period_times.size(), 1u);
         EXPECT_EQ(p.grades.at(0).period_times.at("0_0"), (PeriodTimeRange{"08:00", "08:45"}));
       }},
      {"a repeated field inside a range empties the map", "grades",
       "UPDATE grades SET period_times_json = "
       "'{\"0_0\":{\"start\":\"07:00\",\"start\":\"07:10\",\"end\":\"07:45\"}}'",
       "", [](const ProjectData& p) { EXPECT_TRUE(p.grades.at(0).period_times.empty()); }},
      {"audit detail is kept unparsed", "audit_logs", "UPDATE audit_logs SET detail_json = '{not json'", "",
       [](const ProjectData& p) { EXPECT_EQ(p.audit_logs.at(0).detail_json, "{not json"); }},

      // Failures that name the column.
      {"NULL flag fails the load", "rooms", "UPDATE rooms SET is_subject_room = NULL",
       "Invalid column type Null at index: 6, name: is_subject_room", no_check},
      {"a real in an integer column fails", "rooms", "UPDATE rooms SET capacity = 5.0",
       "Invalid column type Real at index: 5, name: capacity", no_check},
      {"a digit text in a flag column fails", "exceptions", "UPDATE exceptions SET counts_as_period = '1'",
       "Invalid column type Text at index: 7, name: counts_as_period", no_check},
      {"a blob in a text column fails", "classes", "UPDATE classes SET name = x'41'",
       "Invalid column type Blob at index: 2, name: name", no_check},
      {"sort order beyond 32 bits fails", "scenarios", "UPDATE scenarios SET sort_order = 3000000000",
       "Integer 3000000000 out of range at index 3", no_check},
      {"the first failing column in position order is reported", "teachers",
       "UPDATE teachers SET first_name = NULL, code = NULL",
       "Invalid column type Null at index: 1, name: code", no_check},

      // The school settings row.
      {"settings: NULL evening columns fall back", "school_info",
       "UPDATE school_info SET evening_periods = NULL, has_evening = NULL", "",
       [](const ProjectData& p) {
         // The baseline holds 4 evening periods and a set flag, so 3 and false come from the
         // fallback; the name shows that the stored row was used.
         EXPECT_EQ(p.school_info.evening_periods, 3);
         EXPECT_FALSE(p.school_info.has_evening);
         EXPECT_EQ(p.school_info.name, "THPT A");
       }},
      {"settings: days per week keep their low byte", "school_info",
       "UPDATE school_info SET days_per_week = 262", "",
       [](const ProjectData& p) { EXPECT_EQ(p.school_info.days_per_week, 6); }},
      {"settings: an array or broken JSON gives empty times", "school_info",
       "UPDATE school_info SET period_times_json = '[]', level_period_times_json = '{\"thcs\":'", "",
       [](const ProjectData& p) {
         // An array in place of a map and JSON cut off in the middle both give empty maps. The 4
         // evening periods show that the row was read and not replaced by the default school.
         EXPECT_TRUE(p.school_info.period_times.empty());
         EXPECT_TRUE(p.school_info.level_period_times.empty());
         EXPECT_EQ(p.school_info.evening_periods, 4);
       }},
      {"settings: level times read as a map of maps", "school_info",
       "UPDATE school_info SET level_period_times_json = '{\"thcs\":{\"0_0\":[\"07:00\",\"07:45\"]}}'", "",
       [](const ProjectData& p) {
         // The outer key is the school level and the inner one the cell; the second array element
         // is the end time.
         EXPECT_EQ(p.school_info.level_period_times.at("thcs").at("0_0").end, "07:45");
       }},
      {"settings: NULL name fails", "school_info", "UPDATE school_info SET name = NULL",
       "Invalid column type Null at index: 0, name: name", no_check},
      {"settings: a missing row gives the default school", "school_info", "DELETE FROM school_info", "",
       [](const ProjectData& p) { EXPECT_EQ(p.school_info, default_school_info()); }},

      // app_meta values.
      {"empty password hash is no password", "app_meta",
       "INSERT INTO app_meta (key, value) VALUES ('password_hash', '')", "",
       [](const ProjectData& p) { EXPECT_FALSE(p.has_password); }},
      {"any non-empty hash is a password", "app_meta",
       "INSERT INTO app_meta (key, value) VALUES ('password_hash', 'x')", "",
       [](const ProjectData& p) { EXPECT_TRUE(p.has_password); }},
      {"NULL hash fails the load", "app_meta",
       "INSERT INTO app_meta (key, value) VALUES ('password_hash', NULL)",
       "Invalid column type Null at index: 0, name: value", no_check},
      {"no notebook row loads as empty text", "app_meta", "SELECT 1", "",
       [](const ProjectData& p) {
         // The change stores nothing, so this is the load of an empty app_meta: missing keys are
         // no error, unlike a key whose value is NULL.
         EXPECT_EQ(p.notebook, "");
         EXPECT_FALSE(p.has_password);
       }},
  };
  // A failed ASSERT leaves run_case, not this loop, so the remaining cases still run.
  for (const DecodeCase& c : cases) run_case(c);
}

// The cast relabels the bytes as text without checking them, so the column type is right and the
// failure comes from decoding. C3 opens a two-byte UTF-8 sequence and 28 cannot continue it. The
// table need not be loosened, as the value is stored as ordinary text.
TEST(DbRowDecoding, InvalidUtf8NamesTheConversion) {
  Database db = open_memory();
  ASSERT_TRUE(init_project_schema(db).ok());
  exec(db, baseline_rows().at("teachers"));
  exec(db, "UPDATE teachers SET code = CAST(x'41C328' AS TEXT)");
  Result<ProjectData> loaded = load_project_data(db, "");
  ASSERT_FALSE(loaded.ok());
  // rfind with start position 0 tests for a prefix; the wording after the comma is left open and
  // printed on a mismatch.
  EXPECT_EQ(loaded.error().rfind("Conversion error from type Text at index: 1, ", 0), 0u) << loaded.error();
}

// Two valid rows come before the damaged one, and the load still returns an error instead of a
// shortened list. The message names the column but not the row.
TEST(DbRowDecoding, ThirdRowFailingDropsTheWholeList) {
  Database db = open_memory();
  ASSERT_TRUE(init_project_schema(db).ok());
  exec(db, "PRAGMA foreign_keys = OFF");
  loosen(db, "rooms");
  exec(db,
       "INSERT INTO rooms VALUES (1, 'A', 'A', NULL, NULL, 1, 0, ''); "
       "INSERT INTO rooms VALUES (2, 'B', 'B', NULL, NULL, 1, 0, ''); "
       "INSERT INTO rooms VALUES (3, 'C', NULL, NULL, NULL, 1, 0, '');");
  Result<ProjectData> loaded = load_project_data(db, "");
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "Invalid column type Null at index: 2, name: name");
}

// The loader would cut grade 266 to 10, and a class read that way would look like an ordinary
// tenth-grade class. The rollover's row keeps the full number. The small table made by hand is
// enough, since the decoder works on a prepared statement.
TEST(DbRowDecoding, RolloverClassRowKeepsTheWholeGrade) {
  Database db = open_memory();
  exec(db,
       "CREATE TABLE classes (id, code, name, grade); INSERT INTO classes VALUES (4, '12A', '12A', 266);");
  Result<Statement> stmt = db.prepare("SELECT id, code, name, grade FROM classes");
  // The statement has to stand on a row before it can be decoded; a true result of step means
  // there is one.
  ASSERT_TRUE(*stmt->step());
  Result<RolloverClassRow> row = decode_rollover_class_row(*stmt);
  ASSERT_TRUE(row.ok());
  EXPECT_EQ(*row, (RolloverClassRow{4, "12A", "12A", 266}));
}

}  // namespace
}  // namespace kestrova::db
