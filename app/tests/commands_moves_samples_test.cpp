// commands_moves_samples_test.cpp - moves by hand on the three solved
// sample projects: the cell verdicts agree with the solver's hard test cell
// by cell, and every plan the move planner offers, once applied, leaves a
// timetable that a plain check of the rules finds clean.
//
// The plain check is written here from the rules, in another shape than the
// solver's test (maps of resources and cells, brute force over the stored
// slots) and without calling it; a rule it does not know is simply not
// checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "files_test_home.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/scenario_store.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {
namespace {

// The fixture adds nothing to TempHome; the tests take from it root(), the folder that holds the
// sample files and the copies plans are applied to. Each test creates and solves its samples again
// in a local OpenSample, so a save made by one test cannot reach another.
class MovesOnSamples : public files::testing::TempHome {};

// What one stored slot occupies, gathered by lesson_of. Sets are used because a combined lesson
// may name one teacher or subject for several classes, and that must count once. The assignment
// pointer stays null for a combined lesson and points into the project given to lesson_of, so it
// must not outlive that project.
struct Lesson {
  std::set<int64_t> classes, teachers, subjects;
  const Assignment* assignment = nullptr;
};

// A slot refers to its lesson through assignment_id or combined_id, and both lists are searched by
// id. A slot whose ids match nothing gives an empty Lesson, which can clash with no class or
// teacher.
Lesson lesson_of(const ProjectData& project, const ScheduleSlot& slot) {
  Lesson lesson;
  for (const Assignment& a : project.assignments) {
    if (!slot.assignment_id || a.id != *slot.assignment_id) continue;
    lesson.assignment = &a;
    lesson.classes.insert(a.class_id);
    lesson.subjects.insert(a.subject_id);
    // A lesson without a teacher adds no entry, so two such lessons in one cell are not taken for
    // a teacher clash.
    if (a.teacher_id) lesson.teachers.insert(*a.teacher_id);
  }
  for (const CombinedAssignment& c : project.combined_assignments) {
    if (!slot.combined_id || c.id != *slot.combined_id) continue;
    for (const CombinedAssignmentItem& item : c.items) {
      lesson.classes.insert(item.class_id);
      lesson.subjects.insert(item.subject_id);
      if (item.teacher_id) lesson.teachers.insert(*item.teacher_id);
    }
  }
  return lesson;
}

// Sessions are numbered 0 morning, 1 afternoon and 2 evening. Every other text, "any", "both" and
// the empty one included, lets all three through, so a caller for whom "both" excludes the evening
// must test that itself.
bool session_allows(const std::string& only, uint8_t session) {
  if (only == "morning") return session == 0;
  if (only == "afternoon") return session == 1;
  if (only == "evening") return session == 2;
  return true;
}

// Every breach of the rules below in the stored timetable, as texts.
std::set<std::string> plain_breaches(const ProjectData& project) {
  // The texts carry ids, and cells where the rule is about a cell, so that callers can compare the
  // sets from before and after a change. A clash that moves to another cell is therefore a new
  // breach, while the limits of a teacher name no day: two overfull days of one teacher give one
  // text.
  std::set<std::string> found;
  // Counts lessons by kind, id, day, session and period. The letter 'c' or 't' in the key keeps
  // class 5 and teacher 5 apart when both are busy in the same cell.
  std::map<std::tuple<char, int64_t, int, int, int>, int> held;
  std::map<int64_t, const SchoolClass*> classes;
  for (const SchoolClass& c : project.classes) classes[c.id] = &c;
  std::map<int64_t, const Teacher*> teachers;
  for (const Teacher& t : project.teachers) teachers[t.id] = &t;
  std::map<int64_t, std::vector<const ScheduleSlot*>> by_teacher;
  std::map<std::pair<int64_t, int64_t>, std::vector<const ScheduleSlot*>> by_class_subject;
  // Day 2, session 0, period 3 becomes "2/0/3".
  const auto at = [](const ScheduleSlot& s) {
    return std::to_string(s.day) + "/" + std::to_string(s.session) + "/" + std::to_string(s.period);
  };
  for (const ScheduleSlot& slot : project.schedule_slots) {
    const Lesson lesson = lesson_of(project, slot);
    const auto cell = [&](char kind, int64_t id) {
      return std::make_tuple(kind, id, slot.day, slot.session, slot.period);
    };
    for (int64_t c : lesson.classes)
      if (++held[cell('c', c)] == 2) found.insert("class clash " + std::to_string(c) + " " + at(slot));
    for (int64_t t : lesson.teachers) {
      // The count is tested for exactly 2, so the clash is reported when the second lesson
      // arrives; a third in the same cell would only give the same text again.
      if (++held[cell('t', t)] == 2) found.insert("teacher clash " + std::to_string(t) + " " + at(slot));
      by_teacher[t].push_back(&slot);
    }
    for (int64_t c : lesson.classes)
      for (int64_t s : lesson.subjects) by_class_subject[{c, s}].push_back(&slot);

    for (const ExceptionItem& e : project.exceptions) {
      if (e.day != slot.day || e.session != slot.session || e.period != slot.period) continue;
      // A school exception hits whatever the lesson is; the other kinds need a class or teacher of
      // this slot, directly or through its group.
      bool hits = e.target_type == "school";
      for (int64_t c : lesson.classes) {
        hits |= e.target_type == "class" && e.target_id == c;
        // The test of e.target_id matters because two empty optionals compare equal: without it,
        // an exception with no target would hit a class that has no group. The count() before it
        // keeps classes[c] from inserting a null pointer and then following it.
        hits |= e.target_type == "class_group" && classes.count(c) && e.target_id &&
                classes[c]->group_id == e.target_id;
      }
      for (int64_t t : lesson.teachers) {
        hits |= e.target_type == "teacher" && e.target_id == t;
        hits |= e.target_type == "teacher_group" && teachers.count(t) && e.target_id &&
                teachers[t]->group_id == e.target_id;
      }
      if (hits) found.insert("exception " + std::to_string(e.id) + " " + at(slot));
    }
    for (const BlockedSlot& b : project.blocked_slots) {
      if (b.day != slot.day || b.session != slot.session || b.period != slot.period) continue;
      const bool hits = (b.target_type == "class" && lesson.classes.count(b.target_id)) ||
                        (b.target_type == "teacher" && lesson.teachers.count(b.target_id)) ||
                        (b.target_type == "subject" && lesson.subjects.count(b.target_id));
      if (hits) found.insert("blocked " + std::to_string(b.id) + " " + at(slot));
    }
    for (int64_t c : lesson.classes) {
      // An unknown class id is skipped, since classes[c] would insert a null pointer for it.
      if (!classes.count(c)) continue;
      const std::string& mode = classes[c]->session_mode;
      // For "both", session_allows lets everything through, so the evening is excluded here:
      // session 1 passes and session 2 is a breach.
      if (!session_allows(mode, slot.session) || (mode == "both" && slot.session == 2))
        found.insert("class session " + std::to_string(c) + " " + at(slot));
    }
    // Only a plain assignment has a session preference of its own; for a combined lesson the
    // pointer is null and the check is left out.
    if (lesson.assignment && !session_allows(lesson.assignment->session_pref, slot.session))
      found.insert("assignment session " + std::to_string(lesson.assignment->id) + " " + at(slot));
  }

  // The subject rules of a class: its own row, else its class group's, else
  // the general one.
  for (const auto& [key, slots] : by_class_subject) {
    const auto [class_id, subject_id] = key;
    const SubjectConstraint* own = nullptr;
    const SubjectConstraint* group = nullptr;
    const SubjectConstraint* general = nullptr;
    // At each of the three levels the first matching row wins. A row counts as general only when
    // it names neither a class nor a class group, so a row for another class or group is never
    // used as a fallback.
    for (const SubjectConstraint& row : project.subject_constraints) {
      if (row.subject_id != subject_id) continue;
      if (row.class_id == class_id && !own) own = &row;
      if (!row.class_id && row.class_group_id && classes.count(class_id) &&
          row.class_group_id == classes[class_id]->group_id && !group)
        group = &row;
      if (!row.class_id && !row.class_group_id && !general) general = &row;
    }
    // The chosen row applies as a whole and its fields are not filled in from a wider one. If the
    // class's own row has no limit per session, the limit in its group's row does not apply
    // either.
    const SubjectConstraint* rule = own ? own : group ? group : general;
    if (!rule) continue;
    std::map<std::pair<int, int>, int> per_session;
    std::set<int> days;
    for (const ScheduleSlot* slot : slots) {
      // The subject's session counts only where the assignment has no preference. With a subject
      // kept to "morning" and an assignment set to "afternoon", an afternoon slot is no breach
      // here; the assignment's own check above judges it instead.
      const bool pref_any = !lesson_of(project, *slot).assignment ||
                            lesson_of(project, *slot).assignment->session_pref == "any" ||
                            lesson_of(project, *slot).assignment->session_pref.empty();
      if (pref_any && !session_allows(rule->session_only, slot->session))
        found.insert("subject session " + std::to_string(rule->id) + " " + at(*slot));
      ++per_session[{slot->day, slot->session}];
      days.insert(slot->day);
    }
    if (rule->max_periods_per_session)
      for (const auto& [session, count] : per_session)
        if (count > *rule->max_periods_per_session)
          found.insert("subject per session " + std::to_string(rule->id) + " class " +
                       std::to_string(class_id));
    // Neighbouring day numbers are the breach: lessons on days 0 and 2 pass, on days 2 and 3 they
    // do not. Several periods on one day are a single entry in the set and do not matter to this
    // rule.
    if (rule->alternate_days)
      for (int day : days)
        if (days.count(day + 1))
          found.insert("alternate days " + std::to_string(rule->id) + " class " + std::to_string(class_id));
  }

  for (const TeacherConstraint& row : project.teacher_constraints) {
    // For a teacher without lessons the operator inserts an empty list, so the counts below stay
    // at zero and no limit is exceeded.
    const std::vector<const ScheduleSlot*>& slots = by_teacher[row.teacher_id];
    std::map<int, int> per_day;
    // Holds distinct periods in rising order, which the search for consecutive periods relies on,
    // whereas per_day counts slots.
    std::map<std::pair<int, int>, std::set<int>> per_session;
    for (const ScheduleSlot* slot : slots) {
      ++per_day[slot->day];
      per_session[{slot->day, slot->session}].insert(slot->period);
    }
    const std::string who = "teacher " + std::to_string(row.teacher_id);
    if (row.max_periods_per_day)
      for (const auto& [day, count] : per_day)
        if (count > *row.max_periods_per_day) found.insert(who + " per day");
    std::map<int, int> sessions_of_day;
    int mornings = 0, afternoons = 0;
    for (const auto& [key, periods] : per_session) {
      ++sessions_of_day[key.first];
      // A session counts once however many periods it holds. Evenings are in neither of these two
      // counts, but they do count towards the sessions of the day and of the week.
      mornings += key.second == 0;
      afternoons += key.second == 1;
      if (row.max_periods_per_session && periods.size() > *row.max_periods_per_session)
        found.insert(who + " per session");
      if (row.max_consecutive_periods) {
        // Finds the longest run of neighbouring periods. For periods 0, 1, 3, 4, 5 the run goes 1,
        // 2, 1, 2, 3, so best is 3 and a limit of 2 is broken. Starting last at -2 makes the first
        // period, even period 0, begin a new run.
        int run = 0, best = 0, last = -2;
        for (int p : periods) {
          run = p == last + 1 ? run + 1 : 1;
          best = std::max(best, run);
          last = p;
        }
        if (best > *row.max_consecutive_periods) found.insert(who + " consecutive");
      }
    }
    if (row.one_session_per_day)
      for (const auto& [day, count] : sessions_of_day)
        if (count > 1) found.insert(who + " one session a day");
    // Both maps have an entry only where the teacher has a lesson, so their sizes are the numbers
    // of days and sessions taught.
    if (row.max_days_per_week && per_day.size() > *row.max_days_per_week) found.insert(who + " days");
    if (row.max_sessions_per_week && per_session.size() > *row.max_sessions_per_week)
      found.insert(who + " sessions");
    if (row.max_morning_sessions && mornings > *row.max_morning_sessions) found.insert(who + " mornings");
    if (row.max_afternoon_sessions && afternoons > *row.max_afternoon_sessions)
      found.insert(who + " afternoons");
  }
  return found;
}

// The state is what the commands are called with. The path is kept beside it because tests also
// copy the file or open it through a second connection.
struct OpenSample {
  AppState state;
  std::string path;
};

// A sample project, solved by the solver and stored.
void open_solved(OpenSample& open, const std::filesystem::path& root, const char* kind) {
  // The helper returns void and fills its argument because the ASSERT macros leave a function with
  // a plain return, which a function with a result could not compile.
  open.path = (root / (std::string(kind) + ".qvt")).string();
  Result<db::Database> database = files::create_sample_project(kind, open.path);
  ASSERT_TRUE(database.ok()) << database.error();
  Result<ProjectData> project = db::load_project_data(*database, open.path);
  ASSERT_TRUE(project.ok()) << project.error();
  SolveConfig config;
  // The seed is fixed, but the search also has a time limit and two threads, so the tests expect
  // no particular timetable. They check properties of whatever was found and that enough cases
  // turned up.
  config.time_limit_secs = 2;
  config.threads = 2;
  config.seed = 7;
  const SolveResult solved = auto_solve(*project, config);
  // The slots must be saved while the database is still held here: the next statement moves it
  // into the state, and from then on it is reached only through the state's connection.
  ASSERT_TRUE(
      db::save_schedule_slots(*database, project->active_scenario_id, solved.slots, std::nullopt).ok());
  **open.state.connection.lock() = std::move(*database);
  **open.state.current_path.lock() = open.path;
}

// Reads the project back from the file, which gives the slots with the ids they were stored under;
// the commands are asked with these. The function returns a value, so it uses EXPECT: a failed
// read is recorded and an empty project is returned.
ProjectData load(OpenSample& open) {
  Result<ProjectData> project = db::load_project_data(*open.state.connection.lock()->get(), open.path);
  EXPECT_TRUE(project.ok());
  return project.ok() ? *project : ProjectData{};
}

// The verdicts of every cell of the slot's class week, as the class view
// asks for them when the slot is dragged.
Result<std::vector<MoveCellVerdict>> class_verdicts(OpenSample& open, const ProjectData& project,
                                                    const ScheduleSlot& slot) {
  // The slot must have an assignment, because the optional is read without a test; callers skip
  // combined lessons first. An assignment id missing from the project becomes an error result.
  for (const Assignment& a : project.assignments)
    if (a.id == *slot.assignment_id)
      return evaluate_move_cells_cmd(open.state, "class", a.class_id, slot.id, std::nullopt, std::nullopt);
  return fail("slot " + std::to_string(slot.id) + " has no assignment");
}

TEST_F(MovesOnSamples, CellVerdictsAgreeWithTheSolversHardTest) {
  for (const char* kind : {"tieu_hoc", "thcs", "thpt"}) {
    SCOPED_TRACE(kind);
    OpenSample open;
    open_solved(open, root(), kind);
    const ProjectData project = load(open);
    // The model and the placement are built from the same loaded project the command reads, so a
    // difference between the two answers comes from the rules and not from the data.
    SolverModel model = build_solver_model(project, false, false);
    PlacementState state = build_initial_state(model, project);
    size_t compared = 0;
    for (size_t i = 0; i < project.schedule_slots.size(); i += 3) {
      const ScheduleSlot& slot = project.schedule_slots[i];
      if (slot.is_locked || !slot.assignment_id) continue;
      const uint32_t home = *model.cell_index(slot.day, slot.session, slot.period);
      uint32_t unit = kNoIndex;
      // The solver counts in lessons, not stored slots, so the slot is matched to a unit by its
      // assignment and the cell it stands in. The cell is needed because an assignment can have
      // several lessons in the week.
      for (uint32_t u = 0; u < model.lessons.size(); ++u)
        if (model.lessons[u].assignment_id == slot.assignment_id && state.lesson_cell[u] == home &&
            model.lessons[u].periods == 1)
          unit = u;
      if (unit == kNoIndex) continue;  // a period of a double: judged as the double
      Result<std::vector<MoveCellVerdict>> verdicts = class_verdicts(open, project, slot);
      ASSERT_TRUE(verdicts.ok()) << verdicts.error();
      ASSERT_EQ(verdicts->size(), model.cell_count());
      // The lesson is taken out first, or its own class and teacher would count as busy. This is
      // done on a clone, since the next slot must again be judged against the full timetable.
      PlacementState without = clone_placement_state(state);
      unplace_lesson(without, model, unit);
      for (uint32_t cell = 0; cell < model.cell_count(); ++cell) {
        const MoveCellVerdict& verdict = (*verdicts)[cell];
        // A verdict with target slots concerns other lessons too, while can_place_lesson asks
        // about this unit alone, so the two answers are comparable only for free cells. The index
        // works because the verdicts follow the model's cell order.
        if (verdict.tone == "same" || !verdict.target_slot_ids.empty()) continue;
        const bool open_cell = can_place_lesson(without, model, unit, cell).placeable();
        EXPECT_EQ(verdict.case_code == 1, open_cell) << "slot " << slot.id << " cell " << cell;
        ++compared;
      }
    }
    // Counted for each sample, so that a run in which nearly everything was skipped fails instead
    // of passing without having compared anything.
    EXPECT_GT(compared, 300u);
  }
}

// A free cell the verdicts call open is a move the planner can plan: asked
// for the periods the verdict moves (both periods of a double) from the cell
// the first of them lands in, as the views ask it, it offers a clean plan
// where the lesson keeps its room; where the verdict gives it another room,
// that room is free at the new cell.
TEST_F(MovesOnSamples, AnOpenFreeCellHasACleanPlan) {
  for (const char* kind : {"tieu_hoc", "thcs", "thpt"}) {
    SCOPED_TRACE(kind);
    OpenSample open;
    open_solved(open, root(), kind);
    const ProjectData project = load(open);
    size_t asked = 0;
    size_t doubles = 0;
    // Every fifth lesson, and every lesson until a double has been asked
    // for (which lessons are doubles, and whether one of them has an open
    // free cell at all, depends on the solve).
    for (size_t i = 0; i < project.schedule_slots.size(); ++i) {
      const bool sampled = i % 5 == 0;
      if (!sampled && doubles > 0) continue;
      const ScheduleSlot& slot = project.schedule_slots[i];
      if (slot.is_locked || !slot.assignment_id) continue;
      Result<std::vector<MoveCellVerdict>> verdicts = class_verdicts(open, project, slot);
      ASSERT_TRUE(verdicts.ok()) << verdicts.error();
      for (const MoveCellVerdict& verdict : *verdicts) {
        if (verdict.case_code != 1 || !verdict.target_slot_ids.empty()) continue;
        // Outside the sample only doubles are of interest, and they show as verdicts that move two
        // or more slots.
        if (!sampled && verdict.moves.size() < 2) continue;
        // The planner keeps each lesson's room; a move into another free
        // room is the views' own: that room must be free at the new cell.
        bool keeps_rooms = true;
        for (const SlotMove& m : verdict.moves) {
          for (const ScheduleSlot& stored : project.schedule_slots) {
            if (stored.id == m.slot_id && stored.room_id != m.room_id) keeps_rooms = false;
            // A room held by a slot that is itself moving is not in the way. A double shifted one
            // period later puts its first half where its second half stood, in the same room.
            const bool moves_too = std::any_of(verdict.moves.begin(), verdict.moves.end(),
                                               [&](const SlotMove& o) { return o.slot_id == stored.id; });
            if (m.room_id && !moves_too && stored.room_id == m.room_id && stored.day == m.day &&
                stored.session == m.session && stored.period == m.period)
              ADD_FAILURE() << "slot " << m.slot_id << " moved into room " << *m.room_id << " held by slot "
                            << stored.id;
          }
        }
        if (!keeps_rooms) continue;
        std::vector<SlotMove> own = verdict.moves;
        // The order of the moves in the verdict is not relied on. If they land in periods 3 and 2
        // of one session, sorting puts period 2 first, and that becomes the cell the planner is
        // asked about, with the ids in the same order.
        std::sort(own.begin(), own.end(), [](const SlotMove& a, const SlotMove& b) {
          return std::tie(a.day, a.session, a.period) < std::tie(b.day, b.session, b.period);
        });
        std::vector<int64_t> ids;
        for (const SlotMove& m : own) ids.push_back(m.slot_id);
        // Stands in when the verdict lists no moves: the dragged slot alone, going to the
        // verdict's own cell.
        SlotMove first{slot.id, verdict.day, verdict.session, verdict.period, std::nullopt};
        if (!own.empty()) first = own.front();
        if (ids.empty()) ids.push_back(slot.id);
        doubles += ids.size() > 1;
        Result<std::vector<MovePreview>> plans = suggest_swap_chain_options_cmd(
            open.state, ids, first.day, first.session, first.period, std::nullopt);
        ASSERT_TRUE(plans.ok()) << plans.error();
        // One feasible plan without broken constraints is enough. Warnings do not count against
        // it, and are only printed with the other plans on failure.
        const bool clean = std::any_of(plans->begin(), plans->end(), [](const MovePreview& plan) {
          return plan.feasible && plan.broken_constraints.empty();
        });
        std::string seen;
        for (const MovePreview& plan : *plans) {
          seen += std::string(plan.feasible ? " feasible:" : " refused:") + plan.summary;
          for (const std::string& w : plan.warnings) seen += " | " + w;
          for (const BrokenConstraint& b : plan.broken_constraints) seen += " # " + b.message;
        }
        EXPECT_TRUE(clean) << "slot " << slot.id << " to " << int(verdict.day) << "-" << int(verdict.session)
                           << "-" << int(verdict.period) << seen;
        ++asked;
      }
    }
    EXPECT_GT(asked, 20u);
  }
}

TEST_F(MovesOnSamples, EveryOfferedPlanAppliedLeavesTheRulesKept) {
  for (const char* kind : {"tieu_hoc", "thcs", "thpt"}) {
    SCOPED_TRACE(kind);
    OpenSample open;
    open_solved(open, root(), kind);
    const ProjectData project = load(open);
    // The solved sample may already break some rules, so a plan is blamed only for breaches that
    // are not in this set.
    const std::set<std::string> before = plain_breaches(project);
    // A fixed seed draws the same sequence of numbers on each run; which slots they pick still
    // depends on the timetable that was solved.
    ChaCha12 random(35);
    size_t applied = 0;
    for (int request = 0; request < 60; ++request) {
      const ScheduleSlot& slot = project.schedule_slots[random.next_u64() % project.schedule_slots.size()];
      const uint8_t day = static_cast<uint8_t>(random.next_u64() % project.school_info.days_per_week);
      const uint8_t session = static_cast<uint8_t>(random.next_u64() % 2);
      const uint8_t periods =
          session == 0 ? project.school_info.morning_periods : project.school_info.afternoon_periods;
      // A sample without afternoon lessons has zero periods there, and the modulo below would
      // divide by zero. The request is given up, not drawn again.
      if (periods == 0) continue;
      const uint8_t period = static_cast<uint8_t>(random.next_u64() % periods);
      Result<std::vector<MovePreview>> plans =
          suggest_swap_chain_options_cmd(open.state, {slot.id}, day, session, period, std::nullopt);
      ASSERT_TRUE(plans.ok()) << plans.error();
      for (const MovePreview& plan : *plans) {
        if (!plan.feasible) continue;
        // Each plan is applied to a copy of the file.
        const std::string copy = (root() / "plan.qvt").string();
        // copy_file without options fails when the target exists, so the copy left by the previous
        // plan has to go first.
        std::filesystem::remove(copy);
        std::filesystem::copy_file(open.path, copy);
        OpenSample scratch;
        Result<db::Database> database = db::Database::open(copy);
        ASSERT_TRUE(database.ok()) << database.error();
        **scratch.state.connection.lock() = std::move(*database);
        **scratch.state.current_path.lock() = copy;
        // The command takes the whole timetable, so the planned moves are written into a full copy
        // of the slots and the others go along unchanged.
        std::vector<ScheduleSlot> slots = project.schedule_slots;
        for (const PlannedMove& move : plan.moves)
          for (ScheduleSlot& s : slots)
            if (s.id == move.slot_id) {
              s.day = move.to_day;
              s.session = move.to_session;
              s.period = move.to_period;
            }
        // The check reads the project the command returns, so it judges the timetable by the rules
        // as they stand after the plan's broken constraints were handed in.
        Result<ProjectData> after =
            apply_swap_with_constraints_cmd(scratch.state, slots, plan.broken_constraints);
        ASSERT_TRUE(after.ok()) << after.error();
        for (const std::string& breach : plain_breaches(*after)) {
          std::string moves;
          for (const PlannedMove& m : plan.moves)
            moves += " " + std::to_string(m.slot_id) + ":" + std::to_string(m.from_day) + "/" +
                     std::to_string(m.from_session) + "/" + std::to_string(m.from_period) + "->" +
                     std::to_string(m.to_day) + "/" + std::to_string(m.to_session) + "/" +
                     std::to_string(m.to_period);
          EXPECT_TRUE(before.count(breach)) << plan.summary << ": " << breach << " (broken listed "
                                            << plan.broken_constraints.size() << ";" << moves << ")";
        }
        ++applied;
      }
    }
    EXPECT_GT(applied, 0u);
  }
}

// Coordination proposals on the solved samples (a teacher taking one
// period, an exchange of two periods keeping their rooms, a period moved
// while its teacher takes another): each one the hard test accepts, carried
// out on the records, breaks no rule the plain check knows that the
// timetable did not break already.
TEST_F(MovesOnSamples, EveryAcceptedCoordinationProposalKeepsTheRules) {
  for (const char* kind : {"tieu_hoc", "thcs", "thpt"}) {
    SCOPED_TRACE(kind);
    OpenSample open;
    open_solved(open, root(), kind);
    const ProjectData project = load(open);
    const std::set<std::string> before = plain_breaches(project);
    ChaCha12 random(46);
    std::vector<CoordinationProposal> proposals;
    const auto any_slot = [&]() -> const ScheduleSlot& {
      return project.schedule_slots[random.next_u64() % project.schedule_slots.size()];
    };
    for (int i = 0; i < 120; ++i) {
      const ScheduleSlot& a = any_slot();
      const ScheduleSlot& b = any_slot();
      const Teacher& t = project.teachers[random.next_u64() % project.teachers.size()];
      // The three kinds take turns, 40 of each. The draws are not filtered: both slots may be the
      // same one, or the teacher may already have the lesson, and the verdict has to cope with
      // that.
      switch (i % 3) {
        case 0:
          proposals.push_back({{}, {{a.id, t.id}}});
          break;
        case 1:
          proposals.push_back(
              {{{a.id, b.day, b.session, b.period, a.room_id}, {b.id, a.day, a.session, a.period, b.room_id}},
               {}});
          break;
        default:
          proposals.push_back({{{b.id, a.day, a.session, a.period, b.room_id}}, {{a.id, t.id}}});
      }
    }
    Result<std::vector<ProposalVerdict>> verdicts =
        evaluate_coordination_proposals_cmd(open.state, proposals);
    ASSERT_TRUE(verdicts.ok()) << verdicts.error();
    ASSERT_EQ(verdicts->size(), proposals.size());
    size_t accepted = 0;
    for (size_t i = 0; i < proposals.size(); ++i) {
      if (!(*verdicts)[i].accepted) continue;
      ++accepted;
      // Each proposal is carried out on its own copy in memory. They are all judged against the
      // same stored timetable, so one must not build on another.
      ProjectData after = project;
      for (const SlotMove& move : proposals[i].moves)
        for (ScheduleSlot& slot : after.schedule_slots)
          if (slot.id == move.slot_id) {
            slot.day = move.day;
            slot.session = move.session;
            slot.period = move.period;
            slot.room_id = move.room_id;
          }
      for (const SubstituteTeacher& sub : proposals[i].substitutes)
        for (ScheduleSlot& slot : after.schedule_slots) {
          if (slot.id != sub.slot_id || !slot.assignment_id) continue;
          for (size_t k = 0; k < after.assignments.size(); ++k) {
            if (after.assignments[k].id != *slot.assignment_id) continue;
            Assignment own = after.assignments[k];
            // An assignment holds one teacher for all its periods, so changing the teacher there
            // would change the other lessons too. One period is split off instead: an assignment
            // of 4 periods drops to 3, and a new one with 1 period and the new teacher takes over
            // this slot.
            --after.assignments[k].periods_per_week;
            // The id must not meet one already in the project, which holds as long as those stay
            // below 1000000. One id per proposal is enough because a proposal has at most one
            // substitute.
            own.id = 1000000 + static_cast<int64_t>(i);
            own.teacher_id = sub.teacher_id;
            own.periods_per_week = 1;
            slot.assignment_id = own.id;
            after.assignments.push_back(own);
            // The loop has to end here. The slot now points to the assignment just appended, so
            // going on would reach that entry, find it matching and split it again without end.
            break;
          }
        }
      for (const std::string& breach : plain_breaches(after))
        EXPECT_TRUE(before.count(breach)) << "proposal " << i << ": " << breach;
    }
    EXPECT_GT(accepted, 0u);
  }
}

// A request the verdicts cannot answer is refused in words: an unknown
// view or no lesson before the project is read, a lesson or class the
// project does not hold after.
TEST_F(MovesOnSamples, CellVerdictsRefuseAnUnknownViewOrLesson) {
  OpenSample open;
  open_solved(open, root(), "tieu_hoc");
  const ProjectData project = load(open);
  const ScheduleSlot& first = project.schedule_slots.front();
  const int64_t slot = first.id;
  int64_t class_id = 0;
  for (const Assignment& a : project.assignments)
    if (a.id == first.assignment_id) class_id = a.class_id;
  // A typed empty value, so the rows below show which of the three ways of naming a lesson is left
  // out.
  const std::optional<int64_t> none;
  const struct {
    const char* view;
    int64_t entity;
    std::optional<int64_t> slot, assignment, combined;
    const char* error;
  } cases[] = {
      {"lop", class_id, slot, none, none,
       "Loại thời khóa biểu không hợp lệ: \"lop\" (cần \"class\", \"teacher\" hoặc \"room\")."},
      {"class", class_id, none, none, none,
       "Chưa chọn tiết cần kiểm tra: cần mã tiết đã xếp, mã phân công hoặc mã lớp ghép."},
      {"class", class_id, 987654, none, none, "Không tìm thấy tiết học được chọn."},
      {"class", class_id, none, 987654, none, "Không tìm thấy tiết học được chọn."},
      {"class", class_id, none, none, 987654, "Không tìm thấy tiết học được chọn."},
      {"class", 987654, slot, none, none, "Không tìm thấy lớp học được chọn."},
      {"teacher", 987654, slot, none, none, "Không tìm thấy giáo viên được chọn."},
      {"room", 987654, slot, none, none, "Không tìm thấy phòng học được chọn."},
  };
  // The answers are compared in full, since the wording itself is part of what is tested. The rows
  // with 987654 rely on that id being absent from the sample.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Result<std::vector<MoveCellVerdict>> verdicts =
        evaluate_move_cells_cmd(open.state, c.view, c.entity, c.slot, c.assignment, c.combined);
    ASSERT_FALSE(verdicts.ok());
    EXPECT_EQ(verdicts.error(), c.error);
  }
}

