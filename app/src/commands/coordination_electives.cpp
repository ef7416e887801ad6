// coordination_electives.cpp - the elective blocks of the 2018 programme:
// one student or running class at a time, the imported student list, a
// grade's running classes saved together, and their conversion into the
// grade's split-group combined lessons.
//
// The two list commands run in one transaction each and write their audit
// row inside it, just before the commit, so the row and the list go
// together.  The conversion runs the store's own transaction, which writes
// its own audit row.
#include <string>

#include "kestrova/commands/coordination_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/db/elective_store.hpp"

namespace kestrova {

namespace {

// "Nhập học sinh GDPT 2018: +12 mới, 3 cập nhật, 0 bỏ qua".
AuditEntry student_import_entry(const db::StudentImportCounts& counts) {
  return AuditEntry{"import_gdpt_students", "gdpt_students",
                    "Nhập học sinh GDPT 2018: +" + std::to_string(counts.inserted) + " mới, " +
                        std::to_string(counts.updated) + " cập nhật, " + std::to_string(counts.skipped) +
                        " bỏ qua"};
}

// "Lưu 4 lớp chạy GDPT 2018": the records of the list.
AuditEntry running_classes_entry(size_t count) {
  return AuditEntry{"save_gdpt_running_classes", "gdpt_running_classes",
                    "Lưu " + std::to_string(count) + " lớp chạy GDPT 2018"};
}

}  // namespace

// The code is trimmed and must be unique among the students under one
// case fold; the store refuses an empty or taken code.
Result<ProjectData> upsert_gdpt_student_cmd(AppState& state, const GdptStudent& item) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(db::upsert_gdpt_student(project.db, item));
    return {};
  });
}

Result<ProjectData> upsert_gdpt_running_class_cmd(AppState& state, const GdptRunningClass& item) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(db::upsert_gdpt_running_class(project.db, item));
    return {};
  });
}

// Without a mode, students whose code is known are updated; only "skip"
// keeps them as they are.
Result<ProjectData> bulk_import_gdpt_students_cmd(AppState& state, const std::vector<GdptStudent>& items,
                                                  const std::optional<std::string>& duplicate_mode) {
  const std::string mode = duplicate_mode.value_or("upsert");
  return edit_project(state, [&](OpenProject& project) {
    return in_transaction(project.db, [&]() -> Status {
      Result<db::StudentImportCounts> counts = db::bulk_import_gdpt_students(project.db, items, mode);
      if (!counts.ok()) return std::move(counts).take_error();
      write_audit(project.db, student_import_entry(*counts));
      return {};
    });
  });
}

// With clearGrade, every running class of that grade goes first, also those
// the list does not name again.
Result<ProjectData> bulk_save_gdpt_running_classes_cmd(AppState& state,
                                                       const std::vector<GdptRunningClass>& items,
                                                       std::optional<uint8_t> clear_grade) {
  return edit_project(state, [&](OpenProject& project) {
    return in_transaction(project.db, [&]() -> Status {
      if (clear_grade)
        KESTROVA_TRY(
            run_statement(project.db, "DELETE FROM gdpt_running_classes WHERE grade = ?1", *clear_grade));
      for (const GdptRunningClass& item : items)
        KESTROVA_TRY(db::upsert_gdpt_running_class(project.db, item));
      write_audit(project.db, running_classes_entry(items.size()));
      return {};
    });
  });
}

Result<ProjectData> sync_gdpt_to_combined_cmd(AppState& state, uint8_t grade,
                                              const std::vector<CombinedAssignment>& items) {
  return edit_project(
      state, [&](OpenProject& project) { return db::sync_gdpt_to_combined(project.db, grade, items); });
}

}  // namespace kestrova
