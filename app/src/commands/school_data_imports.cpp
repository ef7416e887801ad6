// school_data_imports.cpp - writing a whole imported list into the project.
//
// The interface reads a list from its Excel templates or a FET file and
// sends it in one command.  Each command writes the list inside one
// transaction: a failure on any record rolls every record of the list back,
// so an import is all or nothing and no other command sees half of it.
//
// How a record finds the row it replaces differs by kind:
//   - grades, exceptions, assignments, combined lessons: by id (below 1 is
//     new), as the one-record edits;
//   - rooms, classes, subjects: matched by code or name against the rows
//     already there and those the same list inserted before it, so that
//     importing a sheet again updates instead of duplicating;
//   - teachers: matched by code, so a sheet imported again updates its
//     teachers; a teacher without a code is new and gets "GV{n}";
//   - teachers' limits: by teacher, the later of two records winning.
// The rules of rooms, classes, subjects, teachers and combined lessons are
// shared with the school import batch (import_writers.hpp) and defined here.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "covered_lessons.hpp"
#include "import_writers.hpp"
#include "kestrova/commands/constraint_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/commands/week_checks.hpp"
#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/json_columns.hpp"
#include "kestrova/db/locked_history.hpp"
#include "kestrova/db/record_codes.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova {

namespace import_writers {

namespace {

bool blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// The codes taken so far, compared as match_key compares them.
class TeacherCodes {
 public:
  // `listed` are the codes the list itself gives: a made-up code never takes
  // one of them, or the teacher who carries it later in the list would be
  // matched to the wrong person.
  TeacherCodes(const std::vector<Teacher>& existing, const std::vector<Teacher>& listed) {
    for (const Teacher& teacher : existing) take(teacher.code);
    for (const Teacher& teacher : listed) {
      std::string folded = key(teacher.code);
      if (!folded.empty()) listed_.insert(std::move(folded));
    }
  }

  // The code a new teacher gets: the record's trimmed code, or "GV{n}" with
  // n one more than the codes known when it has none; then "{code}_2",
  // "{code}_3", ... until one is free.  The chosen code is taken.
  std::string claim(std::string_view code) {
    std::string base = trim_unicode_space(code);
    const bool made_up = base.empty();
    if (made_up) base = "GV" + std::to_string(taken_.size() + 1);
    std::string chosen = base;
    for (int suffix = 2; is_taken(chosen) || (made_up && listed_.contains(key(chosen))); ++suffix)
      chosen = base + "_" + std::to_string(suffix);
    take(chosen);
    return chosen;
  }

 private:
  static std::string key(std::string_view code) { return match_key(code); }
  bool is_taken(std::string_view code) const { return taken_.contains(key(code)); }
  void take(std::string_view code) {
    std::string folded = key(code);
    if (!folded.empty()) taken_.insert(std::move(folded));
  }

