// Tests of merging another project file: matching by trimmed, Unicode
// lower-cased codes and names (code before name), the id remapping of every
// reference, duplicates left out, the counts, the other file left
// untouched, and a failure that leaves the open project as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db_test_util.hpp"
#include "files_test_home.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/files/merge.hpp"
#include "kestrova/files/project_file.hpp"

namespace kestrova::files {
namespace {

namespace fs = std::filesystem;
using db::testing::exec;
using db::testing::one;
using db::testing::rows;

// Builds small project files, merges them into an open project and compares its rows, the counts
// or the error text with what is expected. The fixture fills the open project with one record of
// each main kind; a test then creates another file, fills it through the upsert functions or plain
// SQL, closes it and merges it by path. Ids returned by an upsert belong to the database they came
// from, which is why the checks join on codes and names. must() records a failure but returns 0
// and lets the test go on.
int64_t must(Result<int64_t> id) {
  EXPECT_TRUE(id.ok()) << id.error();
  return id.ok() ? *id : 0;
}

// Binary mode keeps the bytes as they are, for before-and-after comparisons. A file that cannot be
// opened reads as empty, so two failed reads would compare equal.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Records with only the fields a case looks at; the rest keep their
// defaults.
Location site(std::string code, std::string name) {
  Location l;
  l.code = std::move(code);
  l.name = std::move(name);
  return l;
}
// group and at must be ids from the database the room is stored in; an id taken from the other
// project would name some other row or none.
Room room(std::string code, std::string name, std::optional<int64_t> group = {},
          std::optional<int64_t> at = {}, uint16_t capacity = 45) {
  Room r;
  r.code = std::move(code);
  r.name = std::move(name);
  r.group_id = group;
  r.location_id = at;
  r.capacity = capacity;
  return r;
}
Teacher teacher(std::string code, std::string last = "", std::string first = "",
                std::optional<int64_t> group = {}) {
  Teacher t;
  t.code = std::move(code);
  t.last_name = std::move(last);
  t.first_name = std::move(first);
  t.group_id = group;
  return t;
}
// needs_room and needs_group are two separate references, to a room and to a room group, and the
// merge has to map each through its own table.
Subject subject(std::string code, std::string name, std::optional<int64_t> needs_room = {},
                std::optional<int64_t> needs_group = {}) {
  Subject s;
  s.code = std::move(code);
  s.name = std::move(name);
  s.requires_room_id = needs_room;
  s.requires_room_group_id = needs_group;
  return s;
}
SchoolClass school_class(std::string code, std::string name, std::optional<int64_t> homeroom = {},
                         std::optional<int64_t> at = {}, std::optional<int64_t> default_room = {}) {
  SchoolClass c;
  c.code = std::move(code);
  c.name = std::move(name);
  // A valid grade for every class made here: the merge refuses grades outside 1 to 12.
  c.grade = 10;
  c.homeroom_teacher_id = homeroom;
  c.location_id = at;
  c.default_room_id = default_room;
  return c;
}
// No teacher_id means a lesson nobody is assigned to yet; such a row must be merged too, with the
// teacher left null.
Assignment assignment(int64_t class_id, int64_t subject_id, std::optional<int64_t> teacher_id,
                      uint8_t periods, std::optional<int64_t> room_id = {}) {
  Assignment a;
  a.class_id = class_id;
  a.subject_id = subject_id;
  a.teacher_id = teacher_id;
  a.periods_per_week = periods;
  a.room_id = room_id;
  return a;
}
// The defaults give an exception for the whole school, which has no target id.
ExceptionItem exception(std::string name, std::string type = "school", std::optional<int64_t> target = {}) {
  ExceptionItem e;
  e.name = std::move(name);
  e.target_type = std::move(type);
  e.target_id = target;
  return e;
}
// Works for any record with a name field; the group kinds used here need nothing else.
template <class G>
G group(std::string name) {
  G g;
  g.name = std::move(name);
  return g;
}

class Merge : public testing::TempHome {
 protected:
  // The database is returned open, and the tests close it before merging its file. The check is an
  // EXPECT because ASSERT can be used only in functions that return void.
  db::Database create(const std::string& name, const std::optional<std::string>& password = std::nullopt) {
    Result<db::Database> created = create_project_file(work(name), std::nullopt, password);
    EXPECT_TRUE(created.ok()) << created.error();
    return std::move(created).value();
  }

