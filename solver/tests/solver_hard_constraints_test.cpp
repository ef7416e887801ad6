// Tests of the hard-constraint test: one row per rule, each with the lessons
// placed before the probe.
#include <gtest/gtest.h>

#include <functional>

#include "kestrova/solver/hard_constraints.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using Kind = PlacementVerdict::Kind;

// One lesson put into the timetable ahead of the probe. The unit and the room are positions in the
// model's lists, counted from 0, not the ids given to the builder: P1 has id 1 but room index 0,
// and P3 has id 3 but index 2.
struct Placed {
  // Index into model.lessons. A double is a single unit, so an assignment of three periods with
  // one double yields two units, not three.
  std::size_t unit;
  // Day, session and period, all counted from 0, with session 0 the morning and 1 the afternoon.
  // For a double this is the first of its two cells, so {0, 0, 1} covers periods 2 and 3 of the
  // first morning.
  CellCoord at;
  // A negative value is turned into std::nullopt before place_lesson sees it, so index 0 stays
  // usable for P1.
  int room = -1;  // room index, -1 for none
};

// One row of kCases. Rows are filled by position, which is why room and tweak come last with
// defaults; a row that needs a tweak but no room has to write the -1 out.
struct HardCase {
  const char* name;
  // Runs on a new base_school() before the model is built, so it works with project ids and
  // project records, not with model indices.
  std::function<void(ProjectBuilder&)> setup;
  // Put in place in this order without asking can_place_lesson, so the row itself must list
  // placements that make sense together.
  std::vector<Placed> before;
  // The unit being judged. It may also be listed in before, which is how a row asks about a lesson
  // that is still in its cell.
  std::size_t unit;
  CellCoord at;
  // PlaceableNoRoom is expected where the lesson has neither a room of its own nor a required room
  // group, PlaceableWithRoom where it has one of them.
  Kind expected;
  // Compared only when PlaceableWithRoom is expected. Left at -1 in such a row it would be cast to
  // 4294967295 and the comparison would fail.
  int room = -1;
  // Edits the finished model, for states the project setup does not produce by itself. The rows on
  // the neighbour's own rule use it to clear avoid_double_23 on the judged lesson alone: the
  // lesson already in place keeps its flag, and the pair must still be refused.
  std::function<void(SolverModel&)> tweak = nullptr;
};

// Classes A (id 1, group 50), B (2), C (3); teachers 1, 2; subjects Toán (1)
// and Lý (2) in group 70, Văn (3); rooms P1 and P2 in group 9, P3.  Six
// days of five morning and five afternoon periods.
ProjectBuilder base_school() {
  ProjectBuilder builder(6, 5, 5);
  // Group 50 is what the class-group limit and the subject-group rule with a class_group_id aim
  // at; B and C stay outside it.
  builder.add_class(1, "A").group_id = 50;
  builder.add_class(2, "B");
  builder.add_class(3, "C");
  builder.add_teacher(1, "An");
  builder.add_teacher(2, "Bảo");
  // Toán and Lý share group 70 so that group rules have two subjects to add up: with one group
  // period a session, a Toán in the first period refuses a Lý in the second. Văn has no group and
  // stays out of such sums.
  builder.add_subject(1, "Toán").group_id = 70;
  builder.add_subject(2, "Lý").group_id = 70;
  builder.add_subject(3, "Văn");
  // Group 9 supplies the candidate rooms where a subject requires a room group. P1 comes before
  // P2, and the rows on candidate rooms rely on that order: P1 is the answer to beat, and P2 is
  // expected only when P1 is busy or breaks a rule.
  builder.add_room(1, "P1", 9);
  builder.add_room(2, "P2", 9);
  builder.add_room(3, "P3");
  return builder;
}

// Units 0: A Văn, 1: A Toán, 2: A Lý, 3: B Văn, all of teacher 1.
void four_lessons_of_teacher_one(ProjectBuilder& b) {
  // The arguments are assignment id, class, subject, teacher and number of periods. With one
  // period each, the unit index is the assignment id minus one.
  b.assign(1, 1, 3, 1, 1);
  b.assign(2, 1, 1, 1, 1);
  b.assign(3, 1, 2, 1, 1);
  // The only lesson outside class A, so a refusal of unit 3 comes from the teacher's rules and not
  // from those of class A. It shares the subject Văn with unit 0, so the two count as one lesson
  // plan, while unit 1 (Toán) beside unit 0 makes a second.
  b.assign(4, 2, 3, 1, 1);
}

// Units 0 and 1: two singles of A Toán, teacher 1, up to 3 a session.
SubjectConstraint& two_toan_singles(ProjectBuilder& b) {
  // Two periods with no double asked for in the subject rule become two separate units of the same
  // class, subject and teacher.
  b.assign(1, 1, 1, 1, 2);
  SubjectConstraint& rule = b.subject_rule(1);
  // Wide enough that the session limit stays out of the way: two singles make 2, below 3. A
  // refusal when both share a session then comes from the rule the row switches on. Rows about the
  // session limit itself overwrite this with 1.
  rule.max_periods_per_session = 3;
  // Handed back by reference so that a row can set its one extra rule in the same statement; a
  // copy would leave the project unchanged.
  return rule;
}

