// locked_history.cpp - the before-and-after reading of the locked
// scenarios' lessons.
//
// Each lesson is one text: its cell, room, lock and colour, then what its
// assignment shows (class, subject, teacher, periods, room) or what its
// combined lesson shows (periods, room and every item's class, subject,
// teacher and room).  Ids are compared, not names: renaming a teacher
// changes no lesson.

#include "kestrova/db/locked_history.hpp"

#include "table_columns.hpp"

namespace kestrova::db {

namespace {

constexpr std::string_view kLessonsHead =
    "SELECT sc.name, (SELECT COUNT(*) || ';' || IFNULL(group_concat(row, ';'), '') FROM (SELECT "
    "s.id || ',' || IFNULL(s.assignment_id, '') || ',' || IFNULL(s.combined_id, '') || ',' || s.day || ',' "
    "|| s.session || ',' || s.period || ',' || IFNULL(s.room_id, '') || ',' || s.is_locked || ',' || "
    "IFNULL(s.color_tag, '') || ',' || IFNULL((SELECT a.class_id || '/' || a.subject_id || '/' || "
    "IFNULL(a.teacher_id, '') || '/' || a.periods_per_week || '/' || IFNULL(a.room_id, '') FROM "
    "assignments AS a WHERE a.id = s.assignment_id), '-') || ',' || IFNULL((SELECT c.periods_per_week || "
    "'/' || IFNULL(c.room_id, '') || '/' || IFNULL((SELECT group_concat(i.class_id || '.' || i.subject_id "
    "|| '.' || IFNULL(i.teacher_id, '') || '.' || IFNULL(i.room_id, ''), '+') FROM "
    "combined_assignment_items AS i WHERE i.combined_id = c.id), '') FROM combined_assignments AS c WHERE "
    "c.id = s.combined_id), '-') AS row FROM schedule_slots AS s WHERE s.scenario_id = sc.id";

constexpr std::string_view kLessonsTail =
    " ORDER BY s.id)) FROM scenarios AS sc WHERE sc.is_locked_history != 0 ORDER BY sc.sort_order, sc.id";

struct LockedLessons {
  std::string name;
  std::string lessons;
};

std::string lessons_sql(LessonOwner owner) {
  std::string_view filter;
  if (owner == LessonOwner::assignment) filter = " AND s.assignment_id = ?1";
  if (owner == LessonOwner::combined) filter = " AND s.combined_id = ?1";
  return std::string(kLessonsHead) + std::string(filter) + std::string(kLessonsTail);
}

// Every locked scenario's lessons of the owner (all of them for `any`), as
// they stand now.
Result<std::vector<LockedLessons>> read_all_locked_lessons(Database& db, LessonOwner owner, int64_t id) {
  Result<Statement> stmt = db.prepare(lessons_sql(owner));
  if (!stmt.ok()) return std::move(stmt).take_error();
  if (owner != LessonOwner::any) KESTROVA_TRY(stmt->bind_all(id));
  std::vector<LockedLessons> scenarios;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return scenarios;
    Result<std::string> name = stmt->get_text(0);
    if (!name.ok()) return std::move(name).take_error();
    Result<std::string> lessons = stmt->get_text(1);
    if (!lessons.ok()) return std::move(lessons).take_error();
    scenarios.push_back({std::move(name).value(), std::move(lessons).value()});
  }
}

Result<std::vector<LockedLessons>> read_locked_lessons(Database& db, LessonOwner owner, int64_t id) {
  Result<std::vector<LockedLessons>> scenarios = read_all_locked_lessons(db, owner, id);
  if (!scenarios.ok() || owner == LessonOwner::any) return scenarios;
  // A scenario with no lesson of the owner cannot be changed by the write.
  std::erase_if(*scenarios, [](const LockedLessons& s) { return s.lessons.starts_with("0;"); });
  return scenarios;
}

// The names of the scenarios whose lessons differ from `before`.
Result<std::vector<std::string>> changed_scenarios(Database& db, const std::vector<LockedLessons>& before,
                                                   LessonOwner owner, int64_t id) {
  std::vector<std::string> names;
  if (before.empty()) return names;
  Result<std::vector<LockedLessons>> after = read_all_locked_lessons(db, owner, id);
  if (!after.ok()) return std::move(after).take_error();
  for (const LockedLessons& scenario : before) {
    bool same = false;
    for (const LockedLessons& now : *after)
      same = same || (now.name == scenario.name && now.lessons == scenario.lessons);
    if (!same) names.push_back(scenario.name);
  }
  return names;
}

}  // namespace

std::string locked_history_text(HistoryWrite kind, const std::vector<std::string>& scenarios) {
  std::string names;
  for (size_t i = 0; i < scenarios.size(); ++i) names += (i ? ", “" : "“") + scenarios[i] + "”";
  const bool remove = kind == HistoryWrite::remove;
  return std::string(remove ? "Không thể xóa: " : "Không thể lưu: ") +
         (scenarios.size() == 1 ? "phương án " : "các phương án ") + names +
         " đã khóa làm lịch sử, và thao tác này sẽ " + (remove ? "xóa hoặc đổi" : "đổi") +
         " tiết học của lịch sử đó. Hãy sao lưu rồi mở khóa phương án trước.";
}

Status keep_locked_history(Database& db, HistoryWrite kind, const std::function<Status()>& write,
                           LessonOwner owner, int64_t id) {
  // A new record has no lessons yet.
  if (owner != LessonOwner::any && id < 1) return write();
  KESTROVA_TRY(db.execute_batch("SAVEPOINT locked_history"));
  auto undo = [&db]() { (void)db.execute_batch("ROLLBACK TO locked_history; RELEASE locked_history"); };
  Status outcome = [&]() -> Status {
    Result<std::vector<LockedLessons>> before = read_locked_lessons(db, owner, id);
    if (!before.ok()) return std::move(before).take_error();
    KESTROVA_TRY(write());
    Result<std::vector<std::string>> changed = changed_scenarios(db, *before, owner, id);
    if (!changed.ok()) return std::move(changed).take_error();
    if (!changed->empty()) return fail(locked_history_text(kind, *changed));
    return {};
  }();
  if (!outcome.ok()) {
    undo();
    return outcome;
  }
  Status released = db.execute_batch("RELEASE locked_history");
  if (!released.ok()) undo();
  return released;
}

}  // namespace kestrova::db
