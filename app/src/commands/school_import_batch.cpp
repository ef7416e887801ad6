// school_import_batch.cpp - writing a whole school read from another
// timetable program in one transaction.
//
// A FET file gives everything at once: the week, rooms, subjects, teachers,
// classes, the lessons and the rules on them.  Sent as one batch, it is
// written whole or not at all; the first failure rolls every list back and
// its text is the answer, so a planner never keeps half a school.
//
// The rows the file brings have no ids yet.  Each new room, subject, teacher
// or class carries a negative placeholder, and the dependent records name
// it; after the row is written (matched to one already there or inserted,
// by the same rules as the bulk import of its list) the placeholder stands
// for that row, and every reference to it is rewritten before its record is
// stored.  A reference to a placeholder the batch never gave is refused
// rather than stored as a dangling id.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import_writers.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/commands/week_checks.hpp"
#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/record_limits.hpp"
#include "kestrova/db/school_settings_store.hpp"
#include "kestrova/records/school_week.hpp"

namespace kestrova {

namespace {

using import_writers::Candidates;
using import_writers::RowWritten;

// ----- placeholders ------------------------------------------------------------------

// The rows the placeholders of one kind stand for.  `kind` is the word the
// texts name the kind with ("lớp").
class Placeholders {
 public:
  explicit Placeholders(std::string kind) : kind_(std::move(kind)) {}

  // A record of this kind that came with id `given` is now row `row`; ids
  // of 0 and above are no placeholders and are not kept.
  Status name(int64_t given, int64_t row) {
    if (given >= 0) return {};
    if (!rows_.emplace(given, row).second)
      return fail("Lô nhập có hai " + kind_ + " cùng số tạm #" + std::to_string(given) + ".");
    return {};
  }

  RowWritten recorder() {
    return [this](int64_t given, int64_t row) { return name(given, row); };
  }

  // A reference of this kind: a placeholder becomes the row it stands for,
  // any other id stays as given.
  Status resolve(int64_t& id) const {
    if (id >= 0) return {};
    auto found = rows_.find(id);
    if (found == rows_.end())
      return fail("Lô nhập tham chiếu " + kind_ + " tạm #" + std::to_string(id) + " không có trong lô.");
    id = found->second;
    return {};
  }

  Status resolve(std::optional<int64_t>& id) const { return id ? resolve(*id) : Status{}; }

 private:
  std::string kind_;
  std::map<int64_t, int64_t> rows_;
};

struct BatchRows {
  Placeholders rooms{"phòng"};
  Placeholders subjects{"môn"};
  Placeholders teachers{"giáo viên"};
  Placeholders classes{"lớp"};

