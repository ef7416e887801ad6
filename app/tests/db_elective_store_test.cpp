// Tests of the GDPT 2018 elective store: student codes (trimming, one fold
// for duplicates, imports with skip and upsert), running-class defaults,
// and the synchronisation of a grade's blocks, with the "Khối 1" / "Khối
// 10" boundary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/elective_store.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// Builds the shared base data with fixed ids, so tests can name rows by number: subjects 1 and 2,
// classes 1 and 2 in grade 10, class 3 (1A) in grade 1 and class 4 in grade 11. The last two let a
// test tell grade 10 apart from grades 1 and 11.
Database elective_project() {
  Database db = open_project();
  exec(
      db,
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'LY', 'Vật lý', 'Lý'), (2, 'HOA', 'Hóa', "
      "'Hóa');"
      "INSERT INTO classes (id, code, name, grade) VALUES (1, '10A1', '10A1', 10), (2, '10A2', '10A2', 10), "
      "(3, "
      "'1A', '1A', 1), (4, '11A1', '11A1', 11);");
  return db;
}

// Pads nearly every text with blanks or a tab, so a save through this helper also exercises
// trimming. The id keeps its default, which the store takes as an insert; tests that want an
// update set it themselves.
GdptStudent student(std::string code, int64_t class_id = 1) {
  GdptStudent s;
  s.code = std::move(code);
  s.full_name = " Nguyễn An ";
  s.class_id = class_id;
  s.email = " a@b.vn ";
  s.phone = "\t0901 ";
  s.birth_date = " 2010-01-02";
  s.note = " ghi chú ";
  s.elective_subject_ids = {1, 2};
  return s;
}

