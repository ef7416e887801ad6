// Tests of the school import batch: every list written in one transaction,
// negative placeholder ids replaced by the rows they stand for, and a
// failure anywhere leaving the project as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/school_import.hpp"
#include "school_records_fixture.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;
using testing::room;
using testing::subject;
using testing::teacher;

// The one string fills both text arguments of the fixture's helper, so a test names a class by its
// code alone.
SchoolClass school_class(int64_t id, std::string code) { return testing::school_class(id, code, code); }

// The batch goes through its JSON form on the way to the command, so these tests cover the codec
// as well as the writing. The outer object holds the batch under the one key "batch".
std::string batch_args(const SchoolImportBatch& batch) { return "{\"batch\":" + to_json_text(batch) + "}"; }

// Day, session and period count from 0, so (0, 0, 2) is the third period of the first session on
// the first day. A reason left out is stored as empty text, which cells_of shows as a trailing
// "|".
BlockedSlot blocked(std::string type, int64_t target, uint8_t day, uint8_t session, uint8_t period,
                    std::string reason = "") {
  BlockedSlot b;
  b.target_type = std::move(type);
  b.target_id = target;
  b.day = day;
  b.session = session;
  b.period = period;
  b.reason = std::move(reason);
  return b;
}

// The comparison is exact, with no folding of case or spaces, and the first match wins.
template <class Record>
int64_t id_of(const std::vector<Record>& rows, std::string_view code) {
  for (const Record& row : rows)
    if (row.code == code) return row.id;
  // ADD_FAILURE records the failure and lets the test run on, as the fatal ASSERT macros cannot be
  // used in a function that returns a value. The 0 returned is below every id the callers expect,
  // so their checks fail too.
  ADD_FAILURE() << "no row with code " << code;
  return 0;
}

// The cells of one target as "day|session|period|reason", sorted.
std::vector<std::string> cells_of(const ProjectData& data, std::string_view type, int64_t id) {
  // Both type and id must match, because each kind numbers its rows on its own: teacher 1 and room
  // 1 can both have cells.
  std::vector<std::string> cells;
  for (const BlockedSlot& b : data.blocked_slots)
    if (b.target_type == type && b.target_id == id)
      cells.push_back(std::to_string(b.day) + "|" + std::to_string(b.session) + "|" +
                      std::to_string(b.period) + "|" + b.reason);
  // Sorting as text makes the expected lists independent of the order in which the rows were
  // stored or loaded.
  std::sort(cells.begin(), cells.end());
  return cells;
}

// A school with one row of each kind and two blocked cells of its teacher.
class SchoolImportBatchTest : public OpenProjectFile {
 protected:
  // This override hides the base SetUp, which the test framework then does not call by itself, so
  // it has to be called here before any row is written.
  void SetUp() override {
    OpenProjectFile::SetUp();
    // Each kind has its one row at id 1. A new row must therefore get a higher id, and a
    // placeholder tied to the wrong row shows up as a 1.
    exec(
        "INSERT INTO rooms (id, code, name) VALUES (1, 'P1', 'Phòng 1');"
        "INSERT INTO classes (id, code, name, grade) VALUES (1, '10A1', '10A1', 10);"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán');"
        "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T01', 'An', 'An');"
        "INSERT INTO blocked_slots (target_type, target_id, day, session, period, reason) VALUES"
        " ('teacher', 1, 0, 0, 0, 'họp tổ'), ('teacher', 1, 1, 0, 1, '')");
  }

  // Reads the project through the loader, apart from any command's answer. A failed load is
  // recorded and gives an empty project, so the caller's comparison still runs and fails beside
  // the load error.
  ProjectData loaded() {
    Result<ProjectData> data = db::load_project_data(db(), path_);
    EXPECT_TRUE(data.ok()) << data.error();
    return data.ok() ? std::move(data).value() : ProjectData{};
  }

