// Tests of the bulk imports: one transaction per list, and how a record
// finds the row it replaces (by id, by code or name, by code).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/staff.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;

// Sends lists of records as JSON through the bulk import commands and checks the tables
// afterwards. Each test seeds rows with SQL, runs a command either for its raw reply or for the
// reloaded project, and compares the result. Matching compares codes and names without regard to
// case or outer blanks; a match updates the existing row, and a record without one becomes a new
// row. A failure anywhere in a list leaves the tables as they were.
template <class Record>
std::string items_args(const std::vector<Record>& items) {
  return "{\"items\":" + to_json_text(items) + "}";
}

// An id of 0 stands for a record that has no row yet; a test passes another id to show how the
// import treats it.
Room room(std::string code, std::string name, int64_t id = 0) {
  Room r;
  r.id = id;
  r.code = std::move(code);
  r.name = std::move(name);
  return r;
}

// The first name doubles as the short name. It is copied first and moved second; the other way
// round the first name could end up empty.
Teacher teacher(std::string code, std::string first_name) {
  Teacher t;
  t.code = std::move(code);
  t.first_name = first_name;
  t.short_name = std::move(first_name);
  return t;
}

// Same copy-then-move order as for teachers, with the name doubling as the short name.
Subject subject(std::string code, std::string name) {
  Subject s;
  s.code = std::move(code);
  s.name = name;
  s.short_name = std::move(name);
  return s;
}

class BulkImports : public OpenProjectFile {};

// ----- all or nothing --------------------------------------------------------------

TEST_F(BulkImports, AFailureOnTheLastOf300RecordsLeavesNoneOfThem) {
  std::vector<Room> rooms;
  for (int i = 1; i <= 300; ++i) rooms.push_back(room("P" + std::to_string(i), "Phòng " + std::to_string(i)));
  // Only the last record is bad, so the 299 before it are valid and would remain if rows were
  // saved one by one.
  rooms.back().group_id = 77;  // no such room group
  CommandReply reply = run("bulk_import_rooms_cmd", items_args(rooms));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Không có nhóm phòng #77 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(one("SELECT count(*) FROM rooms"), "0");
  // A transaction left open after the failure would make the next import start inside it.
  EXPECT_FALSE(db().in_transaction());

  // Dropping the group is the only change, so the success that follows proves that the group alone
  // caused the refusal.
  rooms.back().group_id.reset();
  ProjectData data = edit("bulk_import_rooms_cmd", items_args(rooms));
  EXPECT_EQ(data.rooms.size(), 300u);
}

