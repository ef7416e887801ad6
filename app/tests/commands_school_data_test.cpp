// Tests of the one-record school-data edits and of group membership, run
// through the dispatcher on a project file as the interface calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/staff.hpp"
#include "school_records_fixture.hpp"

namespace kestrova {
namespace {

using testing::call;
using testing::OpenProjectFile;
using testing::room;

// Sends school-data edits and group assignments to the commands as JSON and checks the reply,
// which on success is the reloaded project, and often the stored rows too. Small builders make the
// records in C++ and the codec turns them into JSON, so the requests follow the record types;
// one-record edits wrap theirs under "item". Rows are seeded with direct SQL, then edit is used
// where success is expected and run where a refusal is. The membership tests share four seeded
// rooms, and the last test works on a bare AppState without a project.
std::string item_args(const std::string& record_json) { return "{\"item\":" + record_json + "}"; }

// Sets just the number and the name; the other fields go into the request with the defaults of
// GradeInfo.
GradeInfo grade(uint8_t number, std::string name) {
  GradeInfo g;
  g.grade_number = number;
  g.name = std::move(name);
  return g;
}

// Carries no link to its lesson: an item belongs to the lesson in whose items list it is sent.
CombinedAssignmentItem lesson_item(int64_t class_id, int64_t subject_id) {
  CombinedAssignmentItem item;
  item.class_id = class_id;
  item.subject_id = subject_id;
  return item;
}

// ----- one-record edits -----------------------------------------------------------

class SchoolDataEdits : public OpenProjectFile {};

// Both 0 and -5 mean "new": the sent id is dropped and the database hands out its own, above zero
// and different for the two rooms.
TEST_F(SchoolDataEdits, AnIdBelowOneInsertsAndTheAnswerIsTheReloadedProject) {
  ProjectData first = edit("upsert_room_cmd", item_args(to_json_text(room(0, "A1", "P. A1"))));
  ASSERT_EQ(first.rooms.size(), 1u);
  EXPECT_GT(first.rooms[0].id, 0);
  EXPECT_EQ(first.file_path, path_);

  ProjectData second = edit("upsert_room_cmd", item_args(to_json_text(room(-5, "A2", "P. A2"))));
  ASSERT_EQ(second.rooms.size(), 2u);
  EXPECT_NE(second.rooms[0].id, second.rooms[1].id);
  EXPECT_TRUE(second.audit_logs.empty()) << "one-record edits write no audit row";
}

TEST_F(SchoolDataEdits, AnExistingIdUpdatesThatRowInPlace) {
  // Room 8 is the control: an update that missed its condition on the id would rename it as well.
  exec("INSERT INTO rooms (id, code, name) VALUES (7, 'A1', 'Cũ'), (8, 'B1', 'Khác')");
  Room changed = room(7, "A1", "Mới");
  // The seeding statement sets no capacity, so the 30 in the answer must come from the request.
  changed.capacity = 30;
  ProjectData data = edit("upsert_room_cmd", item_args(to_json_text(changed)));
  ASSERT_EQ(data.rooms.size(), 2u);
  EXPECT_EQ(data.rooms[0].id, 7);
  EXPECT_EQ(data.rooms[0].name, "Mới");
  EXPECT_EQ(data.rooms[0].capacity, 30);
  EXPECT_EQ(data.rooms[1].name, "Khác");
}

// An edit of a row deleted meanwhile must not look saved.
TEST_F(SchoolDataEdits, AnIdThatNamesNoRowIsRefusedAndChangesNothing) {
  // The table is empty, so id 99 matches nothing. Neither an insert under that id nor an update of
  // zero rows reported as success would pass.
  CommandReply reply = run("upsert_room_cmd", item_args(to_json_text(room(99, "X", "X"))));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "Không tìm thấy phòng học #99 để cập nhật.");
  EXPECT_EQ(one("SELECT count(*) FROM rooms"), "0");
}

// The number identifies a grade, so a second record for 10 must neither add a row nor fail as a
// duplicate; the new name takes the place of the old one.
TEST_F(SchoolDataEdits, ANewGradeOfAnExistingNumberReplacesThatGrade) {
  exec("INSERT INTO grades (grade_number, name) VALUES (10, 'Khối 10')");
  ProjectData data = edit("upsert_grade_cmd", item_args(to_json_text(grade(10, "Khối 10 (mới)"))));
  ASSERT_EQ(data.grades.size(), 1u);
  EXPECT_EQ(data.grades[0].name, "Khối 10 (mới)");
}

TEST_F(SchoolDataEdits, ADatabaseRefusalIsAnsweredWithItsMessage) {
  Room grouped = room(0, "A1", "A1");
  // No group 42 has been inserted, so the room's reference breaks a foreign key. The reply has to
  // name the missing group in the user's language instead of passing on the raw database error.
  grouped.group_id = 42;
  CommandReply reply = run("upsert_room_cmd", item_args(to_json_text(grouped)));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Không có nhóm phòng #42 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(one("SELECT count(*) FROM rooms"), "0");
}

TEST_F(SchoolDataEdits, SchoolSettingsAndNotebookAreSavedWhole) {
  SchoolInfo info;
  info.name = "THPT Nguyễn Du";
  info.days_per_week = 6;
  ProjectData data = edit("save_school_info_cmd", "{\"info\":" + to_json_text(info) + "}");
  EXPECT_EQ(data.school_info.name, "THPT Nguyễn Du");
  EXPECT_EQ(data.school_info.days_per_week, 6);

  // Saved twice on purpose: the second text must replace the first under the same app_meta key,
  // which leaves a count of 1.
  edit("save_notebook_cmd", R"({"content":"Họp tổ thứ 5"})");
  ProjectData noted = edit("save_notebook_cmd", R"({"content":"Họp tổ thứ 6"})");
  EXPECT_EQ(noted.notebook, "Họp tổ thứ 6");
  EXPECT_EQ(one("SELECT count(*) FROM app_meta WHERE key = 'notebook'"), "1");
}

// Settings no school can have are refused, through the settings page and
// through a whole-school import alike, and the stored settings stay.
TEST_F(SchoolDataEdits, SchoolSettingsNoSchoolCanHaveAreRefused) {
  // Each spoil function changes one field of a valid record, so the refusal can be traced to that
  // field. Lambdas without captures convert to this plain function pointer.
  struct Case {
    void (*spoil)(SchoolInfo&);
    const char* refusal;
  };
  const Case cases[] = {
      {[](SchoolInfo& i) { i.days_per_week = 0; }, "Số ngày học mỗi tuần phải từ 1 đến 7, không nhận 0."},
      {[](SchoolInfo& i) { i.days_per_week = 200; }, "Số ngày học mỗi tuần phải từ 1 đến 7, không nhận 200."},
      {[](SchoolInfo& i) { i.days_per_week = 8; }, "Số ngày học mỗi tuần phải từ 1 đến 7, không nhận 8."},
      {[](SchoolInfo& i) { i.name = ""; }, "Tên trường không được để trống."},
      {[](SchoolInfo& i) { i.name = " \u00a0"; }, "Tên trường không được để trống."},
      {[](SchoolInfo& i) { i.level = ""; }, "Cấp học của trường không được để trống."},
      {[](SchoolInfo& i) { i.effective_date = "13/13/2026"; },
       "Ngày thực hiện \"13/13/2026\" không phải một ngày có thật. Vui lòng nhập theo dạng dd/mm/yyyy (ví dụ "
       "07/09/2026)."},
      {[](SchoolInfo& i) { i.effective_date = "29/02/2027"; },
       "Ngày thực hiện \"29/02/2027\" không phải một ngày có thật. Vui lòng nhập theo dạng dd/mm/yyyy (ví dụ "
       "07/09/2026)."},
      {[](SchoolInfo& i) { i.effective_date = "2027-02-29"; },
       "Ngày thực hiện \"2027-02-29\" không phải một ngày có thật. Vui lòng nhập theo dạng dd/mm/yyyy (ví dụ "
       "07/09/2026)."},
      {[](SchoolInfo& i) { i.effective_date = "abc"; },
       "Ngày thực hiện \"abc\" không phải một ngày có thật. Vui lòng nhập theo dạng dd/mm/yyyy (ví dụ "
       "07/09/2026)."},
  };
  SchoolInfo kept;
  kept.name = "THCS Lê Lợi";
  edit("save_school_info_cmd", "{\"info\":" + to_json_text(kept) + "}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    // Starts again from the valid record, so the faults of earlier cases do not add up.
    SchoolInfo info = kept;
    c.spoil(info);
    const std::string json = to_json_text(info);
    // The same record goes to both commands, wrapped as "info" for the settings page and as
    // "schoolInfo" inside "batch" for the import. The loop variable hides testing::call in this
    // block, so requests here go through run.
    for (const std::string& call :
         {std::string("save_school_info_cmd"), std::string("import_school_batch_cmd")}) {
      CommandReply reply =
          run(call, call == "save_school_info_cmd" ? "{\"info\":" + json + "}"
                                                   : "{\"batch\":{\"schoolInfo\":" + json + "}}");
      ASSERT_FALSE(reply.ok()) << call;
      EXPECT_EQ(reply.error(), c.refusal) << call;
    }
    // Only the name was set in kept; the level thpt and the 6 days are the defaults of SchoolInfo.
    // Checked after each case, so a partial write is pinned to the case that made it.
    EXPECT_EQ(one("SELECT name || '|' || level || '|' || days_per_week FROM school_info"),
              "THCS Lê Lợi|thpt|6");
  }
}

// A second window or program holding the file: the edit fails in
// Vietnamese, saying where the file is open and that nothing was saved, and
// goes through once the other writer is done.  (The window's own wait for
// the other writer is cut to nothing here.)
TEST_F(SchoolDataEdits, AFileHeldByAnotherWriterSavesNothingAndSaysSo) {
  exec("PRAGMA busy_timeout = 0");
  Result<db::Database> other = db::Database::open(path_, db::OpenMode::read_write);
  ASSERT_TRUE(other.ok());
  // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, and the open
  // transaction holds it until the ROLLBACK below.
  ASSERT_TRUE(
      other->execute_batch("BEGIN IMMEDIATE; INSERT INTO app_meta (key, value) VALUES ('x', 'y')").ok());
  // Covers a one-record edit and a bulk import, as both must give the same text when the lock
  // cannot be had.
  for (const char* command : {"upsert_room_cmd", "bulk_import_rooms_cmd"}) {
    SCOPED_TRACE(command);
    const std::string args = std::string(command) == "upsert_room_cmd"
                                 ? item_args(to_json_text(room(0, "P1", "Phòng 1")))
                                 : "{\"items\":[" + to_json_text(room(0, "P1", "Phòng 1")) + "]}";
    CommandReply reply = run(command, args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), db::kFileBusyText);
    // A transaction left open by the failed command would make a later BEGIN on this connection
    // fail, since SQLite does not nest them.
    EXPECT_FALSE(db().in_transaction());
  }
  ASSERT_TRUE(other->execute_batch("ROLLBACK").ok());
  EXPECT_EQ(one("SELECT COUNT(*) FROM rooms"), "0");
  // The request refused before now succeeds, and the count of 1 shows that neither refused attempt
  // left a room behind.
  edit("upsert_room_cmd", item_args(to_json_text(room(0, "P1", "Phòng 1"))));
  EXPECT_EQ(one("SELECT COUNT(*) FROM rooms"), "1");
}

