// foreign_key_failure.cpp - naming the reference a failed write broke.
//
// The probe works on raw SQLite calls only: it runs from inside
// Statement::step, and a failure of the probe itself must fall back to a
// plain sentence rather than report a second error.

#include "foreign_key_failure.hpp"

#include <sqlite3.h>

#include <set>
#include <string_view>
#include <tuple>
#include <vector>

namespace kestrova::db {

namespace {

// The Vietnamese name of what a table holds.
std::string_view kind_of(std::string_view table) {
  struct Kind {
    std::string_view table;
    std::string_view name;
  };
  static constexpr Kind kKinds[] = {
      {"school_info", "thông tin trường"},
      {"grades", "khối"},
      {"locations", "cơ sở"},
      {"room_groups", "nhóm phòng"},
      {"rooms", "phòng"},
      {"class_groups", "nhóm lớp"},
      {"teacher_groups", "tổ chuyên môn"},
      {"teachers", "giáo viên"},
      {"classes", "lớp"},
      {"subject_groups", "nhóm môn"},
      {"subjects", "môn học"},
      {"assignments", "phân công giảng dạy"},
      {"combined_assignments", "tiết ghép"},
      {"combined_assignment_items", "dòng của tiết ghép"},
      {"exceptions", "ngoại lệ"},
      {"blocked_slots", "tiết chặn"},
      {"teacher_constraints", "ràng buộc giáo viên"},
      {"subject_constraints", "ràng buộc môn học"},
      {"subject_group_constraints", "ràng buộc nhóm môn"},
      {"concurrent_limits", "giới hạn đồng thời"},
      {"scenarios", "phương án"},
      {"schedule_slots", "tiết của thời khóa biểu"},
      {"gdpt_students", "học sinh"},
      {"gdpt_running_classes", "lớp học lựa chọn"},
      {"substitution_logs", "nhật ký dạy thay"},
      {"audit_logs", "nhật ký thao tác"},
      {"coord_teacher_busy", "lịch bận của giáo viên"},
      {"coord_subject_exceptions", "ngoại lệ môn của giáo viên"},
      {"exam_campaigns", "đợt coi thi"},
      {"exam_staff_profiles", "cán bộ coi thi"},
      {"exam_slots", "ca thi"},
      {"exam_slot_positions", "vị trí coi thi"},
      {"exam_assignments", "phân công coi thi"},
      {"exam_substitutions", "thay thế coi thi"},
      {"exam_rules_config", "quy tắc coi thi"},
  };
  for (const Kind& kind : kKinds)
    if (kind.table == table) return kind.name;
  return "bản ghi";
}

std::string text_of(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool run(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string quoted_name(std::string_view name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// One broken reference: the row that names (table, rowid, the reference's
// number) and the table it names.
struct Violation {
  std::string table;
  int64_t rowid = 0;
  std::string parent;
  int64_t fk = 0;
  auto key() const { return std::tie(table, rowid, parent, fk); }
  bool operator<(const Violation& other) const { return key() < other.key(); }
};

std::set<Violation> violations(sqlite3* db) {
  std::set<Violation> found;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &check, nullptr) != SQLITE_OK) return found;
  while (sqlite3_step(check) == SQLITE_ROW)
    found.insert({text_of(check, 0), sqlite3_column_int64(check, 1), text_of(check, 2),
                  sqlite3_column_int64(check, 3)});
  sqlite3_finalize(check);
  return found;
}

// The id the row names through reference `fk` of its table: the value of
// the reference's column.  Empty when it cannot be read.
std::string named_id(sqlite3* db, const Violation& violation) {
  sqlite3_stmt* stmt = nullptr;
  std::string column;
  if (sqlite3_prepare_v2(db, "SELECT \"from\" FROM pragma_foreign_key_list(?1) WHERE id = ?2 ORDER BY seq",
                         -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, violation.table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, violation.fk);
    if (sqlite3_step(stmt) == SQLITE_ROW) column = text_of(stmt, 0);
  }
  sqlite3_finalize(stmt);
  if (column.empty()) return {};
  const std::string sql =
      "SELECT " + quoted_name(column) + " FROM " + quoted_name(violation.table) + " WHERE rowid = ?1";
  std::string id;
  stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(stmt, 1, violation.rowid);
    if (sqlite3_step(stmt) == SQLITE_ROW) id = text_of(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return id;
}

// The statement's first word in capitals ("INSERT", "DELETE", ...).
std::string first_word(sqlite3_stmt* stmt) {
  const char* sql = sqlite3_sql(stmt);
  std::string_view text = sql ? sql : "";
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
    text.remove_prefix(1);
  std::string word;
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) break;
    word += c >= 'a' ? char(c - 'a' + 'A') : c;
  }
  return word;
}

// Only a statement that writes rows is run again; a COMMIT that failed on a
// deferred reference is not (it would end the probe's own savepoint).
bool rows_statement(const std::string& word) {
  return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE" || word == "WITH";
}

// Every text ends so, which is how is_foreign_key_failure_text knows them.
constexpr std::string_view kEnding = ", nên thay đổi không được lưu.";
constexpr std::string_view kFallback =
    "Dữ liệu tham chiếu tới một bản ghi không có trong dự án (có thể đã bị xóa), nên thay đổi không được "
    "lưu.";

}  // namespace

std::string explain_foreign_key_failure(sqlite3* db, sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  const std::string word = first_word(stmt);
  std::vector<Violation> fresh;
  if (rows_statement(word) && run(db, "SAVEPOINT kestrova_reference_probe")) {
    const std::set<Violation> before = violations(db);
    if (run(db, "PRAGMA defer_foreign_keys = ON")) {
      int rc = SQLITE_ROW;
      while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
      sqlite3_reset(stmt);
      if (rc == SQLITE_DONE)
        for (const Violation& violation : violations(db))
          if (!before.count(violation)) fresh.push_back(violation);
    }
    std::vector<std::string> ids;
    for (const Violation& violation : fresh) ids.push_back(named_id(db, violation));
    run(db, "ROLLBACK TO kestrova_reference_probe");
    run(db, "RELEASE kestrova_reference_probe");
    run(db, "PRAGMA defer_foreign_keys = OFF");
    for (size_t i = 0; i < fresh.size(); ++i) {
      if (ids[i].empty()) continue;
      if (word == "DELETE")
        return "Không thể xóa " + std::string(kind_of(fresh[i].parent)) + " #" + ids[i] + " vì vẫn còn " +
               std::string(kind_of(fresh[i].table)) + " tham chiếu tới" + std::string(kEnding);
      return "Không có " + std::string(kind_of(fresh[i].parent)) + " #" + ids[i] +
             " trong dự án (có thể đã bị xóa)" + std::string(kEnding);
    }
  }
  return std::string(kFallback);
}

bool is_foreign_key_failure_text(std::string_view text) {
  if (text.find("FOREIGN KEY constraint failed") != std::string_view::npos) return true;
  if (!text.ends_with(kEnding)) return false;
  return text == kFallback || text.starts_with("Không có ") || text.starts_with("Không thể xóa ");
}

}  // namespace kestrova::db
