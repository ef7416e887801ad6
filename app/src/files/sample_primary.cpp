// sample_primary.cpp - the primary-school sample: five grades of two
// classes, a homeroom teacher per class who teaches the main subjects, and
// six specialists; mornings of four periods and afternoons of three, five
// days a week.
//
// Grades 1-2 have 21 and 23 periods a week, grades 3-5 have 26 with English
// and computing added; no teacher exceeds the quota of 23 (a grade-2
// homeroom teacher has 19, the PE teacher 20).

#include <array>

#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/samples.hpp"
#include "sample_rows.hpp"

namespace kestrova::files {

namespace {

using namespace samples;

// Fills a new project file with a two-session primary school, where most lessons of a class belong
// to its homeroom teacher. create_sample_primary gives create_project_file the settings and
// fill_primary, which writes the rows through one SampleRows. primary_teacher and primary_subject
// only build records; fill_primary stores them and keeps the returned ids for the classes,
// assignments and rules that follow, so the order of the steps matters. Homeroom teachers and
// classes are paired by position in their two arrays, and the grade read from the class name
// decides the periods and whether the class has English and computing.
constexpr std::string_view kMailDomain = "th-hoabinh.edu.vn";

SchoolInfo primary_school_info() {
  SchoolInfo info;
  info.name = "Trường Tiểu học Hoà Bình (Mẫu)";
  info.level = "tieu_hoc";
  info.school_year = "2026-2027";
  info.semester = "Học kỳ 1";
  info.effective_date = "2026-09-05";
  info.timetable_number = "1";
  info.principal_name = "Nguyễn Thị Minh Hằng";
  info.days_per_week = 5;
  info.has_morning = true;
  info.has_afternoon = true;
  info.has_evening = false;
  // Four morning and three afternoon periods over five days make 35 cells. The exceptions take
  // two, which leaves 33 for a class with at most 26 periods.
  info.morning_periods = 4;
  info.afternoon_periods = 3;
  info.evening_periods = 0;
  info.morning_break_after = 2;
  info.afternoon_break_after = 1;
  return info;
}

struct TeacherRow {
  const char* code;
  const char* last_name;
  const char* first_name;
  const char* note;
};

// Homeroom teachers first, in code order; then the specialists.
constexpr std::array<TeacherRow, 10> kHomeroomTeachers = {{
    {"GV01", "Nguyễn Thị", "Lan", "GVCN"},
    {"GV02", "Trần Văn", "Hùng", "GVCN"},
    {"GV03", "Lê Thị", "Mai", "GVCN"},
    {"GV04", "Phạm Thị", "Hoa", "GVCN"},
    {"GV05", "Hoàng Văn", "Nam", "GVCN"},
    {"GV06", "Vũ Thị", "Hạnh", "GVCN"},
    {"GV07", "Đặng Thị", "Thu", "GVCN"},
    {"GV08", "Bùi Văn", "Long", "GVCN"},
    {"GV09", "Đỗ Thị", "Ngọc", "GVCN"},
    {"GV10", "Ngô Thị", "Hương", "GVCN"},
}};
// fill_primary unpacks these by position, two English teachers first, then PE, computing, music
// and art. Swapping two rows would hand the lessons to the wrong person without an error.
constexpr std::array<TeacherRow, 6> kSpecialists = {{
    {"TA01", "Phạm Thu", "Trang", "Tiếng Anh"},
    {"TA02", "Lý Minh", "Anh", "Tiếng Anh"},
    {"TD01", "Trịnh Văn", "Dũng", "GDTC"},
    {"TIN01", "Phan Quốc", "Bảo", "Tin học"},
    {"AN01", "Đinh Thị", "Yến", "Âm nhạc"},
    {"MT01", "Hồ Văn", "Khoa", "Mỹ thuật"},
}};

// Used for both teacher tables; the caller chooses the group and whether an address is made up
// from the code.
Teacher primary_teacher(const TeacherRow& row, int64_t group, bool with_email) {
  Teacher teacher;
  teacher.code = row.code;
  teacher.last_name = row.last_name;
  teacher.first_name = row.first_name;
  // The string_view is needed for a comparison of text: two plain char pointers would compare
  // addresses. TA01 alone gets the middle-initial form, the others their given name as it stands.
  teacher.short_name = std::string_view(row.code) == "TA01"
                           ? middle_initial_short_name(row.last_name, row.first_name)
                           : std::string(row.first_name);
  teacher.group_id = group;
  teacher.email = with_email ? sample_email(row.code, kMailDomain) : "";
  teacher.quota_periods = 23;
  teacher.note = row.note;
  return teacher;
}

// Strings are taken by value and moved into the record. The category is a parameter because the
// subjects here fall into three: "bat_buoc", "nang_khieu" and "hdtn". The rooms come last so that
// subjects without a room demand can omit them.
Subject primary_subject(std::string code, std::string name, std::string short_name, std::string color,
                        std::string category, std::optional<int64_t> group, uint8_t difficulty,
                        std::optional<int64_t> room = std::nullopt,
                        std::optional<int64_t> room_group = std::nullopt) {
  Subject subject;
  subject.code = std::move(code);
  subject.name = std::move(name);
  subject.short_name = std::move(short_name);
  subject.color = std::move(color);
  subject.category = std::move(category);
  subject.group_id = group;
  subject.difficulty = difficulty;
  subject.requires_room_id = room;
  subject.requires_room_group_id = room_group;
  return subject;
}

Status fill_primary(db::Database& db) {
  SampleRows rows(db);
  for (uint8_t grade = 1; grade <= 5; ++grade) rows.add(db::upsert_grade, sample_grade(grade, "both"));
  const int64_t site = rows.add(db::upsert_location,
                                sample_location("CS1", "Điểm trường chính", "25 Đường Hoà Bình, Phường 3"));
  const int64_t computer_rooms = rows.add(db::upsert_room_group, sample_group<RoomGroup>("Phòng Tin học"));
  const int64_t computer_room =
      rows.add(db::upsert_room, sample_room("TIN1", "Phòng Tin học 1", computer_rooms, site, 40));
  const int64_t music_room =
      rows.add(db::upsert_room, sample_room("AN1", "Phòng Âm nhạc", std::nullopt, site, 40));
  const int64_t lower_team = rows.add(db::upsert_teacher_group, sample_group<TeacherGroup>("Tổ Khối 1-2-3"));
  const int64_t upper_team = rows.add(db::upsert_teacher_group, sample_group<TeacherGroup>("Tổ Khối 4-5"));
  const int64_t specialist_team =
      rows.add(db::upsert_teacher_group, sample_group<TeacherGroup>("Tổ Chuyên biệt"));

  std::array<int64_t, 10> homeroom{};
  // Position k is also the position of the class in kClasses, so the split at 6 follows the
  // grades: 0-5 lead 1A to 3B and join the team for grades 1-3, while 6-9 lead 4A to 5B.
  // Reordering either array breaks both the pairing and the teams.
  for (size_t k = 0; k < kHomeroomTeachers.size(); ++k)
    homeroom[k] =
        rows.add(db::upsert_teacher, primary_teacher(kHomeroomTeachers[k], k < 6 ? lower_team : upper_team,
                                                     /*with_email=*/true));
  std::array<int64_t, 6> specialist{};
  for (size_t k = 0; k < kSpecialists.size(); ++k)
    specialist[k] = rows.add(db::upsert_teacher, primary_teacher(kSpecialists[k], specialist_team, false));
  const int64_t english_a = specialist[0], english_b = specialist[1], pe_teacher = specialist[2],
                computing_teacher = specialist[3], music_teacher = specialist[4], art_teacher = specialist[5];

  const int64_t main_subjects =
      rows.add(db::upsert_subject_group, sample_group<SubjectGroup>("Môn chính (Toán - Tiếng Việt)"));
  const int64_t arts_and_pe =
      rows.add(db::upsert_subject_group, sample_group<SubjectGroup>("Nghệ thuật - Thể chất"));
  const int64_t tv = rows.add(db::upsert_subject, primary_subject("TV", "Tiếng Việt", "T.Việt", "#2563eb",
                                                                  "bat_buoc", main_subjects, 3));
  const int64_t toan = rows.add(
      db::upsert_subject, primary_subject("TOAN", "Toán", "Toán", "#dc2626", "bat_buoc", main_subjects, 3));
  const int64_t dd = rows.add(
      db::upsert_subject, primary_subject("DD", "Đạo đức", "Đ.Đức", "#059669", "bat_buoc", std::nullopt, 1));
  const int64_t tnxh =
      rows.add(db::upsert_subject, primary_subject("TNXH", "Tự nhiên & Xã hội / Khoa học", "TNXH", "#0891b2",
                                                   "bat_buoc", std::nullopt, 2));
  const int64_t ta = rows.add(db::upsert_subject, primary_subject("TA", "Tiếng Anh", "T.Anh", "#7c3aed",
                                                                  "bat_buoc", std::nullopt, 3));
  const int64_t gdtc = rows.add(db::upsert_subject, primary_subject("GDTC", "Giáo dục thể chất", "GDTC",
                                                                    "#ea580c", "nang_khieu", arts_and_pe, 1));
  // Names the room itself and no group, because the music room was stored without one.
  const int64_t an = rows.add(db::upsert_subject, primary_subject("AN", "Âm nhạc", "Â.Nhạc", "#db2777",
                                                                  "nang_khieu", arts_and_pe, 1, music_room));
  const int64_t mt = rows.add(db::upsert_subject, primary_subject("MT", "Mỹ thuật", "M.Thuật", "#ca8a04",
                                                                  "nang_khieu", arts_and_pe, 1));
  // Gives both the room and its group; the room was stored in that same group, so the two demands
  // agree.
  const int64_t tin =
      rows.add(db::upsert_subject, primary_subject("TIN", "Tin học & Công nghệ", "Tin", "#0284c7", "bat_buoc",
                                                   std::nullopt, 2, computer_room, computer_rooms));
  const int64_t hdtn = rows.add(db::upsert_subject, primary_subject("HDTN", "Hoạt động trải nghiệm", "HĐTN",
                                                                    "#16a34a", "hdtn", std::nullopt, 1));

  static constexpr std::array<const char*, 10> kClasses = {"1A", "1B", "2A", "2B", "3A",
                                                           "3B", "4A", "4B", "5A", "5B"};
  for (size_t position = 0; position < kClasses.size(); ++position) {
    SchoolClass school_class;
    school_class.code = kClasses[position];
    school_class.name = kClasses[position];
    // Takes the grade from the first character: "3B" gives 3. A two-digit grade would be cut to
    // its first digit.
    school_class.grade = static_cast<uint8_t>(kClasses[position][0] - '0');
    school_class.session_mode = "both";
    school_class.homeroom_teacher_id = homeroom[position];
    school_class.location_id = site;
    const int64_t class_id = rows.add(db::upsert_class, school_class);
    const int64_t teacher = homeroom[position];
    const uint8_t grade = school_class.grade;
    // Vietnamese drops from 10 periods to 7 at grade 3. The homeroom teacher's load follows from
    // these five lines: 10 + 3 + 1 + 2 + 1 = 17 in grade 1, 19 in grade 2 and 7 + 5 + 1 + 2 + 1 =
    // 16 from grade 3.
    rows.add(db::upsert_assignment, sample_assignment(class_id, tv, teacher, grade <= 2 ? 10 : 7, "any"));
    rows.add(db::upsert_assignment,
             sample_assignment(class_id, toan, teacher, grade == 1 ? 3 : 5, "morning"));
    rows.add(db::upsert_assignment, sample_assignment(class_id, dd, teacher, 1, "any"));
    rows.add(db::upsert_assignment, sample_assignment(class_id, tnxh, teacher, 2, "any"));
    rows.add(db::upsert_assignment, sample_assignment(class_id, hdtn, teacher, 1, "afternoon"));
    rows.add(db::upsert_assignment, sample_assignment(class_id, gdtc, pe_teacher, 2, "any"));
    rows.add(db::upsert_assignment, sample_assignment(class_id, an, music_teacher, 1, "any", music_room));
    rows.add(db::upsert_assignment, sample_assignment(class_id, mt, art_teacher, 1, "any"));
    // Adds 4 + 2 periods from grade 3, which with the 3 fewer of Vietnamese turns the 23 of grade
    // 2 into 26.
    if (grade >= 3) {
      // Names alternate A and B, so even positions are the A classes: one English teacher takes
      // 3A, 4A and 5A, the other the B classes, 12 periods each.
      rows.add(db::upsert_assignment,
               sample_assignment(class_id, ta, position % 2 == 0 ? english_a : english_b, 4, "any"));
      rows.add(db::upsert_assignment,
               sample_assignment(class_id, tin, computing_teacher, 2, "any", computer_room));
    }
  }

  rows.add(db::upsert_exception, school_exception("Chào cờ", 0, 0, 0, "Toàn trường"));
  // Day 4, session 1, period 2 is the last afternoon period of the fifth day. It exists only while
  // the settings keep five days and three afternoon periods.
  rows.add(db::upsert_exception, school_exception("Sinh hoạt lớp", 4, 1, 2));

  // At two periods a session, the 10 periods of grades 1 and 2 need at least five of the ten
  // sessions in the week.
  rows.add(db::upsert_subject_constraint,
           whole_school_subject_rule(tv, 2, 2, /*avoid_double_23=*/true, "any"));
  // No doubles and one period a morning: the 5 periods of grades 2-5 then need all five mornings,
  // so a sixth period or a shorter week could not be placed.
  rows.add(db::upsert_subject_constraint,
           whole_school_subject_rule(toan, 0, 1, /*avoid_double_23=*/false, "morning"));

  // PE never in the fourth and last morning period, when the sun is high.
  std::vector<BlockedSlot> late_morning;
  // The bound repeats the five school days of primary_school_info, and period 3 is its fourth
  // morning period; change them together. The five blocked cells leave PE 30 of 35, and the
  // exceptions take two more, so 28 remain for the PE teacher's 20 periods.
  for (uint8_t day = 0; day < 5; ++day) {
    BlockedSlot cell;
    cell.target_type = "subject";
    cell.target_id = gdtc;
    cell.day = day;
    cell.session = 0;
    cell.period = 3;
    cell.reason = "Tránh tiết cuối sáng nắng";
    late_morning.push_back(cell);
  }
  // The whole list goes in with one call, whose target must be the same as in the cells: type
  // "subject" and the id of PE.
  rows.run([&](db::Database& connection) {
    return db::set_blocked_slots(connection, "subject", gdtc, late_morning);
  });
  return rows.finish();
}

}  // namespace

Result<db::Database> create_sample_primary(const std::string& path) {
  return create_project_file(path, primary_school_info(), std::nullopt, fill_primary);
}

}  // namespace kestrova::files