TEST_F(SchoolDataEdits, ACombinedLessonAndItsItemsAreReplacedTogether) {
  // The classes and the subject come first because the lesson's items refer to them by id.
  exec(
      "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1'), (2, '10A2', '10A2');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TD', 'Thể dục', 'TD')");
  CombinedAssignment lesson;
  lesson.name = "Thể dục ghép";
  lesson.periods_per_week = 2;
  lesson.items = {lesson_item(1, 1), lesson_item(2, 1)};
  ProjectData data = edit("upsert_combined_assignment_cmd", item_args(to_json_text(lesson)));
  ASSERT_EQ(data.combined_assignments.size(), 1u);
  EXPECT_EQ(data.combined_assignments[0].items.size(), 2u);

  // Taking over the id from the first answer turns the second call into an update. It sends one
  // item where two are stored, so the item for class 1 must disappear: the list is replaced, not
  // merged.
  lesson.id = data.combined_assignments[0].id;
  lesson.items = {lesson_item(2, 1)};
  ProjectData updated = edit("upsert_combined_assignment_cmd", item_args(to_json_text(lesson)));
  ASSERT_EQ(updated.combined_assignments[0].items.size(), 1u);
  EXPECT_EQ(updated.combined_assignments[0].items[0].class_id, 2);
}

