// record_codes.cpp - the code (and class-name) clash tests and the list of
// clashes a file already holds.

#include "kestrova/db/record_codes.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "kestrova/db/student_code.hpp"

namespace kestrova::db {

// Tests whether a teacher, subject or room code or a class name is already held by another record,
// in two separate ways. The check functions scan the live table through find_holder, and
// refuse_if_held turns a holder into a failed Status. duplicate_code_issues instead walks the
// lists of a loaded ProjectData through list_clashes and reports warnings, so it never touches the
// database. Both ways compare keys after fold_student_code and treat a key that folds to empty as
// no key, while messages show the key trimmed but unfolded.
std::string key_held_text(std::string_view sentence_start, std::string_view key, std::string_view holder_word,
                          std::string_view holder_name, int64_t holder_id) {
  return std::string(sentence_start) + " \"" + trim_unicode_space(key) + "\" đã được dùng cho " +
         std::string(holder_word) + " " + std::string(holder_name) + " (#" + std::to_string(holder_id) + ").";
}

namespace {

// The first row of `table` other than `own_id` whose `key_column`, folded,
// equals `key` folded; its id and the text that names it (`name_sql`, an
// SQL expression).  No row: id 0.
struct Holder {
  int64_t id = 0;
  std::string name;
};

// `table`, `key_column` and `name_sql` are pasted into the SQL unescaped, so they must stay fixed
// text as in the callers below. `key` stays out of the SQL and is compared here.
Result<Holder> find_holder(Database& db, std::string_view table, std::string_view key_column,
                           std::string_view name_sql, std::string_view key, int64_t own_id) {
  Holder holder;
  const std::string folded = fold_student_code(key);
  // Records without a key may coexist in any number, so the table is not even read.
  if (folded.empty()) return holder;
  // The fold is a C++ function, so each row is fetched and compared here rather than in a WHERE
  // clause. ORDER BY id makes the lowest id the holder that is reported.
  Result<Statement> stmt = db.prepare("SELECT id, " + std::string(key_column) + ", " + std::string(name_sql) +
                                      " FROM " + std::string(table) + " ORDER BY id");
  if (!stmt.ok()) return std::move(stmt).take_error();
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return holder;
    Result<int64_t> id = stmt->get_int64(0);
    if (!id.ok()) return std::move(id).take_error();
    // A record may keep its own key: with own_id 7, row 7 is passed over. An own_id of 0 or less
    // excludes no row.
    if (own_id >= 1 && *id == own_id) continue;
    Result<std::optional<std::string>> code = stmt->get_optional_text(1);
    if (!code.ok()) return std::move(code).take_error();
    if (!code->has_value() || fold_student_code(**code) != folded) continue;
    Result<std::optional<std::string>> name = stmt->get_optional_text(2);
    if (!name.ok()) return std::move(name).take_error();
    holder.id = *id;
    holder.name = name->value_or(std::string());
    return holder;
  }
}

// A database error passes through unchanged, so callers receive either that error or the clash
// sentence, and success only when the scan ended without a holder.
Status refuse_if_held(Result<Holder> holder, const std::string& sentence_start, std::string_view key,
                      const std::string& holder_word) {
  if (!holder.ok()) return std::move(holder).take_error();
  if (holder->id == 0) return {};
  return fail(key_held_text(sentence_start, key, holder_word, holder->name, holder->id));
}

// Trimming removes the stray space left when either part is empty.
std::string teacher_name(const Teacher& teacher) {
  return trim_unicode_space(teacher.last_name + " " + teacher.first_name);
}

// Walks one list by id and raises a warning for each record whose key a
// record of a lower id already holds (the store lists some kinds by name).
template <class Record, class KeyOf, class Describe>
void list_clashes(const std::vector<Record>& records, KeyOf&& key_of, Describe&& describe,
                  std::string_view entity_type, std::vector<PcgdIssue>& issues) {
  // Sorting pointers leaves the caller's list in its own order. They point into `records`, which
  // must not change during the walk.
  std::vector<const Record*> by_id;
  for (const Record& record : records) by_id.push_back(&record);
  std::stable_sort(by_id.begin(), by_id.end(),
                   [](const Record* a, const Record* b) { return a->id < b->id; });
  std::unordered_map<std::string, const Record*> first_with_key;
  for (const Record* each : by_id) {
    const Record& record = *each;
    const std::string folded = fold_student_code(key_of(record));
    if (folded.empty()) continue;
    // emplace keeps an existing entry, so the lowest id stays the reference. With ids 3, 5 and 9
    // sharing a key, 5 and 9 each get a warning and both name 3.
    auto [found, inserted] = first_with_key.emplace(folded, &record);
    if (inserted) continue;
    PcgdIssue issue;
    issue.severity = "warning";
    issue.category = "Trùng mã";
    issue.message = describe(record, *found->second);
    issue.entity_type = std::string(entity_type);
    issue.entity_id = record.id;
    issues.push_back(std::move(issue));
  }
}

}  // namespace

