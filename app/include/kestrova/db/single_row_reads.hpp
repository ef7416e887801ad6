// single_row_reads.hpp - the reads of one value or one row.
//
// One mechanism serves them all: prepare, bind ?1..?n (their number must
// match), step once, map the row, release.  No row is reported as the
// library's no-rows error ("Query returned no rows"), which callers tell
// apart with is_no_rows(); what a missing row means is the caller's choice
// and is noted beside each read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/exam.hpp"

namespace kestrova::db {

inline bool is_no_rows(const std::string& error_text) { return error_text == kNoRowsText; }
template <class T>
bool is_no_rows(const Result<T>& result) {
  return !result.ok() && is_no_rows(result.error());
}

// Runs `sql` with `params` and maps its first row with `map(const
// Statement&) -> Result<T>`; further rows are not read.
template <class T, class Map, class... P>
Result<T> query_single_row(Database& db, std::string_view sql, Map&& map, const P&... params) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(params...));
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return fail(std::string(kNoRowsText));
  return map(*stmt);
}

// The first column of the first row as an integer (COUNT(*) and the like).
template <class... P>
Result<int64_t> query_single_int(Database& db, std::string_view sql, const P&... params) {
  return query_single_row<int64_t>(
      db, sql, [](const Statement& row) { return row.get_int64(0); }, params...);
}

// ----- project file -------------------------------------------------------------

// The stored digest of the file-open password.  No row: the file has no
// password.  A value that is not text (NULL included) is an error, never "no
// password".
Result<std::string> read_password_hash_on_open(Database& db);
Result<std::string> read_password_hash_for_change(Database& db);

// SELECT COUNT(*) FROM scenarios.  The openers treat any failure as 0 and
// insert the default scenario.
Result<int64_t> count_scenarios_on_open(Database& db);
Result<int64_t> count_scenarios_on_switch(Database& db);

// ----- group members ------------------------------------------------------------

// The ids of the rows of `table` (rooms, classes, teachers or subjects) whose
// group_id is `group_id`, in the order the database returns them; a row
// whose id cannot be read is skipped.  Any other table is refused.
Result<std::vector<int64_t>> query_group_member_ids(Database& db, std::string_view table, int64_t group_id);

// ----- GDPT 2018 student codes ----------------------------------------------------

// The id of another student (id != `student_id`) whose code folds to the same
// key as `code` (trimmed, full Unicode upper case; see student_code.hpp).
// No such student: the no-rows error.
Result<int64_t> read_student_code_clash(Database& db, std::string_view code, int64_t student_id);

// The id of the student whose code folds to the key of `code`.  No such
// student: the no-rows error (the student is new).
Result<int64_t> read_student_id_by_code(Database& db, std::string_view code);

// ----- exam planning --------------------------------------------------------------

// The campaign row; no row gives the no-rows error, which the caller turns
// into "Không tìm thấy đợt thi #{}: {}".
Result<ExamCampaign> read_exam_campaign_row(Database& db, int64_t campaign_id);

// The rule switches of a campaign; no row gives the no-rows error (the
// caller then uses default_exam_rules()).  NULL limits read as absent.
Result<ExamRulesConfig> read_exam_rules_row(Database& db, int64_t campaign_id);

struct PositionAssignment {
  int64_t assignment_id = 0;
  int64_t staff_id = 0;
};
// The assignment on a post; no row: the post has nobody yet.
Result<PositionAssignment> read_position_assignment(Database& db, int64_t position_id);

// The exam slot of a post; no row gives the no-rows error.
Result<int64_t> read_position_slot_id(Database& db, int64_t position_id);

// Whether a campaign is locked.  A campaign that does not exist is not
// locked; a read that fails for any other reason counts as locked, so a
// damaged file never lets a locked campaign be edited.
bool query_campaign_locked_assign(Database& db, int64_t campaign_id);
bool query_campaign_locked_clear(Database& db, int64_t campaign_id);
bool query_campaign_locked_slot(Database& db, int64_t campaign_id);

// A campaign's assignments by id, and its substitution log newest first.
// The first row that cannot be read fails the list.
Result<std::vector<ExamAssignment>> read_exam_assignment_rows(Database& db, int64_t campaign_id);
Result<std::vector<ExamSubstitution>> read_exam_substitution_rows(Database& db, int64_t campaign_id);

}  // namespace kestrova::db
