// Tests of the limits every path that writes a record holds: a one-record
// edit, a bulk list and the school import batch refuse the same records
// with the same Vietnamese text, and write nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/school_import.hpp"
#include "school_records_fixture.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;
using testing::school_class;

// The fixture holds one class, one subject and one teacher, all with id 1, so an assignment
// between them refers to existing rows and its period count is the only thing left to refuse.
class RecordLimits : public OpenProjectFile {
 protected:
  void SetUp() override {
    OpenProjectFile::SetUp();
    exec(
        "INSERT INTO classes (id, code, name, grade) VALUES (1, '10A1', '10A1', 10);"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán');"
        "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An');");
  }

  // Everything a refused write could have touched.
  std::vector<std::string> stored() {
    // The letter in the first column keeps the tables apart, and the ordering makes two readings
    // comparable. In SQLite || joins text, so flags 1, 1 and 0 read as "110" and a change to one
    // of them shows, which a logical "or" could hide.
    return rows(
        "SELECT 'c', id, code, name, grade FROM classes UNION ALL SELECT 'g', id, grade_number, name, '' "
        "FROM "
        "grades UNION ALL SELECT 'a', id, class_id, subject_id, periods_per_week FROM assignments UNION ALL "
        "SELECT 's', name, level, has_morning || has_afternoon || has_evening, morning_periods FROM "
        "school_info ORDER BY 1, 2");
  }
};

// Uses the name as the code too. The grade is one byte, so 250 still fits and reaches the check as
// 250 rather than wrapped to some other number.
SchoolClass class_of_grade(int64_t id, const std::string& name, uint8_t grade) {
  SchoolClass c = school_class(id, name, name);
  c.grade = grade;
  return c;
}

// std::to_string promotes the byte to int, so 13 gives the name "Khối 13" and not a character.
GradeInfo grade_numbered(uint8_t number) {
  GradeInfo g;
  g.grade_number = number;
  g.name = "Khối " + std::to_string(number);
  return g;
}

// The ids are those of the fixture's rows; the tests vary only the periods.
Assignment assignment_of(uint8_t periods) {
  Assignment a;
  a.class_id = 1;
  a.subject_id = 1;
  a.teacher_id = 1;
  a.periods_per_week = periods;
  return a;
}

// Builds a named school and lets the caller change what the case is about. The parameter is a
// plain function pointer, so a lambda passed here must not capture anything.
SchoolInfo school(void (*spoil)(SchoolInfo&)) {
  SchoolInfo info;
  info.name = "THPT Lê Lợi";
  spoil(info);
  return info;
}

// Argument text for the commands that take one record under "item". save_school_info_cmd reads its
// record from "info", so its cases build that text by hand.
template <class Record>
std::string item(const Record& record) {
  return "{\"item\":" + to_json_text(record) + "}";
}

template <class Record>
std::string items(const std::vector<Record>& records) {
  return "{\"items\":" + to_json_text(records) + "}";
}

// Like school(), this takes a lambda without captures. Lists the lambda leaves alone stay as the
// batch's defaults, so a case carries only the records it needs.
std::string batch(void (*fill)(SchoolImportBatch&)) {
  SchoolImportBatch b;
  fill(b);
  return "{\"batch\":" + to_json_text(b) + "}";
}

// One command with its complete JSON arguments, ready for run().
struct PathCase {
  const char* command;
  std::string args;
};

// One broken limit, sent through the paths listed for it. The paths share one refusal text unless
// batch_refusal is filled.
struct LimitCase {
  const char* name;
  std::vector<PathCase> paths;  // one-record edit, bulk list, batch: each where the record has one
  std::string refusal;
  std::string batch_refusal = "";  // when the batch names the record by its place
};

