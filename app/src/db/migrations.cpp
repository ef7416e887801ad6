// migrations.cpp - the open-time steps that bring an older project file to
// the current schema and repair two defects of earlier releases.
//
// Order matters: tables first (so every ALTER has its table), then columns,
// then the student clean-up (which must finish before the unique index can
// be built), then the two log table rebuilds (which toggle foreign keys and
// so run last, when nothing else is pending).

#include "kestrova/db/migrations.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/db/schema.hpp"
#include "kestrova/db/student_code.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/json/read_text.hpp"

namespace kestrova::db {

const std::array<AddedColumn, 50> kAddedColumns = {{
    {"school_info", "timetable_number", "TEXT NOT NULL DEFAULT '1'"},
    {"teacher_constraints", "max_periods_per_day", "INTEGER"},
    {"teacher_constraints", "max_periods_per_session_per_class", "INTEGER"},
    {"teacher_constraints", "max_morning_sessions", "INTEGER"},
    {"teacher_constraints", "max_afternoon_sessions", "INTEGER"},
    {"teacher_constraints", "one_session_per_day", "INTEGER NOT NULL DEFAULT 0"},
    {"teacher_constraints", "no_morning_last_and_afternoon_first", "INTEGER NOT NULL DEFAULT 0"},
    {"subject_constraints", "avoid_double_23", "INTEGER NOT NULL DEFAULT 0"},
    {"subject_constraints", "avoid_double_34", "INTEGER NOT NULL DEFAULT 0"},
    {"subject_constraints", "max_morning_periods_per_week", "INTEGER"},
    {"subject_constraints", "max_afternoon_periods_per_week", "INTEGER"},
    {"subject_group_constraints", "max_subjects_per_session", "INTEGER"},
    {"subject_group_constraints", "max_sessions_per_week", "INTEGER"},
    {"subject_group_constraints", "max_morning_periods_per_week", "INTEGER"},
    {"subject_group_constraints", "max_afternoon_periods_per_week", "INTEGER"},
    {"subject_group_constraints", "session_only", "TEXT NOT NULL DEFAULT 'any'"},
    {"subjects", "max_periods_per_session_by_grade_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"subjects", "standard_notes_by_grade_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"school_info", "has_evening", "INTEGER NOT NULL DEFAULT 0"},
    {"school_info", "evening_periods", "INTEGER NOT NULL DEFAULT 3"},
    {"school_info", "period_times_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"grades", "morning_periods", "INTEGER"},
    {"grades", "afternoon_periods", "INTEGER"},
    {"grades", "evening_periods", "INTEGER"},
    {"teachers", "concurrent_duty_periods", "INTEGER NOT NULL DEFAULT 0"},
    {"teachers", "employment_type", "TEXT NOT NULL DEFAULT 'co_huu'"},
    {"subjects", "category", "TEXT NOT NULL DEFAULT 'bat_buoc'"},
    {"subjects", "difficulty", "INTEGER NOT NULL DEFAULT 2"},
    {"teacher_constraints", "max_consecutive_periods", "INTEGER"},
    {"teacher_constraints", "soft_avoid_slots_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"scenarios", "effective_from", "TEXT NOT NULL DEFAULT ''"},
    {"scenarios", "effective_to", "TEXT NOT NULL DEFAULT ''"},
    {"scenarios", "is_locked_history", "INTEGER NOT NULL DEFAULT 0"},
    {"scenarios", "is_valid", "INTEGER NOT NULL DEFAULT 0"},
    {"school_info", "level_period_times_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"grades", "period_times_json", "TEXT NOT NULL DEFAULT '{}'"},
    {"combined_assignments", "block_code", "TEXT NOT NULL DEFAULT ''"},
    {"combined_assignments", "block_color", "TEXT NOT NULL DEFAULT ''"},
    {"combined_assignments", "double_sessions", "INTEGER NOT NULL DEFAULT 0"},
    {"gdpt_students", "email", "TEXT NOT NULL DEFAULT ''"},
    {"gdpt_students", "phone", "TEXT NOT NULL DEFAULT ''"},
    {"gdpt_students", "birth_date", "TEXT NOT NULL DEFAULT ''"},
    {"gdpt_running_classes", "block_code", "TEXT NOT NULL DEFAULT ''"},
    {"gdpt_running_classes", "block_color", "TEXT NOT NULL DEFAULT '#7c3aed'"},
    {"gdpt_running_classes", "source_class_ids_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"gdpt_running_classes", "double_sessions", "INTEGER NOT NULL DEFAULT 0"},
    {"gdpt_running_classes", "room_group_id", "INTEGER REFERENCES room_groups(id) ON DELETE SET NULL"},
    {"gdpt_running_classes", "mode", "TEXT NOT NULL DEFAULT 'level2'"},
    {"gdpt_running_classes", "fixed_slots_json", "TEXT NOT NULL DEFAULT '[]'"},
    {"combined_assignments", "fixed_slots_json", "TEXT NOT NULL DEFAULT '[]'"},
}};

std::string add_column_statement(const AddedColumn& added) {
  return "ALTER TABLE " + std::string(added.table) + " ADD COLUMN " + std::string(added.column) + " " +
         std::string(added.definition);
}

// ----- step 1 ------------------------------------------------------------------

Status run_schema_batch(Database& db) {
  Status status = db.execute_batch(schema_batch());
  if (!status.ok()) return fail("Lỗi khởi tạo cơ sở dữ liệu: " + status.error());
  return {};
}

// ----- step 2 ------------------------------------------------------------------

// SQLite has no ADD COLUMN IF NOT EXISTS; a column that is already there
// shows as "duplicate column name", which is the expected outcome on every
// open after the first.
Status add_missing_columns(Database& db) {
  for (const AddedColumn& added : kAddedColumns) {
    const std::string sql = add_column_statement(added);
    Status status = db.execute_batch(sql);
    if (status.ok()) continue;
    if (unicode_lower(status.error()).find("duplicate column name") != std::string::npos) continue;
    return fail("Lỗi migration cơ sở dữ liệu (" + sql + "): " + status.error());
  }
  return {};
}

// ----- step 3 ------------------------------------------------------------------

namespace {

struct RunningClassList {
  int64_t id = 0;
  std::vector<int64_t> student_ids;
};

struct StudentEntry {
  int64_t id = 0;
  int64_t score = 0;
};

// A list column read as text; a value that is not text reads as "[]", and
// text that is not a list of ids reads as an empty list.
std::vector<int64_t> read_id_list_column(const Statement& stmt, int index) {
  if (stmt.column_type(index) != ColumnType::text) return {};
  Result<std::string_view> text = stmt.get_text_view(index);
  if (!text.ok()) return {};
  return read_json_text_or_empty<std::vector<int64_t>>(std::optional<std::string_view>(*text));
}

Result<std::vector<RunningClassList>> read_running_class_lists(Database& db) {
  Result<Statement> stmt = db.prepare("SELECT id, student_ids_json FROM gdpt_running_classes");
  if (!stmt.ok()) return std::move(stmt).take_error();
  std::vector<RunningClassList> lists;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) break;
    Result<int64_t> id = stmt->get_int64(0);
    if (!id.ok()) return std::move(id).take_error();
    lists.push_back({*id, read_id_list_column(*stmt, 1)});
  }
  return lists;
}

std::string write_id_list(const std::vector<int64_t>& ids) {
  std::string out;
  JsonCodec<std::vector<int64_t>>::write(out, ids);
  return out;
}

// Walks the old list, replacing duplicates by their keeper and leaving out
// ids already taken; nullopt when nothing changed.
std::optional<std::vector<int64_t>> remap_list(const std::vector<int64_t>& old_list,
                                               const std::unordered_map<int64_t, int64_t>& keeper_of) {
  std::vector<int64_t> fresh;
  std::unordered_set<int64_t> seen;
  bool changed = false;
  for (int64_t id : old_list) {
    auto found = keeper_of.find(id);
    const int64_t mapped = found == keeper_of.end() ? id : found->second;
    if (mapped != id) changed = true;
    if (!seen.insert(mapped).second) {
      changed = true;
      continue;
    }
    fresh.push_back(mapped);
  }
  if (!changed) return std::nullopt;
  return fresh;
}

}  // namespace

// Earlier releases let two students share a code.  One student of each code
// is kept: the one most referenced by running classes (then the one with
// most subject choices, then the oldest), so that the least data is lost.
Status make_student_codes_unique(Database& db) {
  Result<std::vector<RunningClassList>> lists = read_running_class_lists(db);
  if (!lists.ok()) return std::move(lists).take_error();
  std::unordered_map<int64_t, int64_t> reference_count;
  for (const RunningClassList& list : *lists)
    for (int64_t id : list.student_ids) ++reference_count[id];

  Result<Statement> students = db.prepare(
      "SELECT id, code, elective_subject_ids_json, topic_subject_ids_json FROM gdpt_students ORDER BY id "
      "ASC");
  if (!students.ok()) return std::move(students).take_error();
  std::vector<std::pair<int64_t, std::string>> code_updates;
  std::map<std::string, std::vector<StudentEntry>> groups;
  for (;;) {
    Result<bool> row = students->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) break;
    Result<int64_t> id = students->get_int64(0);
    if (!id.ok()) return std::move(id).take_error();
    Result<std::string_view> code = students->get_text_view(1);
    if (!code.ok()) return std::move(code).take_error();
    const int64_t electives = static_cast<int64_t>(read_id_list_column(*students, 2).size());
    const int64_t topics = static_cast<int64_t>(read_id_list_column(*students, 3).size());

    std::string trimmed = trim_unicode_space(*code);
    if (trimmed != *code) code_updates.emplace_back(*id, trimmed);
    if (trimmed.empty()) continue;
    auto count = reference_count.find(*id);
    const int64_t references = count == reference_count.end() ? 0 : count->second;
    groups[unicode_upper(trimmed)].push_back({*id, 100 * references + electives + topics});
  }
  students = Statement();  // release the read before writing

  std::unordered_map<int64_t, int64_t> keeper_of;
  std::vector<int64_t> duplicates;
  for (auto& [key, members] : groups) {
    if (members.size() < 2) continue;
    std::sort(members.begin(), members.end(), [](const StudentEntry& a, const StudentEntry& b) {
      if (a.score != b.score) return a.score > b.score;
      return a.id < b.id;
    });
    for (size_t i = 1; i < members.size(); ++i) {
      keeper_of[members[i].id] = members[0].id;
      duplicates.push_back(members[i].id);
    }
  }

  if (!code_updates.empty() || !duplicates.empty()) {
    Result<Transaction> tx = Transaction::begin(db);
    if (!tx.ok()) return std::move(tx).take_error();
    for (const auto& [id, code] : code_updates) {
      // Ignored on failure: a code trimmed of a tab can meet its twin in the
      // unique index of an earlier open.  It then stays as stored for now;
      // the twin's delete below resolves the pair, the next open trims it.
      Result<Statement> update = db.prepare("UPDATE gdpt_students SET code = ?1 WHERE id = ?2");
      if (!update.ok()) continue;
      if (update->bind_all(code, id).ok()) (void)update->run();
    }
    if (!duplicates.empty()) {
      for (const RunningClassList& list : *lists) {
        std::optional<std::vector<int64_t>> fresh = remap_list(list.student_ids, keeper_of);
        if (!fresh) continue;
        Result<Statement> update =
            db.prepare("UPDATE gdpt_running_classes SET student_ids_json = ?1 WHERE id = ?2");
        if (!update.ok()) return std::move(update).take_error();
        KESTROVA_TRY(update->bind_all(write_id_list(*fresh), list.id));
        KESTROVA_TRY(update->run());
      }
      for (int64_t id : duplicates) {
        Result<Statement> remove = db.prepare("DELETE FROM gdpt_students WHERE id = ?1");
        if (!remove.ok()) return std::move(remove).take_error();
        KESTROVA_TRY(remove->bind_all(id));
        KESTROVA_TRY(remove->run());
      }
    }
    KESTROVA_TRY(tx->commit());
  }

  Status index = db.execute_batch(kStudentCodeUniqueIndexSql);
  if (!index.ok()) return fail("Lỗi tạo ràng buộc UNIQUE trên Mã HS: " + index.error());
  return {};
}

// ----- step 4 ------------------------------------------------------------------

namespace {

// Old layouts either required the substitute teacher or deleted the log row
// with the teacher.  The test reads the stored statement: the current one,
// one column per line, meets neither condition.
bool substitution_logs_need_rebuild(std::string_view stored_sql) {
  const std::string lower = unicode_lower(stored_sql);
  if (lower.find("substitute_teacher_id integer not null") != std::string::npos) return true;
  size_t start = 0;
  while (start <= lower.size()) {
    size_t end = lower.find('\n', start);
    if (end == std::string::npos) end = lower.size();
    std::string_view line(lower.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find("substitute_teacher_id") != std::string_view::npos &&
        line.find("on delete cascade") != std::string_view::npos)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

namespace {

// The stored CREATE statement of a table, or none when the file lacks it.
Result<std::optional<std::string>> stored_table_sql(Database& db, std::string_view table) {
  Result<Statement> stmt = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(std::string(table)));
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return std::optional<std::string>();
  Result<std::string> stored = stmt->get_text(0);
  if (!stored.ok()) return std::move(stored).take_error();
  return std::optional<std::string>(std::move(stored).value());
}

// Runs a table's rebuild script (copy, drop, rename, re-index) in one
// transaction.  Dropping the old table with foreign keys on would check
// every row that refers to it; the copy keeps the ids, so the references
// stay whole.
Status run_table_rebuild(Database& db, std::string_view table, const std::string& script) {
  const std::string name(table);
  Status off = db.execute_batch("PRAGMA foreign_keys = OFF;");
  if (!off.ok()) return fail("Lỗi tắt foreign_keys khi migrate " + name + ": " + off.error());

  Status outcome = [&]() -> Status {
    Result<Transaction> tx = Transaction::begin(db);
    if (!tx.ok()) return std::move(tx).take_error();
    Status ran = db.execute_batch(script);
    if (!ran.ok()) return fail("Lỗi migrate bảng " + name + ": " + ran.error());
    return tx->commit();
  }();

  (void)db.execute_batch("PRAGMA foreign_keys = ON;");
  return outcome;
}

// The older exam log required both staff profiles and went with either.
bool exam_substitutions_need_rebuild(std::string_view stored_sql) {
  return unicode_lower(stored_sql).find("original_staff_id integer not null") != std::string::npos;
}

}  // namespace

Status rebuild_old_substitution_logs(Database& db) {
  Result<std::optional<std::string>> stored = stored_table_sql(db, "substitution_logs");
  if (!stored.ok()) return std::move(stored).take_error();
  if (!*stored || !substitution_logs_need_rebuild(**stored)) return {};
  return run_table_rebuild(db, "substitution_logs", substitution_logs_rebuild_script());
}

Status rebuild_old_exam_substitutions(Database& db) {
  Result<std::optional<std::string>> stored = stored_table_sql(db, "exam_substitutions");
  if (!stored.ok()) return std::move(stored).take_error();
  if (!*stored || !exam_substitutions_need_rebuild(**stored)) return {};
  return run_table_rebuild(db, "exam_substitutions", exam_substitutions_rebuild_script());
}

// ----- the whole open ----------------------------------------------------------

Status init_project_schema(Database& db, const BeforeWriteGate& before_writes) {
  // The pragmas change only this connection, not the file, so they may run
  // before the gate; the rest of the batch creates tables and must not.
  Status pragmas = db.execute_batch(kConnectionPragmas);
  if (!pragmas.ok()) return fail("Lỗi khởi tạo cơ sở dữ liệu: " + pragmas.error());
  // The pragmas do not read the file, so a file that is not a database would
  // first show in the gate, under the gate's own words.  Reading the schema
  // (which writes nothing) reports it as the schema step does.
  Status readable = db.execute_batch("SELECT COUNT(*) FROM sqlite_master;");
  if (!readable.ok()) return fail("Lỗi khởi tạo cơ sở dữ liệu: " + readable.error());
  if (before_writes) KESTROVA_TRY(before_writes(db));
  KESTROVA_TRY(register_student_code_fold(db));

  KESTROVA_TRY(run_schema_batch(db));
  KESTROVA_TRY(add_missing_columns(db));
  KESTROVA_TRY(make_student_codes_unique(db));
  KESTROVA_TRY(rebuild_old_substitution_logs(db));
  return rebuild_old_exam_substitutions(db);
}

}  // namespace kestrova::db
