// exam_bundle_loader.cpp - reading one campaign with everything that belongs
// to it.
//
// Integer columns are narrowed to their record's width without a range
// check, as everywhere in the loader; a sort order outside 32 bits fails
// the read instead, since it would reorder the posts silently.  The two JSON
// list columns of a staff profile never fail the load: a value that is not
// text counts as "[]", and a text that does not read as the list gives an
// empty list for that field while the profile keeps its other fields.

#include "kestrova/db/exam_campaign_store.hpp"
#include "kestrova/db/row_decoding.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "row_reader.hpp"

namespace kestrova::db {
namespace {

std::string_view json_text_or_empty_list(const Statement& row, int i) {
  Result<std::string_view> text = row.get_text_view(i);
  return text.ok() ? *text : std::string_view("[]");
}

Result<ExamStaffProfile> decode_staff_profile(const Statement& row) {
  RowReader in(row);
  ExamStaffProfile p;
  p.id = in.integer(0);
  p.campaign_id = in.integer(1);
  p.teacher_id = in.integer_or_none(2);
  p.code = in.text(3);
  p.full_name = in.text(4);
  p.role = in.text(5);
  p.level = in.text(6);
  Result<std::vector<int64_t>> subjects = parse_subject_ids_json(json_text_or_empty_list(row, 7));
  if (subjects.ok()) p.subject_ids = std::move(subjects).value();
  p.is_exempt = in.flag(8);
  std::optional<int64_t> max_shifts = in.integer_or_none(9);
  if (max_shifts) p.max_shifts = static_cast<uint16_t>(*max_shifts);
  p.allow_foreign_english = in.flag(10);
  Result<std::vector<ExamBusyWindow>> windows = parse_busy_windows_json(json_text_or_empty_list(row, 11));
  if (windows.ok()) p.busy_windows = std::move(windows).value();
  p.note = in.text(12);
  return in.finish(std::move(p));
}

Result<ExamSlot> decode_slot(const Statement& row) {
  RowReader in(row);
  ExamSlot s;
  s.id = in.integer(0);
  s.campaign_id = in.integer(1);
  s.date = in.text(2);
  s.session = in.count(3);
  s.start_time = in.text(4);
  s.end_time = in.text(5);
  s.buffer_minutes = in.count(6);
  s.level = in.text(7);
  s.grade = in.count(8);
  s.subject_id = in.integer_or_none(9);
  s.subject_name = in.text(10);
  s.duration_minutes = in.wide_count(11);
  s.proctors_per_room = in.count(12);
  s.standby_count = in.count(13);
  s.requires_listening_english = in.flag(14);
  s.requires_it_tech = in.flag(15);
  s.note = in.text(16);
  return in.finish(std::move(s));
}

Result<ExamSlotPosition> decode_position(const Statement& row) {
  RowReader in(row);
  ExamSlotPosition p;
  p.id = in.integer(0);
  p.slot_id = in.integer(1);
  p.position_type = in.text(2);
  p.room_id = in.integer_or_none(3);
  p.class_id = in.integer_or_none(4);
  p.label = in.text(5);
  p.sort_order = in.int32(6);
  return in.finish(std::move(p));
}

template <class R>
Result<std::vector<R>> read_campaign_rows(Database& db, std::string_view sql,
                                          Result<R> (*decode)(const Statement&), int64_t campaign_id) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(campaign_id));
  return decode_all_rows(*stmt, decode);
}

}  // namespace

Result<ExamCampaignBundle> load_exam_campaign_bundle(Database& db, int64_t campaign_id) {
  ExamCampaignBundle bundle;
  Result<ExamCampaign> campaign = read_exam_campaign_row(db, campaign_id);
  if (!campaign.ok())
    return fail("Không tìm thấy đợt thi #" + std::to_string(campaign_id) + ": " + campaign.error());
  bundle.campaign = std::move(campaign).value();

  Result<ExamRulesConfig> rules = read_exam_rules_config(db, campaign_id);
  if (!rules.ok()) return std::move(rules).take_error();
  bundle.rules = std::move(rules).value();

  auto staff = read_campaign_rows(
      db,
      "SELECT id, campaign_id, teacher_id, code, full_name, role, level, subject_ids_json, is_exempt, "
      "max_shifts, allow_foreign_english, busy_windows_json, note FROM exam_staff_profiles "
      "WHERE campaign_id = ?1 ORDER BY role, code, full_name",
      decode_staff_profile, campaign_id);
  if (!staff.ok()) return std::move(staff).take_error();
  bundle.staff_profiles = std::move(staff).value();

  auto slots = read_campaign_rows(
      db,
      "SELECT id, campaign_id, date, session, start_time, end_time, buffer_minutes, level, grade, "
      "subject_id, subject_name, duration_minutes, proctors_per_room, standby_count, "
      "requires_listening_english, requires_it_tech, note FROM exam_slots "
      "WHERE campaign_id = ?1 ORDER BY date, session, start_time, id",
      decode_slot, campaign_id);
  if (!slots.ok()) return std::move(slots).take_error();
  bundle.slots = std::move(slots).value();

  auto positions = read_campaign_rows(
      db,
      "SELECT p.id, p.slot_id, p.position_type, p.room_id, p.class_id, p.label, p.sort_order "
      "FROM exam_slot_positions p JOIN exam_slots s ON s.id = p.slot_id "
      "WHERE s.campaign_id = ?1 ORDER BY p.slot_id, p.sort_order, p.id",
      decode_position, campaign_id);
  if (!positions.ok()) return std::move(positions).take_error();
  bundle.positions = std::move(positions).value();

  auto assignments = read_exam_assignment_rows(db, campaign_id);
  if (!assignments.ok()) return std::move(assignments).take_error();
  bundle.assignments = std::move(assignments).value();

  auto substitutions = read_exam_substitution_rows(db, campaign_id);
  if (!substitutions.ok()) return std::move(substitutions).take_error();
  bundle.substitutions = std::move(substitutions).value();
  return bundle;
}

}  // namespace kestrova::db