// Units 0: a double and 1: a single of A Toán, teacher 1, up to 3 a session.
SubjectConstraint& toan_double_and_single(ProjectBuilder& b) {
  // Three periods, of which the rule below ties two into a double, leaving one single.
  b.assign(1, 1, 1, 1, 3);
  // The second argument is the number of doubles. Without it the three periods would be three
  // singles, and the unit numbers used by the rows would no longer fit.
  SubjectConstraint& rule = b.subject_rule(1, 1);
  // Exactly enough for both units in one session, 2 + 1 = 3, so the rows about neighbouring
  // periods are not refused by the count.
  rule.max_periods_per_session = 3;
  // Rows using this check the pair formed at the seam as well as the double itself. With the
  // single at index 1 and the double at 2, the seam is periods 2-3 and avoid_double_23 refuses.
  // With the single at index 4 and the double at 2, the double is periods 3-4 and the seam 4-5, so
  // the same rule lets it pass.
  return rule;
}

ConcurrentLimit& limit(ProjectBuilder& b, const char* scope, const char* type, std::optional<int64_t> target,
                       uint16_t max_count) {
  // Day and period are not set here, and the limit then applies whatever the cell. A row narrows
  // it through the returned reference: with day = 4, a second Văn on day 0 is no longer refused by
  // a maximum of 1.
  ConcurrentLimit record;
  record.scope = scope;
  record.target_type = type;
  // A project id, not a model index: 3 is Văn, 50 the class group of A. An id that matches
  // nothing, such as 99, must leave the limit without effect even at a maximum of 0.
  record.target_id = target;
  // The highest count still allowed, with the judged lesson included. At 2, a second Văn in the
  // cell passes and a third is refused; at 0, the first matching lesson is refused in an empty
  // timetable. With session scope a double adds 2.
  record.max_count = max_count;
  b.project.concurrent_limits.push_back(record);
  // Refers to the stored record and not to the local one, so a field set by the caller reaches the
  // model. Callers write through it at once, before another record is added that could move it.
  return b.project.concurrent_limits.back();
}

SubjectGroupConstraint& group_rule(ProjectBuilder& b) {
  SubjectGroupConstraint record;
  // No class is named, so the rule also holds for class A. Rows later narrow record 0: class_id 2
  // takes A out of its reach, while class_group_id 50 keeps A within it.
  record.subject_group_id = 70;
  b.project.subject_group_constraints.push_back(record);
  return b.project.subject_group_constraints.back();
}

// Units 0: A Toán teacher 1 in P2 (location 200), 1: B Văn teacher 1 in P1
// (location 100), 2: C Văn teacher 1 in P1.
void lessons_at_two_locations(ProjectBuilder& b) {
  // rooms[0] is P1 and rooms[1] is P2; the indices follow the order of the add_room calls in
  // base_school().
  b.project.rooms[0].location_id = 100;
  b.project.rooms[1].location_id = 200;
  // Room id 2 is room index 1, so a row placing this unit passes 1 as its room, and 0 for the two
  // units below.
  b.assign(1, 1, 1, 1, 1).room_id = 2;
  b.assign(2, 2, 3, 1, 1).room_id = 1;
  // With two lessons at location 100 and one at 200, the order decides the number of moves. Units
  // 0, 1, 2 in turn give 200, 100, 100: one move, allowed by no_two_location_moves. Unit 0 between
  // the other two gives 100, 200, 100: two moves, refused.
  b.assign(3, 3, 3, 1, 1).room_id = 1;
}

