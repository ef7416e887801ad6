// exam_staff_store.cpp - staff profiles: the sync from teachers, the upsert
// of one profile, and its deletion.

#include "kestrova/db/exam_staff_store.hpp"

#include <unordered_set>

#include "exam_statements.hpp"
#include "kestrova/db/exam_ownership.hpp"
#include "kestrova/db/exam_slot_store.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/db/student_code.hpp"
#include "kestrova/exam/staff_from_teachers.hpp"

namespace kestrova::db {
namespace {

constexpr std::string_view kLockedStaffDeleteText =
    "Đợt thi đang ở trạng thái Chốt khóa. Vui lòng mở khóa trước khi xóa cán bộ coi thi.";

Result<std::unordered_set<int64_t>> staffed_teacher_ids(Database& db, int64_t campaign_id) {
  Result<Statement> stmt = db.prepare(
      "SELECT teacher_id FROM exam_staff_profiles WHERE campaign_id = ?1 AND teacher_id IS NOT NULL");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(campaign_id));
  std::unordered_set<int64_t> ids;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return ids;
    Result<int64_t> id = stmt->get_int64(0);
    if (!id.ok()) return std::move(id).take_error();
    ids.insert(*id);
  }
}

}  // namespace

Status sync_exam_staff(Database& db, int64_t campaign_id, const ProjectData& project) {
  return in_exam_transaction(db, [&]() -> Status {
    Result<std::unordered_set<int64_t>> staffed = staffed_teacher_ids(db, campaign_id);
    if (!staffed.ok()) return std::move(staffed).take_error();
    for (const ExamStaffProfile& p : exam::staff_profiles_from_teachers(project, campaign_id, *staffed)) {
      KESTROVA_TRY(
          run_exam_sql(db,
                       "INSERT INTO exam_staff_profiles (campaign_id, teacher_id, code, full_name, "
                       "role, level, subject_ids_json, is_exempt, max_shifts, allow_foreign_english, "
                       "busy_windows_json, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, NULL, 0, "
                       "'[]', '')",
                       campaign_id, p.teacher_id, p.code, trim_unicode_space(p.full_name), p.role, p.level,
                       subject_ids_json_text(p.subject_ids)));
    }
    return ok_status();
  });
}

Result<int64_t> upsert_exam_staff_profile(Database& db, const ExamStaffProfile& p) {
  const std::string subjects = subject_ids_json_text(p.subject_ids);
  const std::string windows = busy_windows_json_text(p.busy_windows);
  const std::string code = trim_unicode_space(p.code);
  const std::string full_name = trim_unicode_space(p.full_name);
  const std::string note = trim_unicode_space(p.note);
  if (p.id < 1) {
    KESTROVA_TRY(
        run_exam_sql(db,
                     "INSERT INTO exam_staff_profiles (campaign_id, teacher_id, code, full_name, role, "
                     "level, subject_ids_json, is_exempt, max_shifts, allow_foreign_english, "
                     "busy_windows_json, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                     p.campaign_id, p.teacher_id, code, full_name, p.role, p.level, subjects, p.is_exempt,
                     p.max_shifts, p.allow_foreign_english, windows, note));
    return db.last_insert_rowid();
  }
  KESTROVA_TRY(require_exam_staff_in_campaign(db, p.campaign_id, p.id, /*missing_ok=*/true));
  KESTROVA_TRY(run_exam_sql(db,
                            "UPDATE exam_staff_profiles SET teacher_id=?1, code=?2, full_name=?3, role=?4, "
                            "level=?5, subject_ids_json=?6, is_exempt=?7, max_shifts=?8, "
                            "allow_foreign_english=?9, busy_windows_json=?10, note=?11 WHERE id=?12",
                            p.teacher_id, code, full_name, p.role, p.level, subjects, p.is_exempt,
                            p.max_shifts, p.allow_foreign_english, windows, note, p.id));
  return p.id;
}

Status delete_exam_staff_profile(Database& db, int64_t campaign_id, int64_t profile_id) {
  Result<std::optional<int64_t>> owner = campaign_of_exam_staff(db, profile_id);
  if (!owner.ok()) return std::move(owner).take_error();
  if (!*owner) return ok_status();
  KESTROVA_TRY(require_exam_staff_in_campaign(db, campaign_id, profile_id, /*missing_ok=*/false));
  // The profile's assignments go with it, so a locked plan would change.
  if (query_campaign_locked_assign(db, campaign_id)) return fail(std::string(kLockedStaffDeleteText));
  return run_exam_sql(db, "DELETE FROM exam_staff_profiles WHERE id = ?1", profile_id);
}

}  // namespace kestrova::db
