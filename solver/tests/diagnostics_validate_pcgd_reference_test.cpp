// diagnostics_validate_pcgd_reference_test.cpp - the class and teacher rows
// of the assignment check against a plain reading on random schools.
//
// The plain reading walks every cell of the week for every class and
// teacher and asks each rule directly (no cell sets, no indexes, no shared
// helpers): is the cell in the class's week, does a blocked period or an
// exception close it, does an exception count as a period there.

#include <gtest/gtest.h>

#include <random>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/validate_pcgd.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

// Random schools are built here, and each class and teacher row of validate_pcgd is compared with
// counts made by a cell-by-cell walk. random_school draws projects in which sessions may be
// missing or hold no periods, ids may name no record, and blocks or exceptions may fall outside
// the week. plain_class and plain_teacher count the free and exception cells of such a project,
// with small helpers answering one rule each. The test matches rows to records by position and
// derives from the same counts whether a teacher must be reported as overloaded.
SmallSchool random_school(std::mt19937& rng) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  SmallSchool s;
  SchoolInfo& school = s.project.school_info;
  school.days_per_week = static_cast<uint8_t>(pick(1, 6));
  school.has_morning = pick(0, 4) != 0;
  school.has_afternoon = pick(0, 1);
  school.has_evening = pick(0, 2) == 0;
  school.morning_periods = static_cast<uint8_t>(pick(0, 5));
  school.afternoon_periods = static_cast<uint8_t>(pick(0, 5));
  school.evening_periods = static_cast<uint8_t>(pick(0, 3));
  if (pick(0, 1)) {
    GradeInfo grade;
    grade.grade_number = 6;
    // An own count left unset falls back to the school's count, while a drawn 0 is a real value
    // that empties the session for this grade.
    if (pick(0, 1)) grade.morning_periods = static_cast<uint8_t>(pick(0, 5));
    if (pick(0, 1)) grade.afternoon_periods = static_cast<uint8_t>(pick(0, 5));
    if (pick(0, 1)) grade.evening_periods = static_cast<uint8_t>(pick(0, 3));
    s.project.grades.push_back(grade);
  }
  const char* modes[] = {"both", "morning", "afternoon", "evening", "all", ""};
  for (int c = 1; c <= 4; ++c) {
    // Grade 10 has no record here, so those classes use the school's counts even when grade 6 has
    // its own.
    SchoolClass& record = s.add_class(c, "L" + std::to_string(c), modes[pick(0, 5)], pick(0, 1) ? 6 : 10);
    if (pick(0, 1)) record.group_id = 50;
  }
  for (int t = 1; t <= 3; ++t) s.add_teacher(t, "H", "T" + std::to_string(t)).group_id = pick(0, 1) ? 60 : 61;
  s.add_subject(1, "Toán");
  int64_t id = 1;
  // The teacher is drawn from 1 to 4 but only 1 to 3 exist, so some lessons count for their class
  // and for no teacher row.
  for (int c = 1; c <= 4; ++c)
    for (int k = pick(0, 3); k > 0; --k) s.assign(id++, c, 1, pick(1, 4), static_cast<uint8_t>(pick(0, 12)));
  if (pick(0, 1)) {
    CombinedAssignment& lesson = s.combine(90, "Ghép", static_cast<uint8_t>(pick(0, 4)));
    // Items may repeat a class or teacher, which tests that a lesson is counted once for each.
    // Class 5 has no record.
    for (int k = pick(1, 3); k > 0; --k)
      SmallSchool::item(lesson, pick(1, 5), 1,
                        pick(0, 1) ? std::optional<int64_t>(pick(1, 3)) : std::nullopt);
  }
  const char* block_types[] = {"class", "teacher", "room", "subject"};
  // Day 6, session 3 and period 5 lie outside every week drawn here, so such blocks must close
  // nothing. Room and subject blocks must leave both kinds of row alone.
  for (int k = pick(0, 25); k > 0; --k)
    s.block(block_types[pick(0, 3)], pick(1, 4), static_cast<uint8_t>(pick(0, 6)),
            static_cast<uint8_t>(pick(0, 3)), static_cast<uint8_t>(pick(0, 5)));
  const char* exception_types[] = {"school", "class", "class_group", "teacher", "teacher_group", "room"};
  for (int k = pick(0, 12); k > 0; --k) {
    const char* type = exception_types[pick(0, 5)];
    // The target stays empty for a school exception, and in one draw of six for a class, teacher
    // or room, where it must then hit nobody.
    std::optional<int64_t> target;
    if (std::string(type) == "class_group")
      target = 50;
    else if (std::string(type) == "teacher_group")
      target = pick(60, 61);
    else if (std::string(type) != "school" && pick(0, 5))
      target = pick(1, 4);
    s.exception(type, target, static_cast<uint8_t>(pick(0, 6)), static_cast<uint8_t>(pick(0, 3)),
                static_cast<uint8_t>(pick(0, 5)), pick(0, 1));
  }
  return s;
}

