// sample_upper_secondary.cpp - the upper-secondary sample: grades 10 to 12
// under the 2018 programme, two sites, a science stream (classes A1-A3 at
// the main site) and a social-science stream (A4-A5 at the practice site),
// computer rooms and a physics laboratory, one combined PE lesson of two
// classes, teacher limits for the mathematics department, a rule for the
// science subjects and at most two computing lessons at once.
//
// A science-stream class has 26 periods a week, a social-stream class 24;
// 10A1 and 10A2 reach theirs only with the combined PE lesson, which takes
// the place of their own PE assignments.

#include <array>

#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/samples.hpp"
#include "sample_rows.hpp"

namespace kestrova::files {

namespace {

using namespace samples;

// Fills a new project file with a two-site school of fifteen classes in two streams.
// create_sample_upper_secondary passes the settings and fill_upper_secondary to
// create_project_file; the callback stores everything through one SampleRows, which keeps the
// first error to the end. Subjects and teachers come from constant tables and are afterwards
// picked by position, so the row order there is binding. A running class index then decides the
// grade, stream, site, teachers and rooms. The combined PE lesson, the limits and the rules are
// written last, since they refer to ids made before them.
constexpr std::string_view kMailDomain = "thpt-lequydon.edu.vn";

SchoolInfo upper_secondary_school_info() {
  SchoolInfo info;
  info.name = "Trường THPT Lê Quý Đôn (Mẫu GDPT 2018)";
  info.level = "thpt";
  info.school_year = "2026-2027";
  info.semester = "Học kỳ 1";
  info.effective_date = "2026-09-05";
  info.timetable_number = "1";
  info.principal_name = "Phạm Văn Thắng";
  info.days_per_week = 6;
  info.has_morning = true;
  info.has_afternoon = true;
  info.has_evening = false;
  // Five morning and three afternoon periods over six days give 48 cells, 18 of them in the
  // afternoon.
  info.morning_periods = 5;
  info.afternoon_periods = 3;
  info.evening_periods = 0;
  info.morning_break_after = 2;
  info.afternoon_break_after = 1;
  return info;
}

// Elective subjects of the programme; every other subject is compulsory.
std::string upper_secondary_category(std::string_view code) {
  // Matches the whole code, so a new elective must be added to this list or it is stored as
  // compulsory.
  for (std::string_view elective : {"LY", "HOA", "SINH", "DIA", "KTPL", "TIN"})
    if (code == elective) return "lua_chon";
  return "bat_buoc";
}

uint8_t upper_secondary_difficulty(std::string_view code) {
  // Separate from the category: LY and HOA are elective and heavy, while TIN is elective and
  // medium. Codes in neither test, such as SU and SINH, get 2.
  for (std::string_view heavy : {"TOAN", "VAN", "ANH", "HOA", "LY"})
    if (code == heavy) return 3;
  if (code == "GDTC" || code == "QPAN") return 1;
  return 2;
}

struct SubjectRow {
  const char* code;
  const char* name;
  const char* short_name;
  bool in_science_group;
  const char* color;
  bool needs_computer_room;
};

// fill_upper_secondary unpacks the ids by position, TOAN at 0 to QPAN at 11, so a new row belongs
// at the end, with the array size raised. The science flag decides which subjects the group rule
// counts; TOAN is among them, though only LY, HOA and SINH are kept to the science stream.
constexpr std::array<SubjectRow, 12> kSubjects = {{
    {"TOAN", "Toán", "Toán", true, "#dc2626", false},
    {"VAN", "Ngữ văn", "Văn", false, "#2563eb", false},
    {"ANH", "Tiếng Anh", "Anh", false, "#7c3aed", false},
    {"LY", "Vật lí", "Lí", true, "#0284c7", false},
    {"HOA", "Hóa học", "Hóa", true, "#0d9488", false},
    {"SINH", "Sinh học", "Sinh", true, "#16a34a", false},
    {"SU", "Lịch sử", "Sử", false, "#b45309", false},
    {"DIA", "Địa lí", "Địa", false, "#d97706", false},
    {"KTPL", "GD Kinh tế & Pháp luật", "KTPL", false, "#059669", false},
    {"TIN", "Tin học", "Tin", false, "#0891b2", true},
    {"GDTC", "Giáo dục thể chất", "GDTC", false, "#ea580c", false},
    {"QPAN", "GD Quốc phòng & An ninh", "QPAN", false, "#475569", false},
}};

struct TeacherRow {
  const char* code;
  const char* last_name;
  const char* first_name;
  const char* tag;
  int team;  // index into the six teacher groups
};

// Positions are binding here as well: 0-3 maths, 4-7 literature, 8-10 English, and so on to 25 for
// defence. The tag must not be null, because it is appended to the short name without a test.
constexpr std::array<TeacherRow, 26> kTeachers = {{
    {"T01", "Nguyễn Văn", "Toàn", "T", 0},    {"T02", "Trần Thị", "Thảo", "T", 0},
    {"T03", "Lê Quang", "Trung", "T", 0},     {"T04", "Phạm Minh", "Tâm", "T", 0},
    {"V01", "Hoàng Thị", "Vy", "V", 1},       {"V02", "Vũ Thị", "Vân", "V", 1},
    {"V03", "Đặng Văn", "Việt", "V", 1},      {"V04", "Bùi Thị", "Vui", "V", 1},
    {"A01", "Đỗ Thị", "Anh", "A", 2},         {"A02", "Ngô Minh", "An", "A", 2},
    {"A03", "Dương Thị", "Ánh", "A", 2},      {"L01", "Lý Văn", "Lực", "L", 3},
    {"L02", "Trịnh Thị", "Liên", "L", 3},     {"H01", "Phan Văn", "Hải", "H", 3},
    {"H02", "Đinh Thị", "Hằng", "H", 3},      {"SI01", "Hồ Thị", "Sương", "Si", 3},
    {"SI02", "Mai Văn", "Sang", "Si", 3},     {"SU01", "Lâm Thị", "Sen", "S", 4},
    {"SU02", "Tạ Văn", "Sĩ", "S", 4},         {"D01", "Chu Thị", "Dung", "Đ", 4},
    {"KT01", "Lương Văn", "Kiệt", "KT", 4},   {"TI01", "Cao Minh", "Tiến", "Tin", 0},
    {"TI02", "Quách Thị", "Tuyết", "Tin", 0}, {"TD01", "Kiều Văn", "Thắng", "TD", 5},
    {"TD02", "Tôn Thất", "Tùng", "TD", 5},    {"QP01", "Hà Văn", "Quân", "QP", 5},
}};

Status fill_upper_secondary(db::Database& db) {
  SampleRows rows(db);
  for (uint8_t grade = 10; grade <= 12; ++grade) rows.add(db::upsert_grade, sample_grade(grade, "both"));
  const int64_t main_site = rows.add(
      db::upsert_location, sample_location("CS1", "Cơ sở 1 (Khu A)", "15 Đường Lê Quý Đôn, Phường 6"));
  const int64_t practice_site =
      rows.add(db::upsert_location,
               sample_location("CS2", "Cơ sở 2 (Khu B - Thực hành)", "88 Đường Nguyễn Trãi, Phường 2"));
  const int64_t computer_rooms = rows.add(db::upsert_room_group, sample_group<RoomGroup>("Phòng máy tính"));
  const int64_t pm1 =
      rows.add(db::upsert_room, sample_room("PM1", "Phòng máy 1", computer_rooms, practice_site, 45));
  const int64_t pm2 =
      rows.add(db::upsert_room, sample_room("PM2", "Phòng máy 2", computer_rooms, practice_site, 45));
  // Stored without a room group, so the physics assignments below must name this room directly.
  const int64_t physics_lab =
      rows.add(db::upsert_room, sample_room("LAB-LY", "Phòng TN Vật lí", std::nullopt, practice_site, 45));

  std::array<int64_t, 6> teams{};
  // In the order of the team numbers in kTeachers; the computing teachers carry 0 and so share the
  // team of mathematics.
  const std::array<const char*, 6> team_names = {"Tổ Toán - Tin",      "Tổ Ngữ văn",
                                                 "Tổ Ngoại ngữ",       "Tổ Lý - Hóa - Sinh",
                                                 "Tổ Sử - Địa - KTPL", "Tổ GDTC - QPAN"};
  for (size_t k = 0; k < teams.size(); ++k)
    teams[k] = rows.add(db::upsert_teacher_group, sample_group<TeacherGroup>(team_names[k]));
  const int64_t science_group =
      rows.add(db::upsert_subject_group, sample_group<SubjectGroup>("Môn Khoa học tự nhiên"));

  std::array<int64_t, kSubjects.size()> subject{};
  for (size_t k = 0; k < kSubjects.size(); ++k) {
    const SubjectRow& row = kSubjects[k];
    Subject s;
    s.code = row.code;
    s.name = row.name;
    s.short_name = row.short_name;
    if (row.in_science_group) s.group_id = science_group;
    s.color = row.color;
    // Asks for the group only. Which of the two rooms a class uses is settled in its assignment.
    if (row.needs_computer_room) s.requires_room_group_id = computer_rooms;
    s.category = upper_secondary_category(row.code);
    s.difficulty = upper_secondary_difficulty(row.code);
    subject[k] = rows.add(db::upsert_subject, s);
  }
  const int64_t toan = subject[0], van = subject[1], anh = subject[2], ly = subject[3], hoa = subject[4],
                sinh = subject[5], su = subject[6], dia = subject[7], ktpl = subject[8], tin = subject[9],
                gdtc = subject[10], qpan = subject[11];

  std::array<int64_t, kTeachers.size()> teacher{};
  for (size_t k = 0; k < kTeachers.size(); ++k) {
    const TeacherRow& row = kTeachers[k];
    Teacher t;
    t.code = row.code;
    t.last_name = row.last_name;
    t.first_name = row.first_name;
    t.short_name = std::string(row.first_name) + " (" + row.tag + ")";
    t.group_id = teams[static_cast<size_t>(row.team)];
    t.email = sample_email(row.code, kMailDomain);
    t.quota_periods = 17;
    teacher[k] = rows.add(db::upsert_teacher, t);
  }
  // Positions in kTeachers.
  const std::array<int64_t, 4> maths = {teacher[0], teacher[1], teacher[2], teacher[3]};
  const std::array<int64_t, 4> literature = {teacher[4], teacher[5], teacher[6], teacher[7]};
  const std::array<int64_t, 3> english = {teacher[8], teacher[9], teacher[10]};
  const std::array<int64_t, 2> physics = {teacher[11], teacher[12]};
  const std::array<int64_t, 2> chemistry = {teacher[13], teacher[14]};
  const std::array<int64_t, 2> biology = {teacher[15], teacher[16]};
  const std::array<int64_t, 2> history = {teacher[17], teacher[18]};
  const int64_t geography = teacher[19], civics = teacher[20];
  const std::array<int64_t, 2> computing = {teacher[21], teacher[22]};
  const std::array<int64_t, 2> pe = {teacher[23], teacher[24]};
  const int64_t defence = teacher[25];

  std::array<int64_t, 3> grade_groups{};
  for (size_t k = 0; k < grade_groups.size(); ++k)
    grade_groups[k] =
        rows.add(db::upsert_class_group, sample_group<ClassGroup>("Khối " + std::to_string(10 + k)));

  std::array<int64_t, 15> class_ids{};
  for (size_t i = 0; i < class_ids.size(); ++i) {
    // Five classes a grade: i = 7 gives grade index 1 and place 2, that is 11A3, a science class
    // at the main site. The 15 ids, the 5 here and the three grade groups must change together.
    const size_t grade_index = i / 5;
    const size_t in_grade = i % 5;
    const bool science_stream = in_grade < 3;  // A1-A3 at the main site
    SchoolClass c;
    c.code = std::to_string(10 + grade_index) + "A" + std::to_string(in_grade + 1);
    c.name = c.code;
    c.grade = static_cast<uint8_t>(10 + grade_index);
    c.group_id = grade_groups[grade_index];
    c.session_mode = "both";
    // The same index as in the maths assignment below, so the homeroom teacher is also the maths
    // teacher of the class.
    c.homeroom_teacher_id = maths[i % 4];
    c.location_id = science_stream ? main_site : practice_site;
    const int64_t class_id = rows.add(db::upsert_class, c);
    class_ids[i] = class_id;

    const size_t parity = i % 2;  // "even" classes take the first teacher
    auto assign = [&](int64_t subject_id, int64_t teacher_id, uint8_t periods, const char* session,
                      std::optional<int64_t> room = std::nullopt) {
      rows.add(db::upsert_assignment,
               sample_assignment(class_id, subject_id, teacher_id, periods, session, room));
    };
    // Remainders share out the classes. Over 15 classes i % 4 gives the first three maths teachers
    // four classes, 16 periods, and the last one three, 12 periods; i % 3 gives the English
    // teachers five classes, 15 periods each.
    assign(toan, maths[i % 4], 4, "morning");
    assign(van, literature[i % 4], 4, "morning");
    assign(anh, english[i % 3], 3, "any");
    assign(su, history[parity], 2, "any");
    if (science_stream) {
      // Only the first class of a grade, 10A1, 11A1 and 12A1, has its physics in the laboratory, 9
      // periods a week in all. The explicit optional is needed because the two branches of the
      // conditional must share a type.
      assign(ly, physics[parity], 3, "any", i % 5 == 0 ? std::optional<int64_t>(physics_lab) : std::nullopt);
      assign(hoa, chemistry[parity], 3, "any");
      assign(sinh, biology[parity], 2, "any");
    } else {
      assign(dia, geography, 3, "any");
      assign(ktpl, civics, 3, "any");
    }
    // Teacher and room follow the same parity, so each computing teacher stays in one room: eight
    // even classes, 16 periods, in the first and seven odd ones, 14 periods, in the second.
    assign(tin, computing[parity], 2, "any", parity == 0 ? pm1 : pm2);
    // One teacher takes all 15 classes, so 15 of the 18 afternoon cells are filled by this subject
    // alone.
    assign(qpan, defence, 1, "afternoon");
    // Must skip exactly the classes listed in the combined lesson below; a class in both would
    // have 4 periods of PE, a class in neither none.
    if (i >= 2) assign(gdtc, pe[parity], 2, "afternoon");  // 10A1 and 10A2 have the combined lesson
  }

  CombinedAssignment combined_pe;
  combined_pe.name = "Ghép GDTC 10A1 + 10A2";
  combined_pe.kind = "merge_classes";
  combined_pe.periods_per_week = 2;
  combined_pe.session_pref = "afternoon";
  combined_pe.note = "Học chung sân vận động";
  // Runs after the class loop because it needs the stored ids: positions 0 and 1 are 10A1 and
  // 10A2. Both items name the same teacher, as the two classes share one lesson of 2 periods.
  for (size_t k = 0; k < 2; ++k) {
    CombinedAssignmentItem item;
    item.class_id = class_ids[k];
    item.subject_id = gdtc;
    item.teacher_id = pe[0];
    combined_pe.items.push_back(item);
  }
  rows.add(db::upsert_combined_assignment, combined_pe);

  rows.add(db::upsert_exception, school_exception("Chào cờ", 0, 0, 0));
  rows.add(db::upsert_exception, school_exception("Sinh hoạt lớp", 5, 0, 4));

  rows.add(db::upsert_subject_constraint,
           whole_school_subject_rule(toan, 1, 2, /*avoid_double_23=*/true, "morning"));
  rows.add(db::upsert_subject_constraint,
           whole_school_subject_rule(van, 1, 2, /*avoid_double_23=*/true, "morning"));

  // A science class has 4 + 3 + 3 + 2 = 12 periods of this group. The daily limit of 5 is tighter
  // than two full sessions of 3, so the 12 periods spread over at least three days. Social-stream
  // classes meet the rule through their maths alone.
  SubjectGroupConstraint science_rule;
  science_rule.subject_group_id = science_group;
  science_rule.max_periods_per_session = 3;
  science_rule.max_periods_per_day = 5;
  science_rule.max_subjects_per_session = 2;
  science_rule.session_only = "any";
  rows.add(db::upsert_subject_group_constraint, science_rule);

  for (int64_t maths_teacher : maths) {
    TeacherConstraint limits;
    limits.teacher_id = maths_teacher;
    limits.max_days_per_week = 5;
    // Six sessions in at most five days means that one day may hold two, which is why
    // one_session_per_day stays false below. With 4 periods a session the limit allows 24, above
    // the largest maths load of 16.
    limits.max_sessions_per_week = 6;
    limits.max_periods_per_session = 4;
    limits.min_periods_per_session = 2;
    limits.max_periods_per_day = 6;
    limits.max_periods_per_session_per_class = 2;
    limits.max_lesson_plans_per_session = 2;
    limits.max_gaps_per_session = 1;
    limits.max_morning_sessions = 5;
    limits.max_afternoon_sessions = 2;
    limits.one_session_per_day = false;
    limits.no_morning_last_and_afternoon_first = true;
    // The three location limits matter for all four teachers, since i % 4 gives each of them
    // classes at both sites: the first has 10A1 and 12A3 at the main site, 10A5 and 11A4 at the
    // other.
    limits.one_location_per_session = true;
    limits.gap_between_locations = true;
    limits.no_two_location_moves = true;
    limits.weight = 8;
    rows.run([&](db::Database& connection) { return db::upsert_teacher_constraint(connection, limits); });
  }

  // Two at once matches the two rooms and the two computing teachers. The 15 classes need 30
  // periods, so computing takes up at least 15 different cells of the week.
  ConcurrentLimit computing_at_once;
  computing_at_once.scope = "timeslot";
  computing_at_once.target_type = "subject";
  computing_at_once.target_id = tin;
  computing_at_once.max_count = 2;
  computing_at_once.note = "2 phòng máy tính";
  rows.add(db::upsert_concurrent_limit, computing_at_once);
  // Moves the status out of the writer, so this has to be its last use; it carries the first
  // failure, if there was one.
  return rows.finish();
}

}  // namespace

Result<db::Database> create_sample_upper_secondary(const std::string& path) {
  return create_project_file(path, upper_secondary_school_info(), std::nullopt, fill_upper_secondary);
}

}  // namespace kestrova::files