// Rows are independent, as each is run on its own project, model and state, so order matters only
// to a reader. Limits are often shown on both sides of their edge, and a changed rule should keep
// both rows. With max_consecutive_periods at 3 and lessons in periods 0, 1 and 2, period 3 is
// refused as a fourth in a row, while period 4 passes because the free period 3 breaks the run.
const HardCase kCases[] = {
    // Cells and doubles.
    {"start outside the allowed cells", [](ProjectBuilder& b) { b.project.classes[0].session_mode = "morning"; b.assign(1, 1, 3, 1, 1); }, {}, 0, {0, 1, 0}, Kind::NotPlaceable},
    {"a free cell", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); }, {}, 0, {0, 1, 0}, Kind::PlaceableNoRoom},
    {"double: the second cell need not be a start", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 2); b.subject_rule(1, 1).avoid_double_23 = true; }, {}, 0, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"double at periods 2-3 with avoid 2-3", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 2); b.subject_rule(1, 1).avoid_double_23 = true; }, {}, 0, {0, 0, 1}, Kind::NotPlaceable},
    {"double in the last period of a session", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 2); b.subject_rule(1, 1); }, {}, 0, {0, 0, 4}, Kind::NotPlaceable},
    {"double across the break without the rule", [](ProjectBuilder& b) { b.project.school_info.morning_break_after = 2; b.assign(1, 1, 1, 1, 2); b.subject_rule(1, 1); }, {}, 0, {0, 0, 1}, Kind::PlaceableNoRoom},
    {"double across the break with the rule", [](ProjectBuilder& b) { b.project.school_info.morning_break_after = 2; b.assign(1, 1, 1, 1, 2); b.subject_rule(1, 1).avoid_double_across_break = true; }, {}, 0, {0, 0, 1}, Kind::NotPlaceable},
    {"double refused by at most one period a session", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 2); b.subject_rule(1, 1); }, {}, 0, {0, 0, 0}, Kind::NotPlaceable, -1, [](SolverModel& m) { m.subject_limits[0].rule.max_periods_per_session = 1; m.subject_limits[0].allows_double = false; }},
    // Occupancy.
    {"class already taught", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); b.assign(2, 1, 1, 2, 1); }, {{0, {0, 0, 0}}}, 1, {0, 0, 0}, Kind::NotPlaceable},
    {"teacher already teaching", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); b.assign(2, 2, 1, 1, 1); }, {{0, {0, 0, 0}}}, 1, {0, 0, 0}, Kind::NotPlaceable},
    {"a unit still placed is refused by its own cells", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); }, {{0, {0, 0, 0}}}, 0, {0, 0, 0}, Kind::NotPlaceable},
    // Subject rules of a class.
    {"single next to a single at periods 2-3 with avoid 2-3", [](ProjectBuilder& b) { two_toan_singles(b).avoid_double_23 = true; }, {{0, {0, 0, 1}}}, 1, {0, 0, 2}, Kind::NotPlaceable},
    {"single next to a single at periods 3-4 with avoid 2-3 only", [](ProjectBuilder& b) { two_toan_singles(b).avoid_double_23 = true; }, {{0, {0, 0, 2}}}, 1, {0, 0, 3}, Kind::PlaceableNoRoom},
    {"single next to a single at periods 3-4 with avoid 3-4", [](ProjectBuilder& b) { two_toan_singles(b).avoid_double_34 = true; }, {{0, {0, 0, 3}}}, 1, {0, 0, 2}, Kind::NotPlaceable},
    {"single pair across the break", [](ProjectBuilder& b) { b.project.school_info.morning_break_after = 2; two_toan_singles(b).avoid_double_across_break = true; }, {{0, {0, 0, 1}}}, 1, {0, 0, 2}, Kind::NotPlaceable},
    {"single pair on a day without doubles", [](ProjectBuilder& b) { two_toan_singles(b).avoid_double_days = {0}; }, {{0, {0, 0, 3}}}, 1, {0, 0, 4}, Kind::NotPlaceable},
    {"double after a single makes periods 2-3 with avoid 2-3", [](ProjectBuilder& b) { toan_double_and_single(b).avoid_double_23 = true; }, {{1, {0, 0, 1}}}, 0, {0, 0, 2}, Kind::NotPlaceable},
    {"double before a single makes periods 2-3 with avoid 2-3", [](ProjectBuilder& b) { toan_double_and_single(b).avoid_double_23 = true; }, {{1, {0, 0, 2}}}, 0, {0, 0, 0}, Kind::NotPlaceable},
    {"double before a single makes periods 3-4 with avoid 3-4", [](ProjectBuilder& b) { toan_double_and_single(b).avoid_double_34 = true; }, {{1, {0, 0, 3}}}, 0, {0, 0, 1}, Kind::NotPlaceable},
    {"double next to a single across the break", [](ProjectBuilder& b) { b.project.school_info.morning_break_after = 2; toan_double_and_single(b).avoid_double_across_break = true; }, {{1, {0, 0, 1}}}, 0, {0, 0, 2}, Kind::NotPlaceable},
    {"double one period away from a single", [](ProjectBuilder& b) { toan_double_and_single(b).avoid_double_23 = true; }, {{1, {0, 0, 1}}}, 0, {0, 0, 3}, Kind::PlaceableNoRoom},
    {"double before a single at periods 4-5 with avoid 2-3", [](ProjectBuilder& b) { toan_double_and_single(b).avoid_double_23 = true; }, {{1, {0, 0, 4}}}, 0, {0, 0, 2}, Kind::PlaceableNoRoom},
    {"the neighbour's own rule refuses the pair", [](ProjectBuilder& b) { toan_double_and_single(b).avoid_double_23 = true; }, {{1, {0, 0, 1}}}, 0, {0, 0, 2}, Kind::NotPlaceable, -1, [](SolverModel& m) { m.lessons[0].avoid_double_23 = false; }},
    {"the neighbour's own rule refuses a single too", [](ProjectBuilder& b) { two_toan_singles(b).avoid_double_23 = true; }, {{0, {0, 0, 1}}}, 1, {0, 0, 2}, Kind::NotPlaceable, -1, [](SolverModel& m) { m.lessons[1].avoid_double_23 = false; }},
    {"single apart on a day without doubles", [](ProjectBuilder& b) { two_toan_singles(b).avoid_double_days = {0}; }, {{0, {0, 0, 0}}}, 1, {0, 0, 4}, Kind::PlaceableNoRoom},
    {"second period of a subject limited to one a session", [](ProjectBuilder& b) { two_toan_singles(b).max_periods_per_session = 1; }, {{0, {0, 0, 0}}}, 1, {0, 0, 3}, Kind::NotPlaceable},
    {"the same subject in another session", [](ProjectBuilder& b) { two_toan_singles(b).max_periods_per_session = 1; }, {{0, {0, 0, 0}}}, 1, {0, 1, 0}, Kind::PlaceableNoRoom},
    {"subject sessions a week", [](ProjectBuilder& b) { two_toan_singles(b).max_sessions_per_week = 1; }, {{0, {0, 0, 0}}}, 1, {1, 0, 0}, Kind::NotPlaceable},
    {"subject sessions a week, same session", [](ProjectBuilder& b) { two_toan_singles(b).max_sessions_per_week = 1; }, {{0, {0, 0, 0}}}, 1, {0, 0, 3}, Kind::PlaceableNoRoom},
    {"subject morning periods a week", [](ProjectBuilder& b) { two_toan_singles(b).max_morning_periods_per_week = 1; }, {{0, {0, 0, 0}}}, 1, {1, 0, 0}, Kind::NotPlaceable},
    {"subject morning limit spares the afternoon", [](ProjectBuilder& b) { two_toan_singles(b).max_morning_periods_per_week = 1; }, {{0, {0, 0, 0}}}, 1, {1, 1, 0}, Kind::PlaceableNoRoom},
    {"subject afternoon periods a week", [](ProjectBuilder& b) { two_toan_singles(b).max_afternoon_periods_per_week = 1; }, {{0, {0, 1, 0}}}, 1, {2, 1, 0}, Kind::NotPlaceable},
    {"alternate days: the next day", [](ProjectBuilder& b) { two_toan_singles(b).alternate_days = true; }, {{0, {0, 0, 0}}}, 1, {1, 1, 4}, Kind::NotPlaceable},
    {"alternate days: a day later", [](ProjectBuilder& b) { two_toan_singles(b).alternate_days = true; }, {{0, {0, 0, 0}}}, 1, {2, 0, 0}, Kind::PlaceableNoRoom},
    // Teacher rules.
    {"consecutive periods: a fourth in a row", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_consecutive_periods = 3; }, {{0, {0, 0, 0}}, {1, {0, 0, 1}}, {2, {0, 0, 2}}}, 3, {0, 0, 3}, Kind::NotPlaceable},
    {"consecutive periods: after a gap", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_consecutive_periods = 3; }, {{0, {0, 0, 0}}, {1, {0, 0, 1}}, {2, {0, 0, 2}}}, 3, {0, 0, 4}, Kind::PlaceableNoRoom},
    {"teacher periods a session", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_periods_per_session = 2; }, {{0, {0, 0, 0}}, {1, {0, 0, 1}}}, 3, {0, 0, 4}, Kind::NotPlaceable},
    {"teacher periods a session, other session", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_periods_per_session = 2; }, {{0, {0, 0, 0}}, {1, {0, 0, 1}}}, 3, {0, 1, 0}, Kind::PlaceableNoRoom},
    {"teacher periods a day", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_periods_per_day = 2; }, {{0, {0, 0, 0}}, {1, {0, 1, 0}}}, 3, {0, 0, 4}, Kind::NotPlaceable},
    {"one session a day", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).one_session_per_day = true; }, {{0, {0, 0, 0}}}, 3, {0, 1, 0}, Kind::NotPlaceable},
    {"one session a day, other day", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).one_session_per_day = true; }, {{0, {0, 0, 0}}}, 3, {1, 1, 0}, Kind::PlaceableNoRoom},
    {"days a week: one of the days taught", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_days_per_week = 3; }, {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {2, 0, 0}}}, 3, {1, 1, 3}, Kind::PlaceableNoRoom},
    {"days a week: a fourth day", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_days_per_week = 3; }, {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {2, 0, 0}}}, 3, {3, 0, 0}, Kind::NotPlaceable},
    {"sessions a week: joining a taught session", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_sessions_per_week = 1; }, {{0, {0, 0, 0}}}, 3, {0, 0, 4}, Kind::PlaceableNoRoom},
    {"sessions a week: a new session", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_sessions_per_week = 1; }, {{0, {0, 0, 0}}}, 3, {0, 1, 0}, Kind::NotPlaceable},
    {"morning sessions a week", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_morning_sessions = 1; }, {{0, {0, 0, 0}}}, 3, {1, 0, 0}, Kind::NotPlaceable},
    {"morning limit spares the afternoon", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_morning_sessions = 1; }, {{0, {0, 0, 0}}}, 3, {1, 1, 0}, Kind::PlaceableNoRoom},
    {"afternoon sessions a week", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_afternoon_sessions = 1; }, {{0, {0, 1, 0}}}, 3, {1, 1, 0}, Kind::NotPlaceable},
    {"periods a session for one class", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_periods_per_session_per_class = 1; }, {{0, {0, 0, 0}}}, 1, {0, 0, 2}, Kind::NotPlaceable},
    {"periods a session for another class", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_periods_per_session_per_class = 1; }, {{0, {0, 0, 0}}}, 3, {0, 0, 2}, Kind::PlaceableNoRoom},
    {"lesson plans: the same grade and subject", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_lesson_plans_per_session = 1; }, {{0, {0, 0, 0}}}, 3, {0, 0, 2}, Kind::PlaceableNoRoom},
    {"lesson plans: a second subject", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).max_lesson_plans_per_session = 1; }, {{0, {0, 0, 0}}}, 1, {0, 0, 2}, Kind::NotPlaceable},
    {"first afternoon after the last morning", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).no_morning_last_and_afternoon_first = true; }, {{0, {0, 0, 4}}}, 3, {0, 1, 0}, Kind::NotPlaceable},
    {"last morning before the first afternoon", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).no_morning_last_and_afternoon_first = true; }, {{0, {0, 1, 0}}}, 3, {0, 0, 4}, Kind::NotPlaceable},
    {"not the last morning period", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(1).no_morning_last_and_afternoon_first = true; }, {{0, {0, 1, 0}}}, 3, {0, 0, 3}, Kind::PlaceableNoRoom},
    {"teacher limits of another teacher do not apply", [](ProjectBuilder& b) { four_lessons_of_teacher_one(b); b.teacher_rule(2).one_session_per_day = true; }, {{0, {0, 0, 0}}}, 3, {0, 1, 0}, Kind::PlaceableNoRoom},
    // Locations.
    {"one location a session", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).one_location_per_session = true; }, {{0, {0, 0, 0}, 1}}, 1, {0, 0, 3}, Kind::NotPlaceable},
    {"one location a session, the other session", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).one_location_per_session = true; }, {{0, {0, 0, 0}, 1}}, 1, {0, 1, 0}, Kind::PlaceableWithRoom, 0},
    {"a free period between locations: none", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).gap_between_locations = true; }, {{0, {0, 0, 0}, 1}}, 1, {0, 0, 1}, Kind::NotPlaceable},
    {"a free period between locations: one", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).gap_between_locations = true; }, {{0, {0, 0, 0}, 1}}, 1, {0, 0, 2}, Kind::PlaceableWithRoom, 0},
    {"two location moves", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).no_two_location_moves = true; }, {{0, {0, 0, 0}, 1}, {1, {0, 0, 2}, 0}}, 2, {0, 0, 4}, Kind::PlaceableWithRoom, 0},
    {"two location moves: only one move", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).no_two_location_moves = true; b.project.assignments[2].room_id = 2; b.project.assignments[0].room_id = 1; }, {{0, {0, 0, 0}, 0}, {1, {0, 0, 2}, 0}}, 2, {0, 0, 4}, Kind::PlaceableWithRoom, 1},
    {"two location moves: between two others", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).no_two_location_moves = true; }, {{1, {0, 0, 0}, 0}, {2, {0, 0, 4}, 0}}, 0, {0, 0, 2}, Kind::NotPlaceable},
    // Rooms.
    {"own room busy", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1).room_id = 3; b.assign(2, 2, 3, 2, 1).room_id = 3; }, {{0, {0, 0, 0}, 2}}, 1, {0, 0, 0}, Kind::NotPlaceable},
    {"own room free", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1).room_id = 3; }, {}, 0, {0, 0, 0}, Kind::PlaceableWithRoom, 2},
    {"every candidate room busy", [](ProjectBuilder& b) { b.project.subjects[1].requires_room_group_id = 9; b.assign(1, 1, 2, 1, 1); b.assign(2, 2, 2, 2, 1); b.assign(3, 3, 2, std::nullopt, 1); }, {{0, {0, 0, 0}, 0}, {1, {0, 0, 0}, 1}}, 2, {0, 0, 0}, Kind::NotPlaceable},
    {"the first free candidate room", [](ProjectBuilder& b) { b.project.subjects[1].requires_room_group_id = 9; b.assign(1, 1, 2, 1, 1); b.assign(2, 2, 2, 2, 1); b.assign(3, 3, 2, std::nullopt, 1); }, {{0, {0, 0, 0}, 0}}, 2, {0, 0, 0}, Kind::PlaceableWithRoom, 1},
    {"a later room where the first breaks a location rule", [](ProjectBuilder& b) { lessons_at_two_locations(b); b.teacher_rule(1).one_location_per_session = true; b.project.subjects[2].requires_room_group_id = 9; b.project.assignments[1].room_id.reset(); }, {{0, {0, 0, 0}, 1}}, 1, {0, 0, 3}, Kind::PlaceableWithRoom, 1},
    // Subject-group rules.
    {"group periods a session", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_periods_per_session = 1; }, {{0, {0, 0, 0}}}, 1, {0, 0, 1}, Kind::NotPlaceable},
    {"group periods a session, other session", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_periods_per_session = 1; }, {{0, {0, 0, 0}}}, 1, {0, 1, 1}, Kind::PlaceableNoRoom},
    {"group subjects a session", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_subjects_per_session = 1; }, {{0, {0, 0, 0}}}, 1, {0, 0, 3}, Kind::NotPlaceable},
    {"group periods a day", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_periods_per_day = 1; }, {{0, {0, 0, 0}}}, 1, {0, 1, 0}, Kind::NotPlaceable},
    {"group sessions a week", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_sessions_per_week = 1; }, {{0, {0, 0, 0}}}, 1, {3, 1, 0}, Kind::NotPlaceable},
    {"group morning periods a week", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_morning_periods_per_week = 1; }, {{0, {0, 0, 0}}}, 1, {3, 0, 0}, Kind::NotPlaceable},
    {"group rule of another class", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_periods_per_session = 1; b.project.subject_group_constraints[0].class_id = 2; }, {{0, {0, 0, 0}}}, 1, {0, 0, 1}, Kind::PlaceableNoRoom},
    {"group rule of the class group", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 1, 2, 2, 1); group_rule(b).max_periods_per_session = 1; b.project.subject_group_constraints[0].class_group_id = 50; }, {{0, {0, 0, 0}}}, 1, {0, 0, 1}, Kind::NotPlaceable},
    // Concurrent limits.
    {"subject at most twice in a cell", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); b.assign(2, 2, 3, 2, 1); b.assign(3, 3, 3, std::nullopt, 1); limit(b, "timeslot", "subject", 3, 2); }, {{0, {0, 0, 0}}, {1, {0, 0, 0}}}, 2, {0, 0, 0}, Kind::NotPlaceable},
    {"subject twice in a cell", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); b.assign(2, 2, 3, 2, 1); b.assign(3, 3, 3, std::nullopt, 1); limit(b, "timeslot", "subject", 3, 2); }, {{0, {0, 0, 0}}}, 2, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"limit on another day", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); b.assign(2, 2, 3, 2, 1); limit(b, "timeslot", "subject", 3, 1).day = 4; }, {{0, {0, 0, 0}}}, 1, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"limit on another period", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); b.assign(2, 2, 3, 2, 1); limit(b, "timeslot", "subject", 3, 1).period = 3; }, {{0, {0, 0, 0}}}, 1, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"a session limit counts a double as two", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 2); b.subject_rule(3, 1); b.assign(2, 2, 3, 2, 1); limit(b, "session", "subject", 3, 2); }, {{1, {0, 0, 4}}}, 0, {0, 0, 0}, Kind::NotPlaceable},
    {"a session limit with a double alone", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 2); b.subject_rule(3, 1); b.assign(2, 2, 3, 2, 1); limit(b, "session", "subject", 3, 2); }, {{1, {0, 1, 4}}}, 0, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"a teacher-target limit never refuses", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); limit(b, "timeslot", "teacher", std::nullopt, 0); }, {}, 0, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"a class-target limit never refuses", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); limit(b, "timeslot", "class", 1, 0); }, {}, 0, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"a room-target limit never refuses", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1).room_id = 1; limit(b, "timeslot", "room", 1, 0); }, {}, 0, {0, 0, 0}, Kind::PlaceableWithRoom, 0},
    {"class-group limit", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); limit(b, "timeslot", "class_group", 50, 0); }, {}, 0, {0, 0, 0}, Kind::NotPlaceable},
    {"subject-group limit", [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); b.assign(2, 2, 2, 2, 1); limit(b, "timeslot", "subject_group", 70, 1); }, {{0, {0, 0, 0}}}, 1, {0, 0, 0}, Kind::NotPlaceable},
    {"teacher-group limit", [](ProjectBuilder& b) { b.project.teachers[0].group_id = 60; b.assign(1, 1, 3, 1, 1); limit(b, "timeslot", "teacher_group", 60, 0); }, {}, 0, {0, 0, 0}, Kind::NotPlaceable},
    {"room-group limit without rooms", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); limit(b, "timeslot", "room_group", std::nullopt, 0); }, {}, 0, {0, 0, 0}, Kind::PlaceableNoRoom},
    {"room-group limit with a room", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1).room_id = 1; limit(b, "timeslot", "room_group", 9, 0); }, {}, 0, {0, 0, 0}, Kind::NotPlaceable},
    {"unknown subject target never applies", [](ProjectBuilder& b) { b.assign(1, 1, 3, 1, 1); limit(b, "timeslot", "subject", 99, 0); }, {}, 0, {0, 0, 0}, Kind::PlaceableNoRoom},
};

