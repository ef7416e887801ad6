// bench_school.hpp - the large school the benchmarks run on, and the plain
// reading they are measured against.
//
// A school of 60 classes, 120 teachers, 30 subjects and 1,800 placed lessons
// is written through the store's own upserts, so its rows are exactly what
// the program writes.  plain_select_all reads every value of every row of
// the loader's tables, the least any loader must do; a benchmark reports its
// own time over that one, measured in the same process.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/migrations.hpp"
#include "kestrova/db/school_settings_store.hpp"
#include "kestrova/records/defaults.hpp"

namespace kestrova::bench {

using namespace kestrova::db;

// Stops the process on the first error, so a benchmark can't go on to time a half-written school.
// Unlike assert, the check stays in builds with NDEBUG.
inline void must(const Status& status) {
  if (status.ok()) return;
  std::fprintf(stderr, "bench: %s\n", status.error().c_str());
  std::abort();
}

// Unwraps the id an upsert returns. A failure is handed to the Status overload, which aborts, so
// the dereference is reached only with a value.
inline int64_t must(Result<int64_t> id) {
  if (!id.ok()) must(Status(std::move(id).take_error()));
  return *id;
}

inline constexpr int kClasses = 60;
inline constexpr int kTeachers = 120;
inline constexpr int kSubjects = 30;
inline constexpr int kRooms = 40;
// Also the number of cells a class fills, six days of five periods, so the weekly periods dealt to
// each class must add up to exactly this.
inline constexpr int kPeriodsPerClass = 30;  // 60 x 30 = 1,800 placed slots

// The loader's tables (all but the exam tables and the settings row).
inline const char* const kLoadedTables[] = {"app_meta",
                                            "grades",
                                            "school_info",
                                            "locations",
                                            "room_groups",
                                            "rooms",
                                            "class_groups",
                                            "classes",
                                            "teacher_groups",
                                            "teachers",
                                            "subject_groups",
                                            "subjects",
                                            "assignments",
                                            "combined_assignment_items",
                                            "combined_assignments",
                                            "exceptions",
                                            "blocked_slots",
                                            "teacher_constraints",
                                            "subject_constraints",
                                            "subject_group_constraints",
                                            "concurrent_limits",
                                            "scenarios",
                                            "schedule_slots",
                                            "gdpt_students",
                                            "gdpt_running_classes",
                                            "substitution_logs",
                                            "audit_logs",
                                            "coord_teacher_busy",
                                            "coord_subject_exceptions"};

// Writes the school into `db` with the store's own routines.
inline void build_large_school(Database& db) {
  // The schema comes first because the saves and inserts below need its tables.
  must(init_project_schema(db));
  SchoolInfo info = default_school_info();
  info.name = "THPT Chuyên Lê Quý Đôn";
  // Fills ten keys, "0_0" to "1_4", all with the same times; only the number of entries matters to
  // a reading benchmark.
  for (int s = 0; s < 2; ++s)
    for (int p = 0; p < 5; ++p)
      info.period_times[std::to_string(s) + "_" + std::to_string(p)] = {"07:00", "07:45"};
  must(save_school_info(db, info));
  must(save_notebook(db, "Ghi chú của tổ thời khóa biểu"));

  // One transaction spans the rows from the grades to the audit log. Without it SQLite would
  // commit each single statement on its own, which makes thousands of inserts slow.
  Result<Transaction> tx = Transaction::begin(db);
  must(tx.ok() ? Status() : Status(fail(tx.error())));

  for (int g = 10; g <= 12; ++g) {
    GradeInfo grade;
    grade.grade_number = static_cast<uint8_t>(g);
    grade.name = "Khối " + std::to_string(g);
    must(upsert_grade(db, grade));
  }
  // Ids are kept in the order of creation, so later loops can turn a plain index into the id the
  // store returned, without assuming that ids start at 1 or have no gaps.
  std::vector<int64_t> room_ids;
  for (int r = 0; r < kRooms; ++r) {
    Room room;
    room.code = "P" + std::to_string(101 + r);
    room.name = "Phòng " + std::to_string(101 + r);
    // True for r = 0, 8, 16, 24 and 32, so five of the 40 rooms.
    room.is_subject_room = r % 8 == 0;
    room_ids.push_back(must(upsert_room(db, room)));
  }
  std::vector<int64_t> teacher_ids;
  for (int t = 0; t < kTeachers; ++t) {
    Teacher teacher;
    teacher.code = "GV" + std::to_string(1000 + t);
    teacher.last_name = "Nguyễn Thị";
    teacher.first_name = "Giáo viên " + std::to_string(t);
    teacher.short_name = "GV" + std::to_string(t);
    teacher.email = "gv" + std::to_string(t) + "@truong.edu.vn";
    teacher_ids.push_back(must(upsert_teacher(db, teacher)));
  }
  std::vector<int64_t> subject_ids;
  for (int s = 0; s < kSubjects; ++s) {
    Subject subject;
    subject.code = "MH" + std::to_string(s);
    subject.name = "Môn học " + std::to_string(s);
    subject.short_name = "M" + std::to_string(s);
    subject.standard_periods = {{"10", 3}, {"11", 3}, {"12", 2}};
    subject.max_periods_per_session_by_grade = {{"10", 2}};
    subject_ids.push_back(must(upsert_subject(db, subject)));
  }

  // Holds one entry per weekly period, not per assignment: an assignment of 5 periods appears five
  // times in a row. The total is 60 x 30 = 1,800, one per slot inserted below.
  std::vector<int64_t> assignment_ids;
  for (int c = 0; c < kClasses; ++c) {
    SchoolClass school_class;
    // Here c starts at 0: 0 to 19 give grade 10, and c = 59 gives grade 12 and the code 12A20.
    school_class.grade = static_cast<uint8_t>(10 + c / 20);
    school_class.code = std::to_string(school_class.grade) + "A" + std::to_string(c % 20 + 1);
    school_class.name = school_class.code;
    school_class.homeroom_teacher_id = teacher_ids[c];
    // There are fewer rooms than classes, so the modulo wraps: class index 40 shares the room of
    // index 0.
    school_class.default_room_id = room_ids[c % kRooms];
    const int64_t class_id = must(upsert_class(db, school_class));
    // 12 subjects a class: ten of 2 periods and two of 5, 30 periods.
    for (int k = 0; k < 12; ++k) {
      Assignment assignment;
      assignment.class_id = class_id;
      assignment.subject_id = subject_ids[(c + k) % kSubjects];
      // Steps 7 teachers per class and wraps at 120: c = 20, k = 3 gives 143 % 120 = 23.
      assignment.teacher_id = teacher_ids[(c * 7 + k) % kTeachers];
      assignment.periods_per_week = k < 2 ? 5 : 2;
      // Reserves the entries with 0 first, as the id is known only after the upsert. The loop
      // after it overwrites exactly these last entries, counting back from the end.
      for (int p = 0; p < assignment.periods_per_week; ++p) assignment_ids.push_back(0);
      const int64_t id = must(upsert_assignment(db, assignment));
      for (int p = 0; p < assignment.periods_per_week; ++p)
        assignment_ids[assignment_ids.size() - 1 - p] = id;
    }
  }

  must(db.execute_batch(
      "INSERT INTO scenarios (name, description, sort_order, created_at, updated_at, is_active) VALUES "
      "('Phương án 1 (Chính)', '', 0, '2026-09-01 07:00:00', '2026-09-01 07:00:00', 1)"));
  // Must be read right after the scenario insert: SQLite reports the latest insert on the
  // connection, and the slot inserts below would replace it.
  const int64_t scenario_id = db.last_insert_rowid();
  // Prepared once and run for all 1,800 rows, so SQLite parses the text a single time.
  Result<Statement> slot = db.prepare(
      "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period, room_id, is_locked) "
      "VALUES "
      "(?1, ?2, ?3, ?4, ?5, ?6, 0)");
  must(slot.ok() ? Status() : Status(fail(slot.error())));
  // Each class owns 30 consecutive entries, so i % 30 starts again at 0 with each class and places
  // it once in every cell.
  for (size_t i = 0; i < assignment_ids.size(); ++i) {
    // Cell 17 becomes day 17 / 5 = 3 and period 17 % 5 = 2; the session is fixed at 0.
    const int cell = static_cast<int>(i % kPeriodsPerClass);
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this must
    // come before bind_all on each turn.
    slot->reset();
    must(slot->bind_all(scenario_id, assignment_ids[i], cell / 5, 0, cell % 5, room_ids[i % kRooms]));
    must(slot->run());
  }
  for (int t = 0; t < kTeachers; ++t) {
    Result<Statement> constraint = db.prepare(
        "INSERT INTO teacher_constraints (teacher_id, max_days_per_week, soft_avoid_slots_json) "
        "VALUES (?1, 5, '[{\"day\":0,\"session\":0,\"period\":0}]')");
    must(constraint->bind_all(teacher_ids[t]));
    must(constraint->run());
  }
  // The recursive query counts from 1 to 300 and yields one audit row per number, without 300
  // separate calls.
  must(db.execute_batch(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO audit_logs (created_at, action, entity_type, summary, detail_json) "
      "SELECT '2026-09-01 07:00:00', 'upsert', 'teachers', 'Cập nhật giáo viên', '{\"id\":1}' FROM n"));
  must(tx->commit());
}

// Reads every value of every row of the loader's tables, the least any
// loader must do.
inline int64_t plain_select_all(Database& db) {
  // Mixes text lengths and numbers into one value, so that each column read feeds the result. It
  // is no integrity check: different rows can give the same sum.
  int64_t checksum = 0;
  for (const char* table : kLoadedTables) {
    // A table name can't be a bound parameter in SQL, so it is joined into the text; the names
    // come only from the fixed list above.
    Result<Statement> stmt = db.prepare(std::string("SELECT * FROM ") + table);
    if (!stmt.ok()) std::abort();
    while (*stmt->step()) {
      for (int i = 0; i < stmt->column_count(); ++i) {
        sqlite3_stmt* raw = stmt->handle();
        // The type is asked before the value is read, since SQLite leaves it undefined after a
        // conversion. Text adds its length in bytes; in the other branch a NULL counts as 0 and a
        // real number loses its fraction.
        if (sqlite3_column_type(raw, i) == SQLITE_TEXT)
          checksum += sqlite3_column_bytes(raw, i);
        else
          checksum += sqlite3_column_int64(raw, i);
      }
    }
  }
  return checksum;
}

// Time per call of `a` over time per call of `b`, the calls alternating so
// that both sides see the same machine load.
inline double interleaved_ratio(int rounds, auto&& a, auto&& b, double* b_seconds) {
  using Clock = std::chrono::steady_clock;
  // The braces matter: a duration declared without them would start with an indeterminate count.
  Clock::duration total_a{}, total_b{};
  for (int i = 0; i < rounds; ++i) {
    // The middle reading t1 both ends a and starts b, so no time between the two calls goes
    // uncounted. A steady clock is not moved by changes to the system time.
    auto t0 = Clock::now();
    a();
    auto t1 = Clock::now();
    b();
    auto t2 = Clock::now();
    total_a += t1 - t0;
    total_b += t2 - t1;
  }
  *b_seconds = std::chrono::duration<double>(total_b).count() / rounds;
  // The round count cancels out, so totals serve: 30 ms for a and 20 ms for b give 1.5. Rounds
  // must be at least 1 and b must take measurable time, or the divisions have no meaningful
  // result.
  return std::chrono::duration<double>(total_a).count() / std::chrono::duration<double>(total_b).count();
}

}  // namespace kestrova::bench
