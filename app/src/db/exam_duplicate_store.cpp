// exam_duplicate_store.cpp - starting a campaign from a copy of another.
//
// New ids follow the insertion order: the staff in the source's staff order,
// then each exam slot followed by its posts.  The copy records who may
// invigilate and where, never who was put where.

#include "exam_statements.hpp"
#include "kestrova/db/exam_campaign_store.hpp"
#include "kestrova/db/exam_planning_store.hpp"
#include "kestrova/db/student_code.hpp"
#include "kestrova/db/timestamp.hpp"

namespace kestrova::db {
namespace {

Status copy_staff(Database& db, int64_t campaign_id, const std::vector<ExamStaffProfile>& staff) {
  for (const ExamStaffProfile& p : staff) {
    KESTROVA_TRY(run_exam_sql(
        db,
        "INSERT INTO exam_staff_profiles (campaign_id, teacher_id, code, full_name, role, "
        "level, subject_ids_json, is_exempt, max_shifts, allow_foreign_english, "
        "busy_windows_json, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, '[]', ?11)",
        campaign_id, p.teacher_id, p.code, p.full_name, p.role, p.level, subject_ids_json_text(p.subject_ids),
        p.is_exempt, p.max_shifts, p.allow_foreign_english, p.note));
  }
  return ok_status();
}

Status copy_slots_and_posts(Database& db, int64_t campaign_id, const ExamCampaignBundle& source) {
  for (const ExamSlot& s : source.slots) {
    KESTROVA_TRY(run_exam_sql(
        db,
        "INSERT INTO exam_slots (campaign_id, date, session, start_time, end_time, buffer_minutes, level, "
        "grade, subject_id, subject_name, duration_minutes, proctors_per_room, standby_count, "
        "requires_listening_english, requires_it_tech, note) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)",
        campaign_id, s.date, s.session, s.start_time, s.end_time, s.buffer_minutes, s.level, s.grade,
        s.subject_id, s.subject_name, s.duration_minutes, s.proctors_per_room, s.standby_count,
        s.requires_listening_english, s.requires_it_tech, s.note));
    const int64_t slot_id = db.last_insert_rowid();
    for (const ExamSlotPosition& p : source.positions) {
      if (p.slot_id != s.id) continue;
      KESTROVA_TRY(run_exam_sql(db,
                                "INSERT INTO exam_slot_positions (slot_id, position_type, room_id, class_id, "
                                "label, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                                slot_id, p.position_type, p.room_id, p.class_id, p.label, p.sort_order));
    }
  }
  return ok_status();
}

}  // namespace

Result<ExamCampaignBundle> duplicate_exam_campaign(Database& db, int64_t source_campaign_id,
                                                   const std::string& new_name) {
  Result<ExamCampaignBundle> source = load_exam_campaign_bundle(db, source_campaign_id);
  if (!source.ok()) return source;
  const std::string name = trim_unicode_space(new_name);
  if (name.empty()) return fail(std::string(kEmptyDuplicateNameText));
  const std::string created_at = local_timestamp_now();

  Result<int64_t> copy_id = in_exam_transaction(db, [&]() -> Result<int64_t> {
    const ExamCampaign& from = source->campaign;
    KESTROVA_TRY(run_exam_sql(db,
                              "INSERT INTO exam_campaigns (name, school_year, semester, is_locked, "
                              "default_buffer_minutes, note, created_at) VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6)",
                              name, from.school_year, from.semester, from.default_buffer_minutes, from.note,
                              created_at));
    const int64_t id = db.last_insert_rowid();
    ExamRulesConfig rules = source->rules;
    rules.campaign_id = id;
    KESTROVA_TRY(save_exam_rules_config(db, rules));
    KESTROVA_TRY(copy_staff(db, id, source->staff_profiles));
    KESTROVA_TRY(copy_slots_and_posts(db, id, *source));
    return id;
  });
  if (!copy_id.ok()) return std::move(copy_id).take_error();
  return load_exam_campaign_bundle(db, *copy_id);
}

}  // namespace kestrova::db
