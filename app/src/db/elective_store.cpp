// elective_store.cpp - GDPT 2018 students, running classes and the
// synchronisation of a grade's blocks into combined assignments.

#include "kestrova/db/elective_store.hpp"

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kestrova/db/audit_log_store.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/locked_history.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/db/student_code.hpp"
#include "table_lists.hpp"

namespace kestrova::db {

// Saves GDPT students and running classes, and carries a grade's blocks over into the split groups
// of combined_assignments. The bulk import checks its whole list first and then sends each row
// through the single-student upsert, so both paths trim and test codes alike. The synchronisation
// first checks that the blocks are complete, then opens a transaction and rewrites the grade's
// groups under the locked-history guard. Existing groups are reused where a code or name matches,
// which keeps their ids, and the grade's remaining groups are deleted.
Result<int64_t> upsert_gdpt_student(Database& db, const GdptStudent& student) {
  GdptStudent row = student;
  // Trimming comes before the empty test and the clash lookup, so a code of spaces is refused and
  // " A1 " is looked up and stored as "A1".
  row.code = trim_unicode_space(student.code);
  if (row.code.empty()) return fail("Mã học sinh (Mã HS) là bắt buộc, không được để trống.");
  Result<int64_t> clash = read_student_code_clash(db, row.code, student.id);
  // The lookup's result reads in reverse: success means that a clashing row was found, so the save
  // is refused.
  if (clash.ok()) return fail("Mã học sinh \"" + row.code + "\" đã tồn tại trong danh sách.");
  // "No rows" is the good case and lets the save go on. Any other error is a failed lookup and is
  // returned, so it is not mistaken for a free code.
  if (!is_no_rows(clash)) return std::move(clash).take_error();
  row.full_name = trim_unicode_space(student.full_name);
  row.email = trim_unicode_space(student.email);
  row.phone = trim_unicode_space(student.phone);
  row.birth_date = trim_unicode_space(student.birth_date);
  row.note = trim_unicode_space(student.note);
  return upsert_row(db, gdpt_students_columns(), row, "học sinh");
}

Result<StudentImportCounts> bulk_import_gdpt_students(Database& db, const std::vector<GdptStudent>& students,
                                                      std::string_view mode) {
  // First pass: the list alone, nothing written.
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < students.size(); ++i) {
    const std::string code = trim_unicode_space(students[i].code);
    // Messages count from 1: the entry at index 0 is reported as "Dòng 1".
    const std::string number = std::to_string(i + 1);
    if (code.empty()) return fail("Dòng " + number + " thiếu Mã HS (bắt buộc).");
    // insert().second is false when the folded code is already in the set. With "A1" at index 0
    // and " A1" at index 2, the import stops at entry 3 before any row is written.
    if (!seen.insert(fold_student_code(code)).second)
      return fail("Tệp nhập bị trùng Mã HS \"" + code + "\" tại mục thứ " + number + ".");
  }

  StudentImportCounts counts;
  for (const GdptStudent& student : students) {
    GdptStudent row = student;
    row.code = trim_unicode_space(student.code);
    Result<int64_t> existing = read_student_id_by_code(db, row.code);
    // A missing row only means that the student is new; other lookup errors end the import.
    if (!existing.ok() && !is_no_rows(existing)) return std::move(existing).take_error();
    // Only the exact mode "skip" leaves a stored student alone. Any other value falls through and
    // overwrites the row that has this code.
    if (existing.ok() && mode == "skip") {
      ++counts.skipped;
      continue;
    }
    // The id found by code replaces whatever id the list entry carried, so the code alone decides
    // which student is updated. Zero marks a new row.
    row.id = existing.ok() ? *existing : 0;
    Result<int64_t> saved = upsert_gdpt_student(db, row);
    if (!saved.ok()) return std::move(saved).take_error();
    // The conditional yields the counter itself, not a copy, so the increment reaches counts.
    // existing was read before the save and still tells an update from an insert.
    ++(existing.ok() ? counts.updated : counts.inserted);
  }
  return counts;
}

