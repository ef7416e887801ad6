// sample_lower_secondary.cpp - the lower-secondary sample: grades 6 to 9
// with three classes each, taught in the morning only, six days a week.
//
// Every class has 25 periods in the 30 morning cells, two of which the
// assembly and the class meeting take, so three cells are left over.  PE
// and the arts teacher have 24 periods against a quota of 19: the sample
// shows what an overloaded teacher looks like.

#include <array>

#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/samples.hpp"
#include "sample_rows.hpp"

namespace kestrova::files {

namespace {

using namespace samples;

// Fills a new project file with a morning-only school whose staff, classes and rules are fixed in
// the code. create_sample_lower_secondary passes the school settings to create_project_file
// together with fill_lower_secondary, the callback that writes the rows. The callback works from
// parents to children: rooms, groups, subjects and teachers go in first, because classes and
// assignments carry the ids those inserts return. One SampleRows spans the whole run and holds the
// first error; from then on the ids are 0, but no record holding one is written. The small insert
// helpers set the values that are the same for all subjects, teachers or assignments here.
constexpr std::string_view kMailDomain = "thcs-nguyendu.edu.vn";

SchoolInfo lower_secondary_school_info() {
  SchoolInfo info;
  info.name = "Trường THCS Nguyễn Du (Mẫu)";
  info.level = "thcs";
  info.school_year = "2026-2027";
  info.semester = "Học kỳ 1";
  info.effective_date = "2026-09-05";
  info.timetable_number = "1";
  info.principal_name = "Trần Quốc Khánh";
  // These counts start from 1, while the cells named in fill_lower_secondary start from 0, so the
  // last cell of this week is day 5, period 4. Lowering the days or the morning periods would push
  // the "Sinh hoạt lớp" exception off the grid.
  info.days_per_week = 6;
  info.has_morning = true;
  info.has_afternoon = false;
  info.has_evening = false;
  info.morning_periods = 5;
  info.afternoon_periods = 0;
  info.evening_periods = 0;
  info.morning_break_after = 2;
  info.afternoon_break_after = 2;
  return info;
}

// Heavy: mathematics, literature, English, natural science; light: PE and
// the arts; the rest medium.
uint8_t lower_secondary_difficulty(std::string_view code) {
  // The length is tested first, so two- and three-letter codes never reach the prefix tests: NT
  // gives 1 and CN 2, VAN and ANH give 3 and TIN 2. Longer codes match by prefix, so TOAN1 would
  // be heavy too. LSDL and GDCD match nothing and come out medium.
  if (code.size() == 2) return code == "NT" ? 1 : 2;
  if (code.size() == 3) return code == "VAN" || code == "ANH" ? 3 : 2;
  if (code.starts_with("TOAN") || code.starts_with("KHTN")) return 3;
  if (code.starts_with("GDTC")) return 1;
  return 2;
}

// Difficulty comes from the code and is not a parameter, so a new subject code falls to medium
// unless lower_secondary_difficulty knows it. Leaving both room arguments empty records no room
// demand.
Result<int64_t> insert_sample_subject(db::Database& db, std::string_view code, std::string_view name,
                                      std::string_view short_name, std::optional<int64_t> group,
                                      std::string_view color, std::optional<int64_t> room,
                                      std::optional<int64_t> room_group) {
  Subject subject;
  subject.code = code;
  subject.name = name;
  subject.short_name = short_name;
  subject.group_id = group;
  subject.color = color;
  subject.requires_room_id = room;
  subject.requires_room_group_id = room_group;
  subject.category = "bat_buoc";
  subject.difficulty = lower_secondary_difficulty(code);
  return db::upsert_subject(db, subject);
}

Result<int64_t> insert_sample_teacher(db::Database& db, std::string_view code, std::string_view last_name,
                                      std::string_view first_name, std::string_view short_name,
                                      int64_t group) {
  Teacher teacher;
  teacher.code = code;
  teacher.last_name = last_name;
  teacher.first_name = first_name;
  teacher.short_name = short_name;
  teacher.group_id = group;
  teacher.email = sample_email(code, kMailDomain);
  // One quota for all, so the loads differ through the assignments alone: a maths teacher has four
  // classes of 4 periods, 16 against 19.
  teacher.quota_periods = 19;
  return db::upsert_teacher(db, teacher);
}

// Fixes the session to the morning, the only one this school has, so callers give just the class,
// subject, teacher, periods and room.
Result<int64_t> insert_sample_assignment(db::Database& db, int64_t class_id, int64_t subject_id,
                                         int64_t teacher_id, uint8_t periods, std::optional<int64_t> room) {
  return db::upsert_assignment(db,
                               sample_assignment(class_id, subject_id, teacher_id, periods, "morning", room));
}

struct TeacherRow {
  const char* code;
  const char* last_name;
  const char* first_name;
  const char* tag;  // "" for the one short name made from the middle initial
  int team;         // index into the four teacher groups
};

// The order is part of the data: fill_lower_secondary picks teachers by position, 0-2 for maths,
// 3-5 for literature and so on up to 17 for the arts. A row inserted in the middle would shift the
// later subjects to the wrong teachers with no error. The array size must equal the number of
// rows, since a missing row would hold null pointers that the fill loop reads.
constexpr std::array<TeacherRow, 18> kTeachers = {{
    {"T01", "Nguyễn Văn", "Thành", "T", 0},
    {"T02", "Trần Thị", "Thuỷ", "T", 0},
    {"T03", "Lê Minh", "Tuấn", "T", 0},
    {"V01", "Phạm Thị", "Vân", "V", 1},
    {"V02", "Hoàng Thị", "Hà", "V", 1},
    {"V03", "Vũ Văn", "Vinh", "V", 1},
    {"A01", "Đặng Thu", "Hiền", "", 3},
    {"A02", "Bùi Thị", "Ánh", "A", 3},
    {"K01", "Đỗ Văn", "Khánh", "KH", 2},
    {"K02", "Ngô Thị", "Kim", "KH", 2},
    {"K03", "Dương Văn", "Kiên", "KH", 2},
    {"S01", "Lý Thị", "Sen", "SĐ", 1},
    {"S02", "Trịnh Văn", "Sơn", "SĐ", 1},
    {"CD01", "Phan Thị", "Cúc", "CD", 1},
    {"TIN01", "Đinh Văn", "Tín", "Tin", 0},
    {"CN01", "Hồ Thị", "Chi", "CN", 2},
    {"TD01", "Mai Văn", "Đức", "TD", 3},
    {"NT01", "Lâm Thị", "Nga", "NT", 3},
}};

Status fill_lower_secondary(db::Database& db) {
  SampleRows rows(db);
  for (uint8_t grade = 6; grade <= 9; ++grade) rows.add(db::upsert_grade, sample_grade(grade, "morning"));
  const int64_t site = rows.add(db::upsert_location, sample_location("CS1", "Cơ sở chính", "Quận 1"));
  const int64_t computer_rooms = rows.add(db::upsert_room_group, sample_group<RoomGroup>("Phòng Tin học"));
  const int64_t science_labs = rows.add(db::upsert_room_group, sample_group<RoomGroup>("Phòng Lab KHTN"));
  const int64_t computer_room =
      rows.add(db::upsert_room, sample_room("TIN", "Phòng Tin học", computer_rooms, site, 45));
  // The ids of the two laboratories are dropped because KHTN refers to their group, not to either
  // room.
  rows.add(db::upsert_room, sample_room("KHTN1", "Phòng Lab KHTN 1", science_labs, site, 45));
  rows.add(db::upsert_room, sample_room("KHTN2", "Phòng Lab KHTN 2", science_labs, site, 45));
  std::array<int64_t, 4> teams{};
  // The order must match the team numbers in kTeachers: 2, for example, is the science and
  // technology team.
  const std::array<const char*, 4> team_names = {"Tổ Toán - Tin", "Tổ Văn - Sử - Địa", "Tổ KHTN - CN",
                                                 "Tổ Ngoại ngữ - Năng khiếu"};
  for (size_t k = 0; k < teams.size(); ++k)
    teams[k] = rows.add(db::upsert_teacher_group, sample_group<TeacherGroup>(team_names[k]));
  const int64_t main_subjects =
      rows.add(db::upsert_subject_group, sample_group<SubjectGroup>("Nhóm môn chính"));

  // Wraps the helper in rows.insert rather than rows.add, since it takes separate values and not
  // one record. The captures by reference are sound because the call runs before the lambda
  // returns.
  auto subject = [&](std::string_view code, std::string_view name, std::string_view short_name,
                     std::optional<int64_t> group, std::string_view color,
                     std::optional<int64_t> room = std::nullopt,
                     std::optional<int64_t> room_group = std::nullopt) {
    return rows.insert([&](db::Database& connection) {
      return insert_sample_subject(connection, code, name, short_name, group, color, room, room_group);
    });
  };
  const int64_t toan = subject("TOAN", "Toán", "Toán", main_subjects, "#dc2626");
  const int64_t van = subject("VAN", "Ngữ văn", "Văn", main_subjects, "#2563eb");
  const int64_t anh = subject("ANH", "Tiếng Anh", "Anh", main_subjects, "#7c3aed");
  // The empty room has to be written out to reach the room group, the last argument.
  const int64_t khtn =
      subject("KHTN", "Khoa học tự nhiên", "KHTN", main_subjects, "#0891b2", std::nullopt, science_labs);
  const int64_t lsdl = subject("LSDL", "Lịch sử & Địa lí", "LS-ĐL", std::nullopt, "#b45309");
  const int64_t gdcd = subject("GDCD", "Giáo dục công dân", "GDCD", std::nullopt, "#059669");
  const int64_t tin =
      subject("TIN", "Tin học", "Tin", std::nullopt, "#0284c7", computer_room, computer_rooms);
  const int64_t cn = subject("CN", "Công nghệ", "CN", std::nullopt, "#4f46e5");
  const int64_t gdtc = subject("GDTC", "Giáo dục thể chất", "GDTC", std::nullopt, "#ea580c");
  const int64_t nt = subject("NT", "Nghệ thuật", "N.Thuật", std::nullopt, "#db2777");

  std::array<int64_t, kTeachers.size()> teacher{};
  for (size_t k = 0; k < kTeachers.size(); ++k) {
    const TeacherRow& row = kTeachers[k];
    // Tests the first character of the tag, so an empty tag selects the middle-initial form, while
    // "T" gives the given name followed by " (T)".
    const std::string short_name = *row.tag ? std::string(row.first_name) + " (" + row.tag + ")"
                                            : middle_initial_short_name(row.last_name, row.first_name);
    teacher[k] = rows.insert([&](db::Database& connection) {
      return insert_sample_teacher(connection, row.code, row.last_name, row.first_name, short_name,
                                   teams[static_cast<size_t>(row.team)]);
    });
  }
  // Positions in kTeachers.
  const std::array<int64_t, 3> maths = {teacher[0], teacher[1], teacher[2]};
  const std::array<int64_t, 3> literature = {teacher[3], teacher[4], teacher[5]};
  const std::array<int64_t, 2> english = {teacher[6], teacher[7]};
  const std::array<int64_t, 3> science = {teacher[8], teacher[9], teacher[10]};
  const std::array<int64_t, 2> history = {teacher[11], teacher[12]};
  const int64_t civics = teacher[13], computing = teacher[14], technology = teacher[15], pe = teacher[16],
                arts = teacher[17];

  static constexpr std::array<const char*, 12> kClasses = {"6A1", "6A2", "6A3", "7A1", "7A2", "7A3",
                                                           "8A1", "8A2", "8A3", "9A1", "9A2", "9A3"};
  for (size_t p = 0; p < kClasses.size(); ++p) {
    SchoolClass school_class;
    school_class.code = kClasses[p];
    school_class.name = kClasses[p];
    // Reads a single digit, '6' - '0' = 6, so this works for one-digit grades only.
    school_class.grade = static_cast<uint8_t>(kClasses[p][0] - '0');
    school_class.session_mode = "morning";
    // The same index picks the literature teacher below, so the homeroom teacher also teaches the
    // class.
    school_class.homeroom_teacher_id = literature[p % 3];
    school_class.location_id = site;
    const int64_t class_id = rows.add(db::upsert_class, school_class);
    auto assign = [&](int64_t subject_id, int64_t teacher_id, uint8_t periods,
                      std::optional<int64_t> room = std::nullopt) {
      rows.insert([&](db::Database& connection) {
        return insert_sample_assignment(connection, class_id, subject_id, teacher_id, periods, room);
      });
    };
    // The remainder spreads the classes. With three classes a grade, p % 3 keeps one maths teacher
    // on the A1 classes (p = 0, 3, 6, 9), 16 periods in all. English and history alternate by p %
    // 2: six classes of 3 periods, 18 for each teacher.
    assign(toan, maths[p % 3], 4);
    assign(van, literature[p % 3], 4);
    assign(anh, english[p % 2], 3);
    assign(khtn, science[p % 3], 4);
    assign(lsdl, history[p % 2], 3);
    assign(gdcd, civics, 1);
    assign(tin, computing, 1, computer_room);
    assign(cn, technology, 1);
    assign(gdtc, pe, 2);
    assign(nt, arts, 2);
  }

  // Arguments are day, session and period, counted from 0: the first cell of the week, then the
  // fifth morning period of the sixth day.
  rows.add(db::upsert_exception, school_exception("Chào cờ", 0, 0, 0));
  rows.add(db::upsert_exception, school_exception("Sinh hoạt lớp", 5, 0, 4));

  rows.add(db::upsert_subject_constraint,
           whole_school_subject_rule(van, 1, 2, /*avoid_double_23=*/true, "morning"));
  rows.add(db::upsert_subject_constraint,
           whole_school_subject_rule(toan, 1, 2, /*avoid_double_23=*/true, "morning"));

  // The group holds TOAN, VAN, ANH and KHTN, 4 + 4 + 3 + 4 = 15 periods a class. At 4 a session
  // they need at least four of the six mornings.
  SubjectGroupConstraint main_rule;
  main_rule.subject_group_id = main_subjects;
  main_rule.max_periods_per_session = 4;
  main_rule.max_subjects_per_session = 3;
  main_rule.session_only = "any";
  rows.add(db::upsert_subject_group_constraint, main_rule);

  TeacherConstraint limits;
  // Only the first maths teacher is limited. Five sessions of 4 periods allow 20, enough for the
  // 16 assigned; raising the load past 20 would make these limits impossible to meet.
  limits.teacher_id = maths[0];
  limits.max_days_per_week = 5;
  limits.max_sessions_per_week = 5;
  limits.max_periods_per_session = 4;
  limits.min_periods_per_session = 2;
  limits.max_periods_per_session_per_class = 2;
  limits.max_lesson_plans_per_session = 2;
  limits.max_gaps_per_session = 1;
  limits.weight = 7;
  // Uses run, as this store call answers with a status and no id.
  rows.run([&](db::Database& connection) { return db::upsert_teacher_constraint(connection, limits); });
  return rows.finish();
}

}  // namespace

Result<db::Database> create_sample_lower_secondary(const std::string& path) {
  return create_project_file(path, lower_secondary_school_info(), std::nullopt, fill_lower_secondary);
}

}  // namespace kestrova::files