// Each row goes through the same steps: build the project, build the model, place the earlier
// lessons, ask for one verdict. A wrong verdict is reported and the loop goes on, but a failed
// ASSERT leaves the whole function, so the rows after it are not run.
TEST(SolverHardConstraints, EveryRule) {
  for (const HardCase& c : kCases) {
    // Built anew for each row, since setup changes it; a shared builder would carry one row's
    // rules into the next.
    ProjectBuilder builder = base_school();
    c.setup(builder);
    SolverModel model = builder.model();
    // Comes before the state is made, so that the state is built from the model in its final form.
    // The check is needed because calling an empty std::function throws.
    if (c.tweak) c.tweak(model);
    PlacementState state = new_placement_state(model);
    for (const Placed& placed : c.before) {
      std::optional<uint32_t> cell = model.cell_index(placed.at.day, placed.at.session, placed.at.period);
      // Stops a row with a cell outside the week before the empty optional is dereferenced below.
      ASSERT_TRUE(cell) << c.name;
      // Places without judging, so a row can also set up timetables that the rules would refuse.
      place_lesson(state, model, placed.unit, *cell,
                   placed.room < 0 ? std::nullopt : std::optional<uint32_t>(placed.room));
      // Without this, a lesson that did not go in would let a row expecting a placeable verdict
      // pass for the wrong reason.
      ASSERT_TRUE(state.placed(placed.unit)) << c.name;
    }
    std::optional<uint32_t> cell = model.cell_index(c.at.day, c.at.session, c.at.period);
    ASSERT_TRUE(cell) << c.name;
    // Guards the index before it is used. It also catches a setup that splits its periods
    // otherwise than the row assumes: two periods tied into one double give only unit 0, and a
    // probe of unit 1 would lie past the end.
    ASSERT_LT(c.unit, model.lessons.size()) << c.name;
    // A unit that is still in place counts against itself: judged in its own cell, it is refused
    // as if another lesson stood there.
    PlacementVerdict verdict = can_place_lesson(state, model, c.unit, *cell);
    EXPECT_EQ(verdict.kind, c.expected) << c.name;
    // For the other verdicts the row's room is just the default -1 and says nothing about the
    // answer.
    if (c.expected == Kind::PlaceableWithRoom) {
      EXPECT_EQ(verdict.room, static_cast<uint32_t>(c.room)) << c.name;
    }
  }
}

