// solver_test_fixture.hpp - small projects for the solver tests.
//
// A ProjectBuilder starts from a school of the given calendar and adds
// classes, teachers, subjects, rooms and assignments with short calls, so
// each test states only what matters to it.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kestrova/records/project_data.hpp"
#include "kestrova/solver/build_model.hpp"

namespace kestrova::testing {

// The record of `records` with `id`, or null.
template <class Record>
const Record* with_id(const std::vector<Record>& records, int64_t id) {
  // The earliest match wins when ids repeat. The pointer reaches into `records`, so it stays
  // usable only until that vector grows or goes away.
  for (const Record& record : records)
    if (record.id == id) return &record;
  return nullptr;
}

// The add functions append a record and hand back a reference to the stored copy, so that a test
// can set further fields on the spot. That reference lasts only until the next add of the same
// kind, which may move the vector's storage. Ids are taken as given and not compared with the
// records already there.
struct ProjectBuilder {
  ProjectData project;

  explicit ProjectBuilder(uint8_t days = 6, uint8_t morning = 5, uint8_t afternoon = 5) {
    project.school_info.days_per_week = days;
    project.school_info.morning_periods = morning;
    project.school_info.afternoon_periods = afternoon;
    // Derived from the length, so a calendar such as (1, 3, 0) has no afternoon without a separate
    // call.
    project.school_info.has_afternoon = afternoon > 0;
    // Both breaks start at 0 whatever the session lengths; random_school and generated_school set
    // their own after construction.
    project.school_info.morning_break_after = 0;
    project.school_info.afternoon_break_after = 0;
  }

  SchoolClass& add_class(int64_t id, std::string name, uint8_t grade = 10, std::string mode = "all") {
    SchoolClass record;
    record.id = id;
    // `name` is copied here and moved from in the next statement, so the two must keep this order.
    record.code = name;
    record.name = std::move(name);
    record.grade = grade;
    record.session_mode = std::move(mode);
    project.classes.push_back(record);
    return project.classes.back();
  }
  Teacher& add_teacher(int64_t id, std::string short_name) {
    Teacher record;
    record.id = id;
    record.code = short_name;
    record.short_name = std::move(short_name);
    project.teachers.push_back(record);
    return project.teachers.back();
  }
  Subject& add_subject(int64_t id, std::string short_name, uint8_t difficulty = 2) {
    Subject record;
    record.id = id;
    record.code = short_name;
    record.name = short_name;
    // The move comes last because `code` and `name` above still copy from the same string.
    record.short_name = std::move(short_name);
    record.difficulty = difficulty;
    project.subjects.push_back(record);
    return project.subjects.back();
  }
  Room& add_room(int64_t id, std::string code, std::optional<int64_t> group = std::nullopt) {
    Room record;
    record.id = id;
    record.code = code;
    record.name = std::move(code);
    record.group_id = group;
    project.rooms.push_back(record);
    return project.rooms.back();
  }
  // The ids are stored without a lookup, so class, subject and teacher may be added before or
  // after. With std::nullopt the assignment has no teacher.
  Assignment& assign(int64_t id, int64_t class_id, int64_t subject_id, std::optional<int64_t> teacher_id,
                     uint8_t periods) {
    Assignment record;
    record.id = id;
    record.class_id = class_id;
    record.subject_id = subject_id;
    record.teacher_id = teacher_id;
    record.periods_per_week = periods;
    project.assignments.push_back(record);
    return project.assignments.back();
  }
  // Appends a new row on every call, even for a subject that already has one; to set several
  // fields of one rule, keep the reference. Row ids follow the count: the first row is 1, the
  // second 2.
  SubjectConstraint& subject_rule(int64_t subject_id, uint8_t doubles = 0) {
    SubjectConstraint record;
    record.id = static_cast<int64_t>(project.subject_constraints.size()) + 1;
    record.subject_id = subject_id;
    record.double_period_sessions = doubles;
    // Switched off here so that a test about doubles is not also bound by the break; random_school
    // draws it anew.
    record.avoid_double_across_break = false;
    project.subject_constraints.push_back(record);
    return project.subject_constraints.back();
  }
  // Like subject_rule, a second call for the same teacher adds a second row instead of finding the
  // first. Fields other than the teacher keep the record's defaults.
  TeacherConstraint& teacher_rule(int64_t teacher_id) {
    TeacherConstraint record;
    record.teacher_id = teacher_id;
    project.teacher_constraints.push_back(record);
    return project.teacher_constraints.back();
  }
  ScheduleSlot& slot(std::optional<int64_t> assignment_id, uint8_t day, uint8_t session, uint8_t period,
                     bool locked = false, std::optional<int64_t> room = std::nullopt) {
    ScheduleSlot record;
    record.id = static_cast<int64_t>(project.schedule_slots.size()) + 1;
    // The slot joins the scenario that is active at this moment, so a test that changes the active
    // scenario must do so before adding slots.
    record.scenario_id = project.active_scenario_id;
    record.assignment_id = assignment_id;
    record.day = day;
    record.session = session;
    record.period = period;
    record.is_locked = locked;
    record.room_id = room;
    project.schedule_slots.push_back(record);
    return project.schedule_slots.back();
  }