  // The open project: one site, one room, one teacher, class 10A1 with
  // mathematics, one school-wide exception and one blocked cell.
  void SetUp() override {
    TempHome::SetUp();
    open_ = create("open.qvt");
    site_ = must(db::upsert_location(open_, site("CS1", "Điểm Trường Chính")));
    room_ = must(db::upsert_room(open_, room("P101", "Phòng 101", std::nullopt, site_)));
    teacher_ = must(db::upsert_teacher(open_, teacher("GV01", "Nguyễn Văn", "An")));
    math_ = must(db::upsert_subject(open_, subject("TOAN", "Toán")));
    class_ = must(db::upsert_class(open_, school_class("10A1", "10A1")));
    must(db::upsert_assignment(open_, assignment(class_, math_, teacher_, 4)));
    must(db::upsert_exception(open_, exception("Chào cờ")));
    // Teacher GV01 is blocked at day 0, session 0, period 0, with an empty reason. A later test
    // has the same cell in the other file under another reason, to show that the reason plays no
    // part in the match.
    exec(open_,
         "INSERT INTO blocked_slots (target_type, target_id, day, session, period, reason) VALUES "
         "('teacher', " +
             std::to_string(teacher_) + ", 0, 0, 0, '')");
  }

  db::Database open_;
  // Ids in the open project, set anew by SetUp for each test. They are not valid in the other
  // file.
  int64_t site_ = 0, room_ = 0, teacher_ = 0, math_ = 0, class_ = 0;
};

TEST_F(Merge, OwnFileAddsNothing) {
  // The file is merged into the project that has it open. Each of its records finds itself, so the
  // result equals a MergeResult with nothing counted.
  Result<MergeResult> merged = merge_project_file(open_, work("open.qvt"), std::nullopt);
  ASSERT_TRUE(merged.ok()) << merged.error();
  EXPECT_EQ(*merged, MergeResult{});
}

TEST(MergeKey, TrimsAndLowerCasesWithUnicodeRules) {
  // Leading and trailing blanks go, tabs included, and letters become lower case, so codes typed
  // differently give one key.
  EXPECT_EQ(merge_key_text("  10A1 \t"), "10a1");
  // Needs Unicode case rules: an ASCII-only conversion would leave Đ, Ể and Ư in capitals, and the
  // two spellings would not match.
  EXPECT_EQ(merge_key_text("ĐIỂM TRƯỜNG"), "điểm trường");
  // U+00A0 is the no-break space and U+3000 the ideographic space. Both are trimmed at the ends,
  // while the ordinary space between the words stays.
  EXPECT_EQ(merge_key_text("\u00a0Tổ TOÁN\u3000"), "tổ toán");
  EXPECT_EQ(merge_key_text(""), "");
}

TEST_F(Merge, MatchesByNormalisedKeysAndRemapsReferences) {
  db::Database other = create("other.qvt");
  // Same name, other code: matched by name.  Same code, other name: by code.
  const int64_t o_site = must(db::upsert_location(other, site("X9", "  điểm trường chính ")));
  // New by code and by name, so this is the one location the merge adds. X9 above matches CS1 by
  // name, and "cs1" below matches it by code.
  const int64_t o_site2 = must(db::upsert_location(other, site("CS2", "Cơ sở 2")));
  must(db::upsert_location(other, site("cs1", "Tên khác")));
  // Has no counterpart in the open project. The room PM1 and the subject TIN both refer to it, and
  // both must end up with the id it gets there.
  const int64_t o_group = must(db::upsert_room_group(other, group<RoomGroup>("Phòng máy")));
  // A room whose code is new is added even with an existing name.
  const int64_t o_room = must(db::upsert_room(other, room("PM1", "Phòng 101", o_group, o_site2, 30)));
  // Trimmed and lower-cased the code is "p101", the key of P101, so the room is matched by code
  // although the name differs, and only PM1 is added.
  must(db::upsert_room(other, room(" p101", "Khác")));
  const int64_t o_dept = must(db::upsert_teacher_group(other, group<TeacherGroup>("Tổ Tin")));
  // "gv01 " matches GV01 in spite of the different name. From here on o_teacher stands for that
  // teacher, which makes the first assignment and the first blocked cell below duplicates.
  const int64_t o_teacher = must(db::upsert_teacher(other, teacher("gv01 ", "Trùng", "Mã", o_dept)));
  const int64_t o_new_teacher = must(db::upsert_teacher(other, teacher("GV02", "Lê", "Bình", o_dept)));
  // The group names its leader and the leader names the group, so the leader can be set only once
  // both rows exist. No WHERE is needed, as the file has one teacher group.
  exec(other, "UPDATE teacher_groups SET leader_teacher_id = " + std::to_string(o_new_teacher));
  // Classes go by name first: the code Z is unknown, but "10a1 " matches 10A1, so rows that refer
  // to this class land there.
  const int64_t o_same_class = must(db::upsert_class(other, school_class("Z", "10a1 ")));
  // A class whose name is new is added even with an existing code.
  const int64_t o_new_class =
      must(db::upsert_class(other, school_class("10A1", "10A2", o_new_teacher, o_site2, o_room)));
  // Matched by code, so the open project keeps its own name, "Toán", and assignments for this
  // subject move to that row.
  const int64_t o_math = must(db::upsert_subject(other, subject("toan", "Môn Toán")));
  // Both references point at rows that are new as well, so the room and its group must be in the
  // open project before this subject can be stored.
  const int64_t o_tin = must(db::upsert_subject(other, subject("TIN", "Tin học", o_room, o_group)));
  // Already in the open project (same class, subject, teacher): not added.
  must(db::upsert_assignment(other, assignment(o_same_class, o_math, o_teacher, 9)));
  // Lands on the existing class 10A1.
  must(db::upsert_assignment(other, assignment(o_same_class, o_tin, o_new_teacher, 2, o_room)));
  // No teacher: the pair of a new class and a matched subject is new, so it is added with the
  // teacher still null.
  must(db::upsert_assignment(other, assignment(o_new_class, o_math, std::nullopt, 4)));
  // Points at a class the other file's lists do not hold: skipped.
  exec(other, "PRAGMA foreign_keys = OFF");
  // No class has id 999, so this insert would fail while foreign keys are enforced. SQLite keeps
  // that switch per connection, so it does not affect the open project.
  exec(other,
       "INSERT INTO assignments (class_id, subject_id, periods_per_week, session_pref, note) VALUES (999, " +
           std::to_string(o_math) + ", 1, 'any', '')");
  exec(other, "PRAGMA foreign_keys = ON");
  must(db::upsert_exception(other, exception(" chào cờ")));  // duplicate of the open project's
  // The target is a class that is itself added by the merge, so target_id must become the new id
  // of 10A2.
  must(db::upsert_exception(other, exception("Họp lớp", "class", o_new_class)));
  // An exception aimed at a room is left out, although the room itself is carried over;
  // exceptions_added stays at 1.
  must(db::upsert_exception(other, exception("Lạ", "room", o_room)));
  // Of the three cells the first is already blocked for GV01, the second is new, and the third has
  // a target type the merge does not carry. One row is added.
  exec(other,
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period, reason) VALUES "
       "('teacher', " +
           std::to_string(o_teacher) +
           ", 0, 0, 0, 'trùng'), "
           "('teacher', " +
           std::to_string(o_new_teacher) +
           ", 1, 0, 2, 'mới'), "
           "('location', " +
           std::to_string(o_site) + ", 1, 0, 2, 'loại lạ')");
  // Grades are matched by number. Grade 10 is in the open project too, inserted just below under
  // another name and session mode, so only grade 11 is new.
  exec(other,
       "INSERT INTO grades (grade_number, name, default_session_mode, period_times_json, note) VALUES "
       "(10, 'Khối mười', 'both', '{}', ''), (11, 'Khối 11', 'both', '{}', '')");
  exec(open_,
       "INSERT INTO grades (grade_number, name, default_session_mode, period_times_json, note) VALUES "
       "(10, 'Khối 10', 'morning', '{}', '')");
  other.close();