  // A batch that touches every list and is valid on this school: two new
  // classes, two new teachers, a new room and subject, each named by
  // placeholder from the dependent records.
  static SchoolImportBatch whole_school() {
    // Placeholders are numbered per kind: -1 is at once room P2, subject LY, teacher T02 and class
    // 10A2. Only the field that holds the number tells which list to look in. Each call builds a
    // fresh batch, so a test may change its copy freely.
    SchoolImportBatch batch;
    SchoolInfo info;
    info.name = "THPT Nguyễn Du";
    // With five days the last valid day index is 4, and with four morning periods the last valid
    // index is 3. The class exception below sits on exactly that corner, so one step further in
    // either direction is refused.
    info.days_per_week = 5;
    info.morning_periods = 4;
    batch.school_info = info;
    batch.rooms = {room(-1, "P2", "Phòng 2")};
    batch.subjects = {subject(-1, "LY", "Vật lý")};
    batch.teachers = {teacher(-1, "T02", "Bình"), teacher(-2, "T03", "Chi")};
    batch.classes = {school_class(-1, "10A2"), school_class(-2, "10A3")};

    Assignment assignment;
    assignment.class_id = -1;
    assignment.subject_id = 1;  // the subject already there
    assignment.teacher_id = -1;
    assignment.room_id = -1;
    assignment.periods_per_week = 3;
    batch.assignments = {assignment};

    CombinedAssignment lesson;
    lesson.id = -5;  // new, as any id below 1; no placeholder of a kind
    lesson.name = "Vật lý ghép";
    lesson.periods_per_week = 2;
    lesson.room_id = -1;
    lesson.fixed_slots = {FixedSlotCoord{2, 0, 1}};
    // The items go in with class -1 first and -2 second, and the first test checks the stored
    // items in that order. Both share subject -1 and teacher -2, so only the class differs.
    for (int64_t class_id : {-1, -2}) {
      CombinedAssignmentItem item;
      item.class_id = class_id;
      item.subject_id = -1;
      item.teacher_id = -2;
      lesson.items.push_back(item);
    }
    batch.combined_assignments = {lesson};

    ExceptionItem meeting;
    meeting.name = "Sinh hoạt lớp";
    meeting.target_type = "class";
    // The target type decides how the number is read: -2 with "class" is 10A3, while the same -2
    // in a teacher field is T03.
    meeting.target_id = -2;
    meeting.day = 4;
    meeting.period = 3;
    batch.exceptions = {meeting};

    // Four entries give two new cells. The second repeats a cell that SetUp already stored for
    // teacher 1, with another reason, and the last two name one cell twice with different reasons.
    batch.blocked_slots = {blocked("teacher", -1, 0, 0, 2, "dạy trường khác"),
                           blocked("teacher", 1, 0, 0, 0, "trùng ô đã chặn"), blocked("teacher", 1, 2, 0, 0),
                           blocked("teacher", 1, 2, 0, 0, "lặp trong lô")};

    TeacherConstraint limits;
    limits.teacher_id = -2;
    limits.max_days_per_week = 4;
    batch.teacher_constraints = {limits};

    SubjectConstraint rule;
    rule.subject_id = -1;
    // The two ids of one rule resolve in two lists: -1 among the subjects and -2 among the
    // classes.
    rule.class_id = -2;
    rule.double_period_sessions = 1;
    batch.subject_constraints = {rule};
    return batch;
  }
};