// Builds the same sentence as the check below for a holder the caller already has; it tests
// nothing itself.
std::string teacher_code_held_text(std::string_view code, const Teacher& holder) {
  return key_held_text("Mã giáo viên", code, "giáo viên", teacher_name(holder), holder.id);
}

// In SQLite, || yields NULL if either name column is NULL; find_holder then reports an empty name,
// and the id still identifies the teacher.
Status check_teacher_code_free(Database& db, const Teacher& teacher) {
  return refuse_if_held(
      find_holder(db, "teachers", "code", "TRIM(last_name || ' ' || first_name)", teacher.code, teacher.id),
      "Mã giáo viên", teacher.code, "giáo viên");
}

Status check_subject_code_free(Database& db, const Subject& subject) {
  return refuse_if_held(find_holder(db, "subjects", "code", "name", subject.code, subject.id), "Mã môn học",
                        subject.code, "môn");
}

Status check_room_code_free(Database& db, const Room& room) {
  return refuse_if_held(find_holder(db, "rooms", "code", "name", room.code, room.id), "Mã phòng", room.code,
                        "phòng");
}

// The name is both key and label, hence passed twice. Grade is not compared, so equal names clash
// across grades too.
Status check_class_name_free(Database& db, const SchoolClass& school_class) {
  return refuse_if_held(find_holder(db, "classes", "name", "name", school_class.name, school_class.id),
                        "Tên lớp", school_class.name, "lớp");
}

// Warnings come grouped as teachers, subjects, rooms, then classes, by ascending id within each
// group; no clash gives an empty list.
std::vector<PcgdIssue> duplicate_code_issues(const ProjectData& project) {
  std::vector<PcgdIssue> issues;
  list_clashes(
      project.teachers, [](const Teacher& t) { return t.code; },
      [](const Teacher& t, const Teacher& first) {
        return "Giáo viên " + teacher_name(t) + " (#" + std::to_string(t.id) + ") có mã \"" +
               trim_unicode_space(t.code) + "\" trùng với giáo viên " + teacher_name(first) + " (#" +
               std::to_string(first.id) + "). Hãy đổi một trong hai mã.";
      },
      "teacher", issues);
  list_clashes(
      project.subjects, [](const Subject& s) { return s.code; },
      [](const Subject& s, const Subject& first) {
        return "Môn " + s.name + " (#" + std::to_string(s.id) + ") có mã \"" + trim_unicode_space(s.code) +
               "\" trùng với môn " + first.name + " (#" + std::to_string(first.id) +
               "). Hãy đổi một trong hai mã.";
      },
      "subject", issues);
  list_clashes(
      project.rooms, [](const Room& r) { return r.code; },
      [](const Room& r, const Room& first) {
        return "Phòng " + r.name + " (#" + std::to_string(r.id) + ") có mã \"" + trim_unicode_space(r.code) +
               "\" trùng với phòng " + first.name + " (#" + std::to_string(first.id) +
               "). Hãy đổi một trong hai mã.";
      },
      "room", issues);
  // Both names are shown because they can differ in spelling and still fold to the same key.
  list_clashes(
      project.classes, [](const SchoolClass& c) { return c.name; },
      [](const SchoolClass& c, const SchoolClass& first) {
        return "Lớp " + c.name + " (#" + std::to_string(c.id) + ") trùng tên với lớp " + first.name + " (#" +
               std::to_string(first.id) + "). Hãy đổi tên một trong hai lớp.";
      },
      "class", issues);
  return issues;
}

}  // namespace kestrova::db