  // The placeholders a target type of an exception or a blocked cell
  // refers to; null for the school and the groups, whose ids stay as given.
  const Placeholders* of_target(std::string_view target_type) const {
    if (target_type == "teacher") return &teachers;
    if (target_type == "class") return &classes;
    if (target_type == "subject") return &subjects;
    if (target_type == "room") return &rooms;
    return nullptr;
  }
};

// Each dependent record with its references rewritten.

Status resolve(const BatchRows& rows, Assignment& a) {
  KESTROVA_TRY(rows.classes.resolve(a.class_id));
  KESTROVA_TRY(rows.subjects.resolve(a.subject_id));
  KESTROVA_TRY(rows.teachers.resolve(a.teacher_id));
  return rows.rooms.resolve(a.room_id);
}

Status resolve(const BatchRows& rows, CombinedAssignment& lesson) {
  KESTROVA_TRY(rows.rooms.resolve(lesson.room_id));
  for (CombinedAssignmentItem& item : lesson.items) {
    KESTROVA_TRY(rows.classes.resolve(item.class_id));
    KESTROVA_TRY(rows.subjects.resolve(item.subject_id));
    KESTROVA_TRY(rows.teachers.resolve(item.teacher_id));
    KESTROVA_TRY(rows.rooms.resolve(item.room_id));
  }
  return {};
}

Status resolve(const BatchRows& rows, ExceptionItem& exception) {
  // An exception's target is a class or a teacher; any other kind is
  // refused by its own check, so the rooms and subjects never apply.
  const Placeholders* kind = rows.of_target(exception.target_type);
  return kind ? kind->resolve(exception.target_id) : Status{};
}

Status resolve(const BatchRows& rows, BlockedSlot& cell) {
  const Placeholders* kind = rows.of_target(cell.target_type);
  return kind ? kind->resolve(cell.target_id) : Status{};
}

Status resolve(const BatchRows& rows, TeacherConstraint& limits) {
  return rows.teachers.resolve(limits.teacher_id);
}

Status resolve(const BatchRows& rows, SubjectConstraint& rule) {
  KESTROVA_TRY(rows.subjects.resolve(rule.subject_id));
  return rows.classes.resolve(rule.class_id);
}

// The list with every record's references rewritten.
template <class Record>
Result<std::vector<Record>> resolved(const BatchRows& rows, std::vector<Record> records) {
  for (Record& record : records) KESTROVA_TRY(resolve(rows, record));
  return records;
}

// ----- the steps, in the order they are written ------------------------------------

// Rooms, subjects, teachers and classes, each list as its bulk import
// writes it, over the rows the file held when the batch began.
Status write_entities(db::Database& db, ProjectData& before, const SchoolImportBatch& batch,
                      BatchRows& rows) {
  Candidates<Room> rooms(std::move(before.rooms));
  KESTROVA_TRY(import_writers::write_matched(db, rooms, batch.rooms, &db::upsert_room_row,
                                             import_writers::as_given<Room>, rows.rooms.recorder()));
  Candidates<Subject> subjects(std::move(before.subjects));
  KESTROVA_TRY(import_writers::write_matched(db, subjects, batch.subjects, &db::upsert_subject_row,
                                             import_writers::keep_existing, rows.subjects.recorder()));
  KESTROVA_TRY(import_writers::write_teachers(db, std::move(before.teachers), batch.teachers,
                                              rows.teachers.recorder()));
  Candidates<SchoolClass> classes(std::move(before.classes));
  return import_writers::write_matched(db, classes, batch.classes, &db::upsert_class_row,
                                       import_writers::as_given<SchoolClass>, rows.classes.recorder());
}

Status write_assignments(db::Database& db, const SchoolImportBatch& batch, const BatchRows& rows) {
  for (Assignment assignment : batch.assignments) {
    KESTROVA_TRY(resolve(rows, assignment));
    KESTROVA_TRY(db::upsert_assignment(db, assignment));
  }
  return {};
}

// A new lesson keeps the cells the file pins it to; they must lie in the
// week, which the batch may have just set.
Status write_combined_lessons(db::Database& db, const SchoolImportBatch& batch, const BatchRows& rows) {
  for (CombinedAssignment lesson : batch.combined_assignments) {
    KESTROVA_TRY(resolve(rows, lesson));
    if (lesson.id < 1) KESTROVA_TRY(check_cells_in_week(db, lesson.fixed_slots));
    KESTROVA_TRY(import_writers::write_combined(db, lesson, import_writers::NewLessonCells::written));
  }
  return {};
}

// As the bulk import of exceptions: every kind and cell checked first.
Status write_exceptions(db::Database& db, const SchoolImportBatch& batch, const BatchRows& rows) {
  Result<std::vector<ExceptionItem>> exceptions = resolved(rows, batch.exceptions);
  if (!exceptions.ok()) return std::move(exceptions).take_error();
  KESTROVA_TRY(check_exceptions(db, *exceptions));
  for (const ExceptionItem& exception : *exceptions) KESTROVA_TRY(db::upsert_exception(db, exception));
  return {};
}

bool same_cell(const BlockedSlot& a, const BlockedSlot& b) {
  return a.day == b.day && a.session == b.session && a.period == b.period;
}

// Each target the batch names keeps the cells it had and gains the batch's:
// a file read again adds nothing twice, and the planner's own blocked cells
// stay.  A cell already held keeps its stored reason.
Status write_blocked_slots(db::Database& db, const std::vector<BlockedSlot>& stored,
                           const SchoolImportBatch& batch, const BatchRows& rows) {
  Result<std::vector<BlockedSlot>> cells = resolved(rows, batch.blocked_slots);
  if (!cells.ok()) return std::move(cells).take_error();
  for (const BlockedSlot& cell : *cells) KESTROVA_TRY(check_blocked_target_type(cell.target_type));
  KESTROVA_TRY(check_cells_in_week(db, *cells));

  std::vector<std::pair<std::string, int64_t>> targets;  // in the order the batch first names them
  for (const BlockedSlot& cell : *cells) {
    std::pair<std::string, int64_t> target{cell.target_type, cell.target_id};
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
  }
  for (const std::pair<std::string, int64_t>& target : targets) {
    // Named, not bound: a lambda may not capture a structured binding
    // under every compiler the fuzzing build uses.
    const std::string& type = target.first;
    const int64_t id = target.second;
    auto of_target = [&](const BlockedSlot& cell) {
      return cell.target_type == type && cell.target_id == id;
    };
    std::vector<BlockedSlot> had;
    for (const BlockedSlot& cell : stored)
      if (of_target(cell)) had.push_back(cell);
    std::vector<BlockedSlot> merged;
    auto add = [&](const BlockedSlot& cell) {
      auto held = [&](const BlockedSlot& kept) { return same_cell(kept, cell); };
      if (std::none_of(merged.begin(), merged.end(), held)) merged.push_back(cell);
    };
    for (const BlockedSlot& cell : had) add(cell);
    for (const BlockedSlot& cell : *cells)
      if (of_target(cell)) add(cell);
    if (merged == had) continue;  // nothing new: the stored rows stay untouched
    KESTROVA_TRY(db::replace_blocked_slots(db, type, id, merged));
  }
  return {};
}

// By teacher, the later of two records winning, as the bulk upsert.
Status write_teacher_constraints(db::Database& db, const SchoolImportBatch& batch, const BatchRows& rows) {
  for (TeacherConstraint limits : batch.teacher_constraints) {
    KESTROVA_TRY(resolve(rows, limits));
    KESTROVA_TRY(db::upsert_teacher_constraint(db, limits));
  }
  return {};
}

Status write_subject_constraints(db::Database& db, const SchoolImportBatch& batch, const BatchRows& rows) {
  for (SubjectConstraint rule : batch.subject_constraints) {
    KESTROVA_TRY(resolve(rows, rule));
    KESTROVA_TRY(db::upsert_subject_constraint(db, rule));
  }
  return {};
}

// ----- what the records may hold -------------------------------------------------

// A file from another program may carry anything in its fields; what no
// school has (a grade above 12, a lesson of no period a week) is refused
// before anything is written, naming the record, by the checks every other
// path that writes the record runs.
Status check_batch_records(const SchoolImportBatch& batch) {
  for (const SchoolClass& school_class : batch.classes) KESTROVA_TRY(db::check_class_grade(school_class));
  for (size_t i = 0; i < batch.assignments.size(); ++i)
    if (!db::check_assignment_periods(batch.assignments[i]).ok())
      return fail("Phân công thứ " + std::to_string(i + 1) +
                  " của lô nhập có 0 tiết mỗi tuần (phải có ít nhất 1 tiết).");
  if (batch.school_info) KESTROVA_TRY(db::check_school_info(*batch.school_info));
  return {};
}

}  // namespace

Result<ProjectData> import_school_batch_cmd(AppState& state, const SchoolImportBatch& batch) {
  return import_writers::import_in_one_transaction(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(check_batch_records(batch));
    db::Database& db = project.db;
    // The week first: the cells of exceptions, blocked periods and pinned
    // lessons are tested against the week the batch brings.
    if (batch.school_info) KESTROVA_TRY(db::save_school_info(db, *batch.school_info));
    Result<ProjectData> before = db::load_project_data(db, project.path);
    if (!before.ok()) return std::move(before).take_error();
    const std::vector<BlockedSlot> stored_blocked = std::move(before->blocked_slots);
    BatchRows rows;
    KESTROVA_TRY(write_entities(db, *before, batch, rows));
    KESTROVA_TRY(write_assignments(db, batch, rows));
    KESTROVA_TRY(write_combined_lessons(db, batch, rows));
    KESTROVA_TRY(write_exceptions(db, batch, rows));
    KESTROVA_TRY(write_blocked_slots(db, stored_blocked, batch, rows));
    KESTROVA_TRY(write_teacher_constraints(db, batch, rows));
    return write_subject_constraints(db, batch, rows);
  });
}

}  // namespace kestrova