// A stored clash: two units holding one class, teacher or room in a cell,
// placed (without the test) in both orders.  The unit judged beside them,
// or one of them judged elsewhere while still in place, gets one verdict
// whichever of the two was placed first.
struct ClashCase {
  const char* name;
  // Returns the whole project instead of adjusting base_school(), because the room clash needs a
  // school with its own bells.
  std::function<ProjectBuilder()> school;
  // The two units sharing a cell, or, for a double, its second cell. The test swaps only these
  // two.
  Placed first, second;
  // Placed ahead of the clashing pair, in the same order in both runs.
  std::vector<Placed> before;
  std::size_t unit;
  CellCoord at;
  Kind expected;
};

// 6A (grade 6, first period until 08:00), 10A and 10B (second period from
// 07:50), each with its own teacher, all three taught Toán in room P1:
// units 0: 6A, 1: 10A, 2: 10B.  One day of three morning periods.
ProjectBuilder three_bell_classes_in_one_room() {
  // One day without afternoon periods, so there are three cells in all.
  ProjectBuilder builder(1, 3, 0);
  // The key is session and period, both from 0: "0_1" is the second morning period.
  builder.project.school_info.period_times["0_0"] = {"07:00", "07:45"};
  builder.project.school_info.period_times["0_1"] = {"07:50", "08:35"};
  builder.project.school_info.period_times["0_2"] = {"08:40", "09:25"};
  GradeInfo grade;
  grade.grade_number = 6;
  // The school's first period ends at 07:45, five minutes before the second begins. Running grade
  // 6 on until 08:00 makes its first period overlap the second period of the other grades by ten
  // minutes.
  grade.period_times["0_0"] = {"07:00", "08:00"};
  builder.project.grades.push_back(grade);
  builder.add_class(1, "6A", 6);
  builder.add_class(2, "10A", 10);
  builder.add_class(3, "10B", 10);
  // One id serves as class, teacher and assignment, so no two lessons share a class or a teacher,
  // and only the room can cause a refusal.
  for (int64_t id = 1; id <= 3; ++id) {
    builder.add_teacher(id, "GV" + std::to_string(id));
    // Subject 1 and room 1 are added after the loop; here they are plain id numbers, and they
    // exist by the time the model is built.
    builder.assign(id, id, 1, id, 1).room_id = 1;
  }
  builder.add_subject(1, "Toán");
  builder.add_room(1, "P1");
  return builder;
}