// Plain reading of one class's week.
struct PlainClass {
  // Cells with at least one counting exception, each counted once.
  uint16_t exception = 0;
  // Cells of the week that are not closed. Exception cells stay in: 30 cells with 2 closed and 1
  // exception give 28.
  uint16_t free_cells = 0;
};

// Takes the grade's own count for the session if it has one, else the school's. With 5 mornings
// periods in the school and 3 in the grade the result is 3. The session must be 0, 1 or 2, as it
// indexes the arrays.
uint8_t plain_periods(const ProjectData& p, uint8_t grade, int session) {
  const SchoolInfo& school = p.school_info;
  const uint8_t school_count[3] = {school.morning_periods, school.afternoon_periods, school.evening_periods};
  const GradeInfo* found = nullptr;
  for (const GradeInfo& g : p.grades)
    if (g.grade_number == grade) found = &g;  // the later record wins
  if (found) {
    const std::optional<uint8_t> own[3] = {found->morning_periods, found->afternoon_periods,
                                           found->evening_periods};
    // Tests whether a value is present, not whether it is nonzero, so an own count of 0 beats a
    // school count of 5.
    if (own[session]) return *own[session];
  }
  return school_count[session];
}

bool held(const SchoolInfo& school, int session) {
  return session == 0 ? school.has_morning : session == 1 ? school.has_afternoon : school.has_evening;
}

// "both" means morning and afternoon, without the evening. Any text not listed, such as "all" or
// an empty mode, allows all three sessions.
bool mode_allows(const std::string& mode, int session) {
  if (mode == "both") return session < 2;
  if (mode == "morning") return session == 0;
  if (mode == "afternoon") return session == 1;
  if (mode == "evening") return session == 2;
  return true;
}

bool exception_hits_class(const ProjectData& p, const ExceptionItem& e, const SchoolClass& c) {
  if (e.target_type == "school") return true;
  // This must follow the school test, because a school exception needs no target.
  if (!e.target_id) return false;
  if (e.target_type == "class") return *e.target_id == c.id;
  // The target holds a value by now, so a class without a group cannot match by two empty ids.
  if (e.target_type == "class_group") return c.group_id == e.target_id;
  (void)p;
  return false;
}

// A session the school does not hold or the class does not attend adds nothing to the week, so
// exceptions and blocks there have no effect.
PlainClass plain_class(const ProjectData& p, const SchoolClass& c) {
  PlainClass out;
  const SchoolInfo& school = p.school_info;
  uint32_t week = 0, closed = 0;
  for (int day = 0; day < school.days_per_week; ++day) {
    for (int session = 0; session < 3; ++session) {
      if (!held(school, session) || !mode_allows(c.session_mode, session)) continue;
      for (int period = 0; period < plain_periods(p, c.grade, session); ++period) {
        ++week;
        // Flags rather than counters: a class exception and a school exception on one cell still
        // make one period.
        bool counts = false, closes = false;
        for (const ExceptionItem& e : p.exceptions) {
          if (e.day != day || e.session != session || e.period != period || !exception_hits_class(p, e, c))
            continue;
          if (e.counts_as_period)
            counts = true;
          else
            closes = true;
        }
        for (const BlockedSlot& b : p.blocked_slots)
          if (b.target_type == "class" && b.target_id == c.id && b.day == day && b.session == session &&
              b.period == period)
            closes = true;
        // Counting wins over closing. A cell that is blocked and also has a counting exception is
        // one exception period and stays among the free cells.
        if (counts)
          ++out.exception;
        else if (closes)
          ++closed;
      }
    }
  }
  // Every closed cell was first counted in the week, so the difference cannot drop below zero.
  out.free_cells = static_cast<uint16_t>(week > closed ? week - closed : 0);
  return out;
}