TEST_F(SchoolImportBatchTest, EveryListIsWrittenWithItsPlaceholdersReplaced) {
  ProjectData data = edit("import_school_batch_cmd", batch_args(whole_school()));
  EXPECT_EQ(data.school_info.name, "THPT Nguyễn Du");
  EXPECT_EQ(data.school_info.days_per_week, 5);
  EXPECT_EQ(data.school_info.morning_periods, 4);
  EXPECT_TRUE(data.audit_logs.empty());

  // These counts are fatal checks, and so are the later ones made before an element is read by
  // index, since indexing a shorter list would be undefined.
  ASSERT_EQ(data.rooms.size(), 2u);
  ASSERT_EQ(data.subjects.size(), 2u);
  ASSERT_EQ(data.teachers.size(), 3u);
  ASSERT_EQ(data.classes.size(), 3u);
  const int64_t p2 = id_of(data.rooms, "P2");
  const int64_t ly = id_of(data.subjects, "LY");
  const int64_t t02 = id_of(data.teachers, "T02");
  const int64_t t03 = id_of(data.teachers, "T03");
  const int64_t a2 = id_of(data.classes, "10A2");
  const int64_t a3 = id_of(data.classes, "10A3");
  // Id 1 belongs to the row SetUp inserted, so anything above it is a row the batch added. The
  // check also catches the 0 that id_of gives for a code it cannot find.
  for (int64_t id : {p2, ly, t02, t03, a2, a3}) EXPECT_GT(id, 1);

  ASSERT_EQ(data.assignments.size(), 1u);
  EXPECT_EQ(data.assignments[0].class_id, a2);
  // A positive id is taken as a real row and passes through unchanged.
  EXPECT_EQ(data.assignments[0].subject_id, 1);
  EXPECT_EQ(data.assignments[0].teacher_id, t02);
  EXPECT_EQ(data.assignments[0].room_id, p2);

  ASSERT_EQ(data.combined_assignments.size(), 1u);
  const CombinedAssignment& lesson = data.combined_assignments[0];
  // The -5 sent with the lesson must not survive: the row gets an id of its own, and the items
  // below must carry that same id.
  EXPECT_GT(lesson.id, 0);
  EXPECT_EQ(lesson.room_id, p2);
  EXPECT_EQ(lesson.fixed_slots, (std::vector<FixedSlotCoord>{{2, 0, 1}}));
  ASSERT_EQ(lesson.items.size(), 2u);
  EXPECT_EQ(lesson.items[0].class_id, a2);
  EXPECT_EQ(lesson.items[1].class_id, a3);
  for (const CombinedAssignmentItem& item : lesson.items) {
    EXPECT_EQ(item.combined_id, lesson.id);
    EXPECT_EQ(item.subject_id, ly);
    EXPECT_EQ(item.teacher_id, t03);
  }

  ASSERT_EQ(data.exceptions.size(), 1u);
  EXPECT_EQ(data.exceptions[0].target_id, a3);

  // The new teacher has the batch's cell; the existing one keeps its two
  // (with their reasons) and gains one, listed twice in the batch.
  EXPECT_EQ(cells_of(data, "teacher", t02), (std::vector<std::string>{"0|0|2|dạy trường khác"}));
  // The stored reason wins over the batch's for the cell already blocked, and for the cell listed
  // twice the first entry wins, so its reason stays empty.
  EXPECT_EQ(cells_of(data, "teacher", 1), (std::vector<std::string>{"0|0|0|họp tổ", "1|0|1|", "2|0|0|"}));
  EXPECT_EQ(data.blocked_slots.size(), 4u);

  ASSERT_EQ(data.teacher_constraints.size(), 1u);
  EXPECT_EQ(data.teacher_constraints[0].teacher_id, t03);
  EXPECT_EQ(data.teacher_constraints[0].max_days_per_week, 4);

  ASSERT_EQ(data.subject_constraints.size(), 1u);
  EXPECT_EQ(data.subject_constraints[0].subject_id, ly);
  EXPECT_EQ(data.subject_constraints[0].class_id, a3);
  EXPECT_EQ(data.subject_constraints[0].double_period_sessions, 1);
}