// The verdicts are answered from the project last read while the file is
// unchanged; a save, from this connection or another, is seen at once.
TEST_F(MovesOnSamples, CellVerdictsFollowEverySave) {
  OpenSample open;
  open_solved(open, root(), "tieu_hoc");
  const ProjectData project = load(open);
  const ScheduleSlot slot = project.schedule_slots.front();
  int64_t class_id = 0;
  for (const Assignment& a : project.assignments)
    if (a.id == slot.assignment_id) class_id = a.class_id;
  // Whether the slot is gone: the verdicts refuse it as unknown.
  const auto judged = [&](int64_t id) {
    Result<std::vector<MoveCellVerdict>> verdicts =
        evaluate_move_cells_cmd(open.state, "class", class_id, id, std::nullopt, std::nullopt);
    return !verdicts.ok() && verdicts.error() == "Không tìm thấy tiết học được chọn.";
  };
  // This call comes before any save so that the project has been read once; the checks after the
  // saves then show whether a project kept from here is noticed to be out of date.
  EXPECT_FALSE(judged(slot.id));
  // Saving replaces the scenario's whole timetable, so leaving the first slot out of the list is
  // what deletes it.
  std::vector<ScheduleSlot> without(project.schedule_slots.begin() + 1, project.schedule_slots.end());
  ASSERT_TRUE(db::save_schedule_slots(*open.state.connection.lock()->get(), project.active_scenario_id,
                                      without, std::nullopt)
                  .ok());
  EXPECT_TRUE(judged(slot.id));  // the slot is gone
  {
    Result<db::Database> other = db::Database::open(open.path);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(
        db::save_schedule_slots(*other, project.active_scenario_id, project.schedule_slots, std::nullopt)
            .ok());
  }
  // Back under a new id, stored through another connection.
  int64_t again = 0;
  // The old id is no use after the save, so the slot is found again by its assignment and cell.
  for (const ScheduleSlot& stored : load(open).schedule_slots)
    if (stored.assignment_id == slot.assignment_id && stored.day == slot.day &&
        stored.session == slot.session && stored.period == slot.period)
      again = stored.id;
  ASSERT_NE(again, 0);
  // The project read for the previous answer had no slot with this id, so the lesson is found only
  // if the save made through the other connection was noticed.
  EXPECT_FALSE(judged(again));
}

}  // namespace
}  // namespace kestrova
