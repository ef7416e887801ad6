// elective_store.hpp - the GDPT 2018 elective blocks: students with their
// chosen subjects, the running classes of a grade, and the combined
// assignments of kind "split_groups" that carry a grade's blocks into the
// main timetable.
//
// Student codes are unique under one fold (trimmed, full Unicode upper
// case; student_code.hpp), the same fold the open-time clean-up uses, so
// "hs01 " and "HS01", or "đ01" and "Đ01", are one student everywhere.
// Unlike the plain entity upserts, the student routines trim their texts.
//
// The three single-record routines run single statements and may run
// inside a caller's transaction (the import command runs the import in
// one, so a failing item leaves nothing behind); sync_gdpt_to_combined
// runs its own transaction and must be called with none open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/elective.hpp"

namespace kestrova::db {

// Refuses an empty code ("Mã học sinh (Mã HS) là bắt buộc, không được để
// trống.") and a code another student holds ("Mã học sinh "{code}" đã tồn
// tại trong danh sách."); stores code, name, e-mail, phone, birth date and
// note trimmed.  The id rule of the entity store applies.
Result<int64_t> upsert_gdpt_student(Database& db, const GdptStudent& student);

struct StudentImportCounts {
  int64_t inserted = 0;
  int64_t updated = 0;
  int64_t skipped = 0;

  bool operator==(const StudentImportCounts&) const = default;
};

// Checks the whole list first (a missing code: "Dòng {n} thiếu Mã HS (bắt
// buộc)."; a code repeated in the list: "Tệp nhập bị trùng Mã HS "{code}"
// tại mục thứ {n}."), writing nothing on a refusal.  Then each item
// updates the student of its code, or is skipped when `mode` is exactly
// "skip", or is inserted when no student has the code.
Result<StudentImportCounts> bulk_import_gdpt_students(Database& db, const std::vector<GdptStudent>& students,
                                                      std::string_view mode);

// Stores the record as held; an empty block colour or mode is saved as the
// column default ("#7c3aed", "level2").
Result<int64_t> upsert_gdpt_running_class(Database& db, const GdptRunningClass& running_class);

// Writes the grade's blocks as the given combined assignments.  Refused
// before anything is written when a block leaves students of its source
// classes unassigned.  Existing split groups of the grade are matched by
// block code, then by name, and updated in place (so their placed lessons
// stay); unmatched ones are deleted with their lessons.
Status sync_gdpt_to_combined(Database& db, uint8_t grade, const std::vector<CombinedAssignment>& blocks);

// Whether `name` carries the label "Khối {grade}" with the whole number:
// "Khối 1" is in "Lớp ghép Khối 1" but not in "Khối 10"; the K may be
// lower case.
bool names_grade_label(std::string_view name, uint8_t grade);

}  // namespace kestrova::db