// Nothing is trimmed or checked for a clash here; the record goes to upsert_row as given.
Result<int64_t> upsert_gdpt_running_class(Database& db, const GdptRunningClass& running_class) {
  return upsert_row(db, gdpt_running_classes_columns(), running_class, "lớp chạy");
}

// Looks for a K or k, the rest of the label, and a run of digits equal to the grade. "Khối 10"
// matches grade 10 but not grade 1, because the whole run "10" is compared.
bool names_grade_label(std::string_view name, uint8_t grade) {
  const std::string number = std::to_string(grade);
  constexpr std::string_view kLabelTail = "hối ";  // after the K
  for (size_t at = 0; at < name.size(); ++at) {
    if (name[at] != 'K' && name[at] != 'k') continue;
    // at + 1 is at most name.size(), where substr gives an empty view and does not throw, so a K
    // as the last byte is simply no match.
    if (name.substr(at + 1, kLabelTail.size()) != kLabelTail) continue;
    const size_t digits = at + 1 + kLabelTail.size();
    // end stops at the first byte that is not a digit. With no digits the run is empty and cannot
    // equal the grade's number.
    size_t end = digits;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    // Text is compared, not value, so "010" does not match 10. A mismatch does not end the search:
    // in "Khối 1, Khối 10" the second label still matches grade 10.
    if (name.substr(digits, end - digits) == number) return true;
  }
  return false;
}