  Result<MergeResult> merged = merge_project_file(open_, work("other.qvt"), std::nullopt);
  ASSERT_TRUE(merged.ok()) << merged.error();
  EXPECT_EQ(merged->locations_added, 1u);
  EXPECT_EQ(merged->rooms_added, 1u);
  EXPECT_EQ(merged->teachers_added, 1u);
  EXPECT_EQ(merged->classes_added, 1u);
  EXPECT_EQ(merged->subjects_added, 1u);
  // The two are TIN for 10A1 with GV02 and TOAN for 10A2 without a teacher. The repeated TOAN for
  // 10A1 is left out though it has 9 periods instead of 4, since periods are not part of the
  // match, and so is the row for class 999.
  EXPECT_EQ(merged->assignments_added, 2u);
  EXPECT_EQ(merged->exceptions_added, 1u);

  // Matched records keep their fields.
  EXPECT_EQ(rows(open_, "SELECT code, name FROM locations ORDER BY id"),
            (std::vector<std::string>{"CS1|Điểm Trường Chính", "CS2|Cơ sở 2"}));
  // The other file called this subject "Môn Toán"; a match does not overwrite the name.
  EXPECT_EQ(one(open_, "SELECT name FROM subjects WHERE code = 'TOAN'"), "Toán");
  // References carried over through the maps.
  EXPECT_EQ(
      one(open_,
          "SELECT r.name, g.name, l.code, r.capacity FROM rooms r JOIN room_groups g ON g.id = r.group_id "
          "JOIN locations l ON l.id = r.location_id WHERE r.code = 'PM1'"),
      "Phòng 101|Phòng máy|CS2|30");
  // Inner joins make a lost reference visible: a leader left null or pointing at a wrong id gives
  // no row or another code.
  EXPECT_EQ(
      one(open_, "SELECT t.code, g.name FROM teacher_groups g JOIN teachers t ON t.id = g.leader_teacher_id"),
      "GV02|Tổ Tin");
  // One row checks four things: the new class keeps its code 10A1, which another class already
  // has, and its teacher, location and room are those added from the same file.
  EXPECT_EQ(
      one(open_,
          "SELECT c.code, t.code, l.code, r.code FROM classes c JOIN teachers t ON t.id = "
          "c.homeroom_teacher_id "
          "JOIN locations l ON l.id = c.location_id JOIN rooms r ON r.id = c.default_room_id WHERE c.name = "
          "'10A2'"),
      "10A1|GV02|CS2|PM1");
  EXPECT_EQ(one(open_,
                "SELECT r.code, g.name FROM subjects s JOIN rooms r ON r.id = s.requires_room_id JOIN "
                "room_groups g "
                "ON g.id = s.requires_room_group_id WHERE s.code = 'TIN'"),
            "PM1|Phòng máy");
  // Left joins keep a row whose teacher or room is null and show it as "-". The first line still
  // has 4 periods, so the duplicate with 9 did not replace it.
  EXPECT_EQ(
      rows(
          open_,
          "SELECT c.name, s.code, IFNULL(t.code, '-'), a.periods_per_week, IFNULL(r.code, '-') FROM "
          "assignments "
          "a JOIN classes c ON c.id = a.class_id JOIN subjects s ON s.id = a.subject_id LEFT JOIN teachers t "
          "ON t.id = a.teacher_id LEFT JOIN rooms r ON r.id = a.room_id ORDER BY a.id"),
      (std::vector<std::string>{"10A1|TOAN|GV01|4|-", "10A1|TIN|GV02|2|PM1", "10A2|TOAN|-|4|-"}));
  // The repeated " chào cờ" and the exception for a room are absent, and the class target leads to
  // 10A2.
  EXPECT_EQ(
      rows(
          open_,
          "SELECT e.name, e.target_type, IFNULL(c.name, '-') FROM exceptions e LEFT JOIN classes c ON c.id = "
          "e.target_id ORDER BY e.id"),
      (std::vector<std::string>{"Chào cờ|school|-", "Họp lớp|class|10A2"}));
  // GV01 keeps its empty reason, and the reason "trùng" from the duplicate cell is dropped with
  // that cell.
  EXPECT_EQ(rows(open_,
                 "SELECT t.code, b.day, b.period, b.reason FROM blocked_slots b JOIN teachers t ON t.id = "
                 "b.target_id "
                 "ORDER BY b.id"),
            (std::vector<std::string>{"GV01|0|0|", "GV02|1|2|mới"}));
  // Grade 10 keeps the open project's name instead of "Khối mười".
  EXPECT_EQ(rows(open_, "SELECT grade_number, name FROM grades ORDER BY grade_number"),
            (std::vector<std::string>{"10|Khối 10", "11|Khối 11"}));
}

// One column of a row of the other file: its value there (an SQL literal)
// and the value the open project must hold after the merge (an SQL
// expression over the open project; a remapped reference names its row).
struct CarriedColumn {
  std::string column;
  std::string given;
  std::string expected;
};
struct CarriedRow {
  std::string table;
  int64_t other_id;   // well above the open project's ids, so a reference left unmapped shows
  // An SQL condition on the record's own key or another unique text, because the id in the open
  // project is not known in advance.
  std::string where;  // finds the row in the open project
  std::vector<CarriedColumn> columns;
};
// For plain values, which must arrive unchanged. References are written out with two different
// values instead.
CarriedColumn same(std::string column, std::string value) { return {column, value, value}; }

// One row for each merged table, with every column apart from its default,
// in the order the rows may refer to each other.
std::vector<CarriedRow> rows_with_every_column() {
  // These subqueries run in the open project after the merge and find the id a row got there by
  // its code or name. A reference that still holds 41 or a higher number from the other file will
  // not equal them.
  const std::string site = "(SELECT id FROM locations WHERE code = 'CS9')";
  const std::string lab_group = "(SELECT id FROM room_groups WHERE name = 'Phòng thí nghiệm')";
  const std::string lab = "(SELECT id FROM rooms WHERE code = 'TN9')";
  const std::string department = "(SELECT id FROM teacher_groups WHERE name = 'Tổ Hoá')";
  const std::string chemist = "(SELECT id FROM teachers WHERE code = 'GV09')";
  const std::string afternoon_group = "(SELECT id FROM class_groups WHERE name = 'Lớp buổi chiều')";
  const std::string class_11b9 = "(SELECT id FROM classes WHERE name = '11B9')";
  const std::string sciences = "(SELECT id FROM subject_groups WHERE name = 'Tự nhiên')";
  const std::string chemistry = "(SELECT id FROM subjects WHERE code = 'HOA')";
  // The ids run from 41 to 53 without a repeat between tables, so a reference looked up in the
  // wrong table's map finds nothing, instead of hitting a row by chance.
  return {
      {"locations",
       41,
       "code = 'CS9'",
       {same("code", "'CS9'"), same("name", "'Cơ sở chín'"), same("address", "'12 Lê Lợi'"),
        same("note", "'ghi chú cơ sở'")}},
      {"room_groups",
       42,
       "name = 'Phòng thí nghiệm'",
       {same("name", "'Phòng thí nghiệm'"), same("note", "'nhóm'")}},
      {"rooms",
       43,
       "code = 'TN9'",
       {same("code", "'TN9'"),
        same("name", "'Phòng thí nghiệm 9'"),
        {"group_id", "42", lab_group},
        {"location_id", "41", site},
        same("capacity", "31"),
        same("is_subject_room", "1"),
        same("note", "'ghi chú phòng'")}},
      {"teacher_groups",
       44,
       "name = 'Tổ Hoá'",
       {same("name", "'Tổ Hoá'"), {"leader_teacher_id", "45", chemist}, same("note", "'ghi chú tổ'")}},
      {"teachers",
       45,
       "code = 'GV09'",
       {same("code", "'GV09'"),
        same("last_name", "'Trần Thị'"),
        same("first_name", "'Hoa'"),
        same("short_name", "'Hoa T'"),
        {"group_id", "44", department},
        same("email", "'hoa@truong.vn'"),
        same("phone", "'0901234567'"),
        same("zalo_id", "'zalo-hoa'"),
        same("quota_periods", "13"),
        same("concurrent_duty_periods", "3"),
        same("employment_type", "'thinh_giang'"),
        same("note", "'ghi chú giáo viên'")}},
      {"class_groups",
       46,
       "name = 'Lớp buổi chiều'",
       {same("name", "'Lớp buổi chiều'"), same("note", "'nhóm'")}},
      {"classes",
       47,
       "name = '11B9'",
       {same("code", "'L11B9'"),
        same("name", "'11B9'"),
        same("grade", "11"),
        {"group_id", "46", afternoon_group},
        same("session_mode", "'afternoon'"),
        {"homeroom_teacher_id", "45", chemist},
        {"location_id", "41", site},
        {"default_room_id", "43", lab},
        same("note", "'ghi chú lớp'")}},
      {"subject_groups", 48, "name = 'Tự nhiên'", {same("name", "'Tự nhiên'"), same("note", "'nhóm'")}},
      {"subjects",
       49,
       "code = 'HOA'",
       {same("code", "'HOA'"),
        same("name", "'Hoá học'"),
        same("short_name", "'Hoá'"),
        {"group_id", "48", sciences},
        same("color", "'#aa3300'"),
        {"requires_room_id", "43", lab},
        {"requires_room_group_id", "42", lab_group},
        same("category", "'tu_chon'"),
        same("difficulty", "3"),
        same("standard_periods_json", R"('{"11":2}')"),
        same("max_periods_per_session_by_grade_json", R"('{"11":1}')"),
        same("standard_notes_by_grade_json", R"('{"11":"thí nghiệm"}')"),
        same("note", "'ghi chú môn'")}},
      {"assignments",
       50,
       "note = 'ghi chú phân công'",
       {{"class_id", "47", class_11b9},
        {"subject_id", "49", chemistry},
        {"teacher_id", "45", chemist},
        same("periods_per_week", "3"),
        same("session_pref", "'afternoon'"),
        {"room_id", "43", lab},
        same("note", "'ghi chú phân công'")}},
      {"exceptions",
       51,
       "name = 'Sinh hoạt lớp'",
       {same("name", "'Sinh hoạt lớp'"),
        same("target_type", "'class'"),
        {"target_id", "47", class_11b9},
        same("day", "4"),
        same("session", "1"),
        same("period", "3"),
        same("counts_as_period", "0"),
        same("note", "'ghi chú ngoại lệ'")}},
      {"blocked_slots",
       52,
       "reason = 'sửa phòng'",
       {same("target_type", "'room'"),
        {"target_id", "43", lab},
        same("day", "2"),
        same("session", "1"),
        same("period", "4"),
        same("reason", "'sửa phòng'")}},
      {"grades",
       53,
       "grade_number = 11",
       {same("grade_number", "11"), same("name", "'Khối 11'"), same("default_session_mode", "'afternoon'"),
        same("morning_periods", "4"), same("afternoon_periods", "5"), same("evening_periods", "2"),
        same("period_times_json", R"('{"1_0":{"start":"13:00","end":"13:45"}}')"),
        same("note", "'ghi chú khối'")}},
  };
}

// The columns the open project's table has, read from the table itself
// (name and DEFAULT text), so a column the merge does not carry is named.
std::vector<std::pair<std::string, std::string>> stored_columns(db::Database& db, const std::string& table) {
  std::vector<std::pair<std::string, std::string>> out;
  // IFNULL turns a column without a DEFAULT into an empty text. A default is returned as the SQL
  // text it was declared with, quotes included, which is the form the given values have too.
  for (const std::string& line :
       rows(db, "SELECT name, IFNULL(dflt_value, '') FROM pragma_table_info('" + table + "') ORDER BY cid")) {
    // Splits at the first bar, so a default that contains a bar itself would stay whole.
    const size_t bar = line.find('|');
    out.emplace_back(line.substr(0, bar), line.substr(bar + 1));
  }
  return out;
}

TEST_F(Merge, ANewRowArrivesWithEveryColumnOfItsTable) {
  const std::vector<CarriedRow> cases = rows_with_every_column();
  db::Database other = create("other.qvt");
  for (const CarriedRow& row : cases) {
    // The id is set explicitly, so that rows can refer to each other by fixed numbers, such as
    // room 43 in location 41.
    std::string names = "id", values = std::to_string(row.other_id);
    for (const CarriedColumn& c : row.columns) {
      names += ", " + c.column;
      values += ", " + c.given;
    }
    // Names and values are pasted in as SQL text; text values therefore carry their own quotes in
    // the table above.
    exec(other, "INSERT INTO " + row.table + " (" + names + ") VALUES (" + values + ")");
  }
  other.close();

  Result<MergeResult> merged = merge_project_file(open_, work("other.qvt"), std::nullopt);
  ASSERT_TRUE(merged.ok()) << merged.error();
  for (const CarriedRow& row : cases) {
    // Exactly one row has to match. With none or several, the column checks below would compare
    // nothing or an arbitrary row.
    ASSERT_EQ(one(open_, "SELECT COUNT(*) FROM " + row.table + " WHERE " + row.where), "1") << row.table;
    for (const auto& [column, stored_default] : stored_columns(open_, row.table)) {
      // The open project gives its own id, so it is expected to differ.
      if (column == "id") continue;
      const std::string name = row.table + "." + column;
      auto given = std::find_if(row.columns.begin(), row.columns.end(),
                                [&](const CarriedColumn& c) { return c.column == column; });
      // A column added to the schema later fails here by name until its row in
      // rows_with_every_column gets a value, and then fails below if the merge does not carry it.
      if (given == row.columns.end()) {
        ADD_FAILURE() << name << ": the other file's row gives this column no value";
        continue;
      }
      // If the given value were the default, a column the merge forgot would hold the same value
      // and the check below would pass for nothing.
      EXPECT_NE(given->given, stored_default) << name << ": the value is the column's default";
      // quote() renders a value as an SQL literal, which keeps apart things that look alike as
      // text: NULL and an empty string, or the number 3 and the text '3'.
      EXPECT_EQ(one(open_, "SELECT quote(" + column + ") FROM " + row.table + " WHERE " + row.where),
                one(open_, "SELECT quote(" + given->expected + ")"))
          << name << " was not carried";
    }
  }
}

// The other file's records meet the limits every other write holds: a
// class of grade 250, an assignment of no period or a grade 0 (a file
// edited by hand) stops the merge with the same text, and nothing of it
// is kept.
TEST_F(Merge, RecordsNoSchoolHasAreRefusedAsEveryOtherWriteRefusesThem) {
  struct Case {
    const char* sql;
    const char* refusal;
  };
  // The second case adds a valid subject and class first, because the assignment needs them. The
  // refusal is then about the assignment, and the unchanged counts show that those two rows were
  // not kept either.
  const Case cases[] = {
      {"INSERT INTO classes (code, name, grade) VALUES ('X', '10X', 250)",
       "Lớp \"10X\" có khối 250 không hợp lệ (chỉ nhận khối từ 1 đến 12)."},
      {"INSERT INTO subjects (id, code, name, short_name) VALUES (9, 'LY', 'Lý', 'Lý');"
       "INSERT INTO classes (id, code, name, grade) VALUES (9, '11B', '11B', 11);"
       "INSERT INTO assignments (class_id, subject_id, periods_per_week) VALUES (9, 9, 0)",
       "Phân công có 0 tiết mỗi tuần (phải có ít nhất 1 tiết)."},
      {"INSERT INTO grades (grade_number, name) VALUES (0, 'Khối 0')",
       "Khối 0 không hợp lệ (chỉ nhận khối từ 1 đến 12)."},
  };
  // Four counts in one text: one class, one subject, one assignment and no grade read as 1|1|1|0.
  // A row left behind in any of these tables changes it.
  const std::string open_state =
      "SELECT (SELECT COUNT(*) FROM classes) || '|' || (SELECT COUNT(*) FROM "
      "subjects) || '|' || (SELECT COUNT(*) FROM assignments) || '|' || (SELECT "
      "COUNT(*) FROM grades)";
  const std::string before = one(open_, open_state);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    // Each case gets its own file, as in khác0.qvt and khác1.qvt, so that no rows of an earlier
    // case are in the next.
    const std::string name = "khác" + std::to_string(n++) + ".qvt";
    db::Database other = create(name);
    exec(other, c.sql);
    other.close();
    Result<MergeResult> merged = merge_project_file(open_, work(name), std::nullopt);
    ASSERT_FALSE(merged.ok());
    EXPECT_EQ(merged.error(), c.refusal);
    // Checked after each case, so a leftover is reported for the case that caused it and does not
    // reach the next one unnoticed.
    EXPECT_EQ(one(open_, open_state), before);
  }
}