TEST(DbElectiveStore, StudentCodeRules) {
  struct Case {
    std::string name;
    std::vector<std::string> stored;  // codes saved before, ids 1, 2, ...
    // 0 inserts a new student; another value updates the row with that id.
    int64_t id;
    std::string code;
    std::string expected;  // the id, or the error
  };
  // Codes are compared after case folding, and the refusal quotes the code as typed now, not as
  // stored: "HS01" against a stored "hs01". The Đ/đ pair needs a fold that goes beyond ASCII,
  // since SQLite's built-in UPPER would leave both letters as they are and let the duplicate
  // through. A row is not its own duplicate, so student 1 may change "hs01" to "HS01".
  const std::vector<Case> cases = {
      {"trimmed on save", {}, 0, "  hs01 ", "1"},
      {"another student with the code in other case",
       {"hs01"},
       0,
       "HS01",
       "Mã học sinh \"HS01\" đã tồn tại trong danh sách."},
      {"the student itself keeps its code", {"hs01"}, 1, "HS01", "1"},
      {"Vietnamese letters fold too", {"đ01"}, 0, "Đ01", "Mã học sinh \"Đ01\" đã tồn tại trong danh sách."},
      {"empty", {}, 0, "   ", "Mã học sinh (Mã HS) là bắt buộc, không được để trống."},
      {"update of a missing row", {}, 5, "X", "Không tìm thấy học sinh #5 để cập nhật."},
      {"missing class",
       {},
       0,
       "HS09",
       "Không có lớp #99 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new project per case restarts the ids at 1, which the expected "1" relies on.
    Database db = elective_project();
    for (const std::string& code : c.stored) ASSERT_TRUE(upsert_gdpt_student(db, student(code)).ok());
    // The case is recognised by its name: renaming it would put the student back in class 1 and
    // the save would succeed.
    GdptStudent s = student(c.code, c.name == "missing class" ? 99 : 1);
    s.id = c.id;
    Result<int64_t> id = upsert_gdpt_student(db, s);
    // Folds success and failure into one text, so a single column of the table can hold either the
    // id or the message.
    EXPECT_EQ(id.ok() ? std::to_string(*id) : id.error(), c.expected);
  }
}

TEST(DbElectiveStore, StudentTextsAreStoredTrimmed) {
  Database db = elective_project();
  ASSERT_TRUE(upsert_gdpt_student(db, student(" hs01\t")).ok());
  // Blanks inside a text survive, as in "Nguyễn An"; those at the ends go. The topic subjects were
  // never set and are stored as "[]", not NULL.
  EXPECT_EQ(one(db,
                "SELECT code, full_name, email, phone, birth_date, note, elective_subject_ids_json, "
                "topic_subject_ids_json FROM gdpt_students"),
            "hs01|Nguyễn An|a@b.vn|0901|2010-01-02|ghi chú|[1,2]|[]");
}

TEST(DbElectiveStore, ImportChecksTheWholeListFirst) {
  struct Case {
    std::vector<std::string> codes;
    std::string expected;
  };
  // Positions count from 1 over the whole list: "đ01" is item 1, "x" item 2, and " Đ01 " collides
  // as item 3 once trimmed and folded. The message quotes the later item's spelling.
  const std::vector<Case> cases = {
      {{"hs01", "HS01"}, "Tệp nhập bị trùng Mã HS \"HS01\" tại mục thứ 2."},
      {{"đ01", "x", " Đ01 "}, "Tệp nhập bị trùng Mã HS \"Đ01\" tại mục thứ 3."},
      {{"a", "  "}, "Dòng 2 thiếu Mã HS (bắt buộc)."},
  };
  for (const Case& c : cases) {
    Database db = elective_project();
    std::vector<GdptStudent> list;
    for (const std::string& code : c.codes) list.push_back(student(code));
    // The mode that updates existing students does not excuse a duplicate inside the list itself.
    Result<StudentImportCounts> counts = bulk_import_gdpt_students(db, list, "upsert");
    ASSERT_FALSE(counts.ok());
    EXPECT_EQ(counts.error(), c.expected);
    // The list {"a", "  "} begins with a good item, and even that one must not be stored.
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM gdpt_students"), "0");
  }
}

TEST(DbElectiveStore, ImportModes) {
  struct Case {
    std::string mode;
    // The numbers read inserted, updated, skipped. HS01 and HS03 are new in every case, giving the
    // leading 2; HS02 moves between the other two places with the mode.
    StudentImportCounts counts;
    std::string existing_row;  // the stored row of HS02 after the import
  };
  // Of these texts just the exact "skip" leaves the stored row alone; an empty mode and "Skip" act
  // like "upsert". An update keeps row id 1 but takes code, name and class from the item, so
  // 'HS02' becomes 'hs02' and class 2 becomes class 1.
  const std::vector<Case> cases = {
      {"skip", {2, 0, 1}, "1|HS02|Cũ|2"},
      {"upsert", {2, 1, 0}, "1|hs02|Nguyễn An|1"},
      {"", {2, 1, 0}, "1|hs02|Nguyễn An|1"},
      {"Skip", {2, 1, 0}, "1|hs02|Nguyễn An|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Database db = elective_project();
    exec(db, "INSERT INTO gdpt_students (id, code, full_name, class_id) VALUES (1, 'HS02', 'Cũ', 2)");
    // Matches the stored 'HS02' only after both trimming and folding.
    GdptStudent existing = student("hs02 ");
    existing.id = 77;  // an item's own id is never used
    Result<StudentImportCounts> counts =
        bulk_import_gdpt_students(db, {student("HS01"), existing, student("HS03")}, c.mode);
    ASSERT_TRUE(counts.ok()) << counts.error();
    EXPECT_EQ(*counts, c.counts);
    // UPPER finds the row under either spelling, because the mode decides which one is left.
    EXPECT_EQ(one(db, "SELECT id, code, full_name, class_id FROM gdpt_students WHERE UPPER(code) = 'HS02'"),
              c.existing_row);
    // One stored row plus two new ones; a fourth would mean that HS02 had been inserted beside its
    // match.
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM gdpt_students"), "3");
  }
}

TEST(DbElectiveStore, RunningClassDefaultsOnlyForEmptyTexts) {
  Database db = elective_project();
  GdptRunningClass r;
  r.code = "LC1";
  r.name = "Lý 1";
  r.grade = 10;
  r.block_name = "Kíp 1";
  r.block_color = "";
  r.mode = "";
  r.subject_id = 1;
  // This project holds no students, so the save shows that the ids in this list are not checked
  // against the student table.
  r.student_ids = {3, 4};
  Result<int64_t> id = upsert_gdpt_running_class(db, r);
  ASSERT_TRUE(id.ok()) << id.error();
  // With the id set, the next save updates this row instead of adding another, which the
  // single-row query at the end depends on.
  r.id = *id;
  EXPECT_EQ(one(db, "SELECT block_color, mode, student_ids_json FROM gdpt_running_classes"),
            "#7c3aed|level2|[3,4]");
  // A single blank is not empty: it gets no default and is stored untrimmed, unlike the texts of a
  // student.
  r.block_color = " ";
  r.mode = "level3";
  ASSERT_TRUE(upsert_gdpt_running_class(db, r).ok());
  EXPECT_EQ(one(db, "SELECT block_color, mode FROM gdpt_running_classes"), " |level3");
}

TEST(DbElectiveStore, GradeLabelMatchesTheWholeNumber) {
  struct Case {
    std::string name;
    uint8_t grade;
    bool matches;
  };
  // The word matches in either case, exactly one blank must follow it, and the number must not run
  // on into another digit: in "Khối 10" the 0 after "Khối 1" rules out grade 1, while the A in
  // "Khối 1A" does not. "Khối 12 và Khối 1" shows that the search goes on after a first occurrence
  // that fails.
  const std::vector<Case> cases = {
      {"Lý - Khối 1", 1, true},  {"Lý - Khối 10", 1, false}, {"Lý - Khối 10", 10, true},
      {"Khối 19 Hóa", 1, false}, {"khối 1", 1, true},        {"Khối 1A", 1, true},
      {"Khối 11", 11, true},     {"Khối  1", 1, false},      {"Khối 12 và Khối 1", 1, true},
      {"Lớp 1", 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(names_grade_label(c.name, c.grade), c.matches) << c.name;
}

// Two students in each of 10A1 and 10A2 (ids 1-4), one in 1A (5).
void add_students(Database& db) {
  exec(db,
       "INSERT INTO gdpt_students (id, code, full_name, class_id) VALUES (1, 'A', 'A', 1), (2, 'B', 'B', 1), "
       "(3, "
       "'C', 'C', 2), (4, 'D', 'D', 2), (5, 'E', 'E', 3);");
}

// Makes a block with one item per class, all for subject 1. Class ids are not checked here, so a
// test can pass an unknown one to make the later write fail.
CombinedAssignment block(std::string name, std::string code, std::vector<int64_t> classes) {
  CombinedAssignment c;
  c.name = std::move(name);
  c.kind = "split_groups";
  c.block_code = std::move(code);
  c.periods_per_week = 2;
  for (int64_t class_id : classes) {
    CombinedAssignmentItem item;
    item.class_id = class_id;
    item.subject_id = 1;
    c.items.push_back(item);
  }
  return c;
}

TEST(DbElectiveStore, SyncRefusesABlockWithUnassignedStudents) {
  struct Case {
    std::string name;
    std::string running;  // rows of gdpt_running_classes (block_code, block_name, sources, students)
    std::string expected;
  };
  // Students count as missing when they belong to a source class but to no running class of the
  // block. With no usable sources, all four students of 10A1 and 10A2 count, so '[1,2,3]' leaves
  // 1/4. Rows whose trimmed codes agree are pooled: ' K10-A ' joins 'K10-A', and {1} with {2,3,4}
  // covers everyone. Student 5 is in grade 1 and is left out of a grade 10 sync even though class
  // 3 is listed.
  const std::vector<Case> cases = {
      {"one of four missing", "('K10-A', 'Kíp A', '[]', '[1,2,3]')",
       "Không thể đồng bộ sang TKB chính: Kíp \"Kíp A\" còn 1/4 học sinh thuộc lớp nguồn chưa được gán vào "
       "lớp "
       "con nào. Vui lòng gán đủ 100% học sinh trước khi đồng bộ."},
      {"sources narrow the count", "('K10-A', 'Kíp A', '[2]', '[3,4]')", "ok"},
      {"a block is the union of its running classes",
       "('K10-A', 'Kíp A', '[1]', '[1]'), (' K10-A ', 'khác', '[2]', '[2,3,4]')", "ok"},
      {"the name is the key without a code", "('', ' Kíp B ', '[1,2]', '[1]')",
       "Không thể đồng bộ sang TKB chính: Kíp \"Kíp B\" còn 3/4 học sinh thuộc lớp nguồn chưa được gán vào "
       "lớp "
       "con nào. Vui lòng gán đủ 100% học sinh trước khi đồng bộ."},
      {"students of another grade do not count", "('K10-A', 'Kíp A', '[1,3]', '[1,2]')", "ok"},
      {"unreadable lists count as empty", "('K10-A', 'Kíp A', 'rác', '[1,2,3,4]')", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = elective_project();
    add_students(db);
    // The SELECT supplies the constant columns, so a case spells out just the four that matter;
    // column1 to column4 are SQLite's own names for the columns of VALUES.
    exec(db,
         "INSERT INTO gdpt_running_classes (block_code, block_name, source_class_ids_json, student_ids_json, "
         "code, name, grade, subject_id) SELECT column1, column2, column3, column4, 'x', 'x', 10, 1 FROM "
         "(VALUES " +
             c.running + ")");
    // The block passed is always Kíp A, yet one case is refused over Kíp B: the check goes through
    // the grade's stored running classes, not just the blocks handed in.
    Status status = sync_gdpt_to_combined(db, 10, {block("Kíp A", "K10-A", {1, 2})});
    EXPECT_EQ(status.ok() ? "ok" : status.error(), c.expected);
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM combined_assignments"), status.ok() ? "1" : "0");
  }
}

TEST(DbElectiveStore, SyncUpdatesMatchedGroupsInPlaceAndDeletesTheRest) {
  Database db = elective_project();
  // Rows 12 and 14 have no counterpart in the call below and must go. Row 15 shares its code with
  // row 10 and is kept apart by its kind alone.
  exec(db,
       "INSERT INTO scenarios (id, name, created_at, updated_at, is_active) VALUES (1, 'S', 'a', 'a', 1);"
       "INSERT INTO combined_assignments (id, name, kind, block_code) VALUES "
       "(10, 'Kíp A', 'split_groups', 'K10-A'),"    // matched by code
       "(11, 'Kíp B', 'split_groups', ''),"         // grade 10 by its item, matched by name
       "(12, 'Cũ', 'split_groups', 'K10-Z'),"       // grade 10 by code, unmatched: deleted
       "(13, 'Nhóm Khối 1', 'split_groups', ''),"   // grade 1 by label: not grade 10's
       "(14, 'Nhóm Khối 10', 'split_groups', ''),"  // grade 10 by label, unmatched: deleted
       "(15, 'Ghép', 'merge_classes', 'K10-A'),"    // another kind: never touched
       "(16, 'Lớp 11', 'split_groups', '');"        // grade 11 by its item
       "INSERT INTO combined_assignment_items (combined_id, class_id, subject_id) VALUES (10, 2, 1), (11, 2, "
       "1), (16, 4, "
       "1);"
       "INSERT INTO schedule_slots (scenario_id, combined_id, day, session, period) VALUES (1, 10, 0, 0, 0), "
       "(1, "
       "12, 0, 0, 1);");
  // The padded code still finds row 10 by its trimmed form, but is written back as given, blanks
  // included.
  CombinedAssignment a = block("Kíp A mới", " K10-A ", {1, 2});
  a.id = 999;  // the record's own id is not used
  CombinedAssignment b = block("Kíp B", "", {1});
  CombinedAssignment c = block("Kíp C", "K10-C", {2});
  ASSERT_TRUE(sync_gdpt_to_combined(db, 10, {a, b, c}).ok());
  EXPECT_EQ(rows(db, "SELECT id, name, kind, block_code FROM combined_assignments ORDER BY id"),
            (std::vector<std::string>{"10|Kíp A mới|split_groups| K10-A ", "11|Kíp B|split_groups|",
                                      "13|Nhóm Khối 1|split_groups|", "15|Ghép|merge_classes|K10-A",
                                      "16|Lớp 11|split_groups|", "17|Kíp C|split_groups|K10-C"}));
  // Items are replaced, not merged: row 11 had class 2 and now has class 1 alone.
  EXPECT_EQ(
      rows(db, "SELECT combined_id, class_id FROM combined_assignment_items ORDER BY combined_id, class_id"),
      (std::vector<std::string>{"10|1", "10|2", "11|1", "16|4", "17|2"}));
  // Row 10 keeps its timetable slot because it is updated in place; deleting and inserting it
  // again would lose the slot, as happened to the one of the deleted row 12.
  EXPECT_EQ(rows(db, "SELECT combined_id FROM schedule_slots"), std::vector<std::string>{"10"});
  EXPECT_EQ(one(db, "SELECT summary FROM audit_logs"), "Đồng bộ 3 kíp chạy GDPT 2018 (Khối 10)");

  // Grade 1 takes only its own label: the grade 10 rows stay.
  ASSERT_TRUE(sync_gdpt_to_combined(db, 1, {}).ok());
  // Row 13 goes, since an empty list matches nothing in grade 1. The rows coded K10 stay, so that
  // prefix must not be read as grade 1 either.
  EXPECT_EQ(one(db, "SELECT group_concat(id) FROM combined_assignments"), "10,11,15,16,17");
}

TEST(DbElectiveStore, TwoBlocksWithOneCodeMatchByCodeThenByName) {
  Database db = elective_project();
  exec(db,
       "INSERT INTO combined_assignments (id, name, kind, block_code) VALUES (10, 'Một', 'split_groups', "
       "'K10-A'), (11, 'Hai', 'split_groups', 'K10-B')");
  // A stored row can be taken by one block only. "Một" takes row 10 by code; "Hai" finds that code
  // used up, falls back to its name and takes row 11, whose code then changes from K10-B to K10-A.
  ASSERT_TRUE(sync_gdpt_to_combined(db, 10, {block("Một", "K10-A", {1}), block("Hai", "K10-A", {2})}).ok());
  EXPECT_EQ(one(db, "SELECT group_concat(id || ':' || block_code, ' ') FROM combined_assignments"),
            "10:K10-A 11:K10-A");
}

TEST(DbElectiveStore, AFailingWriteRollsTheSyncBack) {
  Database db = elective_project();
  exec(db,
       "INSERT INTO combined_assignments (id, name, kind, block_code) VALUES (10, 'Một', 'split_groups', "
       "'K10-A')");
  // The first block is valid and row 10 matches neither, so a sync without rollback could leave
  // "Mới" inserted or "Một" deleted by the time class 55 fails.
  Status status = sync_gdpt_to_combined(db, 10, {block("Mới", "K10-N", {1}), block("Hỏng", "K10-H", {55})});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "Không có lớp #55 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(rows(db, "SELECT id, name FROM combined_assignments"), std::vector<std::string>{"10|Một"});
  // The log entry belongs to the same transaction, so a failed sync leaves no trace of having run.
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM audit_logs"), "0");
}

}  // namespace
}  // namespace kestrova::db