namespace {

// Reads a column leniently: a value that is not text gives "".
std::string text_or_empty(const Statement& row, int index) {
  Result<std::string> text = row.get_text(index);
  return text.ok() ? std::move(text).value() : std::string();
}

// A value that is not text gives an empty list, so one unreadable column does not stop the
// synchronisation check.
std::vector<int64_t> ids_or_empty(const Statement& row, int index) {
  Result<std::string_view> text = row.get_text_view(index);
  if (!text.ok()) return {};
  return read_list_column_text<int64_t>(std::optional<std::string_view>(*text));
}

// Gathers all running-class rows that share one block key. source_classes and assigned are unions
// over those rows, so a student placed in any one of them counts as assigned, and label is used
// only in the error message.
struct Block {
  std::string label;
  std::set<int64_t> source_classes;
  std::unordered_set<int64_t> assigned;
};

// The check before any write: every block has all students of its source
// classes (of this grade) assigned to one of its running classes.
Status check_blocks_complete(Database& db, uint8_t grade) {
  // Serves twice: it filters the students by grade, and it stands in as the source of a block that
  // names no classes.
  std::set<int64_t> grade_classes;
  {
    Result<Statement> stmt = db.prepare("SELECT id FROM classes WHERE grade = ?1");
    if (!stmt.ok()) return std::move(stmt).take_error();
    KESTROVA_TRY(stmt->bind_all(grade));
    for (;;) {
      Result<bool> row = stmt->step();
      if (!row.ok()) return std::move(row).take_error();
      if (!*row) break;
      Result<int64_t> id = stmt->get_int64(0);
      if (!id.ok()) return std::move(id).take_error();
      grade_classes.insert(*id);
    }
  }
  // Filled only for classes of this grade. A source class of another grade therefore finds no
  // entry below and adds nothing to the totals.
  std::map<int64_t, std::vector<int64_t>> students_by_class;
  {
    Result<Statement> stmt = db.prepare("SELECT id, class_id FROM gdpt_students");
    if (!stmt.ok()) return std::move(stmt).take_error();
    for (;;) {
      Result<bool> row = stmt->step();
      if (!row.ok()) return std::move(row).take_error();
      if (!*row) break;
      Result<int64_t> id = stmt->get_int64(0);
      Result<int64_t> class_id = stmt->get_int64(1);
      if (!id.ok()) return std::move(id).take_error();
      if (!class_id.ok()) return std::move(class_id).take_error();
      if (grade_classes.count(*class_id)) students_by_class[*class_id].push_back(*id);
    }
  }

  std::vector<std::string> order;  // blocks in the order first read
  std::unordered_map<std::string, Block> blocks;
  {
    Result<Statement> stmt = db.prepare(
        "SELECT block_code, block_name, source_class_ids_json, student_ids_json FROM gdpt_running_classes "
        "WHERE "
        "grade = ?1");
    if (!stmt.ok()) return std::move(stmt).take_error();
    KESTROVA_TRY(stmt->bind_all(grade));
    for (;;) {
      Result<bool> row = stmt->step();
      if (!row.ok()) return std::move(row).take_error();
      if (!*row) break;
      const std::string code = trim_unicode_space(text_or_empty(*stmt, 0));
      const std::string name = trim_unicode_space(text_or_empty(*stmt, 1));
      // Rows are joined by code, or by name when the code is blank. Two rows with code "K10-1"
      // form one block even if their names differ, while rows with the same name but different
      // codes stay apart.
      const std::string key = code.empty() ? name : code;
      auto [found, fresh] = blocks.try_emplace(key);
      if (fresh) {
        order.push_back(key);
        // The first row read for a key fixes the label; names on later rows of that block are
        // ignored.
        found->second.label = name.empty() ? key : name;
      }
      for (int64_t id : ids_or_empty(*stmt, 2)) found->second.source_classes.insert(id);
      for (int64_t id : ids_or_empty(*stmt, 3)) found->second.assigned.insert(id);
    }
  }

  for (const std::string& key : order) {
    const Block& block = blocks.at(key);
    // An empty source list means the whole grade, not an empty block.
    const std::set<int64_t>& counted = block.source_classes.empty() ? grade_classes : block.source_classes;
    int64_t total = 0;
    int64_t unassigned = 0;
    for (int64_t class_id : counted) {
      auto students = students_by_class.find(class_id);
      if (students == students_by_class.end()) continue;
      for (int64_t student : students->second) {
        ++total;
        // Example: two source classes of 20 students with 37 of them assigned give total 40 and
        // unassigned 3, reported as "3/40".
        if (!block.assigned.count(student)) ++unassigned;
      }
    }
    // A block with no students to count passes. The first incomplete block ends the check, so the
    // message names one block at a time.
    if (total > 0 && unassigned > 0)
      return fail(
          "Không thể đồng bộ sang TKB chính: Kíp \"" + block.label + "\" còn " + std::to_string(unassigned) +
          "/" + std::to_string(total) +
          " học sinh thuộc lớp nguồn chưa được gán vào lớp con nào. Vui lòng gán đủ 100% học sinh trước "
          "khi đồng bộ.");
  }
  return {};
}

// One stored split group with just what matching needs; a block code or name that does not read as
// text is held as "".
struct ExistingGroup {
  int64_t id = 0;
  std::string block_code;
  std::string name;
};

// The grade's split groups: those with an item of one of its classes, a
// block code "K{grade}-...", or a name with the label "Khối {grade}" (the
// whole number; the LIKE only narrows, names_grade_label decides).
Result<std::vector<ExistingGroup>> read_existing_groups(Database& db, uint8_t grade) {
  // The query returns every split group, and its fourth column says whether an item or the code
  // ties it to the grade. For grade 1 the pattern is "K1-%", whose dash keeps "K10-..." out.
  Result<Statement> stmt = db.prepare(
      "SELECT ca.id, COALESCE(ca.block_code, ''), ca.name, EXISTS (SELECT 1 FROM combined_assignment_items "
      "cai "
      "JOIN classes c ON c.id = cai.class_id WHERE cai.combined_id = ca.id AND c.grade = ?1) OR "
      "ca.block_code "
      "LIKE ?2 FROM combined_assignments ca WHERE ca.kind = 'split_groups'");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(grade, "K" + std::to_string(grade) + "-%"));
  std::vector<ExistingGroup> groups;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return groups;
    Result<int64_t> id = stmt->get_int64(0);
    if (!id.ok()) return std::move(id).take_error();
    ExistingGroup group{*id, text_or_empty(*stmt, 1), text_or_empty(*stmt, 2)};
    // When block_code is NULL and no item matches, SQL makes this expression NULL, not 0. A value
    // that does not read as an integer counts as no match here, which leaves the decision to the
    // name.
    Result<int64_t> by_item_or_code = stmt->get_int64(3);
    const bool belongs =
        (by_item_or_code.ok() && *by_item_or_code != 0) || names_grade_label(group.name, grade);
    if (belongs) groups.push_back(std::move(group));
  }
}