TEST_F(Merge, OtherFileIsOnlyRead) {
  db::Database other = create("old.qvt");
  must(db::upsert_teacher(other, teacher("GV09", "Cũ", "Tệp")));
  // An older format: a column added since then is missing, and no scenario.
  exec(other, "ALTER TABLE teachers DROP COLUMN employment_type; DELETE FROM scenarios;");
  other.close();
  // Taken after close(), when the test's own writes have reached the file; a later difference can
  // then only come from the merge.
  const std::string before = file_bytes(work("old.qvt"));

  Result<MergeResult> merged = merge_project_file(open_, work("old.qvt"), std::nullopt);
  ASSERT_TRUE(merged.ok()) << merged.error();
  EXPECT_EQ(merged->teachers_added, 1u);
  // The other file has no such column, so the added teacher gets "co_huu" instead of making the
  // merge fail.
  EXPECT_EQ(one(open_, "SELECT employment_type FROM teachers WHERE code = 'GV09'"), "co_huu");
  EXPECT_EQ(file_bytes(work("old.qvt")), before);
  // A rollback journal beside the file would be a sign that something had begun to write to it.
  EXPECT_FALSE(fs::exists(work("old.qvt-journal")));
}

// A file left in the middle of a save by a crash (its journal still holds
// the pages from before) is read as it was before that save, as opening
// it would, and is itself still not written.
TEST_F(Merge, AFileLeftMidSaveIsReadAsBeforeTheSave) {
  db::Database other = create("giữa chừng.qvt");
  must(db::upsert_teacher(other, teacher("GV08", "Trước", "Lưu")));
  // 3000 rows with 128 hex digits each make about 375 KiB, far more than a cache of one page. The
  // child's save must therefore write pages to the file before it commits.
  exec(other,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
       "INSERT INTO audit_logs (created_at, action, entity_type, summary, detail_json) "
       "SELECT 'x', 'bulk', 'test', hex(randomblob(64)), '{}' FROM n");
  other.close();
  const std::string path = work("giữa chừng.qvt");
  // A child starts a save that spills pages into the file (a cache of one
  // page), then dies before the commit.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens its own connection, because an SQLite connection must not be carried across
    // a fork. It leaves through _exit, so no destructor runs that could roll back or close the
    // file and remove the journal.
    Result<db::Database> saving = db::Database::open(path, db::OpenMode::read_write);
    if (!saving.ok()) ::_exit(2);
    // The batch ends inside the transaction: the teachers are deleted and the log rows rewritten,
    // but there is no COMMIT. Exit code 2 means the open failed, 3 that this batch failed, 0 that
    // the file is in the wanted state.
    Status save = saving->execute_batch(
        "PRAGMA cache_size = 1; BEGIN; DELETE FROM teachers; "
        "UPDATE audit_logs SET summary = hex(randomblob(64));");
    ::_exit(save.ok() ? 0 : 3);
  }
  int status = 0;
  // Waiting until the child has ended also means that its locks on the file are gone before the
  // merge reads it.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Without the journal the file would not be in the middle of a save, and the checks below would
  // say nothing about that case.
  ASSERT_TRUE(fs::exists(path + "-journal"));
  // This is the half-saved state. Both the file and its journal must stay as they are, so that
  // opening the project later can still roll the save back.
  const std::string before = file_bytes(path);
  const std::string journal = file_bytes(path + "-journal");

  Result<MergeResult> merged = merge_project_file(open_, path, std::nullopt);
  ASSERT_TRUE(merged.ok()) << merged.error();
  // The unfinished save had deleted GV08. One added teacher therefore shows that the merge read
  // the state from before that save, not the pages as they lie in the file.
  EXPECT_EQ(merged->teachers_added, 1u);
  EXPECT_EQ(one(open_, "SELECT COUNT(*) FROM teachers WHERE code = 'GV08'"), "1");
  EXPECT_EQ(file_bytes(path), before);
  EXPECT_EQ(file_bytes(path + "-journal"), journal);
}

