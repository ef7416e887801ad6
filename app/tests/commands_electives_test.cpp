// Tests of the elective-block commands: student codes, the student import
// with its counts, running classes saved by grade, and the conversion into
// combined lessons, with their audit rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/elective.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;

GdptStudent student(std::string code, std::string name) {
  GdptStudent s;
  s.code = std::move(code);
  s.full_name = std::move(name);
  // Class 1 is the 10A1 row that the fixture's SetUp inserts; a student pointing at a class that
  // doesn't exist is refused by the import.
  s.class_id = 1;
  return s;
}

GdptRunningClass running_class(std::string code, uint8_t grade) {
  GdptRunningClass c;
  c.code = code;
  c.name = "Lớp " + code;
  c.grade = grade;
  // Classes of one grade share a block. For example, L1 and L2 in grade 10 both get "K10-A", while
  // M1 in grade 11 gets "K11-A". std::to_string promotes the uint8_t to int, so 10 becomes "10"
  // and not a control character.
  c.block_code = "K" + std::to_string(grade) + "-A";
  c.block_name = "Kíp A";
  c.subject_id = 1;
  c.periods_per_week = 2;
  return c;
}

class Electives : public OpenProjectFile {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, because it opens the project that exec writes to. The rows
    // are inserted with plain SQL, not through commands, so the audit log is still empty when a
    // test starts and its row counts can be exact.
    OpenProjectFile::SetUp();
    exec(
        "INSERT INTO classes (id, code, name, grade) VALUES (1, '10A1', '10A1', 10), (2, '11A1', '11A1', 11);"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'LY', 'Vật lý', 'Lý')");
  }

  // mode_json is pasted in as raw JSON, so a caller passes "null" for no mode and has to include
  // the quotes for a text, as in "\"skip\"".
  std::string import_args(const std::vector<GdptStudent>& items, std::string mode_json) {
    return "{\"items\":" + to_json_text(items) + ",\"duplicateMode\":" + mode_json + "}";
  }
};

TEST_F(Electives, AStudentCodeIsTrimmedAndUniqueWhateverItsCase) {
  ProjectData data =
      edit("upsert_gdpt_student_cmd", "{\"item\":" + to_json_text(student("  hs01 ", "An")) + "}");
  ASSERT_EQ(data.gdpt_students.size(), 1u);
  EXPECT_EQ(data.gdpt_students[0].code, "hs01");

  // "HS01" collides with the stored "hs01" because case is ignored, but the message quotes the
  // code as it was just typed.
  CommandReply taken =
      run("upsert_gdpt_student_cmd", "{\"item\":" + to_json_text(student("HS01", "Bình")) + "}");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(), "Mã học sinh \"HS01\" đã tồn tại trong danh sách.");
  // A code of one space is empty once trimmed, so it gets the required-code text and not a
  // complaint about duplicates.
  CommandReply empty = run("upsert_gdpt_student_cmd", "{\"item\":" + to_json_text(student(" ", "Chi")) + "}");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "Mã học sinh (Mã HS) là bắt buộc, không được để trống.");
  EXPECT_EQ(one("SELECT count(*) FROM gdpt_students"), "1");
  // Saving a single student writes no audit row, even when it succeeds; only the import does.
  EXPECT_EQ(one("SELECT count(*) FROM audit_logs"), "0");
}

TEST_F(Electives, TheStudentImportCountsWhatItDidInItsAuditRow) {
  // This row is the one the import has to recognize. "hs01" matches it whatever the case and
  // updates it, and "HS02" is new, which gives +1 new, 1 updated, 0 skipped. A null mode therefore
  // updates duplicates.
  exec("INSERT INTO gdpt_students (code, full_name, class_id) VALUES ('HS01', 'Cũ', 1)");
  ProjectData upserted = edit("bulk_import_gdpt_students_cmd",
                              import_args({student("hs01", "Mới"), student("HS02", "Hai")}, "null"));
  ASSERT_EQ(upserted.gdpt_students.size(), 2u);
  EXPECT_EQ(one("SELECT full_name FROM gdpt_students WHERE code = 'hs01'"), "Mới");
  ASSERT_EQ(upserted.audit_logs.size(), 1u);
  EXPECT_EQ(upserted.audit_logs[0].action, "import_gdpt_students");
  EXPECT_EQ(upserted.audit_logs[0].entity_type, "gdpt_students");
  EXPECT_EQ(upserted.audit_logs[0].summary, "Nhập học sinh GDPT 2018: +1 mới, 1 cập nhật, 0 bỏ qua");

  // In skip mode HS01 and hs02 already exist and keep their stored names, and only HS03 is added:
  // 2 + 1 = 3 students, with 2 counted as skipped.
  ProjectData skipped = edit(
      "bulk_import_gdpt_students_cmd",
      import_args({student("HS01", "Khác"), student("hs02", "Khác"), student("HS03", "Ba")}, "\"skip\""));
  EXPECT_EQ(one("SELECT full_name FROM gdpt_students WHERE code = 'hs01'"), "Mới");
  EXPECT_EQ(skipped.gdpt_students.size(), 3u);
  // There are two audit rows by now, and front() is the one from the latest import: the list runs
  // from newest to oldest.
  EXPECT_EQ(skipped.audit_logs.front().summary, "Nhập học sinh GDPT 2018: +1 mới, 0 cập nhật, 2 bỏ qua");
}

TEST_F(Electives, AnEmptyStudentListStillWritesItsRow) {
  ProjectData data = edit("bulk_import_gdpt_students_cmd", R"({"items":[]})");
  ASSERT_EQ(data.audit_logs.size(), 1u);
  EXPECT_EQ(data.audit_logs[0].summary, "Nhập học sinh GDPT 2018: +0 mới, 0 cập nhật, 0 bỏ qua");
}