  std::unordered_set<std::string> taken_;
  std::unordered_set<std::string> listed_;
};

}  // namespace

std::string two_new_rows_text(std::string_view code, size_t first, size_t second) {
  return "Danh sách nhập có hai dòng mới cùng mã \"" + std::string(code) + "\" (dòng " +
         std::to_string(first) + " và dòng " + std::to_string(second) +
         "), nên chưa nhập gì. Hãy sửa mã để mỗi dòng có một mã riêng, hoặc bỏ dòng trùng.";
}

std::string two_new_rows_named_text(std::string_view name, size_t first, size_t second) {
  return "Danh sách nhập có hai dòng mới cùng tên \"" + std::string(name) + "\" (dòng " +
         std::to_string(first) + " và dòng " + std::to_string(second) +
         "), nên chưa nhập gì. Hãy sửa tên để mỗi dòng có một tên riêng, hoặc bỏ dòng trùng.";
}

Subject keep_existing(const Subject& record, const Subject& matched) {
  Subject merged = record;
  if (!merged.group_id) merged.group_id = matched.group_id;
  if (!merged.requires_room_id) merged.requires_room_id = matched.requires_room_id;
  if (!merged.requires_room_group_id) merged.requires_room_group_id = matched.requires_room_group_id;
  if (blank(merged.color)) merged.color = matched.color;
  if (blank(merged.note)) merged.note = matched.note;
  // "bat_buoc" is also what a sheet without the column reads as.
  if (blank(merged.category) || (merged.category == "bat_buoc" && matched.category != "bat_buoc"))
    merged.category = matched.category;
  // 0 is no value and 2 the default; neither says the sheet chose it.
  if (merged.difficulty == 0 || merged.difficulty == Subject{}.difficulty)
    merged.difficulty = matched.difficulty;
  if (merged.standard_periods.empty()) merged.standard_periods = matched.standard_periods;
  if (merged.max_periods_per_session_by_grade.empty())
    merged.max_periods_per_session_by_grade = matched.max_periods_per_session_by_grade;
  if (merged.standard_notes_by_grade.empty())
    merged.standard_notes_by_grade = matched.standard_notes_by_grade;
  return merged;
}

// The teachers are found by code through a map from each code's key to the
// positions of the teachers holding it (lowest first), so the import is
// linear in the list; the code test of upsert_teacher is made here against
// the same teachers, as the store would make it against the table.
Status write_teachers(db::Database& db, std::vector<Teacher> known, const std::vector<Teacher>& items,
                      const RowWritten& written) {
  TeacherCodes codes(known, items);
  const size_t known_before = known.size();
  std::unordered_map<std::string, std::set<size_t>> holders;  // key -> positions in `known`
  for (size_t i = 0; i < known.size(); ++i) {
    std::string key = match_key(known[i].code);
    if (!key.empty()) holders[std::move(key)].insert(i);
  }
  std::vector<size_t> inserted_from;  // list position of each teacher this import added
  for (size_t position = 0; position < items.size(); ++position) {
    const Teacher& item = items[position];
    Teacher teacher = item;
    const std::string key = match_key(item.code);
    auto held = key.empty() ? holders.end() : holders.find(key);
    const std::optional<size_t> matched =
        held == holders.end() || held->second.empty() ? std::nullopt : std::optional(*held->second.begin());
    // Two new teachers under one code are two people, not one.
    if (matched && *matched >= known_before)
      return fail(two_new_rows_text(trim_unicode_space(item.code), inserted_from[*matched - known_before] + 1,
                                    position + 1));
    if (matched) {
      teacher.id = known[*matched].id;
      teacher.code = trim_unicode_space(item.code);
      // A file written before codes were unique may hold the code twice:
      // the other holder is named, as the store names it.
      const Teacher* other = nullptr;
      for (size_t i : held->second)
        if (i != *matched && (!other || known[i].id < other->id)) other = &known[i];
      if (other) return fail(db::teacher_code_held_text(item.code, *other));
      KESTROVA_TRY(db::upsert_teacher_row(db, teacher));
      known[*matched] = teacher;
    } else {
      // The claimed code is one no teacher holds (TeacherCodes).
      teacher.id = 0;
      teacher.code = codes.claim(item.code);
      Result<int64_t> id = db::upsert_teacher_row(db, teacher);
      if (!id.ok()) return std::move(id).take_error();
      teacher.id = *id;
      holders[match_key(teacher.code)].insert(known.size());
      known.push_back(teacher);
      inserted_from.push_back(position);
    }
    if (written) KESTROVA_TRY(written(item.id, teacher.id));
  }
  return {};
}

namespace {

Status write_combined_rows(db::Database& db, const CombinedAssignment& c, NewLessonCells cells) {
  int64_t id = c.id;
  if (id < 1) {
    const std::string fixed_slots =
        cells == NewLessonCells::written ? db::write_column_json(c.fixed_slots) : std::string("[]");
    KESTROVA_TRY(
        run_statement(db,
                      "INSERT INTO combined_assignments (name, kind, periods_per_week, session_pref, "
                      "room_id, block_code, block_color, double_sessions, fixed_slots_json, note) VALUES "
                      "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                      c.name, c.kind, c.periods_per_week, c.session_pref, c.room_id, c.block_code,
                      c.block_color, c.double_sessions, fixed_slots, c.note));
    id = db.last_insert_rowid();
  } else {
    KESTROVA_TRY(run_statement(db,
                               "UPDATE combined_assignments SET name=?1, kind=?2, periods_per_week=?3, "
                               "session_pref=?4, room_id=?5, block_code=?6, block_color=?7, "
                               "double_sessions=?8, note=?9 WHERE id=?10",
                               c.name, c.kind, c.periods_per_week, c.session_pref, c.room_id, c.block_code,
                               c.block_color, c.double_sessions, c.note, id));
    // An id that names no lesson is refused like the one-record edit
    // refuses it, rather than reported as imported.
    if (db.changes() == 0) return fail(db::missing_row_text("tiết ghép", id));
    KESTROVA_TRY(run_statement(db, "DELETE FROM combined_assignment_items WHERE combined_id=?1", id));
  }
  return db::insert_combined_items(db, id, c.items);
}

}  // namespace

// An updated lesson keeps what its lessons in a locked scenario show, as
// the one-record edit does.
Status write_combined(db::Database& db, const CombinedAssignment& c, NewLessonCells cells) {
  return db::keep_locked_history(
      db, db::HistoryWrite::save, [&]() { return write_combined_rows(db, c, cells); },
      db::LessonOwner::combined, c.id);
}

}  // namespace import_writers

