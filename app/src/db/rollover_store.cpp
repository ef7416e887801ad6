// rollover_store.cpp - the school-year rollover and the grade-number rule
// of class names and codes.

#include "kestrova/db/rollover_store.hpp"

#include <vector>

#include "kestrova/db/audit_log_store.hpp"
#include "kestrova/db/delete_store.hpp"
#include "kestrova/db/row_decoding.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_columns.hpp"

namespace kestrova::db {

std::string replace_grade_number(std::string_view text, uint8_t old_grade, uint8_t new_grade) {
  const std::string from = std::to_string(old_grade);
  const std::string to = std::to_string(new_grade);
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, at + 1)) {
    const bool digit_before = at > 0 && is_digit(text[at - 1]);
    const size_t end = at + from.size();
    const bool digit_after = end < text.size() && is_digit(text[end]);
    if (digit_before || digit_after) continue;
    return std::string(text.substr(0, at)) + to + std::string(text.substr(end));
  }
  return std::string(text);
}

namespace {

struct RolloverCounts {
  int64_t promoted = 0;
  int64_t graduated = 0;
};

Result<std::vector<RolloverClassRow>> read_classes(Database& db) {
  Result<Statement> stmt = db.prepare("SELECT id, code, name, grade FROM classes");
  if (!stmt.ok()) return std::move(stmt).take_error();
  return decode_all_rows(*stmt, decode_rollover_class_row);
}

Status promote_classes(Database& db, uint8_t highest_grade, RolloverCounts& counts) {
  Result<std::vector<RolloverClassRow>> classes = read_classes(db);
  if (!classes.ok()) return std::move(classes).take_error();
  for (const RolloverClassRow& c : *classes) {
    if (c.grade >= highest_grade) {
      KESTROVA_TRY(run_statement(db, "DELETE FROM classes WHERE id=?1", c.id));
      KESTROVA_TRY(delete_cascade_targets(db, "classes", c.id));
      ++counts.graduated;
      continue;
    }
    // Grades below the highest (at most 255) fit the names' 8-bit rule.
    const int64_t new_grade = c.grade + 1;
    const auto old8 = static_cast<uint8_t>(c.grade);
    const auto new8 = static_cast<uint8_t>(new_grade);
    KESTROVA_TRY(run_statement(db, "UPDATE classes SET grade=?1, name=?2, code=?3 WHERE id=?4", new_grade,
                               replace_grade_number(c.name, old8, new8),
                               replace_grade_number(c.code, old8, new8), c.id));
    ++counts.promoted;
  }

  // What no longer fits: lessons left without classes, running classes of
  // departed grades, and target rows of classes that are gone.
  KESTROVA_TRY(
      run_statement(db,
                    "DELETE FROM combined_assignments WHERE id NOT IN (SELECT DISTINCT combined_id FROM "
                    "combined_assignment_items)"));
  KESTROVA_TRY(run_statement(db, "DELETE FROM gdpt_running_classes WHERE grade >= ?1", highest_grade));
  KESTROVA_TRY(
      run_statement(db, "UPDATE gdpt_running_classes SET grade = grade + 1 WHERE grade < ?1", highest_grade));
  KESTROVA_TRY(run_statement(db,
                             "DELETE FROM exceptions WHERE target_type = 'class' AND (target_id IS NULL OR "
                             "target_id NOT IN (SELECT id FROM classes))"));
  KESTROVA_TRY(run_statement(
      db,
      "DELETE FROM blocked_slots WHERE target_type = 'class' AND target_id NOT IN (SELECT id FROM classes)"));
  return run_statement(
      db,
      "DELETE FROM concurrent_limits WHERE target_type = 'class' AND target_id IS NOT NULL AND "
      "target_id NOT IN (SELECT id FROM classes)");
}

Status clear_unlocked_timetables(Database& db) {
  KESTROVA_TRY(
      run_statement(db,
                    "DELETE FROM schedule_slots WHERE scenario_id IN (SELECT id FROM scenarios WHERE "
                    "is_locked_history = 0)"));
  return run_statement(
      db,
      "UPDATE scenarios SET placement_rate=0.0, quality_score=0.0, is_valid=0 WHERE is_locked_history = 0");
}

// A scenario locked as history must read after the rollover as it did
// before.  Its lessons hang on the classes that promotion renames and
// graduation deletes (with their lessons and substitution-log rows), and
// the file keeps one row per class for all scenarios, so no promotion can
// leave it as it was: the rollover is refused, naming every such scenario,
// before anything is backed up or changed.  Without promotion the locked
// scenarios are untouched anyway.
Status refuse_promotion_over_history(Database& db) {
  Result<Statement> stmt = db.prepare(
      "SELECT name FROM scenarios WHERE is_locked_history != 0 AND EXISTS (SELECT 1 FROM classes) "
      "ORDER BY sort_order, id");
  if (!stmt.ok()) return std::move(stmt).take_error();
  std::string names;
  int count = 0;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) break;
    Result<std::string> name = stmt->get_text(0);
    if (!name.ok()) return std::move(name).take_error();
    names += (count++ ? ", “" : "“") + *name + "”";
  }
  if (count == 0) return {};
  return fail("Không thể chuyển năm học có lên lớp: " +
              std::string(count == 1 ? "phương án " : "các phương án ") + names + " đã khóa" +
              " làm lịch sử. Lên lớp đổi tên các lớp, xóa tiết và nhật ký dạy thay của lớp ra trường, nên "
              "lịch sử đó không còn giữ nguyên được. Hãy chuyển năm học không lên lớp, hoặc sao lưu rồi mở "
              "khóa phương án trước.");
}

}  // namespace

Result<std::string> rollover_school_year(Database& db, const RolloverRequest& request,
                                         const SafetyBackup& safety_backup) {
  // Every page, export and backup name reads the school year; a blank one
  // would leave the school in no year, so it is refused before the backup.
  if (trim_unicode_space(request.school_year).empty())
    return fail("Không thể chuyển năm học: năm học mới không được để trống.");
  if (request.promote_classes) KESTROVA_TRY(refuse_promotion_over_history(db));
  if (!safety_backup) return fail("Không thể chuyển năm học: chưa có bản sao lưu an toàn.");
  Status backup = safety_backup();
  if (!backup.ok())
    return fail("Không thể tạo bản sao lưu an toàn trước khi chuyển năm học: " + backup.error());

  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  KESTROVA_TRY(
      run_statement(db, "UPDATE school_info SET school_year=?1, semester=?2, timetable_number='1' WHERE id=1",
                    request.school_year, request.semester));
  RolloverCounts counts;
  if (request.promote_classes) KESTROVA_TRY(promote_classes(db, request.highest_grade, counts));
  if (request.clear_unlocked_timetables) KESTROVA_TRY(clear_unlocked_timetables(db));

  const std::string summary =
      "Chuyển sang " + request.school_year + " - " + request.semester + " (lên lớp " +
      std::to_string(counts.promoted) + ", ra trường " + std::to_string(counts.graduated) +
      ", xóa TKB chưa khóa: " + (request.clear_unlocked_timetables ? "true" : "false") + ").";
  (void)insert_audit_log(db, "rollover", "project", summary, "{}");
  KESTROVA_TRY(tx->commit());
  return summary;
}

}  // namespace kestrova::db
