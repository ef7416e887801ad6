// Tests of the three sample projects: the counts of every kind of row, the
// figures each sample promises (weekly periods per class and per teacher,
// e-mails, rooms, constraints), that each opens again unchanged, the choice
// of builder by kind and the sample file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "db_test_util.hpp"
#include "files_test_home.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/samples.hpp"

namespace kestrova::files {
namespace {

using db::testing::one;
using db::testing::rows;

// Builds each sample project into a file under a temporary home, loads it as ProjectData and
// compares it with fixed figures. Each of the three figures tests passes a builder to build(),
// which writes, loads, closes and reopens the file and hands back the first load. Row totals are
// compared in one go through Counts, while the free helpers turn row ids into codes and add up
// weekly periods, so the expectations read as codes. build() also sets path_, so it has to run
// before a test opens the same file for direct SQL. The remaining tests call the builders,
// create_sample_project or sample_file_name themselves.
struct Counts {
  // The order here is a contract: count() and the Counts literals in the tests fill these members
  // by position. All are size_t, so two swapped entries would still compile and only show up as a
  // wrong figure.
  size_t grades, locations, room_groups, rooms, teacher_groups, teachers, subject_groups, subjects,
      class_groups, classes, assignments, combined, exceptions, blocked, subject_rules, group_rules,
      teacher_rules, limits;
  // Compares member by member, which lets one EXPECT_EQ cover all the totals. There is no printer
  // for the type, so on a mismatch GoogleTest shows raw bytes rather than named figures.
  bool operator==(const Counts&) const = default;
};

Counts count(const ProjectData& p) {
  return {p.grades.size(),
          p.locations.size(),
          p.room_groups.size(),
          p.rooms.size(),
          p.teacher_groups.size(),
          p.teachers.size(),
          p.subject_groups.size(),
          p.subjects.size(),
          p.class_groups.size(),
          p.classes.size(),
          p.assignments.size(),
          p.combined_assignments.size(),
          p.exceptions.size(),
          p.blocked_slots.size(),
          p.subject_constraints.size(),
          p.subject_group_constraints.size(),
          p.teacher_constraints.size(),
          p.concurrent_limits.size()};
}

// Returns "-" both for an empty id and for an id that no teacher has, so a lesson without a
// teacher still gets a key in the load maps instead of being dropped.
std::string code_of_teacher(const ProjectData& p, std::optional<int64_t> id) {
  for (const Teacher& t : p.teachers)
    if (id && t.id == *id) return t.code;
  return "-";
}
// The same lookup for any row type with an id and a code, with the same "-" for no match. A class,
// subject or room can be passed without its own overload.
template <class R>
std::string code_of(const std::vector<R>& list, std::optional<int64_t> id) {
  for (const R& r : list)
    if (id && r.id == *id) return r.code;
  return "-";
}

// The result refers into p, so p must outlive it. An unknown code records a failure and yields an
// empty static Teacher, which lets the calling test carry on without a dangling reference.
const Teacher& teacher_by_code(const ProjectData& p, const std::string& code) {
  static const Teacher none;
  for (const Teacher& t : p.teachers)
    if (t.code == code) return t;
  ADD_FAILURE() << "no teacher " << code;
  return none;
}

// The codes by row id, the order they were written in; ids start at 1 and
// have no gaps.
template <class R>
std::string codes_in_id_order(const std::vector<R>& list) {
  // The map sorts by id, so the result does not depend on the order in which the loader returned
  // the rows.
  std::map<int64_t, std::string> by_id;
  for (const R& r : list) by_id[r.id] = r.code;
  std::string codes;
  int64_t expected_id = 1;
  for (const auto& [id, code] : by_id) {
    // With ids 1, 2 and 4 the third step expects 3 and returns "gap at id 4"; a list starting at 2
    // returns "gap at id 2". The text goes into the failed comparison, where it names the place.
    if (id != expected_id++) return "gap at id " + std::to_string(id);
    codes += (codes.empty() ? "" : " ") + code;
  }
  return codes;
}

// Weekly periods by class code and by teacher code, counted from the rows.
std::map<std::string, int> periods_by_class(const ProjectData& p) {
  std::map<std::string, int> load;
  for (const Assignment& a : p.assignments) load[code_of(p.classes, a.class_id)] += a.periods_per_week;
  // Every class in a combined lesson attends it, so each gets the full number: a 2-period lesson
  // for two classes adds 2 to both, 4 in total, while periods_by_teacher adds only 2 for a teacher
  // they share.
  for (const CombinedAssignment& c : p.combined_assignments)
    for (const CombinedAssignmentItem& item : c.items)
      load[code_of(p.classes, item.class_id)] += c.periods_per_week;
  return load;
}
std::map<std::string, int> periods_by_teacher(const ProjectData& p) {
  std::map<std::string, int> load;
  // Periods without a teacher collect under "-". A test that compares the whole map with a list
  // lacking "-" therefore also proves that every period has a teacher.
  for (const Assignment& a : p.assignments) load[code_of_teacher(p, a.teacher_id)] += a.periods_per_week;
  for (const CombinedAssignment& c : p.combined_assignments) {
    // A combined lesson is taught once, whatever the number of classes.
    std::set<std::optional<int64_t>> teachers;
    // The set folds equal ids into one entry, and several empty ids into a single empty one. Two
    // different teachers in one combined lesson would each be credited with the full periods.
    for (const CombinedAssignmentItem& item : c.items) teachers.insert(item.teacher_id);
    for (const auto& t : teachers) load[code_of_teacher(p, t)] += c.periods_per_week;
  }
  return load;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// the bytes of UTF-8 letters can be where char is signed. "GV01" becomes "gv01".
std::string lower_case(const std::string& code) {
  std::string lower;
  for (char ch : code) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  return lower;
}

class Samples : public testing::TempHome {
 protected:
  // Uses EXPECT and an explicit early return because the ASSERT macros only work in functions
  // returning void, and this one returns the project. A builder that fails yields an empty
  // ProjectData.
  ProjectData build(Result<db::Database> (*builder)(const std::string&), const std::string& name) {
    path_ = work(name);
    Result<db::Database> built = builder(path_);
    EXPECT_TRUE(built.ok()) << built.error();
    if (!built.ok()) return {};
    Result<ProjectData> project = db::load_project_data(*built, path_);
    EXPECT_TRUE(project.ok()) << project.error();
    // Closed before the second open, so that the comparison reads what was left on disk and not
    // through the builder's own connection.
    built->close();
    // Opened again, the file holds exactly what was built.
    Result<db::Database> reopened = open_project_file(path_, std::nullopt);
    EXPECT_TRUE(reopened.ok()) << reopened.error();
    Result<ProjectData> again = db::load_project_data(*reopened, path_);
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(*again == *project);
    EXPECT_EQ(one(*reopened, "PRAGMA integrity_check"), "ok");
    // SQLite answers foreign_key_check with one row per violation and nothing when all references
    // hold, so "<no row>" is the passing result here, unlike the "ok" of integrity_check.
    EXPECT_EQ(one(*reopened, "PRAGMA foreign_key_check"), "<no row>");
    // A fresh sample has one scenario and no placed lessons: the builders supply the input of a
    // timetable, not a finished one.
    EXPECT_EQ(project->scenarios.size(), 1u);
    EXPECT_TRUE(project->schedule_slots.empty());
    EXPECT_FALSE(project->has_password);
    return std::move(project).value();
  }
  // The file of the latest build() call; PrimaryFigures opens it again to query assignments by
  // SQL.
  std::string path_;
};

TEST_F(Samples, PrimaryFigures) {
  ProjectData p = build(create_sample_primary, "mau_tieu_hoc.qvt");
  // Read in the order of Counts: 5 grades, 1 location, 1 room group, 2 rooms, and further on 10
  // classes, 92 assignments, 0 combined lessons, 2 exceptions, 5 blocked slots and 2 subject
  // rules.
  EXPECT_EQ(count(p), (Counts{5, 1, 1, 2, 3, 16, 2, 10, 0, 10, 92, 0, 2, 5, 2, 0, 0, 0}));
  EXPECT_EQ(p.school_info.level, "tieu_hoc");
  // Only the beginning and the end are fixed, so the name between them can change without breaking
  // the test.
  EXPECT_TRUE(p.school_info.name.starts_with("Trường Tiểu học ") && p.school_info.name.ends_with(" (Mẫu)"));
  EXPECT_EQ(p.school_info.days_per_week, 5);
  EXPECT_EQ(p.school_info.morning_periods, 4);
  EXPECT_EQ(p.school_info.afternoon_periods, 3);
  EXPECT_EQ(p.school_info.afternoon_break_after, 1);
  EXPECT_FALSE(p.school_info.has_evening);
  EXPECT_EQ(p.grades[0].name, "Khối 1");
  // Ids in insertion order, from 1 in each table.
  for (size_t k = 0; k < p.classes.size(); ++k) EXPECT_EQ(p.classes[k].id, static_cast<int64_t>(k + 1));
  EXPECT_EQ(codes_in_id_order(p.teachers),
            "GV01 GV02 GV03 GV04 GV05 GV06 GV07 GV08 GV09 GV10 TA01 TA02 TD01 TIN01 AN01 MT01");
  EXPECT_EQ(codes_in_id_order(p.subjects), "TV TOAN DD TNXH TA GDTC AN MT TIN HDTN");

  // Looking up with [] gives 0 for a code that has no lessons, so a missing class fails the
  // expectation below instead of being skipped.
  std::map<std::string, int> by_class = periods_by_class(p);
  for (const char* c : {"1A", "1B"}) EXPECT_EQ(by_class[c], 21) << c;
  for (const char* c : {"2A", "2B"}) EXPECT_EQ(by_class[c], 23) << c;
  for (const char* c : {"3A", "3B", "4A", "4B", "5A", "5B"}) EXPECT_EQ(by_class[c], 26) << c;

  std::map<std::string, int> by_teacher = periods_by_teacher(p);
  EXPECT_EQ(by_teacher["GV03"], 19);
  EXPECT_EQ(by_teacher["GV01"], 17);
  EXPECT_EQ(by_teacher["TD01"], 20);
  for (const Teacher& t : p.teachers) {
    EXPECT_EQ(t.quota_periods, 23);
    EXPECT_LE(by_teacher[t.code], 23) << t.code;
    // Only the teachers coded GV carry an e-mail address; for TA, TD, TIN, AN and MT it must be
    // empty.
    EXPECT_EQ(t.email.empty(), !t.code.starts_with("GV")) << t.code;
    if (!t.email.empty()) {
      EXPECT_TRUE(t.email.starts_with(lower_case(t.code) + "@")) << t.email;
    }
  }
  // TA01's short name: the initial of its middle name, a full stop, the
  // given name.
  const Teacher& ta01 = teacher_by_code(p, "TA01");
  // last_name holds the family and middle names, so its last word supplies the initial: last name
  // "X Y" and first name "Z" give "Y.Z". Without a space, rfind returns npos, npos + 1 wraps to 0
  // and the first letter is used. substr takes one byte, so this works for an unaccented initial
  // only.
  EXPECT_EQ(ta01.short_name, ta01.last_name.substr(ta01.last_name.rfind(' ') + 1, 1) + "." + ta01.first_name);
  EXPECT_EQ(teacher_by_code(p, "TA02").short_name, teacher_by_code(p, "TA02").first_name);

  // 1A: TV 10, TOAN 3; 2B: 10 and 5; 3A: 7 and 5, English with TA01 and
  // computing in TIN1; no English or computing below grade 3.
  Result<db::Database> file = open_project_file(path_, std::nullopt);
  ASSERT_TRUE(file.ok());
  // Gives one "teacher|periods|session|room" text per matching assignment. The LEFT JOINs keep
  // lessons that have no teacher or room, the latter shown as "-". Comparing with a one-element
  // vector also proves that the class has just one assignment for that subject.
  auto line = [&](const std::string& cls, const std::string& subject) {
    return rows(
        *file,
        "SELECT t.code, a.periods_per_week, a.session_pref, IFNULL(r.code, '-') FROM assignments a JOIN "
        "classes c ON c.id = a.class_id JOIN subjects s ON s.id = a.subject_id LEFT JOIN teachers t ON t.id "
        "= "
        "a.teacher_id LEFT JOIN rooms r ON r.id = a.room_id WHERE c.code = '" +
            cls + "' AND s.code = '" + subject + "'");
  };
  EXPECT_EQ(line("1A", "TV"), std::vector<std::string>{"GV01|10|any|-"});
  EXPECT_EQ(line("1A", "TOAN"), std::vector<std::string>{"GV01|3|morning|-"});
  EXPECT_EQ(line("2B", "TV"), std::vector<std::string>{"GV04|10|any|-"});
  EXPECT_EQ(line("2B", "TOAN"), std::vector<std::string>{"GV04|5|morning|-"});
  EXPECT_EQ(line("3A", "TV"), std::vector<std::string>{"GV05|7|any|-"});
  EXPECT_EQ(line("3A", "TA"), std::vector<std::string>{"TA01|4|any|-"});
  EXPECT_EQ(line("3B", "TA"), std::vector<std::string>{"TA02|4|any|-"});
  EXPECT_EQ(line("3A", "TIN"), std::vector<std::string>{"TIN01|2|any|TIN1"});
  EXPECT_EQ(line("1B", "HDTN"), std::vector<std::string>{"GV02|1|afternoon|-"});
  EXPECT_EQ(line("5B", "AN"), std::vector<std::string>{"AN01|1|any|AN1"});
  for (const char* c : {"1A", "1B", "2A", "2B"}) {
    EXPECT_TRUE(line(c, "TA").empty());
    EXPECT_TRUE(line(c, "TIN").empty());
  }
  // Periods count from 0: with 4 morning periods, period 3 of session 0 is the last one of the
  // morning, which is what the reason text speaks of.
  for (const BlockedSlot& b : p.blocked_slots) {
    EXPECT_EQ(b.target_type, "subject");
    EXPECT_EQ(code_of(p.subjects, b.target_id), "GDTC");
    EXPECT_EQ(b.session, 0);
    EXPECT_EQ(b.period, 3);
    EXPECT_EQ(b.reason, "Tránh tiết cuối sáng nắng");
  }
  // The indexes here and below rely on the order in which the loader returns the constraints: the
  // TV rule first, then the morning-only one.
  EXPECT_EQ(code_of(p.subjects, p.subject_constraints[0].subject_id), "TV");
  EXPECT_EQ(p.subject_constraints[0].double_period_sessions, 2);
  EXPECT_EQ(p.subject_constraints[1].session_only, "morning");
  EXPECT_EQ(p.subject_constraints[1].max_periods_per_session, 1);
  EXPECT_EQ(p.exceptions[1].day, 4);
  EXPECT_EQ(p.exceptions[1].session, 1);
  // With three afternoon periods counted from 0, period 2 is the last of the afternoon.
  EXPECT_EQ(p.exceptions[1].period, 2);
}

TEST_F(Samples, LowerSecondaryFigures) {
  ProjectData p = build(create_sample_lower_secondary, "mau_thcs.qvt");
  EXPECT_EQ(count(p), (Counts{4, 1, 2, 3, 4, 18, 1, 10, 0, 12, 120, 0, 2, 0, 2, 1, 1, 0}));
  EXPECT_EQ(p.school_info.level, "thcs");
  EXPECT_FALSE(p.school_info.has_afternoon);
  // One session a day gives 30 slots a week. The 25 periods checked for each class next leave 5 of
  // them over, before any exceptions are taken off.
  EXPECT_EQ(p.school_info.days_per_week * p.school_info.morning_periods, 30);
  for (const auto& [cls, periods] : periods_by_class(p)) EXPECT_EQ(periods, 25) << cls;
  std::map<std::string, int> by_teacher = periods_by_teacher(p);
  const std::map<std::string, int> expected = {
      {"T01", 16}, {"T02", 16},  {"T03", 16},   {"V01", 16},  {"V02", 16},  {"V03", 16},
      {"K01", 16}, {"K02", 16},  {"K03", 16},   {"A01", 18},  {"A02", 18},  {"S01", 18},
      {"S02", 18}, {"CD01", 12}, {"TIN01", 12}, {"CN01", 12}, {"TD01", 24}, {"NT01", 24}};
  // Comparing whole maps also catches a teacher who should not be there. The figures add up to
  // 300, which agrees with 12 classes of 25 periods.
  EXPECT_EQ(by_teacher, expected);
  // Taken by position; the code check that follows shows at once if the class order has changed
  // and the later expectations are looking at another class.
  const SchoolClass& c7a1 = p.classes[3];
  EXPECT_EQ(c7a1.code, "7A1");
  EXPECT_EQ(code_of_teacher(p, c7a1.homeroom_teacher_id), "V01");
  // Built for 7A1 alone, keyed by subject code. A subject that is missing reads as an empty string
  // and fails its expectation.
  std::map<std::string, std::string> teacher_of;
  for (const Assignment& a : p.assignments)
    if (a.class_id == c7a1.id)
      teacher_of[code_of(p.subjects, a.subject_id)] = code_of_teacher(p, a.teacher_id);
  EXPECT_EQ(teacher_of["TOAN"], "T01");
  EXPECT_EQ(teacher_of["KHTN"], "K01");
  EXPECT_EQ(teacher_of["ANH"], "A02");
  EXPECT_EQ(teacher_of["LSDL"], "S02");
  for (const Teacher& t : p.teachers) {
    EXPECT_TRUE(t.email.starts_with(lower_case(t.code) + "@")) << t.email;
    EXPECT_EQ(t.quota_periods, 19);
  }
  std::map<std::string, int> difficulty;
  for (const Subject& s : p.subjects) difficulty[s.code] = s.difficulty;
  // An exact map: a subject added, dropped or renamed fails here as well as one with a changed
  // difficulty.
  EXPECT_EQ(difficulty, (std::map<std::string, int>{{"TOAN", 3},
                                                    {"VAN", 3},
                                                    {"ANH", 3},
                                                    {"KHTN", 3},
                                                    {"LSDL", 2},
                                                    {"GDCD", 2},
                                                    {"TIN", 2},
                                                    {"CN", 2},
                                                    {"GDTC", 1},
                                                    {"NT", 1}}));
  EXPECT_EQ(code_of(p.subjects, p.subject_constraints[0].subject_id), "VAN");
  EXPECT_EQ(code_of(p.subjects, p.subject_constraints[1].subject_id), "TOAN");
  EXPECT_EQ(p.subject_group_constraints[0].max_subjects_per_session, 3);
  const TeacherConstraint& limits = p.teacher_constraints[0];
  EXPECT_EQ(code_of_teacher(p, limits.teacher_id), "T01");
  EXPECT_EQ(limits.max_sessions_per_week, 5);
  EXPECT_EQ(limits.weight, 7);
  // An unset limit must load as no value, which is different from a limit of 0.
  EXPECT_FALSE(limits.max_periods_per_day.has_value());
  EXPECT_EQ(teacher_by_code(p, "A01").short_name, "T.Hiền");
  EXPECT_EQ(teacher_by_code(p, "A02").short_name, "Ánh (A)");
  EXPECT_EQ(teacher_by_code(p, "K02").short_name, "Kim (KH)");
}

TEST_F(Samples, UpperSecondaryFigures) {
  ProjectData p = build(create_sample_upper_secondary, "mau_thpt.qvt");
  EXPECT_EQ(count(p), (Counts{3, 2, 1, 3, 6, 26, 1, 12, 3, 15, 142, 1, 2, 0, 2, 1, 4, 1}));
  EXPECT_EQ(p.school_info.level, "thpt");
  EXPECT_TRUE(p.school_info.name.starts_with("Trường THPT ") &&
              p.school_info.name.ends_with("(Mẫu GDPT 2018)"));
  std::map<std::string, int> by_class = periods_by_class(p);
  for (const SchoolClass& c : p.classes) {
    // The last character decides: 10A1 ends in '1', so 26 periods at CS1; a code ending in '4'
    // means 24 periods at CS2. This holds while the class number is one digit, since 10A10 would
    // end in '0' and count as science.
    const bool science = c.code.back() <= '3';
    EXPECT_EQ(by_class[c.code], science ? 26 : 24) << c.code;
    EXPECT_EQ(code_of(p.locations, c.location_id), science ? "CS1" : "CS2") << c.code;
  }
  const std::map<std::string, int> expected = {
      {"T01", 16},  {"T02", 16},  {"T03", 16},  {"T04", 12},  {"V01", 16},  {"V02", 16},  {"V03", 16},
      {"V04", 12},  {"A01", 15},  {"A02", 15},  {"A03", 15},  {"SU01", 16}, {"SU02", 14}, {"L01", 15},
      {"H01", 15},  {"L02", 12},  {"H02", 12},  {"SI01", 10}, {"SI02", 8},  {"D01", 18},  {"KT01", 18},
      {"TI01", 16}, {"TI02", 14}, {"QP01", 15}, {"TD01", 16}, {"TD02", 12}};
  EXPECT_EQ(periods_by_teacher(p), expected);
  // LAB-LY only for the physics of 10A1, 11A1 and 12A1.
  std::vector<std::string> lab_classes;
  // Assignments without a room give "-" and drop out. The expected list also fixes the order of
  // the assignments, as nothing is sorted here.
  for (const Assignment& a : p.assignments)
    if (code_of(p.rooms, a.room_id) == "LAB-LY") lab_classes.push_back(code_of(p.classes, a.class_id));
  EXPECT_EQ(lab_classes, (std::vector<std::string>{"10A1", "11A1", "12A1"}));
  const CombinedAssignment& combined = p.combined_assignments[0];
  EXPECT_EQ(combined.name, "Ghép GDTC 10A1 + 10A2");
  EXPECT_EQ(combined.session_pref, "afternoon");
  // An ASSERT, because the lines below index both items and must not run on a shorter list.
  ASSERT_EQ(combined.items.size(), 2u);
  EXPECT_EQ(code_of(p.classes, combined.items[0].class_id), "10A1");
  EXPECT_EQ(code_of(p.classes, combined.items[1].class_id), "10A2");
  EXPECT_EQ(code_of_teacher(p, combined.items[1].teacher_id), "TD01");
  // The homeroom teachers rotate through T01 to T04 by class id: id 1 gives T01, 4 gives T04, 5
  // gives T01 again and 15 gives T03. It depends on class ids starting at 1 without gaps.
  for (const SchoolClass& c : p.classes)
    EXPECT_EQ(code_of_teacher(p, c.homeroom_teacher_id), "T0" + std::to_string(c.id % 4 == 0 ? 4 : c.id % 4));
  std::map<std::string, std::pair<std::string, int>> kind;
  for (const Subject& s : p.subjects) kind[s.code] = {s.category, s.difficulty};
  EXPECT_EQ(kind["LY"], (std::pair<std::string, int>{"lua_chon", 3}));
  EXPECT_EQ(kind["SINH"], (std::pair<std::string, int>{"lua_chon", 2}));
  EXPECT_EQ(kind["SU"], (std::pair<std::string, int>{"bat_buoc", 2}));
  EXPECT_EQ(kind["QPAN"], (std::pair<std::string, int>{"bat_buoc", 1}));
  for (const TeacherConstraint& t : p.teacher_constraints) {
    EXPECT_EQ(t.weight, 8);
    EXPECT_TRUE(t.one_location_per_session && t.gap_between_locations && t.no_two_location_moves);
    EXPECT_FALSE(t.max_consecutive_periods.has_value());
  }
  // The limit targets a subject and not a room: at most 2 TIN lessons at the same time, matching
  // the two computer rooms named in the note.
  const ConcurrentLimit& limit = p.concurrent_limits[0];
  EXPECT_EQ(code_of(p.subjects, limit.target_id), "TIN");
  EXPECT_EQ(limit.max_count, 2);
  EXPECT_EQ(limit.note, "2 phòng máy tính");
  EXPECT_EQ(p.subject_group_constraints[0].max_periods_per_day, 5);
}

TEST_F(Samples, KindSelectsTheBuilder) {
  struct Case {
    const char* kind;
    const char* level;
    size_t classes;
  };
  // Kinds are matched exactly, and whatever is not recognised falls back to upper secondary:
  // "THCS" in capitals, the empty string and "khác" all give the thpt project with 15 classes.
  const Case cases[] = {{"tieu_hoc", "tieu_hoc", 10}, {"thcs", "thcs", 12}, {"thpt", "thpt", 15},
                        {"THCS", "thpt", 15},         {"", "thpt", 15},     {"khác", "thpt", 15}};
  for (const Case& c : cases) {
    Result<db::Database> built = create_sample_project(c.kind, work("kind.qvt"));
    ASSERT_TRUE(built.ok()) << built.error();
    Result<ProjectData> project = db::load_project_data(*built, "");
    ASSERT_TRUE(project.ok());
    EXPECT_EQ(project->school_info.level, c.level) << c.kind;
    EXPECT_EQ(project->classes.size(), c.classes) << c.kind;
  }
}

// The larger project is written first on purpose of the counts: rows left over from its 15 classes
// would push the total above 10, and a kept scenario would make two.
TEST_F(Samples, ReplacesAnExistingFile) {
  Result<db::Database> first = create_sample_upper_secondary(work("x.qvt"));
  ASSERT_TRUE(first.ok());
  first->close();
  Result<db::Database> second = create_sample_primary(work("x.qvt"));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(one(*second, "SELECT COUNT(*) FROM classes"), "10");
  EXPECT_EQ(one(*second, "SELECT COUNT(*) FROM scenarios"), "1");
}

TEST(SampleFileName, OnlySafeKindsNameAFile) {
  EXPECT_EQ(*sample_file_name("tieu_hoc"), "mau_tieu_hoc.qvt");
  EXPECT_EQ(*sample_file_name("THPT-2"), "mau_THPT-2.qvt");
  // An empty kind is accepted, since it contains no forbidden character; the check is on
  // characters, not on whether the kind is known.
  EXPECT_EQ(*sample_file_name(""), "mau_.qvt");
  using namespace std::string_view_literals;
  // The sv suffix matters for "a\0b": it keeps all three bytes, whereas a plain C string would end
  // at the zero byte and be tested as the acceptable "a".
  for (std::string_view bad :
       {"../x"sv, "a/b"sv, "a\\b"sv, ".."sv, "tiểu_học"sv, "a b"sv, "x.qvt"sv, "a\0b"sv}) {
    Result<std::string> refused = sample_file_name(bad);
    EXPECT_FALSE(refused.ok()) << bad;
  }
  // The message quotes the refused kind unchanged, so the user sees which value was turned down.
  Result<std::string> refused = sample_file_name("../x");
  EXPECT_EQ(
      refused.error(),
      "Loại dự án mẫu \"../x\" không hợp lệ: chỉ được dùng chữ cái không dấu, chữ số, dấu gạch dưới và gạch "
      "ngang.");
}

}  // namespace
}  // namespace kestrova::files