namespace {

using import_writers::Candidates;
using import_writers::import_in_one_transaction;

// Saves every record by id with `upsert`, in list order.
template <class Record>
Result<ProjectData> import_by_id(AppState& state, Result<int64_t> (*upsert)(db::Database&, const Record&),
                                 const std::vector<Record>& items) {
  return import_in_one_transaction(state, [&](OpenProject& project) -> Status {
    for (const Record& item : items) KESTROVA_TRY(upsert(project.db, item));
    return {};
  });
}

// The matched import of one kind: `rows_of(project)` picks that kind's
// list of the project as it stands when the import begins (read inside the
// transaction, so it is the state the list is written over).
template <class Record, class RowsOf, class Merge>
Result<ProjectData> import_matched(AppState& state, const std::vector<Record>& items,
                                   Result<int64_t> (*upsert)(db::Database&, const Record&), RowsOf&& rows_of,
                                   Merge&& merge) {
  return import_in_one_transaction(state, [&](OpenProject& project) -> Status {
    Result<ProjectData> before = db::load_project_data(project.db, project.path);
    if (!before.ok()) return std::move(before).take_error();
    Candidates<Record> candidates(rows_of(*before));
    return import_writers::write_matched(project.db, candidates, items, upsert, merge);
  });
}

}  // namespace

Result<ProjectData> bulk_import_grades_cmd(AppState& state, const std::vector<GradeInfo>& items) {
  return import_by_id(state, &db::upsert_grade, items);
}

// With `refuse_over_lessons`, an exception that would cover placed lessons
// is refused naming them, as the exception form refuses it, and nothing of
// the file is saved; the planner confirms by importing again without it.
Result<ProjectData> bulk_import_exceptions_cmd(AppState& state, const std::vector<ExceptionItem>& items,
                                               std::optional<bool> refuse_over_lessons) {
  return import_in_one_transaction(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(check_exceptions(project.db, items));
    if (refuse_over_lessons.value_or(false)) {
      Result<ProjectData> loaded = db::load_project_data(project.db, project.path);
      if (!loaded.ok()) return std::move(loaded).take_error();
      for (const ExceptionItem& item : items) KESTROVA_TRY(refuse_covered_lessons(*loaded, item));
    }
    for (const ExceptionItem& item : items) KESTROVA_TRY(db::upsert_exception(project.db, item));
    return {};
  });
}

Result<ProjectData> bulk_import_assignments_cmd(AppState& state, const std::vector<Assignment>& items) {
  return import_by_id(state, &db::upsert_assignment, items);
}

Result<ProjectData> bulk_import_rooms_cmd(AppState& state, const std::vector<Room>& items) {
  return import_matched(
      state, items, &db::upsert_room_row, [](ProjectData& p) { return std::move(p.rooms); },
      import_writers::as_given<Room>);
}

Result<ProjectData> bulk_import_classes_cmd(AppState& state, const std::vector<SchoolClass>& items) {
  return import_matched(
      state, items, &db::upsert_class_row, [](ProjectData& p) { return std::move(p.classes); },
      import_writers::as_given<SchoolClass>);
}

Result<ProjectData> bulk_import_subjects_cmd(AppState& state, const std::vector<Subject>& items) {
  return import_matched(
      state, items, &db::upsert_subject_row, [](ProjectData& p) { return std::move(p.subjects); },
      import_writers::keep_existing);
}

Result<ProjectData> bulk_import_teachers_cmd(AppState& state, const std::vector<Teacher>& items) {
  return import_in_one_transaction(state, [&](OpenProject& project) -> Status {
    Result<ProjectData> before = db::load_project_data(project.db, project.path);
    if (!before.ok()) return std::move(before).take_error();
    return import_writers::write_teachers(project.db, std::move(before->teachers), items);
  });
}

// The fixed cells are not part of an import sheet: a new lesson gets none
// and an updated one keeps those it had.
Result<ProjectData> bulk_import_combined_cmd(AppState& state, const std::vector<CombinedAssignment>& items) {
  return import_in_one_transaction(state, [&](OpenProject& project) -> Status {
    for (const CombinedAssignment& item : items)
      KESTROVA_TRY(
          import_writers::write_combined(project.db, item, import_writers::NewLessonCells::left_out));
    return {};
  });
}

// Each teacher's row is replaced whole; a later record for the same teacher
// wins.
Result<ProjectData> bulk_upsert_teacher_constraints_cmd(AppState& state,
                                                        const std::vector<TeacherConstraint>& items) {
  return import_in_one_transaction(state, [&](OpenProject& project) -> Status {
    for (const TeacherConstraint& item : items) KESTROVA_TRY(db::upsert_teacher_constraint(project.db, item));
    return {};
  });
}

}  // namespace kestrova