// Sends each broken record down its paths and expects the same text and an unchanged file. Several
// lists put a valid record before the bad one, such as 10A8 of grade 10 before 10A9 of grade 250,
// so writing row by row without undoing it would leave 10A8 behind.
TEST_F(RecordLimits, EveryPathRefusesWhatTheBatchRefuses) {
  // Shared by the three paths of the first case, which all send the bad class under the name 10A9.
  const std::string grade_250 = "Lớp \"10A9\" có khối 250 không hợp lệ (chỉ nhận khối từ 1 đến 12).";
  const std::vector<LimitCase> cases = {
      {"a class of grade 250",
       {{"upsert_class_cmd", item(class_of_grade(0, "10A9", 250))},
        {"bulk_import_classes_cmd",
         items(std::vector{class_of_grade(0, "10A8", 10), class_of_grade(0, "10A9", 250)})},
        {"import_school_batch_cmd", batch([](SchoolImportBatch& b) {
           b.classes = {class_of_grade(-1, "10A8", 10), class_of_grade(-2, "10A9", 250)};
         })}},
       grade_250},
      {"a class of grade 0",
       {{"upsert_class_cmd", item(class_of_grade(1, "10A1", 0))},
        {"bulk_import_classes_cmd", items(std::vector{class_of_grade(0, "10A1", 0)})},
        {"import_school_batch_cmd",
         batch([](SchoolImportBatch& b) { b.classes = {class_of_grade(-1, "10A1", 0)}; })}},
       "Lớp \"10A1\" có khối 0 không hợp lệ (chỉ nhận khối từ 1 đến 12)."},
      {"a grade 13",
       {{"upsert_grade_cmd", item(grade_numbered(13))},
        {"bulk_import_grades_cmd", items(std::vector{grade_numbered(10), grade_numbered(13)})}},
       "Khối 13 không hợp lệ (chỉ nhận khối từ 1 đến 12)."},
      {"an assignment of 0 periods",
       {{"upsert_assignment_cmd", item(assignment_of(0))},
        {"bulk_import_assignments_cmd", items(std::vector{assignment_of(2), assignment_of(0)})},
        {"import_school_batch_cmd", batch([](SchoolImportBatch& b) { b.assignments = {assignment_of(0)}; })}},
       "Phân công có 0 tiết mỗi tuần (phải có ít nhất 1 tiết).",
       "Phân công thứ 1 của lô nhập có 0 tiết mỗi tuần (phải có ít nhất 1 tiết)."},
      {"a school level of no school",
       {{"save_school_info_cmd",
         "{\"info\":" + to_json_text(school([](SchoolInfo& i) { i.level = "xyz"; })) + "}"},
        {"import_school_batch_cmd", batch([](SchoolImportBatch& b) {
           b.school_info = school([](SchoolInfo& i) { i.level = "xyz"; });
         })}},
       "Cấp học \"xyz\" không hợp lệ (chỉ nhận Tiểu học, THCS, THPT, GDTX, Liên cấp, Trung tâm, Đại học / "
       "Cao "
       "đẳng)."},
      {"a week with no session",
       {{"save_school_info_cmd", "{\"info\":" + to_json_text(school([](SchoolInfo& i) {
                                   // Clears the three flags together, so the week is left without
                                   // a session whatever their defaults are.
                                   i.has_morning = i.has_afternoon = i.has_evening = false;
                                 })) +
                                     "}"},
        {"import_school_batch_cmd", batch([](SchoolImportBatch& b) {
           b.school_info =
               school([](SchoolInfo& i) { i.has_morning = i.has_afternoon = i.has_evening = false; });
         })}},
       "Tuần học phải có ít nhất một buổi có tiết học (sáng, chiều hoặc tối); chưa lưu thay đổi."},
      {"a week whose only session has no period",
       {{"save_school_info_cmd", "{\"info\":" + to_json_text(school([](SchoolInfo& i) {
                                   // Here has_morning is not cleared; its period count is set to 0
                                   // instead. A check that looked only at the session flags would
                                   // let this week through.
                                   i.has_afternoon = false;
                                   i.morning_periods = 0;
                                 })) +
                                     "}"}},
       "Tuần học phải có ít nhất một buổi có tiết học (sáng, chiều hoặc tối); chưa lưu thay đổi."},
      {"two new classes of one name",
       {{"bulk_import_classes_cmd",
         items(std::vector{school_class(0, "A9-1", "10A9"), school_class(0, "A9-2", "10a9 ")})},
        {"import_school_batch_cmd", batch([](SchoolImportBatch& b) {
           // The codes A9-1 and A9-2 differ, so only the names clash: "10a9 " trimmed and folded
           // equals "10A9". Neither name is in the file, so the two rows clash with each other,
           // and the refusal counts them from 1.
           b.classes = {school_class(-1, "A9-1", "10A9"), school_class(-2, "A9-2", "10a9 ")};
         })}},
       "Danh sách nhập có hai dòng mới cùng tên \"10a9\" (dòng 1 và dòng 2), nên chưa nhập gì. Hãy sửa tên "
       "để "
       "mỗi dòng có một tên riêng, hoặc bỏ dòng trùng."},
  };
  // Taken once for the whole table, which works because no refused call may change anything.
  const std::vector<std::string> before = stored();
  for (const LimitCase& c : cases) {
    for (const PathCase& path : c.paths) {
      SCOPED_TRACE(std::string(c.name) + " through " + path.command);
      CommandReply reply = run(path.command, path.args);
      EXPECT_FALSE(reply.ok());
      // Skips reading error() on a reply that has none, and lets the remaining paths run after the
      // failure.
      if (reply.ok()) continue;
      const bool batch_path = std::string(path.command) == "import_school_batch_cmd";
      // The batch reports a bad assignment by its place, "thứ 1 của lô nhập", where the other two
      // paths give no place.
      EXPECT_EQ(reply.error(), batch_path && !c.batch_refusal.empty() ? c.batch_refusal : c.refusal);
      EXPECT_EQ(stored(), before);
      // An unchanged reading is not enough: a transaction left open after a refusal would make the
      // next BEGIN on this connection fail.
      EXPECT_FALSE(db().in_transaction());
    }
  }
  // Within the limits, each path writes.
  edit("upsert_class_cmd", item(class_of_grade(0, "12A1", 12)));
  // Grades 12 and 1 are the two ends of the accepted range, so a check that is off by one at
  // either end fails here.
  edit("upsert_grade_cmd", item(grade_numbered(1)));
  // One period is the least an assignment may have.
  edit("upsert_assignment_cmd", item(assignment_of(1)));
  // A week without mornings is accepted as long as another session has periods.
  edit("save_school_info_cmd", "{\"info\":" + to_json_text(school([](SchoolInfo& i) {
                                 i.level = "lien_cap";
                                 i.has_morning = false;
                                 i.has_evening = true;
                               })) +
                                   "}");
  // The fixture's class and 12A1 make two; a class left by a refused list would raise the count.
  EXPECT_EQ(one("SELECT COUNT(*) FROM classes"), "2");
  // The level is stored as its key, lien_cap, while the refusal above lists display names such as
  // "Liên cấp".
  EXPECT_EQ(one("SELECT level FROM school_info"), "lien_cap");
}

}  // namespace
}  // namespace kestrova