// ----- group membership -----------------------------------------------------------

class GroupMembership : public OpenProjectFile {
 protected:
  // The base SetUp runs first because exec needs the project it opens. Groups are inserted ahead
  // of the rooms that point at them. The starting state is rooms 1 and 2 in group 1, room 3 in
  // none and room 4 in group 2.
  void SetUp() override {
    OpenProjectFile::SetUp();
    exec(
        "INSERT INTO room_groups (id, name) VALUES (1, 'Phòng máy'), (2, 'Phòng thí nghiệm');"
        "INSERT INTO rooms (id, code, name, group_id) VALUES (1, 'P1', 'P1', 1), (2, 'P2', 'P2', 1),"
        " (3, 'P3', 'P3', NULL), (4, 'P4', 'P4', 2)");
  }

  // Gives one "id|group" text per room in id order, such as "3|NULL", so a single comparison also
  // covers rooms the request did not name.
  std::vector<std::string> groups() { return rows("SELECT id, group_id FROM rooms ORDER BY id"); }
};

// Group 1 goes from rooms 1 and 2 to rooms 2 and 3: room 1 leaves, 2 stays and 3 joins. Room 4
// belongs to group 2 and is not listed, so it keeps its group.
TEST_F(GroupMembership, TheListedRowsBecomeExactlyTheMembers) {
  ProjectData data = edit("assign_group_members_cmd", R"({"table":"rooms","groupId":1,"memberIds":[2,3]})");
  EXPECT_EQ(groups(), (std::vector<std::string>{"1|NULL", "2|1", "3|1", "4|2"}));
  ASSERT_EQ(data.rooms.size(), 4u);
  EXPECT_EQ(data.rooms[2].group_id, 1);
  EXPECT_TRUE(data.audit_logs.empty());
}