// The blocks written over the grade's split-group lessons: matched by code,
// then name; the lessons no block took are deleted.
Status write_gdpt_blocks(Database& db, uint8_t grade, const std::vector<CombinedAssignment>& blocks) {
  // The groups are read in full before any write, so rows inserted below are not in this list and
  // the final delete loop cannot reach them.
  Result<std::vector<ExistingGroup>> existing = read_existing_groups(db, grade);
  if (!existing.ok()) return std::move(existing).take_error();
  std::unordered_map<std::string, int64_t> by_code;
  std::unordered_map<std::string, int64_t> by_name;
  for (const ExistingGroup& group : *existing) {
    const std::string code = trim_unicode_space(group.block_code);
    const std::string name = trim_unicode_space(group.name);
    // try_emplace keeps the first group for a repeated code or name. A later duplicate can still
    // be matched by its other key; otherwise it is deleted at the end.
    if (!code.empty()) by_code.try_emplace(code, group.id);
    if (!name.empty()) by_name.try_emplace(name, group.id);
  }

  const TableColumns<CombinedAssignment>& table = combined_assignments_columns();
  // Ids already written in this run. They stop two blocks from claiming one row and mark which old
  // groups survive the last loop.
  std::unordered_set<int64_t> taken;
  for (const CombinedAssignment& block : blocks) {
    int64_t match = 0;
    auto code = by_code.find(trim_unicode_space(block.block_code));
    // If an earlier block took the row with this code, the search goes on to the name and then to
    // an insert, so the earlier block is not overwritten.
    if (code != by_code.end() && !taken.count(code->second)) match = code->second;
    if (match == 0) {
      auto name = by_name.find(trim_unicode_space(block.name));
      if (name != by_name.end() && !taken.count(name->second)) match = name->second;
    }
    int64_t id = match;
    if (match != 0) {
      // Updating in place keeps the group's id. Its old items must go before the new ones are
      // inserted, or both sets would remain.
      KESTROVA_TRY(table.run_update(db, block, match));
      KESTROVA_TRY(run_statement(db, "DELETE FROM combined_assignment_items WHERE combined_id=?1", match));
    } else {
      KESTROVA_TRY(table.run_insert(db, block));
      // The id has to be read before insert_combined_items runs, since that inserts rows of its
      // own and would change the last row id.
      id = db.last_insert_rowid();
    }
    KESTROVA_TRY(insert_combined_items(db, id, block.items));
    taken.insert(id);
  }
  for (const ExistingGroup& group : *existing)
    if (!taken.count(group.id))
      KESTROVA_TRY(run_statement(db, "DELETE FROM combined_assignments WHERE id=?1", group.id));
  return {};
}

}  // namespace

Status sync_gdpt_to_combined(Database& db, uint8_t grade, const std::vector<CombinedAssignment>& blocks) {
  // An incomplete block returns here, before the transaction begins and before any group is
  // touched.
  KESTROVA_TRY(check_blocks_complete(db, grade));

  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  // The running classes' lessons of a scenario locked as history keep their
  // classes and teachers: a sync that would change or drop them is refused.
  KESTROVA_TRY(keep_locked_history(db, HistoryWrite::save,
                                   [&]() -> Status { return write_gdpt_blocks(db, grade, blocks); }));

  (void)insert_audit_log(
      db, "sync_gdpt_to_combined", "combined_assignments",
      "Đồng bộ " + std::to_string(blocks.size()) + " kíp chạy GDPT 2018 (Khối " + std::to_string(grade) + ")",
      "{}");
  // Reached only when the guarded write succeeded. The audit entry's result is discarded, so a
  // failed log entry does not hold back the commit.
  return tx->commit();
}

}  // namespace kestrova::db