TEST_F(Merge, ProtectedOtherFileNeedsItsPassword) {
  db::Database other = create("locked.qvt", std::string("khoá"));
  must(db::upsert_teacher(other, teacher("GV07")));
  other.close();
  struct Case {
    std::optional<std::string> given;
    const char* outcome;
  };
  // An empty password counts as none given, and "Khoá" with a capital is wrong, since passwords
  // are not normalised as merge keys are. An empty outcome marks the case that succeeds.
  const Case cases[] = {{std::nullopt, "PASSWORD_REQUIRED"},
                        {std::string(""), "PASSWORD_REQUIRED"},
                        {std::string("Khoá"), "Mật khẩu mở tệp không đúng."},
                        {std::string("khoá"), ""}};
  // The open project is shared by the cases. The right password comes last and still adds one
  // teacher, so the refused attempts before it had not stored GV07.
  for (const Case& c : cases) {
    Result<MergeResult> merged = merge_project_file(open_, work("locked.qvt"), c.given);
    if (*c.outcome == '\0') {
      ASSERT_TRUE(merged.ok()) << merged.error();
      EXPECT_EQ(merged->teachers_added, 1u);
    } else {
      ASSERT_FALSE(merged.ok());
      EXPECT_EQ(merged.error(), c.outcome);
    }
  }
  // For a path with no file the message names the path, and no password is asked for.
  Result<MergeResult> missing = merge_project_file(open_, work("none.qvt"), std::nullopt);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Không tìm thấy tệp dự án: " + work("none.qvt"));
}