TEST_F(SchoolImportBatchTest, AFailureOnTheLastRecordLeavesTheProjectAsItWas) {
  struct Case {
    std::string name;
    // A plain function pointer is enough because the lambdas capture nothing; a case that needs
    // outside values would have to change this type.
    void (*spoil)(SchoolImportBatch&);
    // Compared as a prefix, so a case may give just the start of a longer message.
    std::string error_start;
  };
  const std::vector<Case> cases = {
      {"a subject rule naming a class that does not exist",
       [](SchoolImportBatch& b) { b.subject_constraints.back().class_id = 999; },
       "Không có lớp #999 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"an assignment naming a class that does not exist",
       [](SchoolImportBatch& b) {
         // Emptying the lists that whole_school fills after the assignments makes the stray
         // assignment the last record of the batch, behind a valid one that must be undone with
         // it.
         b.combined_assignments.clear();
         b.exceptions.clear();
         b.blocked_slots.clear();
         b.teacher_constraints.clear();
         b.subject_constraints.clear();
         Assignment stray = b.assignments.back();
         stray.class_id = 999;
         b.assignments.push_back(stray);
       },
       "Không có lớp #999 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"a subject rule naming an unknown class placeholder",
       [](SchoolImportBatch& b) { b.subject_constraints.back().class_id = -3; },
       "Lô nhập tham chiếu lớp tạm #-3 không có trong lô."},
      {"a teacher's limits naming an unknown teacher placeholder",
       [](SchoolImportBatch& b) {
         b.subject_constraints.clear();
         b.teacher_constraints.back().teacher_id = -7;
       },
       "Lô nhập tham chiếu giáo viên tạm #-7 không có trong lô."},
      {"a blocked cell of an unknown room placeholder",
       [](SchoolImportBatch& b) {
         // Room -2 is unknown although -2 is a known teacher and a known class, so this case also
         // shows that placeholders of different kinds are kept apart.
         b.subject_constraints.clear();
         b.teacher_constraints.clear();
         b.blocked_slots.push_back(blocked("room", -2, 0, 0, 0));
       },
       "Lô nhập tham chiếu phòng tạm #-2 không có trong lô."},
      {"a combined item naming an unknown subject placeholder",
       [](SchoolImportBatch& b) { b.combined_assignments.back().items.back().subject_id = -4; },
       "Lô nhập tham chiếu môn tạm #-4 không có trong lô."},
      {"one class placeholder given twice",
       [](SchoolImportBatch& b) { b.classes.push_back(school_class(-1, "10A9")); },
       "Lô nhập có hai lớp cùng số tạm #-1."},
      {"a class of grade 250",
       [](SchoolImportBatch& b) {
         // The placeholder -9 is used nowhere else in the batch, so the grade is the one thing
         // wrong with this class.
         SchoolClass odd = school_class(-9, "10A9");
         odd.grade = 250;
         b.classes.push_back(odd);
       },
       "Lớp \"10A9\" có khối 250 không hợp lệ (chỉ nhận khối từ 1 đến 12)."},
      {"a class of grade 0", [](SchoolImportBatch& b) { b.classes.front().grade = 0; }, "Lớp \""},
      {"an assignment of 0 periods", [](SchoolImportBatch& b) { b.assignments.back().periods_per_week = 0; },
       "Phân công thứ "},
      {"two new teachers with one code",
       [](SchoolImportBatch& b) {
         // The two codes differ only in case and still count as one, while the placeholders
         // differ, so the clash found is that of the codes.
         b.teachers.push_back(teacher(-98, "GV-MOI", "An"));
         b.teachers.push_back(teacher(-99, "gv-moi", "Bình"));
       },
       "Danh sách nhập có hai dòng mới cùng mã \"gv-moi\""},
      {"an exception outside the week the batch sets",
       [](SchoolImportBatch& b) { b.exceptions.back().day = 5; }, "Ngày 6 nằm ngoài tuần học"},
      {"a pinned cell outside the week the batch sets",
       [](SchoolImportBatch& b) {
         // Index 4 is the fifth period, one more than the four mornings periods the batch sets,
         // and the message counts from 1. The case before it works the same way: day index 5 is
         // reported as day 6.
         b.combined_assignments.back().fixed_slots = {{0, 0, 4}};
       },
       "Tiết 5 vượt quá"},
  };
  // Loaded once before the loop, so anything a failed case left behind would fail that case and
  // the ones after it.
  const ProjectData before = loaded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SchoolImportBatch batch = whole_school();
    c.spoil(batch);
    CommandReply reply = run("import_school_batch_cmd", batch_args(batch));
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error().starts_with(c.error_start)) << reply.error();
    // A transaction left open would carry over into the next case.
    EXPECT_FALSE(db().in_transaction());
    EXPECT_EQ(loaded(), before);
    // Counted straight from the tables: the batch's new room and classes come ahead of the spoilt
    // record in most cases and must be gone again.
    EXPECT_EQ(one("SELECT count(*) FROM rooms"), "1");
    EXPECT_EQ(one("SELECT count(*) FROM classes"), "1");
  }
  // The same batch unspoilt goes in, so each case failed on its own record.
  EXPECT_EQ(edit("import_school_batch_cmd", batch_args(whole_school())).classes.size(), 3u);
}