TEST_F(BulkImports, EveryKindRollsBackWhole) {
  // Class 1 and subject 1 must exist, or the good assignment would fail as well and the rollback
  // would prove nothing.
  exec(
      "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán')");
  Assignment good;
  good.class_id = 1;
  good.subject_id = 1;
  good.periods_per_week = 4;
  Assignment bad = good;
  // No class 9 was seeded, so this assignment refers to a missing row.
  bad.class_id = 9;
  ExceptionItem school_wide;
  school_wide.name = "Chào cờ";
  ExceptionItem missing = school_wide;
  missing.id = 55;  // names no exception
  GradeInfo ten;
  ten.grade_number = 10;
  ten.name = "Khối 10";
  GradeInfo missing_grade = ten;
  missing_grade.id = 8;
  CombinedAssignment lesson;
  lesson.name = "Ghép";
  CombinedAssignment broken = lesson;
  CombinedAssignmentItem stray;
  stray.class_id = 42;
  stray.subject_id = 1;
  // The fault sits in a child item, which names class 42, so the rollback has to cover the lesson
  // as well as its items.
  broken.items = {stray};
  SchoolClass ok_class;
  ok_class.code = "10A2";
  ok_class.name = "10A2";
  SchoolClass bad_class = ok_class;
  bad_class.code = "10A3";
  // No teachers were seeded, so homeroom teacher 12 cannot be found.
  bad_class.homeroom_teacher_id = 12;

  struct Case {
    std::string command;
    std::string args;
    std::string table;
    // Expected row count after the failed import, as text. It is "1" for classes, because class 1
    // was seeded, and "0" for the other tables.
    std::string before;
  };
  // Each list puts a valid record before the broken one, so there is something to undo when the
  // second fails.
  const std::vector<Case> cases = {
      {"bulk_import_assignments_cmd", items_args(std::vector{good, bad}), "assignments", "0"},
      {"bulk_import_exceptions_cmd", items_args(std::vector{school_wide, missing}), "exceptions", "0"},
      {"bulk_import_grades_cmd", items_args(std::vector{ten, missing_grade}), "grades", "0"},
      {"bulk_import_combined_cmd", items_args(std::vector{lesson, broken}), "combined_assignments", "0"},
      {"bulk_import_classes_cmd", items_args(std::vector{ok_class, bad_class}), "classes", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CommandReply reply = run(c.command, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(one("SELECT count(*) FROM " + c.table), c.before);
  }
}

TEST_F(BulkImports, AnEmptyListChangesNothingAndWritesNoAuditRow) {
  exec("INSERT INTO rooms (code, name) VALUES ('A1', 'A1')");
  for (std::string command :
       {"bulk_import_rooms_cmd", "bulk_import_grades_cmd", "bulk_import_classes_cmd",
        "bulk_import_subjects_cmd", "bulk_import_teachers_cmd", "bulk_import_combined_cmd",
        "bulk_import_exceptions_cmd", "bulk_import_assignments_cmd"}) {
    SCOPED_TRACE(command);
    ProjectData data = edit(command, R"({"items":[]})");
    // The seeded room survives, so an empty list does not mean "replace everything with nothing".
    EXPECT_EQ(data.rooms.size(), 1u);
    EXPECT_TRUE(data.audit_logs.empty());
  }
}

// ----- matching by code or name ------------------------------------------------------

TEST_F(BulkImports, ARoomMatchesTheFirstRowByCodeOrNameAndOtherwiseIsNew) {
  // The first record matches room 1 by name although its code X9 and id 55 differ; the second
  // matches room 2 by code although its name differs.
  exec("INSERT INTO rooms (id, code, name) VALUES (1, 'A1', 'Phòng Hóa'), (2, 'B2', 'Phòng Lý')");
  // Name "phòng hóa" is room 1, code "b2" is room 2.  (A record whose code
  // is one room's and whose name is another's would give two rooms one
  // code, and is refused: see the code tests.)
  ProjectData data =
      edit("bulk_import_rooms_cmd", items_args(std::vector{room("X9", "  PHÒNG HÓA ", 55), room("b2", "Lý 2"),
                                                           room("", ""), room("C3", "Mới")}));
  // Two seeded rooms updated plus two new ones make four.
  ASSERT_EQ(data.rooms.size(), 4u);
  EXPECT_EQ(data.rooms[0].id, 1);
  EXPECT_EQ(data.rooms[0].code, "X9");
  // Folding serves the comparison only; the name is stored as sent, with its blanks and capitals.
  EXPECT_EQ(data.rooms[0].name, "  PHÒNG HÓA ");
  EXPECT_EQ(data.rooms[1].code, "b2");
  EXPECT_EQ(data.rooms[1].name, "Lý 2");
  EXPECT_EQ(data.rooms[2].code, "") << "a record without code or name is always new";
  EXPECT_EQ(data.rooms[3].code, "C3");
  // The id 55 sent with the first record is not used for any match and does not turn up on the new
  // room either.
  EXPECT_NE(data.rooms[3].id, 55);
}

// Two new rows under one code are two things the sheet meant: merged, the
// first would be lost and the code would take the second's spelling.  They
// are refused, naming the code and both rows, and nothing is written.  Two
// rows that both update one row already in the file end in it, the later
// winning.
TEST_F(BulkImports, TwoNewRowsWithOneCodeAreRefusedAndTwoUpdatesOfOneRowAreNot) {
  // Neither of these rows matches a code in the refused lists below, so the repeated codes there
  // belong to new rows.
  exec(
      "INSERT INTO rooms (id, code, name) VALUES (1, 'A1', 'Phòng Hóa');"
      "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An')");
  // Trimmed and folded, " c3 " equals the "C3" of the first row, and the refusal quotes that
  // folded form.
  Room later = room(" c3 ", "Phòng mới");
  later.capacity = 30;
  SchoolClass first_class;
  first_class.code = "10A1";
  first_class.name = "Lớp 10A1";
  first_class.grade = 10;
  SchoolClass second_class = first_class;
  second_class.code = "10a1 ";
  second_class.name = "Lớp 10A1 chiều";
  struct Case {
    const char* command;
    std::string args;
    const char* code;
    // Row numbers count from 1 and cover the whole list: with D4 between the two, the rooms clash
    // at 1 and 3.
    int first, second;
  };
  const Case cases[] = {
      {"bulk_import_rooms_cmd", items_args(std::vector{room("C3", "Cũ"), room("D4", "Khác"), later}), "c3", 1,
       3},
      {"bulk_import_teachers_cmd", items_args(std::vector{teacher("T9", "An"), teacher(" t9", "Bình")}), "t9",
       1, 2},
      {"bulk_import_classes_cmd", items_args(std::vector{first_class, second_class}), "10a1", 1, 2},
      {"bulk_import_subjects_cmd", items_args(std::vector{subject("HOA", "Hóa"), subject("hoa", "Hóa 2")}),
       "hoa", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CommandReply reply = run(c.command, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Danh sách nhập có hai dòng mới cùng mã \"" + std::string(c.code) + "\" (dòng " +
                                 std::to_string(c.first) + " và dòng " + std::to_string(c.second) +
                                 "), nên chưa nhập gì. Hãy sửa mã để mỗi dòng có một mã riêng, hoặc bỏ dòng "
                                 "trùng.");
  }
  // The counts equal the seeded rows, so even the harmless D4 room was not written.
  EXPECT_EQ(one("SELECT COUNT(*) FROM rooms"), "1");
  EXPECT_EQ(one("SELECT COUNT(*) FROM teachers"), "1");
  EXPECT_EQ(one("SELECT COUNT(*) FROM classes"), "0");
  EXPECT_EQ(one("SELECT COUNT(*) FROM subjects"), "0");

  ProjectData data =
      edit("bulk_import_rooms_cmd", items_args(std::vector{room("a1", "Cũ"), room("A1 ", "Hóa 2")}));
  ASSERT_EQ(data.rooms.size(), 1u);
  EXPECT_EQ(data.rooms[0].name, "Hóa 2");
  edit("bulk_import_teachers_cmd", items_args(std::vector{teacher("gv1", "Ân"), teacher("GV1", "Anh")}));
  // Both records update teacher 1, so the later first name wins and the id stays.
  EXPECT_EQ(rows("SELECT id, code, first_name FROM teachers"), (std::vector<std::string>{"1|GV1|Anh"}));
}

TEST_F(BulkImports, ClassesMatchTheSameWay) {
  exec("INSERT INTO classes (id, code, name, grade) VALUES (4, '10A1', 'Lớp 10A1', 10)");
  SchoolClass again;
  again.code = "10a1";
  again.name = "10A1 (chuyên)";
  again.grade = 10;
  // The code matches in another case, so class 4 keeps its id and takes the new name.
  ProjectData data = edit("bulk_import_classes_cmd", items_args(std::vector{again}));
  ASSERT_EQ(data.classes.size(), 1u);
  EXPECT_EQ(data.classes[0].id, 4);
  EXPECT_EQ(data.classes[0].name, "10A1 (chuyên)");
}

TEST_F(BulkImports, ASubjectSheetKeepsWhatItLeavesEmpty) {
  // Every optional field gets a value that differs from a new record's defaults, so a field that
  // was overwritten would be noticed.
  exec(
      "INSERT INTO subject_groups (id, name) VALUES (3, 'Tự nhiên');"
      "INSERT INTO rooms (id, code, name) VALUES (6, 'LAB', 'Phòng thí nghiệm');"
      "INSERT INTO subjects (id, code, name, short_name, group_id, color, requires_room_id, category,"
      " difficulty, standard_periods_json, note) VALUES (1, 'HOA', 'Hóa học', 'Hóa', 3, '#ff0000', 6,"
      " 'lua_chon', 3, '{\"10\":2}', 'ghi chú')");
  Subject sheet = subject("hoa", "Hóa");  // default colour, category and difficulty
  // A blank colour counts as left empty, so the stored "#ff0000" must survive.
  sheet.color = " ";
  ProjectData data = edit("bulk_import_subjects_cmd", items_args(std::vector{sheet}));
  ASSERT_EQ(data.subjects.size(), 1u);
  const Subject& kept = data.subjects[0];
  EXPECT_EQ(kept.id, 1);
  // Code and short name are taken from the sheet, even where only the case differs; the checks
  // below cover the fields that are kept.
  EXPECT_EQ(kept.code, "hoa");
  EXPECT_EQ(kept.short_name, "Hóa");
  EXPECT_EQ(kept.group_id, 3);
  EXPECT_EQ(kept.color, "#ff0000");
  EXPECT_EQ(kept.requires_room_id, 6);
  EXPECT_EQ(kept.category, "lua_chon");
  EXPECT_EQ(kept.difficulty, 3);
  EXPECT_EQ(kept.standard_periods, (std::map<std::string, uint8_t>{{"10", 2}}));
  EXPECT_EQ(kept.note, "ghi chú");

  Subject chosen = subject("HOA", "Hóa học");
  // Values that differ from the defaults count as chosen and replace the stored ones, while the
  // group, still unset, is kept.
  chosen.category = "chuyen_de";
  chosen.difficulty = 1;
  chosen.color = "#00ff00";
  ProjectData changed = edit("bulk_import_subjects_cmd", items_args(std::vector{chosen}));
  EXPECT_EQ(changed.subjects[0].category, "chuyen_de");
  EXPECT_EQ(changed.subjects[0].difficulty, 1);
  EXPECT_EQ(changed.subjects[0].color, "#00ff00");
  EXPECT_EQ(changed.subjects[0].group_id, 3);
}

// ----- teachers: matched by code ------------------------------------------------------

TEST_F(BulkImports, ImportingTheSameTeachersTwiceMatchesThemByCode) {
  edit("bulk_import_teachers_cmd", items_args(std::vector{teacher("T01", "An"), teacher(" t02 ", "Bình")}));
  // The second list swaps the case of the codes and drops the blanks around t02, yet must find the
  // same two teachers.
  edit("bulk_import_teachers_cmd",
       items_args(std::vector{teacher("t01", "An Nhiên"), teacher("T02", "Bình")}));
  // Ids 1 and 2 are unchanged and no third row appears, while the stored code follows the latest
  // spelling: T01 has become t01.
  EXPECT_EQ(rows("SELECT id, code, first_name FROM teachers ORDER BY id"),
            (std::vector<std::string>{"1|t01|An Nhiên", "2|T02|Bình"}));
}

TEST_F(BulkImports, TeachersWithoutCodesAreNumberedAfterTheKnownCodes) {
  exec(
      "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'A', 'A'), (2, 'GV3', 'B', "
      "'B'),"
      " (3, 'TOAN1', 'C', 'C')");
  Teacher with_id = teacher("", "Dũng");
  with_id.id = 2;  // ignored: a teacher without a code is new
  // Numbering goes on from the highest GV code, not from the first gap: GV3 is the highest, so
  // Dũng gets GV4 although GV2 is free. Hà would get GV5, but Lan's "gv5" already claims it, so
  // hers becomes GV5_2. TOAN1 plays no part in the count.
  edit("bulk_import_teachers_cmd",
       items_args(std::vector{with_id, teacher("", "Hà"), teacher("gv5", "Lan")}));
  // The existing teacher 2 is untouched; the made-up code of Hà steps round
  // the code Lan brings, so Lan is not matched to Hà.
  EXPECT_EQ(rows("SELECT code, first_name FROM teachers ORDER BY id"),
            (std::vector<std::string>{"GV1|A", "GV3|B", "TOAN1|C", "GV4|Dũng", "GV5_2|Hà", "gv5|Lan"}));
}

// ----- combined lessons ----------------------------------------------------------------

TEST_F(BulkImports, ACombinedLessonUpdatedByIdGetsNewItemsAndKeepsItsFixedCells) {
  // Lesson 5 starts with one item for class 1 and one fixed cell on day 1, so the test can tell
  // replaced parts from kept ones.
  exec(
      "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1'), (2, '10A2', '10A2');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TD', 'Thể dục', 'TD');"
      "INSERT INTO combined_assignments (id, name, fixed_slots_json) VALUES"
      " (5, 'Cũ', '[{\"day\":1,\"session\":0,\"period\":2}]');"
      "INSERT INTO combined_assignment_items (combined_id, class_id, subject_id) VALUES (5, 1, 1)");
  CombinedAssignment update;
  update.id = 5;
  update.name = "Thể dục ghép";
  CombinedAssignmentItem item;
  item.class_id = 2;
  item.subject_id = 1;
  update.items = {item};
  update.fixed_slots = {};  // an import sheet carries no fixed cells
  CombinedAssignment fresh;
  fresh.name = "Mới";
  // An id of -1 marks a new lesson here and is not looked up, unlike a positive id that names no
  // row.
  fresh.id = -1;
  FixedSlotCoord cell;
  cell.day = 3;
  // A fixed cell on a new lesson is not imported: the last check finds the list empty.
  fresh.fixed_slots = {cell};
  ProjectData data = edit("bulk_import_combined_cmd", items_args(std::vector{update, fresh}));
  ASSERT_EQ(data.combined_assignments.size(), 2u);
  const CombinedAssignment& kept = data.combined_assignments[0];
  EXPECT_EQ(kept.name, "Thể dục ghép");
  // The items are replaced and not added to: class 1 is gone and only class 2 is left.
  ASSERT_EQ(kept.items.size(), 1u);
  EXPECT_EQ(kept.items[0].class_id, 2);
  // The empty list in the update did not clear the stored cell; the day 1 cell is still there.
  ASSERT_EQ(kept.fixed_slots.size(), 1u);
  EXPECT_EQ(kept.fixed_slots[0].day, 1);
  EXPECT_TRUE(data.combined_assignments[1].fixed_slots.empty());
}

}  // namespace
}  // namespace kestrova
