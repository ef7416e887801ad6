// Tests that no edit or import gives two teachers, subjects or rooms one
// code, or two classes one name (compared trimmed and case-folded, the
// Vietnamese letters included), that the refusal names the record holding
// it, and that a file which already holds such a pair still opens and its
// check lists the pair.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "school_records_fixture.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;
using testing::room;
using testing::school_class;
using testing::subject;
using testing::teacher;

// The seeded codes are chosen for the rules under test. Teacher 3 has an empty code, so a second
// empty one can be tried beside it. 'TOÁN' and 'PĐ1' hold capitals outside ASCII, so a comparison
// that folded only A to Z would miss their lower-case forms.
class RecordCodes : public OpenProjectFile {
 protected:
  void SetUp() override {
    OpenProjectFile::SetUp();
    // The rows go in through plain SQL, so the setup does not depend on the commands under test.
    // The ids are written out because the expected refusals quote them, as in "(#1)".
    exec(
        "INSERT INTO teachers (id, code, last_name, first_name, short_name) VALUES (1, 'GV1', 'Nguyễn', "
        "'An', "
        "'An'), (2, 'GV2', 'Trần', 'Bình', 'Bình'), (3, '', 'Lê', 'Chi', 'Chi');"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOÁN', 'Toán', 'Toán');"
        "INSERT INTO rooms (id, code, name) VALUES (1, 'PĐ1', 'Phòng Đa năng'), (2, 'P2', 'Phòng 2');"
        "INSERT INTO classes (id, code, name, grade) VALUES (1, '10A1', '10A1', 10), (2, '10A2', '10A2', "
        "10)");
  }
};

// Runs the whole table on one file without resetting it. A refused call must therefore leave the
// rows as they were, or the later cases and the final reads would see its changes.
TEST_F(RecordCodes, ACodeAnotherRecordHoldsIsRefusedNamingThatRecord) {
  using Call = std::function<Result<ProjectData>()>;
  // One call and its outcome. A null refusal means the call must succeed; otherwise the error must
  // equal the text exactly.
  struct Case {
    const char* what;
    Call call;
    const char* refusal;
  };
  // Id 0 makes a new record and a positive id edits that row. The refusals quote the incoming code
  // trimmed but in the case it was typed: " gv1 " is reported as "gv1", although it clashes with
  // the stored 'GV1'.
  const Case cases[] = {
      {"new teacher, padded lower-case code",
       [&] { return upsert_teacher_cmd(state_, teacher(0, " gv1 ", "Dũng", "Nguyễn")); },
       "Mã giáo viên \"gv1\" đã được dùng cho giáo viên Nguyễn An (#1)."},
      {"teacher 2 renamed to teacher 1's code",
       [&] { return upsert_teacher_cmd(state_, teacher(2, "GV1", "Bình", "Nguyễn")); },
       "Mã giáo viên \"GV1\" đã được dùng cho giáo viên Nguyễn An (#1)."},
      {"subject, Vietnamese capital folded",
       [&] { return upsert_subject_cmd(state_, subject(0, "toán", "Toán 2")); },
       "Mã môn học \"toán\" đã được dùng cho môn Toán (#1)."},
      {"room, Vietnamese capital folded",
       [&] { return upsert_room_cmd(state_, room(0, "pđ1", "Phòng mới")); },
       "Mã phòng \"pđ1\" đã được dùng cho phòng Phòng Đa năng (#1)."},
      {"class name", [&] { return upsert_class_cmd(state_, school_class(2, "10A2", "10a1 ")); },
       "Tên lớp \"10a1\" đã được dùng cho lớp 10A1 (#1)."},
      // Name matches room 1, so its code P2 would land on room 1 beside
      // room 2.
      {"room import matched by name onto another's code",
       [&] { return bulk_import_rooms_cmd(state_, {room(0, "P2", "phòng đa năng")}); },
       "Mã phòng \"P2\" đã được dùng cho phòng Phòng 2 (#2)."},
      {"class import matched by code onto another's name",
       [&] { return bulk_import_classes_cmd(state_, {school_class(0, "10a1", "10A2")}); },
       "Tên lớp \"10A2\" đã được dùng cho lớp 10A2 (#2)."},
      {"subject import: two new codes folding alike",
       [&] {
         return bulk_import_subjects_cmd(state_, {subject(0, "VĂN", "Ngữ văn"), subject(0, "LÝ", "Vật lý")});
       },
       nullptr},
  };
  for (const Case& c : cases) {
    // The call runs only here, not when the table is built, so it works on the file as the earlier
    // cases left it.
    Result<ProjectData> answer = c.call();
    if (!c.refusal) {
      // The streamed text is evaluated only if the expectation fails, so error() is not read on a
      // successful result.
      EXPECT_TRUE(answer.ok()) << c.what << ": " << answer.error();
      continue;
    }
    // Stops the test here, because the next line reads error(), which needs a failed result.
    ASSERT_FALSE(answer.ok()) << c.what;
    EXPECT_EQ(answer.error(), c.refusal) << c.what;
  }
  // Three teachers remain, and teacher 2 still holds GV2: neither the refused insert nor the
  // refused rename was written. Subjects are not read back, since the last case adds some.
  EXPECT_EQ(rows("SELECT code FROM teachers ORDER BY id"), (std::vector<std::string>{"GV1", "GV2", ""}));
  // Room 1 keeps PĐ1, so the import that matched it by name did not move P2 onto it.
  EXPECT_EQ(rows("SELECT code FROM rooms ORDER BY id"), (std::vector<std::string>{"PĐ1", "P2"}));
  EXPECT_EQ(rows("SELECT name FROM classes ORDER BY id"), (std::vector<std::string>{"10A1", "10A2"}));
}

