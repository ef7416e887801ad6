// exam_staff_store.cpp - staff profiles: the sync from teachers, the upsert
// of one profile, and its deletion.

#include "kestrova/db/exam_staff_store.hpp"

#include <unordered_set>

#include "exam_statements.hpp"
#include "kestrova/db/exam_ownership.hpp"
#include "kestrova/db/exam_slot_store.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/exam/staff_from_teachers.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_lists.hpp"

namespace kestrova::db {
namespace {

// Adds staff profiles derived from teachers, saves a single profile and deletes one. The sync
// first reads which teachers already have a profile in the campaign and passes that set to the
// derivation, so the read and the inserts that rest on it share one transaction. Saving or
// deleting an existing profile first checks that it belongs to the given campaign, and deletion is
// also refused while the campaign is locked.
constexpr std::string_view kLockedStaffDeleteText =
    "Đợt thi đang ở trạng thái Chốt khóa. Vui lòng mở khóa trước khi xóa cán bộ coi thi.";

// Profiles without a teacher are filtered out in the SQL, so column 0 holds a teacher id in each
// row read.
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
  // A failed insert ends the work with an error, so a transaction opened here rolls back the
  // profiles added before it; inside a caller's transaction that is left to the caller.
  return in_exam_transaction(db, [&]() -> Status {
    Result<std::unordered_set<int64_t>> staffed = staffed_teacher_ids(db, campaign_id);
    if (!staffed.ok()) return std::move(staffed).take_error();
    for (ExamStaffProfile& p : exam::staff_profiles_from_teachers(project, campaign_id, *staffed)) {
      p.full_name = trim_unicode_space(p.full_name);
      KESTROVA_TRY(exam_staff_profiles_columns().run_insert(db, p));
    }
    return ok_status();
  });
}

Result<int64_t> upsert_exam_staff_profile(Database& db, const ExamStaffProfile& profile) {
  ExamStaffProfile row = profile;
  row.code = trim_unicode_space(profile.code);
  row.full_name = trim_unicode_space(profile.full_name);
  row.note = trim_unicode_space(profile.note);
  // An id below 1 marks a new profile, which gets its id from the insert.
  if (row.id < 1) {
    KESTROVA_TRY(exam_staff_profiles_columns().run_insert(db, row));
    return db.last_insert_rowid();
  }
  // The row belongs to the profile's campaign (or does not exist), so
  // writing campaign_id never moves it.
  KESTROVA_TRY(require_exam_staff_in_campaign(db, row.campaign_id, row.id, /*missing_ok=*/true));
  KESTROVA_TRY(exam_staff_profiles_columns().run_update(db, row, row.id));
  return row.id;
}

Status delete_exam_staff_profile(Database& db, int64_t campaign_id, int64_t profile_id) {
  Result<std::optional<int64_t>> owner = campaign_of_exam_staff(db, profile_id);
  if (!owner.ok()) return std::move(owner).take_error();
  // A profile that is already gone counts as deleted, even in a locked campaign, since this return
  // comes before the lock check.
  if (!*owner) return ok_status();
  KESTROVA_TRY(require_exam_staff_in_campaign(db, campaign_id, profile_id, /*missing_ok=*/false));
  // The profile's assignments go with it, so a locked plan would change.
  if (query_campaign_locked_assign(db, campaign_id)) return fail(std::string(kLockedStaffDeleteText));
  return run_exam_sql(db, "DELETE FROM exam_staff_profiles WHERE id = ?1", profile_id);
}

}  // namespace kestrova::db