  // Builds anew from the records as they stand at the call. Rules and slots have to be added
  // first; after a change, call it again, as the blocker test does once it has locked two slots.
  SolverModel model(bool keep_locked = true, bool minimal_perturbation = false) const {
    return build_solver_model(project, keep_locked, minimal_perturbation);
  }
};

inline uint32_t cell_of(const SolverModel& model, uint8_t day, uint8_t session, uint8_t period) {
  // The index is an optional and is dereferenced directly, so the caller must name a cell the
  // model has. Numbers count from 0: in a calendar of one day with three morning periods, (0, 0,
  // 2) is the last one.
  return *model.cell_index(day, session, period);
}

// A random small school with every kind of rule somewhere in it: session
// lengths, a shorter grade with its own bell times, breaks, rooms with
// groups and locations, teacher, subject, subject-group and concurrent
// rules.  Used by the tests that compare the tuned solver code with a plain
// reading of its rules.
inline ProjectBuilder random_school(std::mt19937& rng) {
  // Both ends are included, so pick(0, 2) == 0 holds one time in three. All draws advance the same
  // generator: adding, dropping or moving one changes everything drawn after it.
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  // Two times in three there is no value, and then the second number is not drawn at all, so the
  // count of draws depends on the results.
  auto maybe = [&](int low, int high) -> std::optional<uint8_t> {
    if (pick(0, 2) != 0) return std::nullopt;
    return static_cast<uint8_t>(pick(low, high));
  };
  // One draw a statement: where one expression draws twice, the order is
  // the compiler's (the sanitizer build took another), and every test that
  // pins a result must see the same school in every build.
  const auto afternoon = static_cast<uint8_t>(pick(0, 5));
  const auto morning = static_cast<uint8_t>(pick(3, 5));
  const auto days = static_cast<uint8_t>(pick(2, 5));
  // The draws above come in the order afternoon, morning, days, while the constructor takes them
  // the other way round. An afternoon of 0 gives a school without one.
  ProjectBuilder b(days, morning, afternoon);
  b.project.school_info.morning_break_after = static_cast<uint8_t>(pick(0, 3));
  b.project.school_info.afternoon_break_after = static_cast<uint8_t>(pick(0, 3));
  if (pick(0, 3) == 0) {
    b.project.school_info.has_evening = true;
    b.project.school_info.evening_periods = static_cast<uint8_t>(pick(1, 3));
  }
  GradeInfo short_grade;
  short_grade.grade_number = 6;
  // Drawn apart from the school's 3 to 5 periods, so the grade can also come out equal or longer,
  // such as 4 against 3.
  short_grade.morning_periods = static_cast<uint8_t>(pick(2, 4));
  // Must stay the first grade in the list: the bell times near the end are written to grades[0].
  b.project.grades.push_back(short_grade);

  // Declarators in one declaration are evaluated one after the other, so these four draws have a
  // fixed order although they share a statement. `rooms` may be 0, which the guards further down
  // rely on.
  const int classes = pick(2, 4), teachers = pick(2, 4), subjects = pick(3, 5), rooms = pick(0, 3);
  for (int c = 0; c < classes; ++c) {
    // Grade 6 has the record pushed above, grade 10 has none, so both cases meet in one school.
    const uint8_t grade = pick(0, 1) ? 6 : 10;
    const bool grouped = pick(0, 1);
    b.add_class(c + 1, "L" + std::to_string(c), grade).group_id =
        grouped ? std::optional<int64_t>(50) : std::nullopt;
  }
  for (int t = 0; t < teachers; ++t) b.add_teacher(t + 1, "T" + std::to_string(t));
  for (int j = 0; j < subjects; ++j) {
    Subject& subject = b.add_subject(j + 1, "S" + std::to_string(j), static_cast<uint8_t>(pick(1, 4)));
    if (pick(0, 1)) subject.group_id = pick(70, 71);
    // Rooms join group 9 by chance below, so a subject can ask for a room group that no room
    // belongs to.
    if (pick(0, 2) == 0) subject.requires_room_group_id = 9;
  }
  for (int r = 0; r < rooms; ++r) {
    Room& room =
        b.add_room(r + 1, "P" + std::to_string(r), pick(0, 1) ? std::optional<int64_t>(9) : std::nullopt);
    if (pick(0, 1)) room.location_id = pick(100, 102);
  }
  if (pick(0, 1)) b.project.classes[0].location_id = 101;

  int64_t id = 1;
  for (int c = 0; c < classes; ++c) {
    for (int j = 0; j < subjects; ++j) {
      // A skipped pair uses up no id, so assignment ids stay consecutive from 1.
      if (pick(0, 2) == 0) continue;
      std::optional<int64_t> teacher = pick(0, 5) ? std::optional<int64_t>(pick(1, teachers)) : std::nullopt;
      Assignment& assignment = b.assign(id++, c + 1, j + 1, teacher, static_cast<uint8_t>(pick(1, 4)));
      // Without the guard, pick(1, 0) would ask the distribution for an empty range, which it does
      // not permit.
      if (rooms > 0 && pick(0, 2) == 0) assignment.room_id = pick(1, rooms);
    }
  }
  for (int j = 1; j <= subjects; ++j) {
    if (pick(0, 1)) continue;
    SubjectConstraint& rule = b.subject_rule(j, static_cast<uint8_t>(pick(0, 2)));
    rule.avoid_double_across_break = pick(0, 1);
    rule.alternate_days = pick(0, 1);
    rule.max_periods_per_session = maybe(1, 3);
    rule.max_sessions_per_week = maybe(1, 3);
    rule.max_morning_periods_per_week = maybe(1, 3);
    rule.max_afternoon_periods_per_week = maybe(1, 3);
    rule.avoid_double_23 = pick(0, 2) == 0;
    rule.avoid_double_34 = pick(0, 2) == 0;
    // The week may be as short as two days, so the drawn day can lie past its end.
    if (pick(0, 2) == 0) rule.avoid_double_days = {static_cast<uint8_t>(pick(0, 4))};
  }
  if (pick(0, 1)) {
    CombinedAssignment combined;
    combined.id = 900;
    combined.name = "Ghép";
    combined.periods_per_week = static_cast<uint8_t>(pick(1, 3));
    combined.double_sessions = static_cast<uint8_t>(pick(0, 1));
    // "any" stands twice to make it half of the draws.
    const char* prefs[] = {"any", "any", "morning", "afternoon"};
    combined.session_pref = prefs[pick(0, 3)];
    // The upper bound is one past the last room on purpose of variety: with two rooms, id 3 names
    // none.
    if (rooms > 0 && pick(0, 3) == 0) combined.room_id = pick(1, rooms + 1);
    // Items of up to three classes; an id may name no record.
    for (int c = 1; c <= std::min(classes + 1, 3); ++c) {
      // With two classes the loop still reaches 3, so the last item names a class that does not
      // exist; with three or four classes all three items name real ones.
      CombinedAssignmentItem item;
      item.class_id = c;
      item.subject_id = pick(1, subjects + 1);
      if (pick(0, 3) != 0) item.teacher_id = pick(1, teachers + 1);
      if (rooms > 0 && pick(0, 3) == 0) item.room_id = pick(1, rooms + 1);
      combined.items.push_back(item);
    }
    for (int k = pick(0, 1) ? pick(1, 4) : 0; k > 0; --k) {
      // Three draws in one expression are fine here because a braced list is evaluated from left
      // to right, unlike the arguments of a function call.
      combined.fixed_slots.push_back({static_cast<uint8_t>(pick(0, 5)), static_cast<uint8_t>(pick(0, 1)),
                                      static_cast<uint8_t>(pick(0, 4))});
    }
    b.project.combined_assignments.push_back(combined);
  }
  for (int t = 1; t <= teachers; ++t) {
    if (pick(0, 2) == 0) continue;
    TeacherConstraint& row = b.teacher_rule(t);
    row.weight = static_cast<uint8_t>(pick(0, 12));
    row.max_days_per_week = maybe(1, 4);
    row.max_sessions_per_week = maybe(1, 5);
    row.max_periods_per_session = maybe(1, 3);
    // Drawn independently of the maximum above, so a teacher can get a minimum of 4 beside a
    // maximum of 1.
    row.min_periods_per_session = maybe(1, 4);
    row.max_consecutive_periods = maybe(1, 3);
    row.max_periods_per_day = maybe(1, 5);
    row.max_periods_per_session_per_class = maybe(1, 2);
    row.max_lesson_plans_per_session = maybe(1, 2);
    // The range starts at 0, so a limit that is present and zero comes up as well as no limit.
    row.max_gaps_per_session = maybe(0, 2);
    row.max_morning_sessions = maybe(1, 3);
    row.max_afternoon_sessions = maybe(1, 3);
    row.one_session_per_day = pick(0, 2) == 0;
    row.no_morning_last_and_afternoon_first = pick(0, 2) == 0;
    row.one_location_per_session = pick(0, 2) == 0;
    row.gap_between_locations = pick(0, 2) == 0;
    row.no_two_location_moves = pick(0, 2) == 0;
    row.avoid_first_period = pick(0, 2) == 0;
    row.avoid_last_period = pick(0, 2) == 0;
    for (int k = pick(0, 3); k > 0; --k) {
      row.soft_avoid_slots.push_back({static_cast<uint8_t>(pick(0, 4)), static_cast<uint8_t>(pick(0, 1)),
                                      static_cast<uint8_t>(pick(0, 4))});
    }
  }
  for (int k = pick(0, 2); k > 0; --k) {
    SubjectGroupConstraint row;
    row.subject_group_id = pick(70, 71);
    // Class and class group are drawn separately, so a row may carry neither, one or both.
    if (pick(0, 2) == 0) row.class_id = pick(1, classes);
    if (pick(0, 2) == 0) row.class_group_id = 50;
    row.max_periods_per_session = maybe(0, 2);
    row.max_subjects_per_session = maybe(0, 1);
    row.max_periods_per_day = maybe(0, 3);
    row.max_sessions_per_week = maybe(1, 4);
    row.max_morning_periods_per_week = maybe(1, 4);
    row.max_afternoon_periods_per_week = maybe(1, 4);
    b.project.subject_group_constraints.push_back(row);
  }
  const char* targets[] = {"subject",       "subject_group", "class_group",
                           "teacher_group", "room_group",    "teacher"};
  for (int k = pick(0, 2); k > 0; --k) {
    ConcurrentLimit limit;
    limit.scope = pick(0, 1) ? "timeslot" : "session";
    limit.target_type = targets[pick(0, 5)];
    if (pick(0, 1)) limit.target_id = limit.target_type == "subject" ? pick(1, subjects + 1) : pick(50, 51);
    // Replaces the 50 or 51 given above with a subject group's number, but only where an id was
    // set, so a limit without a target stays without one. The room group below works the same way.
    if (limit.target_type == "subject_group" && limit.target_id) limit.target_id = pick(70, 71);
    if (limit.target_type == "room_group" && limit.target_id) limit.target_id = 9;
    if (pick(0, 2) == 0) limit.day = static_cast<uint8_t>(pick(0, 2));
    if (pick(0, 2) == 0) limit.session = static_cast<uint8_t>(pick(0, 1));
    if (pick(0, 2) == 0) limit.period = static_cast<uint8_t>(pick(0, 2));
    limit.max_count = static_cast<uint16_t>(pick(0, 2));
    b.project.concurrent_limits.push_back(limit);
  }
  for (Teacher& teacher : b.project.teachers) {
    // Teacher groups share the number 50 with the class group, so an id alone does not tell which
    // kind of group is meant; the target type does.
    if (pick(0, 2) == 0) teacher.group_id = pick(50, 51);
  }
  // What shapes the allowed cells: session modes and preferences, room
  // needs, blocked periods and exceptions.
  const char* modes[] = {"all", "both", "morning", "afternoon", "evening", "other"};
  // "evening" can be drawn for a school that was given no evening above, and "x", like "other"
  // among the modes, is a word outside the usual sessions.
  const char* sessions[] = {"any", "any", "morning", "afternoon", "evening", "x"};
  for (SchoolClass& school_class : b.project.classes) {
    if (pick(0, 2) == 0) school_class.session_mode = modes[pick(0, 5)];
    if (rooms > 0 && pick(0, 2) == 0) school_class.default_room_id = pick(1, rooms + 1);
  }
  for (Assignment& assignment : b.project.assignments) {
    if (pick(0, 3) == 0) assignment.session_pref = sessions[pick(0, 5)];
  }
  for (SubjectConstraint& rule : b.project.subject_constraints) {
    if (pick(0, 2) == 0) rule.session_only = sessions[pick(0, 5)];
    // One rule in four is narrowed to a class, and a quarter of the rest to the class group. The
    // else keeps a rule from carrying both, unlike the subject-group rows above.
    if (pick(0, 3) == 0)
      rule.class_id = pick(1, classes);
    else if (pick(0, 3) == 0)
      rule.class_group_id = 50;
  }
  for (SubjectGroupConstraint& rule : b.project.subject_group_constraints) {
    if (pick(0, 2) == 0) rule.session_only = sessions[pick(0, 5)];
  }
  for (Subject& subject : b.project.subjects) {
    if (rooms > 0 && pick(0, 4) == 0) subject.requires_room_id = pick(1, rooms + 1);
    if (pick(0, 3) == 0) {
      const auto limit = static_cast<uint8_t>(pick(0, 2));
      // The keys are the two grades the classes can have, written as text. The limit has its own
      // statement above so that this one draws only once.
      subject.max_periods_per_session_by_grade[pick(0, 1) ? "6" : "10"] = limit;
    }
  }
  const char* blocked_targets[] = {"teacher", "class", "room", "subject", "subject_group", "other"};
  for (int k = pick(0, 6); k > 0; --k) {
    BlockedSlot blocked;
    blocked.target_type = blocked_targets[pick(0, 5)];
    blocked.target_id = blocked.target_type == "subject_group" ? pick(70, 71) : pick(1, 4);
    // A school drawn here has at most five days and five periods a session, so days 5 and 6 and
    // period 5 lie outside the calendar and test how such slots are handled.
    blocked.day = static_cast<uint8_t>(pick(0, 6));
    blocked.session = static_cast<uint8_t>(pick(0, 2));
    blocked.period = static_cast<uint8_t>(pick(0, 5));
    b.project.blocked_slots.push_back(blocked);
  }
  const char* exception_targets[] = {"school", "class", "class_group", "teacher", "teacher_group", "room"};
  for (int k = pick(0, 4); k > 0; --k) {
    ExceptionItem exception;
    exception.target_type = exception_targets[pick(0, 5)];
    // One exception in six keeps no target id. Types with "group" in their name take a group
    // number, the others a small record id that may name no record.
    if (pick(0, 5) != 0)
      exception.target_id =
          exception.target_type.find("group") != std::string::npos ? pick(50, 51) : pick(1, 4);
    exception.day = static_cast<uint8_t>(pick(0, 6));
    exception.session = static_cast<uint8_t>(pick(0, 2));
    exception.period = static_cast<uint8_t>(pick(0, 5));
    b.project.exceptions.push_back(exception);
  }
  if (pick(0, 1)) {
    // Grade 6 rings its bells ten minutes later than the school.
    for (int p = 0; p < 5; ++p) {
      // Turns minutes after midnight into text: 420 becomes 7:00, and 665, the school's last bell
      // at 465 + 50 * 4, becomes 11:05. The added zero keeps that from reading 11:5.
      auto clock = [](int minutes) {
        return std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") +
               std::to_string(minutes % 60);
      };
      const std::string key = "0_" + std::to_string(p);
      // Periods last 45 minutes with 5 between them. The ten minutes' shift therefore makes grade
      // 6's first period, 7:10 to 7:55, run into the school's second, which starts at 7:50.
      b.project.school_info.period_times[key] = {clock(420 + 50 * p), clock(465 + 50 * p)};
      b.project.grades[0].period_times[key] = {clock(430 + 50 * p), clock(475 + 50 * p)};
    }
  }
  return b;
}

// A one-session secondary school of the given number of classes: six days
// of five morning periods, twelve subjects of 27 periods a week, teachers
// of at most about eighteen periods, laboratories for two sciences, a
// double period of mathematics and a few teachers' wishes.  Realistic enough
// that a good solver places everything, and the benchmarks time the same
// schools.
inline ProjectData generated_school(int classes) {
  // Six days of five periods give a class 30 cells, so its 27 periods leave three free.
  ProjectBuilder b(6, 5, 0);
  b.project.school_info.morning_break_after = 2;
  struct Plan {
    const char* name;
    uint8_t periods, difficulty;
    int64_t room_group;  // 0 none
  };
  // The position fixes the subject's id, index plus one: the mathematics rule at the end counts on
  // that row being first.
  const Plan plans[] = {{"Toán", 4, 3, 0}, {"Văn", 4, 2, 0},  {"Anh", 3, 2, 0}, {"Lý", 2, 3, 91},
                        {"Hóa", 2, 3, 92}, {"Sinh", 2, 2, 0}, {"Sử", 2, 2, 0},  {"Địa", 2, 2, 0},
                        {"GDCD", 1, 1, 0}, {"Tin", 2, 2, 91}, {"TD", 2, 1, 0},  {"CN", 1, 1, 0}};
  int64_t room_id = 1;
  // Physics and computing share one kind of laboratory (4 periods a class),
  // chemistry has its own (2 periods): enough rooms with some slack.
  for (int lab = 0; lab < classes / 5 + 1; ++lab)
    b.add_room(room_id++, "Lý-Tin " + std::to_string(lab + 1), 91);
  // For 20 classes this makes 3 rooms of 30 cells, 90 for the 40 periods needed. The + 1 keeps one
  // room for a school of fewer than ten classes.
  for (int lab = 0; lab < classes / 10 + 1; ++lab)
    b.add_room(room_id++, "Hóa " + std::to_string(lab + 1), 92);
  int64_t teacher_id = 1;
  int64_t assignment_id = 1;
  // Classes go round the grades 6 to 9: c = 5 gives grade 7 and the name 7A2.
  for (int c = 0; c < classes; ++c)
    b.add_class(c + 1, std::to_string(6 + c % 4) + "A" + std::to_string(c / 4 + 1),
                static_cast<uint8_t>(6 + c % 4), "morning");
  for (int64_t s = 0; s < 12; ++s) {
    Subject& subject = b.add_subject(s + 1, plans[s].name, plans[s].difficulty);
    if (plans[s].room_group) subject.requires_room_group_id = plans[s].room_group;
    // Whole classes only, so four periods a week give 4 classes and 16 periods, three give 6
    // classes and 18. The lower bound of 1 keeps the modulo below from dividing by zero should a
    // plan exceed 18 periods.
    const int per_teacher = std::max(1, 18 / plans[s].periods);
    for (int c = 0; c < classes; ++c) {
      // True at c = 0 as well, so every subject starts with a new teacher and no teacher has two
      // subjects.
      if (c % per_teacher == 0) {
        b.add_teacher(teacher_id, std::string(plans[s].name) + std::to_string(c / per_teacher + 1));
        if (teacher_id % 4 == 0) {
          TeacherConstraint& row = b.teacher_rule(teacher_id);
          // Four a day over six days is 24 periods, above the 18 a teacher can have, so the limit
          // shapes the timetable without ruling it out by count.
          row.max_periods_per_day = 4;
          row.avoid_last_period = true;
        }
        ++teacher_id;
      }
      // `teacher_id` already points to the next free id, so the teacher opened last is one below
      // it.
      b.assign(assignment_id++, c + 1, s + 1, teacher_id - 1, plans[s].periods);
    }
  }
  // The one double asked for needs two periods in the same session, hence the limit of 2.
  b.subject_rule(1, 1).max_periods_per_session = 2;
  return b.project;
}

}  // namespace kestrova::testing