// In each row the verdict depends on a lesson that shares its cell with another. Bookkeeping that
// kept just one unit for a cell would give the right answer in one order and the wrong one in the
// other. In the room clash, 10A's first period ends at 07:45 and leaves the 07:50 period free,
// while 6A's runs until 08:00 and blocks it, so 6A must be seen even when 10A went in last.
const ClashCase kClashCases[] = {
    {"class clash: the other Toán period of the session is seen",
     [] {
       // Units 0, 1: A Toán (teacher 1), at most one a session; 2: A Văn (teacher 2).
       ProjectBuilder b = base_school();
       b.assign(1, 1, 1, 1, 2);
       b.assign(2, 1, 3, 2, 1);
       // Unit 0 already uses up the one Toán period of the morning, so unit 1 is refused at period
       // index 3. If the Văn in the same cell hid it, the count would start from 0 and unit 1
       // would pass.
       b.subject_rule(1).max_periods_per_session = 1;
       return b;
     },
     {0, {0, 0, 0}},
     {2, {0, 0, 0}},
     {},
     1,
     {0, 0, 3},
     Kind::NotPlaceable},
    {"class clash: a Văn period does not count as Toán",
     [] {
       ProjectBuilder b = base_school();
       b.assign(1, 1, 1, 1, 2);
       b.assign(2, 1, 3, 2, 1);
       // The opposite mistake: unit 0 counts 1 and the probe makes 2, which is allowed. Counting
       // the Văn in the shared cell as well would give 3 and a refusal.
       b.subject_rule(1).max_periods_per_session = 2;
       return b;
     },
     {0, {0, 0, 0}},
     {2, {0, 0, 0}},
     {},
     1,
     {0, 0, 3},
     Kind::PlaceableNoRoom},
    {"teacher clash: the teacher's period with the class is seen",
     [] {
       // Units 0: A Toán, 1: B Văn, 2: A Lý, all of teacher 1, one period a session per class.
       ProjectBuilder b = base_school();
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 2, 3, 1, 1);
       b.assign(3, 1, 2, 1, 1);
       // Class A already has its one period with this teacher in the shared cell. If only class
       // B's lesson were seen there, the Lý of class A would wrongly pass.
       b.teacher_rule(1).max_periods_per_session_per_class = 1;
       return b;
     },
     {0, {0, 0, 0}},
     {1, {0, 0, 0}},
     {},
     2,
     {0, 0, 2},
     Kind::NotPlaceable},
    {"teacher clash: a unit of the clash judged elsewhere while in place",
     [] {
       // Units 0: A Toán, 1: B Văn, both of teacher 1, one period a session.
       ProjectBuilder b = base_school();
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 2, 3, 1, 1);
       // The teacher's shared cell already fills the limit of 1, so period index 2 would be a
       // second period. The judged unit is itself part of the clash and is not taken out first.
       b.teacher_rule(1).max_periods_per_session = 1;
       return b;
     },
     {0, {0, 0, 0}},
     {1, {0, 0, 0}},
     {},
     1,
     {0, 0, 2},
     Kind::NotPlaceable},
    {"room clash: the bell of the grade that overlaps is seen",
     three_bell_classes_in_one_room,
     {0, {0, 0, 0}},
     {1, {0, 0, 0}},
     {},
     2,
     {0, 0, 1},
     Kind::NotPlaceable},
    {"a double whose second period clashes: both its periods count",
     [] {
       // Units 0: a double and 1: a single of A Toán (teacher 1), at most
       // two a session; 2: A Văn (teacher 2).
       ProjectBuilder b = base_school();
       // The double counts 2 although its second cell also holds the Văn, so the single makes 2 +
       // 1 = 3, over the limit. If the shared cell were lost to the Văn, the sum would be 1 + 1 =
       // 2 and the single would pass.
       toan_double_and_single(b).max_periods_per_session = 2;
       b.assign(2, 1, 3, 2, 1);
       return b;
     },
     {0, {0, 0, 0}},
     {2, {0, 0, 1}},
     {},
     1,
     {0, 0, 3},
     Kind::NotPlaceable},
    {"a double whose second period clashes: the single after it",
     [] {
       ProjectBuilder b = base_school();
       // The double covers indices 0 and 1, so a single at index 2 completes a pair at periods
       // 2-3. The Văn also stands at index 1, and the Toán there must still be seen as the
       // neighbour. The session count stays at 3, within the helper's limit, and cannot be what
       // refuses.
       toan_double_and_single(b).avoid_double_23 = true;
       b.assign(2, 1, 3, 2, 1);
       return b;
     },
     {0, {0, 0, 0}},
     {2, {0, 0, 1}},
     {},
     1,
     {0, 0, 2},
     Kind::NotPlaceable},
};