TEST_F(SchoolImportBatchTest, AnItemMatchedToARowTakesThatRowsId) {
  // Each batch brings one row of a kind that matches the one already there,
  // and blocks a cell of it by placeholder.
  struct Case {
    std::string name;
    // This text leaves its object open after the list, and the loop adds the blocked cells and the
    // closing braces.
    std::string batch_json;
    std::string table;
    std::string target_type;
  };
  // The cases build on each other. The first finds room 1 by its name and writes code P9 over P1,
  // and only then can " p9 " in the second match by code. Case and outer spaces do not count in a
  // match.
  const std::vector<Case> cases = {
      {"room by name", R"({"rooms":[)" + to_json_text(room(-1, "P9", "phòng 1")) + "]", "rooms", "room"},
      {"room by code", R"({"rooms":[)" + to_json_text(room(-1, " p9 ", "Phòng mới")) + "]", "rooms", "room"},
      {"class by code", R"({"classes":[)" + to_json_text(school_class(-1, "10a1")) + "]", "classes", "class"},
      {"subject by code", R"({"subjects":[)" + to_json_text(subject(-1, "to", "Toán học")) + "]", "subjects",
       "subject"},
      {"teacher by code", R"({"teachers":[)" + to_json_text(teacher(-1, "t01", "An")) + "]", "teachers",
       "teacher"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The school is not reset between cases, so the last case's cell has to go for the count of
    // one below to hold.
    exec("DELETE FROM blocked_slots");
    const std::string args = R"({"batch":)" + c.batch_json + R"(,"blockedSlots":[)" +
                             to_json_text(blocked(c.target_type, -1, 3, 1, 2)) + "]}}";
    ProjectData data = edit("import_school_batch_cmd", args);
    // One row still means the item was written over the existing row and not inserted beside it.
    EXPECT_EQ(one("SELECT count(*) FROM " + c.table), "1");
    // The cell was sent for -1 and must stand under id 1, the matched row.
    EXPECT_EQ(cells_of(data, c.target_type, 1), (std::vector<std::string>{"3|1|2|"}));
    EXPECT_EQ(data.blocked_slots.size(), 1u);
  }
  ProjectData data = loaded();
  // Spaces are ignored when codes are compared but kept when the code is stored.
  EXPECT_EQ(data.rooms[0].code, " p9 ") << "each match wrote its values over the row";
  EXPECT_EQ(data.rooms[0].name, "Phòng mới");
  EXPECT_EQ(data.subjects[0].name, "Toán học");
}

TEST_F(SchoolImportBatchTest, AnEmptyBatchChangesNothing) {
  const ProjectData before = loaded();
  // Lists and school info left out are accepted and mean no change; they do not clear what the
  // project holds.
  ProjectData data = edit("import_school_batch_cmd", R"({"batch":{}})");
  EXPECT_EQ(data, before);
  EXPECT_TRUE(data.audit_logs.empty());
}

}  // namespace
}  // namespace kestrova