// The teacher import tests codes in memory (to stay linear in the list),
// and refuses as the store's test does: a file holding one code twice
// names the other holder.
TEST_F(RecordCodes, ATeacherImportOverACodeHeldTwiceNamesTheOtherHolder) {
  // Plain SQL stores ' gv1' with its leading space, which puts a second holder of teacher 1's code
  // into the file.
  exec(
      "INSERT INTO teachers (id, code, last_name, first_name, short_name) VALUES (4, ' gv1', 'Phạm', 'Dũng', "
      "'Dũng')");
  // The imported Nguyễn An stands for teacher 1, whose own code is no clash. Teacher 4 holds the
  // same code once trimmed and folded, so the refusal must name #4 and not #1.
  Result<ProjectData> answer = bulk_import_teachers_cmd(state_, {teacher(0, "GV1", "An", "Nguyễn")});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "Mã giáo viên \"GV1\" đã được dùng cho giáo viên Phạm Dũng (#4).");
  // Teacher 4's code keeps its space: the refused import does not tidy stored codes either.
  EXPECT_EQ(rows("SELECT code FROM teachers ORDER BY id"),
            (std::vector<std::string>{"GV1", "GV2", "", " gv1"}));
}

// The two exceptions to the rule: an empty code clashes with nothing, and a record does not clash
// with itself.
TEST_F(RecordCodes, EmptyCodesAndTheRecordsOwnCodeAreFree) {
  // Teacher 3 already has an empty code, so this makes a second one.
  EXPECT_TRUE(upsert_teacher_cmd(state_, teacher(0, "", "Dũng", "Nguyễn")).ok());
  // "gv1" folds to the code teacher 1 itself holds, so a check that did not leave out the edited
  // row would refuse this change of case.
  EXPECT_TRUE(upsert_teacher_cmd(state_, teacher(1, "gv1", "An", "Nguyễn")).ok());
  EXPECT_TRUE(upsert_class_cmd(state_, school_class(1, "10A1", "10A1")).ok());
}

TEST_F(RecordCodes, AFileHoldingDuplicatesOpensAndItsCheckListsThem) {
  // Each new row clashes with one seeded row only after trimming or folding: ' gv1' with 'GV1',
  // 'toán' with 'TOÁN', '10a2' with '10A2'. Class 3 has a code of its own, 10A3, so its name alone
  // clashes.
  exec(
      "INSERT INTO teachers (id, code, last_name, first_name, short_name) VALUES (4, ' gv1', 'Phạm', 'Dũng', "
      "'Dũng');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (2, 'toán', 'Toán nâng cao', 'Toán NC');"
      "INSERT INTO classes (id, code, name, grade) VALUES (3, '10A3', '10a2', 10)");
  Result<ProjectData> opened = get_project_data_cmd(state_);
  ASSERT_TRUE(opened.ok()) << opened.error();
  // Three seeded teachers and the added one: loading drops neither holder of the shared code.
  EXPECT_EQ(opened->teachers.size(), 4u);

  Result<PcgdReport> report = validate_pcgd_cmd(state_);
  ASSERT_TRUE(report.ok()) << report.error();
  std::vector<std::string> clashes;
  // The report may hold issues of other kinds, so only this category is kept. A clash without an
  // entity would come out as "#0" and fail the comparison below.
  for (const PcgdIssue& issue : report->issues)
    if (issue.category == "Trùng mã")
      clashes.push_back(issue.entity_type.value_or("") + "#" + std::to_string(issue.entity_id.value_or(0)) +
                        " " + issue.message);
  // The order is part of the expectation: teachers, subjects, then classes. A pair is listed once,
  // under the record with the higher id, and names the other one.
  EXPECT_EQ(
      clashes,
      (std::vector<std::string>{
          "teacher#4 Giáo viên Phạm Dũng (#4) có mã \"gv1\" trùng với giáo viên Nguyễn An (#1). Hãy đổi một "
          "trong hai mã.",
          "subject#2 Môn Toán nâng cao (#2) có mã \"toán\" trùng với môn Toán (#1). Hãy đổi một trong hai "
          "mã.",
          "class#3 Lớp 10a2 (#3) trùng tên với lớp 10A2 (#2). Hãy đổi tên một trong hai lớp."}));
}

}  // namespace
}  // namespace kestrova