// Runs every row twice with the clashing pair swapped and holds both runs to the same expected
// verdict, rather than comparing the two runs with each other.
TEST(SolverHardConstraints, AStoredClashIsJudgedTheSameInBothOrders) {
  for (const ClashCase& c : kClashCases) {
    for (bool swapped : {false, true}) {
      // Adds the row name and the order to any failure below, which is why the checks in this loop
      // carry no message of their own.
      SCOPED_TRACE(std::string(c.name) +
                   (swapped ? ", second unit placed first" : ", first unit placed first"));
      // Built again for each order, so the second run starts from an empty timetable.
      ProjectBuilder builder = c.school();
      SolverModel model = builder.model();
      PlacementState state = new_placement_state(model);
      std::vector<Placed> order = c.before;
      order.push_back(swapped ? c.second : c.first);
      order.push_back(swapped ? c.first : c.second);
      for (const Placed& placed : order) {
        std::optional<uint32_t> cell = model.cell_index(placed.at.day, placed.at.session, placed.at.period);
        ASSERT_TRUE(cell);
        place_lesson(state, model, placed.unit, *cell,
                     placed.room < 0 ? std::nullopt : std::optional<uint32_t>(placed.room));
        // The second unit goes into a cell that is already taken; this makes sure that it was
        // stored there and not turned away, as otherwise there would be no clash to judge.
        ASSERT_TRUE(state.placed(placed.unit));
      }
      std::optional<uint32_t> cell = model.cell_index(c.at.day, c.at.session, c.at.period);
      ASSERT_TRUE(cell);
      // Only the kind is compared. No row here expects a room.
      EXPECT_EQ(can_place_lesson(state, model, c.unit, *cell).kind, c.expected);
    }
  }
}