// A room holds a single group id, so listing room 4 for group 1 takes it out of group 2. Id 77
// matches no row and is passed over without a refusal.
TEST_F(GroupMembership, AMemberOfAnotherGroupMovesAndAnUnknownIdChangesNothing) {
  edit("assign_group_members_cmd", R"({"table":"rooms","groupId":1,"memberIds":[1,2,4,77]})");
  EXPECT_EQ(groups(), (std::vector<std::string>{"1|1", "2|1", "3|NULL", "4|1"}));
}

TEST_F(GroupMembership, AnEmptyListEmptiesTheGroupAndTheCurrentListChangesNothing) {
  edit("assign_group_members_cmd", R"({"table":"rooms","groupId":1,"memberIds":[1,2]})");
  EXPECT_EQ(groups(), (std::vector<std::string>{"1|1", "2|1", "3|NULL", "4|2"}));
  // Emptying group 1 must touch that group's members alone, which is why room 4 still shows group
  // 2.
  edit("assign_group_members_cmd", R"({"table":"rooms","groupId":1,"memberIds":[]})");
  EXPECT_EQ(groups(), (std::vector<std::string>{"1|NULL", "2|NULL", "3|NULL", "4|2"}));
}

TEST_F(GroupMembership, EachGroupedTableIsAccepted) {
  exec(
      "INSERT INTO class_groups (id, name) VALUES (1, 'Khối chuyên');"
      "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
      "INSERT INTO teacher_groups (id, name) VALUES (1, 'Tổ Toán');"
      "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An');"
      "INSERT INTO subject_groups (id, name) VALUES (1, 'Tự nhiên');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán')");
  // Rooms are covered by the tests above; these are the other three accepted tables. Each has one
  // row without a group, so reading back 1 proves that the command wrote to the table it was
  // given.
  for (std::string table : {"classes", "teachers", "subjects"}) {
    SCOPED_TRACE(table);
    edit("assign_group_members_cmd", "{\"table\":\"" + table + "\",\"groupId\":1,\"memberIds\":[1]}");
    EXPECT_EQ(one("SELECT group_id FROM " + table + " WHERE id = 1"), "1");
  }
}

// The statements run one by one: those before the failing one stay.  Room 1
// is left pointing at a group 5 that does not exist (as an old file might),
// so leaving it succeeds before joining room 3 to group 5 fails.
TEST_F(GroupMembership, AGroupThatDoesNotExistFailsAtItsFirstJoin) {
  // Foreign key checks are off just long enough to plant the dangling group 5. They must be on
  // again before the command runs, or joining room 3 to that group would succeed.
  exec("PRAGMA foreign_keys = OFF; UPDATE rooms SET group_id = 5 WHERE id = 1; PRAGMA foreign_keys = ON");
  CommandReply reply = run("assign_group_members_cmd", R"({"table":"rooms","groupId":5,"memberIds":[3]})");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Không có nhóm phòng #5 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(groups(), (std::vector<std::string>{"1|NULL", "2|1", "3|NULL", "4|2"}));
}

// The name has to match an accepted table exactly: a different case, a group table or extra text
// after the name is refused. With no project open, getting this text instead of the one about a
// missing project shows that the name is checked first.
TEST(GroupMembershipTables, OtherTablesAreRefusedBeforeAnyLockEvenWithoutAProject) {
  AppState state;
  for (std::string table : {"locations", "grades", "rooms; DROP TABLE rooms", "Rooms", "room_groups", ""}) {
    SCOPED_TRACE(table);
    std::string args = "{\"table\":";
    // Appends the name to args as a quoted and escaped JSON string, so the request stays valid
    // JSON whatever characters a table name in the list holds.
    write_json_string(args, table);
    args += ",\"groupId\":1,\"memberIds\":[1]}";
    CommandReply reply = call(state, "assign_group_members_cmd", args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Bảng không hợp lệ cho thao tác gán nhóm.");
  }
}

}  // namespace
}  // namespace kestrova