TEST_F(Electives, ARefusedStudentListWritesNothing) {
  // The third code equals the first after trimming and ignoring case. A repeat inside the list is
  // refused even in upsert mode, which only covers codes already stored. The message gives the
  // trimmed code and a position counted from 1.
  CommandReply reply = run(
      "bulk_import_gdpt_students_cmd",
      import_args({student("HS01", "An"), student("HS02", "Bình"), student("hs01 ", "Chi")}, "\"upsert\""));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "Tệp nhập bị trùng Mã HS \"hs01\" tại mục thứ 3.");
  EXPECT_EQ(one("SELECT count(*) FROM gdpt_students"), "0");
  EXPECT_EQ(one("SELECT count(*) FROM audit_logs"), "0");

  GdptStudent stray = student("HS09", "Lạc");
  stray.class_id = 77;  // no such class: the last record fails
  // HS01 is valid and comes before the failing record, so a count of 0 shows that the whole import
  // is undone and not just the bad row.
  CommandReply failed =
      run("bulk_import_gdpt_students_cmd", import_args({student("HS01", "An"), stray}, "null"));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(one("SELECT count(*) FROM gdpt_students"), "0");
  EXPECT_EQ(one("SELECT count(*) FROM audit_logs"), "0");
}

TEST_F(Electives, RunningClassesAreSavedAfterTheirGradeIsCleared) {
  // A null clearGrade removes nothing and simply saves the three classes.
  ProjectData first = edit("bulk_save_gdpt_running_classes_cmd",
                           "{\"items\":" +
                               to_json_text(std::vector{running_class("L1", 10), running_class("L2", 10),
                                                        running_class("M1", 11)}) +
                               ",\"clearGrade\":null}");
  ASSERT_EQ(first.gdpt_running_classes.size(), 3u);
  EXPECT_EQ(first.audit_logs[0].action, "save_gdpt_running_classes");
  EXPECT_EQ(first.audit_logs[0].entity_type, "gdpt_running_classes");
  EXPECT_EQ(first.audit_logs[0].summary, "Lưu 3 lớp chạy GDPT 2018");

  // Clearing grade 10 removes L1 and L2 before L3 is saved. M1 stays because it belongs to grade
  // 11.
  ProjectData second =
      edit("bulk_save_gdpt_running_classes_cmd",
           "{\"items\":" + to_json_text(std::vector{running_class("L3", 10)}) + ",\"clearGrade\":10}");
  EXPECT_EQ(rows("SELECT code FROM gdpt_running_classes ORDER BY code"),
            (std::vector<std::string>{"L3", "M1"}));
  EXPECT_EQ(second.audit_logs.front().summary, "Lưu 1 lớp chạy GDPT 2018");
}

TEST_F(Electives, AFailedRunningClassKeepsTheClearedGrade) {
  edit("bulk_save_gdpt_running_classes_cmd",
       "{\"items\":" + to_json_text(std::vector{running_class("L1", 10)}) + ",\"clearGrade\":null}");
  GdptRunningClass broken = running_class("L9", 10);
  // Subject 55 doesn't exist, so the insert fails after grade 10 has been cleared. The clearing
  // and the saving have to stand or fall together: L1 must still be there, and the one audit row
  // is that of the first save.
  broken.subject_id = 55;
  CommandReply reply = run("bulk_save_gdpt_running_classes_cmd",
                           "{\"items\":" + to_json_text(std::vector{broken}) + ",\"clearGrade\":10}");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(rows("SELECT code FROM gdpt_running_classes"), (std::vector<std::string>{"L1"}));
  EXPECT_EQ(one("SELECT count(*) FROM audit_logs"), "1");
}

TEST_F(Electives, ASingleRunningClassTakesTheDefaultsItLeavesEmpty) {
  GdptRunningClass plain = running_class("L1", 10);
  // The empty texts are sent as such in the JSON, so the defaults have to replace empty values and
  // not only missing keys.
  plain.block_color = "";
  plain.mode = "";
  ProjectData data = edit("upsert_gdpt_running_class_cmd", "{\"item\":" + to_json_text(plain) + "}");
  ASSERT_EQ(data.gdpt_running_classes.size(), 1u);
  EXPECT_EQ(data.gdpt_running_classes[0].block_color, "#7c3aed");
  EXPECT_EQ(data.gdpt_running_classes[0].mode, "level2");
  EXPECT_TRUE(data.audit_logs.empty());
}

TEST_F(Electives, SyncingAGradeWritesItsCombinedLessonsAndItsOwnRow) {
  CombinedAssignment block;
  block.name = "Kíp A - Khối 10";
  block.kind = "split_groups";
  block.block_code = "K10-A";
  block.periods_per_week = 2;
  CombinedAssignmentItem item;
  item.class_id = 1;
  item.subject_id = 1;
  block.items = {item};
  // The grade is passed next to the blocks and appears in the audit summary. The "1 kíp" there is
  // the number of blocks sent.
  ProjectData data =
      edit("sync_gdpt_to_combined_cmd", "{\"grade\":10,\"items\":" + to_json_text(std::vector{block}) + "}");
  ASSERT_EQ(data.combined_assignments.size(), 1u);
  EXPECT_EQ(data.combined_assignments[0].kind, "split_groups");
  ASSERT_EQ(data.audit_logs.size(), 1u);
  EXPECT_EQ(data.audit_logs[0].action, "sync_gdpt_to_combined");
  EXPECT_EQ(data.audit_logs[0].summary, "Đồng bộ 1 kíp chạy GDPT 2018 (Khối 10)");
}

}  // namespace
}  // namespace kestrova