// Teachers have no grade and no session mode, so the week is the school's own. Only their own
// blocks and exceptions for them or their group matter; a school exception does not reach a
// teacher row.
PlainClass plain_teacher(const ProjectData& p, const Teacher& t) {
  PlainClass out;
  const SchoolInfo& school = p.school_info;
  const uint8_t counts_per_session[3] = {school.morning_periods, school.afternoon_periods,
                                         school.evening_periods};
  uint32_t week = 0, closed = 0;
  for (int day = 0; day < school.days_per_week; ++day) {
    for (int session = 0; session < 3; ++session) {
      if (!held(school, session)) continue;
      for (int period = 0; period < counts_per_session[session]; ++period) {
        ++week;
        bool counts = false, closes = false;
        for (const ExceptionItem& e : p.exceptions) {
          if (e.day != day || e.session != session || e.period != period || !e.target_id) continue;
          const bool hits = (e.target_type == "teacher" && *e.target_id == t.id) ||
                            (e.target_type == "teacher_group" && t.group_id == e.target_id);
          if (!hits) continue;
          if (e.counts_as_period)
            counts = true;
          else
            closes = true;
        }
        for (const BlockedSlot& b : p.blocked_slots)
          if (b.target_type == "teacher" && b.target_id == t.id && b.day == day && b.session == session &&
              b.period == period)
            closes = true;
        if (counts)
          ++out.exception;
        else if (closes)
          ++closed;
      }
    }
  }
  out.free_cells = static_cast<uint16_t>(week > closed ? week - closed : 0);
  return out;
}

TEST(ValidatePcgdReference, ClassAndTeacherRowsMatchAPlainReading) {
  // A fixed seed repeats the same schools on one toolchain. Another may draw others, since the
  // distribution and the order of argument evaluation are left to it.
  std::mt19937 rng(20261231);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const SmallSchool s = random_school(rng);
    const PcgdReport report = validate_pcgd(s.project);
    // The loop indexes the rows by class position, so a wrong size has to stop the test here.
    ASSERT_EQ(report.class_stats.size(), s.project.classes.size());
    for (size_t i = 0; i < s.project.classes.size(); ++i) {
      const SchoolClass& c = s.project.classes[i];
      const PlainClass plain = plain_class(s.project, c);
      const ClassLoadStat& row = report.class_stats[i];
      EXPECT_EQ(row.exception_periods, plain.exception) << c.name;
      EXPECT_EQ(row.max_available_periods, plain.free_cells) << c.name << " mode " << c.session_mode;
      uint16_t assigned = 0, combined = 0;
      for (const Assignment& a : s.project.assignments)
        if (a.class_id == c.id) assigned += a.periods_per_week;
      // One lesson with three items of the same class adds its periods once, not three times.
      for (const CombinedAssignment& l : s.project.combined_assignments) {
        bool in = false;
        for (const CombinedAssignmentItem& item : l.items) in |= item.class_id == c.id;
        if (in) combined += l.periods_per_week;
      }
      EXPECT_EQ(row.assigned_periods, assigned);
      EXPECT_EQ(row.combined_periods, combined);
      EXPECT_EQ(row.total_periods, assigned + combined + plain.exception);
    }
    ASSERT_EQ(report.teacher_stats.size(), s.project.teachers.size());
    for (size_t i = 0; i < s.project.teachers.size(); ++i) {
      const Teacher& t = s.project.teachers[i];
      const PlainClass plain = plain_teacher(s.project, t);
      const TeacherLoadStat& row = report.teacher_stats[i];
      EXPECT_EQ(row.exception_periods, plain.exception) << t.first_name;
      uint16_t load = 0;
      for (const Assignment& a : s.project.assignments)
        if (a.teacher_id == t.id) load += a.periods_per_week;
      for (const CombinedAssignment& l : s.project.combined_assignments) {
        bool in = false;
        for (const CombinedAssignmentItem& item : l.items) in |= item.teacher_id == t.id;
        if (in) load += l.periods_per_week;
      }
      // Only the sum is compared, since the plain load does not split single and combined lessons.
      EXPECT_EQ(row.assigned_periods + row.combined_periods, load);
      // The overload finding appears exactly when the plain load exceeds
      // the plain free cells.
      bool overloaded = false;
      for (const PcgdIssue& issue : report.issues)
        overloaded |= issue.category == "Quá tải giáo viên" && issue.entity_id == t.id;
      // Exception periods are added to the load because their cells are still among the free ones.
      // With 20 free cells, 19 lessons and 1 exception fit; 20 lessons and 1 exception do not.
      EXPECT_EQ(overloaded, load + plain.exception > plain.free_cells) << t.first_name;
    }
  }
}

}  // namespace
}  // namespace kestrova
