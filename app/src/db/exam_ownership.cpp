// exam_ownership.cpp - looking up the campaign of an exam record.

#include "kestrova/db/exam_ownership.hpp"

#include <string>
#include <string_view>

#include "kestrova/db/single_row_reads.hpp"

namespace kestrova::db {
namespace {

// Finds which campaign a slot, post or staff profile belongs to and turns a mismatch into a
// failure, so that a store can check a record before writing to it. Each campaign_of lookup passes
// one SELECT to owner, which keeps three outcomes apart: a campaign id, an empty optional when no
// row matches, and an error when the query itself fails. The require functions hand that result to
// require_owner, which compares it with the expected campaign.
Result<std::optional<int64_t>> owner(Database& db, std::string_view sql, int64_t id) {
  Result<int64_t> campaign = query_single_int(db, sql, id);
  if (campaign.ok()) return std::optional<int64_t>(*campaign);
  if (is_no_rows(campaign)) return std::optional<int64_t>();
  return std::move(campaign).take_error();
}

Status require_owner(Result<std::optional<int64_t>> found, int64_t campaign_id, bool missing_ok,
                     std::string_view what, int64_t id) {
  if (!found.ok()) return std::move(found).take_error();
  // An empty optional never equals campaign_id, so a missing row passes only through missing_ok.
  // With campaign_id 3, an owner of 3 passes, an owner of 5 fails, and no row goes by missing_ok.
  if (*found == campaign_id || (!*found && missing_ok)) return ok_status();
  return fail(std::string(what) + " #" + std::to_string(id) + " không thuộc đợt thi #" +
              std::to_string(campaign_id) + ".");
}

}  // namespace

Result<std::optional<int64_t>> campaign_of_exam_slot(Database& db, int64_t slot_id) {
  return owner(db, "SELECT campaign_id FROM exam_slots WHERE id = ?1", slot_id);
}

Result<std::optional<int64_t>> campaign_of_exam_post(Database& db, int64_t position_id) {
  return owner(db,
               "SELECT s.campaign_id FROM exam_slot_positions p JOIN exam_slots s ON s.id = p.slot_id "
               "WHERE p.id = ?1",
               position_id);
}

Result<std::optional<int64_t>> campaign_of_exam_staff(Database& db, int64_t staff_id) {
  return owner(db, "SELECT campaign_id FROM exam_staff_profiles WHERE id = ?1", staff_id);
}

Status require_exam_slot_in_campaign(Database& db, int64_t campaign_id, int64_t slot_id, bool missing_ok) {
  return require_owner(campaign_of_exam_slot(db, slot_id), campaign_id, missing_ok, "Ca thi", slot_id);
}

Status require_exam_post_in_campaign(Database& db, int64_t campaign_id, int64_t position_id,
                                     bool missing_ok) {
  return require_owner(campaign_of_exam_post(db, position_id), campaign_id, missing_ok, "Vị trí coi thi",
                       position_id);
}

Status require_exam_staff_in_campaign(Database& db, int64_t campaign_id, int64_t staff_id, bool missing_ok) {
  return require_owner(campaign_of_exam_staff(db, staff_id), campaign_id, missing_ok, "Cán bộ coi thi",
                       staff_id);
}

}  // namespace kestrova::db
