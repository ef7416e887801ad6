// exam_bundle_loader.cpp - reading one campaign with everything that belongs
// to it.
//
// Rows are read through the tables' column lists (exam_columns.cpp).
// Integer columns are narrowed to their record's width without a range
// check, as everywhere in the loader; a sort order outside 32 bits fails
// the read instead, since it would reorder the posts silently.  The two JSON
// list columns of a staff profile never fail the load: a value that is not
// text counts as "[]", and a text that does not read as the list gives an
// empty list for that field while the profile keeps its other fields.

#include "kestrova/db/exam_campaign_store.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "table_lists.hpp"

namespace kestrova::db {
namespace {

template <class R>
Result<std::vector<R>> read_campaign_rows(Database& db, const TableColumns<R>& table, std::string_view where,
                                          int64_t campaign_id) {
  Result<Statement> stmt = db.prepare(table.select() + " " + std::string(where));
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(campaign_id));
  std::vector<R> rows;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return rows;
    Result<R> record = table.decode(*stmt);
    if (!record.ok()) return std::move(record).take_error();
    rows.push_back(std::move(record).value());
  }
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

  auto staff = read_campaign_rows(db, exam_staff_profiles_columns(),
                                  "WHERE campaign_id = ?1 ORDER BY role, code, full_name", campaign_id);
  if (!staff.ok()) return std::move(staff).take_error();
  bundle.staff_profiles = std::move(staff).value();

  auto slots = read_campaign_rows(
      db, exam_slots_columns(), "WHERE campaign_id = ?1 ORDER BY date, session, start_time, id", campaign_id);
  if (!slots.ok()) return std::move(slots).take_error();
  bundle.slots = std::move(slots).value();

  auto positions = read_campaign_rows(
      db, exam_slot_positions_columns(),
      "WHERE slot_id IN (SELECT id FROM exam_slots WHERE campaign_id = ?1) ORDER BY slot_id, sort_order, id",
      campaign_id);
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