// Two grades whose bells differ: 6A's first period runs until 08:00 and
// 10A's second period starts at 07:50.
ProjectBuilder two_bell_school() {
  ProjectBuilder builder(1, 3, 0);
  builder.project.school_info.period_times["0_0"] = {"07:00", "07:45"};
  builder.project.school_info.period_times["0_1"] = {"07:50", "08:35"};
  builder.project.school_info.period_times["0_2"] = {"08:40", "09:25"};
  GradeInfo grade;
  grade.grade_number = 6;
  // Ends ten minutes after the next school period has begun, but well before the third at 08:40,
  // so 10A's second period collides with this one and its third does not.
  grade.period_times["0_0"] = {"07:00", "08:00"};
  builder.project.grades.push_back(grade);
  builder.add_class(1, "6A", 6);
  builder.add_class(2, "10A", 10);
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.add_room(1, "P1");
  builder.assign(1, 1, 1, 1, 1).room_id = 1;
  // Same teacher and same room as unit 0, in another class: the two lessons can collide on the
  // clock through either, though they stand in different cells.
  builder.assign(2, 2, 1, 1, 1).room_id = 1;
  return builder;
}

// Shows that lessons in different cells can still exclude each other when their clock times
// overlap, first through teacher and room together, then through the room alone.
TEST(SolverHardConstraints, ClockTimesOfTeachersAndRooms) {
  ProjectBuilder builder = two_bell_school();
  SolverModel model = builder.model();
  // The refusals below rest on clock times, so the model must have noticed that the grades' bells
  // differ.
  ASSERT_TRUE(model.clock_checks);
  PlacementState state = new_placement_state(model);
  // Unit 0 in the first period, room index 0. With one day and no afternoon, the cell number
  // equals the period index.
  place_lesson(state, model, 0, 0, 0);
  EXPECT_FALSE(can_place_lesson(state, model, 1, 1).placeable());  // teacher and room overlap in clock time
  // Starts at 08:40, after 6A's lesson ends at 08:00, so sharing the teacher and the room does no
  // harm.
  EXPECT_TRUE(can_place_lesson(state, model, 1, 2).placeable());
  std::optional<CoveredCells> covered = covered_cells(model, model.lessons[1], 1);
  // Asks the room check directly, since the refusal above could have come from the teacher alone.
  EXPECT_TRUE(room_clock_overlap(state, model, 1, 0, *covered));

  // Only the room is shared: the room's clock overlap alone refuses.
  builder.project.assignments[1].teacher_id.reset();
  // The project was changed after the first model was built, so a new model is needed to take in
  // the missing teacher, and a new state to go with it.
  SolverModel room_only = builder.model();
  PlacementState other = new_placement_state(room_only);
  place_lesson(other, room_only, 0, 0, 0);
  EXPECT_FALSE(can_place_lesson(other, room_only, 1, 1).placeable());
}

// Checks that the last period follows the classes of the unit where it has some and the school's
// own length where it has none.
TEST(SolverHardConstraints, LastPeriodOfSessionUsesEachClassLength) {
  ProjectBuilder builder(1, 5, 5);
  GradeInfo grade;
  grade.grade_number = 6;
  // Ends 6A's morning at index 3, while 10A has no such grade entry and keeps the school's five
  // periods, ending at index 4.
  grade.morning_periods = 4;
  builder.project.grades.push_back(grade);
  builder.add_class(1, "6A", 6);
  builder.add_class(2, "10A", 10);
  SolverModel model = builder.model();
  LessonUnit unit;
  // Class indices of the model, in the order added: 0 is 6A and 1 is 10A.
  unit.classes = {0};
  EXPECT_TRUE(is_last_period_of_session(model, unit, 0, 3));
  // Index 4 is the school's last morning period, but it lies past the end of 6A's shorter morning.
  EXPECT_FALSE(is_last_period_of_session(model, unit, 0, 4));
  unit.classes = {0, 1};
  // With both classes index 4 counts, although it did not for 6A alone, because 10A's morning ends
  // there.
  EXPECT_TRUE(is_last_period_of_session(model, unit, 0, 4));
  unit.classes = {};
  // Without classes the school's five afternoon periods decide, so index 4 is the last.
  EXPECT_TRUE(is_last_period_of_session(model, unit, 1, 4));
  // Session 2 lies past morning and afternoon; the answer is a plain false.
  EXPECT_FALSE(is_last_period_of_session(model, unit, 2, 0));
}

}  // namespace
}  // namespace kestrova