TEST_F(Merge, AFailureLeavesTheOpenProjectUnchanged) {
  db::Database other = create("other.qvt");
  must(db::upsert_location(other, site("CS2", "Cơ sở 2")));
  must(db::upsert_room(other, room("PM1", "Phòng máy")));
  must(db::upsert_teacher(other, teacher("GV05")));
  other.close();
  // The teachers step is the fifth: locations and rooms are in by then.
  exec(open_, "CREATE TRIGGER refuse BEFORE INSERT ON teachers BEGIN SELECT RAISE(ABORT, 'bị chặn'); END");
  // Loads the whole project for comparison, so a leftover in any loaded table is noticed, not just
  // a change in the counts.
  Result<ProjectData> before = db::load_project_data(open_, "");
  ASSERT_TRUE(before.ok());

  Result<MergeResult> merged = merge_project_file(open_, work("other.qvt"), std::nullopt);
  ASSERT_FALSE(merged.ok());
  // The trigger's own text comes through as the error of the merge.
  EXPECT_EQ(merged.error(), "bị chặn");
  // The merge must have ended its transaction. If one were still open, later writes to the project
  // would become part of it.
  EXPECT_FALSE(open_.in_transaction());
  Result<ProjectData> after = db::load_project_data(open_, "");
  ASSERT_TRUE(after.ok());
  // The location CS2 and the room PM1 had been inserted before the teacher failed, so equality
  // here means that they were rolled back.
  EXPECT_EQ(*after, *before);
}

TEST_F(Merge, AFileThatIsNotAProjectIsRefused) {
  std::ofstream(work("rỗng.qvt")).close();
  {
    // The inner block closes this database before the merge reads its file.
    Result<db::Database> foreign = db::Database::open(work("khác.db"));
    ASSERT_TRUE(foreign.ok());
    // The table has the name of a project table but not its columns, so the name teachers alone
    // must not make a file pass as a project.
    exec(*foreign,
         "CREATE TABLE teachers (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO teachers (name) "
         "VALUES ('An');");
  }
  // A special file reports size 0 and so reads to SQLite as an empty
  // database, which "merged" as nothing added.
  const std::string cases[] = {work("rỗng.qvt"), "/proc/self/environ", work("khác.db")};
  Result<ProjectData> before = db::load_project_data(open_, "");
  ASSERT_TRUE(before.ok());
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    Result<MergeResult> merged = merge_project_file(open_, path, std::nullopt);
    // The text after << is evaluated only when the assertion fails, that is, when the merge
    // succeeded and there is a value to read.
    ASSERT_FALSE(merged.ok()) << "merged " << merged->teachers_added;
    EXPECT_EQ(merged.error(),
              "Tệp này không phải tệp dự án Kestrova nên không được mở (tệp được giữ nguyên): " + path);
  }
  // SQLite treats an empty file as an empty database and would give it content on the first write;
  // a size of 0 shows that nothing was written.
  EXPECT_EQ(fs::file_size(work("rỗng.qvt")), 0u);
  Result<ProjectData> after = db::load_project_data(open_, "");
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(*after, *before);
}

TEST_F(Merge, PrivateCopiesOfEndedProcessesAreRemovedAtStart) {
  // A process that has ended, for a pid that no process holds now.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  // Collects the child. Until then it would remain as a zombie and its pid would still count as in
  // use, so the folder named after it would not look abandoned.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);

  // A folder of the test's own, so that merge copies in the system's temporary folder are not
  // touched.
  const fs::path temp = root() / "tmp";
  const std::string own = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  // The pid between the prefix and the random ending decides. The first folder goes because its
  // process has ended; the second stays because this process is running, the third because it has
  // no pid, and the fourth because of its prefix, although its pid is the ended one.
  const Case cases[] = {
      {"kestrova-merge-" + std::to_string(ended) + "-Ab12Cd", true},
      {"kestrova-merge-" + own + "-Ef34Gh", false},  // a merge of this process
      {"kestrova-merge-Ab12Cd", false},              // not of our naming
      {"khác-" + std::to_string(ended) + "-Ab12Cd", false},
  };
  for (const Case& c : cases) {
    fs::create_directories(temp / c.name);
    // The folders are not empty, so removing one has to take its content along.
    std::ofstream(temp / c.name / "source.qvt") << "dữ liệu";
  }
  remove_stale_merge_copies(temp);
  // Checks the folders that must stay as well as the one that must go, and names the folder when a
  // check fails.
  for (const Case& c : cases) EXPECT_EQ(fs::exists(temp / c.name), !c.removed) << c.name;
}

}  // namespace
}  // namespace kestrova::files
