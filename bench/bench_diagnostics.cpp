// bench_diagnostics.cpp - the diagnostics on a large school.
//
// A generated upper-secondary school: 60 classes in three grades, 120
// teachers with limits, twelve subjects of which two need laboratory room
// groups, a main room per class, school and class exceptions, blocked
// periods of teachers, classes and rooms, combined lessons and double-period
// requests.  The check of the teaching assignment is timed on it; the
// timetable diagnostics are timed on the same school with its timetable
// filled greedily by the hard-constraint test (a few periods stay unplaced,
// as in a real first solve).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "kestrova/db/project_loader.hpp"
#include "kestrova/diagnostics/bottleneck_heatmap.hpp"
#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/diagnostics/minimal_relaxations.hpp"
#include "kestrova/diagnostics/move_planner.hpp"
#include "kestrova/diagnostics/validate_pcgd.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {
namespace {

ProjectData sixty_class_school() {
  ProjectData project;
  SchoolInfo& school = project.school_info;
  school.days_per_week = 6;
  school.morning_periods = 5;
  school.afternoon_periods = 5;

  struct SubjectPlan {
    const char* name;
    uint8_t periods;
    int64_t room_group;
  };
  const SubjectPlan plans[] = {
      {"Toán", 4, 0}, {"Lý", 3, 91}, {"Hóa", 2, 92}, {"Sinh", 2, 0}, {"Văn", 4, 0}, {"Sử", 2, 0},
      {"Địa", 2, 0},  {"Anh", 3, 0}, {"Tin", 2, 91}, {"GDCD", 1, 0}, {"TD", 2, 0},  {"CN", 1, 0},
  };
  for (int64_t s = 0; s < 12; ++s) {
    Subject subject;
    subject.id = s + 1;
    subject.code = subject.name = subject.short_name = plans[s].name;
    if (plans[s].room_group) subject.requires_room_group_id = plans[s].room_group;
    project.subjects.push_back(subject);
  }
  project.room_groups = {RoomGroup{91, "Phòng thí nghiệm", ""}, RoomGroup{92, "Phòng hóa", ""}};
  for (int64_t r = 0; r < 66; ++r) {
    Room room;
    room.id = r + 1;
    room.code = room.name = "P" + std::to_string(r + 1);
    if (r >= 60) room.group_id = r < 63 ? 91 : 92;
    project.rooms.push_back(room);
  }
  for (int64_t g = 0; g < 12; ++g)
    project.teacher_groups.push_back(
        TeacherGroup{g + 1, "Tổ " + std::string(plans[g].name), std::nullopt, ""});
  for (int64_t t = 0; t < 120; ++t) {
    Teacher teacher;
    teacher.id = t + 1;
    teacher.code = teacher.short_name = "GV" + std::to_string(t + 1);
    teacher.last_name = "Nguyễn Văn";
    teacher.first_name = "Giáo " + std::to_string(t + 1);
    teacher.group_id = t / 10 + 1;
    project.teachers.push_back(teacher);
    TeacherConstraint limits;
    limits.teacher_id = t + 1;
    limits.max_days_per_week = 5;
    limits.max_periods_per_day = 6;
    limits.max_sessions_per_week = 8;
    limits.max_periods_per_session = 4;
    project.teacher_constraints.push_back(limits);
    for (uint8_t p = 0; p < 5; ++p) {
      BlockedSlot blocked;
      blocked.id = static_cast<int64_t>(project.blocked_slots.size()) + 1;
      blocked.target_type = "teacher";
      blocked.target_id = t + 1;
      blocked.day = static_cast<uint8_t>(t % 6);
      blocked.session = 1;
      blocked.period = p;
      project.blocked_slots.push_back(blocked);
    }
  }
  int64_t assignment_id = 1;
  for (int64_t c = 0; c < 60; ++c) {
    SchoolClass school_class;
    school_class.id = c + 1;
    school_class.grade = static_cast<uint8_t>(10 + c / 20);
    school_class.code = school_class.name =
        std::to_string(school_class.grade) + "A" + std::to_string(c % 20 + 1);
    school_class.session_mode = "both";
    school_class.group_id = c / 20 + 1;
    school_class.default_room_id = c / 2 + 1;  // two classes share each main room
    project.classes.push_back(school_class);
    for (int64_t s = 0; s < 12; ++s) {
      Assignment assignment;
      assignment.id = assignment_id++;
      assignment.class_id = c + 1;
      assignment.subject_id = s + 1;
      assignment.teacher_id = s * 10 + c / 6 + 1;
      assignment.periods_per_week = plans[s].periods;
      project.assignments.push_back(assignment);
    }
    BlockedSlot blocked;
    blocked.id = static_cast<int64_t>(project.blocked_slots.size()) + 1;
    blocked.target_type = "class";
    blocked.target_id = c + 1;
    blocked.day = 5;
    blocked.session = 1;
    blocked.period = static_cast<uint8_t>(c % 5);
    project.blocked_slots.push_back(blocked);
  }
  for (int64_t k = 0; k < 10; ++k) {
    CombinedAssignment lesson;
    lesson.id = k + 1;
    lesson.name = "GDQP " + std::to_string(k + 1);
    lesson.periods_per_week = 2;
    for (int64_t c = 0; c < 6; ++c) {
      CombinedAssignmentItem item;
      item.id = k * 6 + c + 1;
      item.combined_id = lesson.id;
      item.class_id = k * 6 + c + 1;
      item.subject_id = 11;
      item.teacher_id = 101 + k;
      lesson.items.push_back(item);
    }
    project.combined_assignments.push_back(lesson);
  }
  ExceptionItem flag;
  flag.name = "Chào cờ";
  flag.target_type = "school";
  project.exceptions.push_back(flag);
  ExceptionItem meeting;
  meeting.name = "Sinh hoạt lớp";
  meeting.target_type = "class_group";
  meeting.target_id = 1;
  meeting.day = 5;
  meeting.period = 4;
  project.exceptions.push_back(meeting);
  // Doubles of mathematics and literature for every class, of physics for
  // the first grade only (its 3 periods hold one double).
  const int64_t double_subjects[] = {1, 5, 2};
  for (int64_t s : double_subjects) {
    SubjectConstraint doubles;
    doubles.id = s;
    doubles.subject_id = s;
    doubles.double_period_sessions = s == 2 ? 1 : 2;
    if (s == 2) doubles.class_group_id = 1;
    project.subject_constraints.push_back(doubles);
  }
  return project;
}

void BM_ValidatePcgdSixtyClasses(benchmark::State& bench) {
  const ProjectData project = sixty_class_school();
  size_t findings = 0;
  for (auto _ : bench) {
    PcgdReport report = validate_pcgd(project);
    findings = report.issues.size();
    benchmark::DoNotOptimize(report);
  }
  bench.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_ValidatePcgdSixtyClasses)->Unit(benchmark::kMicrosecond);

// The built-in upper-secondary sample, built in a temporary folder and
// loaded as the command would load it.
void BM_ValidatePcgdUpperSecondarySample(benchmark::State& bench) {
  std::string folder = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    bench.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/thpt.qvt";
  Result<db::Database> database = files::create_sample_upper_secondary(path);
  Result<ProjectData> project =
      database.ok() ? db::load_project_data(*database, path) : Result<ProjectData>(fail(database.error()));
  if (!project.ok()) {
    bench.SkipWithError(project.error().c_str());
  } else {
    size_t findings = 0;
    for (auto _ : bench) {
      PcgdReport report = validate_pcgd(*project);
      findings = report.issues.size();
      benchmark::DoNotOptimize(report);
    }
    bench.counters["findings"] = static_cast<double>(findings);
    bench.counters["classes"] = static_cast<double>(project->classes.size());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ValidatePcgdUpperSecondarySample)->Unit(benchmark::kMicrosecond);

// The school with a timetable: each unit at the first cell of a shuffled
// week where the hard-constraint test lets it lie.
const ProjectData& solved_school() {
  static const ProjectData project = [] {
    ProjectData school = sixty_class_school();
    SolverModel model = build_solver_model(school, true, false);
    PlacementState state = build_initial_state(model, school);
    ChaCha12 random(2026);
    std::vector<std::size_t> cells(model.cell_count());
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = i;
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      random.shuffle(cells);
      for (std::size_t cell : cells) {
        PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
        if (!verdict.placeable()) continue;
        place_lesson(state, model, unit, cell, verdict.chosen_room());
        break;
      }
    }
    school.schedule_slots = build_solve_result(model, state, default_scoring_config(), 0).slots;
    for (std::size_t i = 0; i < school.schedule_slots.size(); ++i)
      school.schedule_slots[i].id = static_cast<int64_t>(i) + 1;
    return school;
  }();
  return project;
}

void BM_DiagnoseTimetable(benchmark::State& bench) {
  const ProjectData& project = solved_school();
  size_t issues = 0;
  for (auto _ : bench) {
    std::vector<DiagnosticIssue> list = diagnose_timetable(project);
    issues = list.size();
    benchmark::DoNotOptimize(list);
  }
  bench.counters["issues"] = static_cast<double>(issues);
  bench.counters["slots"] = static_cast<double>(project.schedule_slots.size());
}
BENCHMARK(BM_DiagnoseTimetable)->Unit(benchmark::kMicrosecond);

void BM_BottleneckHeatmap(benchmark::State& bench) {
  const ProjectData& project = solved_school();
  for (auto _ : bench) benchmark::DoNotOptimize(compute_bottleneck_heatmap(project));
}
BENCHMARK(BM_BottleneckHeatmap)->Unit(benchmark::kMicrosecond);

void BM_MinimalRelaxations(benchmark::State& bench) {
  const ProjectData& project = solved_school();
  for (auto _ : bench) benchmark::DoNotOptimize(suggest_minimal_relaxations(project));
}
BENCHMARK(BM_MinimalRelaxations)->Unit(benchmark::kMicrosecond);

// Requests of the move planner on the solved school, chosen once by what
// they lead to.
struct PlannerRequest {
  std::vector<int64_t> slots;
  uint8_t day = 0, session = 0, period = 0;
};

bool is_swap(const std::vector<MovePreview>& plans) {
  return plans[0].feasible && plans[0].moves.size() == 2;
}

// A single period dropped on a cell of another day, answered by a swap.
const PlannerRequest& plain_swap() {
  static const PlannerRequest request = [] {
    const ProjectData& project = solved_school();
    for (size_t i = 0; i < project.schedule_slots.size(); i += 7) {
      const ScheduleSlot& slot = project.schedule_slots[i];
      PlannerRequest r{{slot.id}, static_cast<uint8_t>((slot.day + 1) % 6), slot.session, slot.period};
      if (is_swap(suggest_swap_chain_options(project, r.slots, r.day, r.session, r.period, 5))) return r;
    }
    return PlannerRequest{};
  }();
  return request;
}

// Three periods of one class in a row of one session dragged to another
// day, answered with a plan.
const PlannerRequest& multi_drag() {
  static const PlannerRequest request = [] {
    const ProjectData& project = solved_school();
    std::map<std::tuple<int64_t, uint8_t, uint8_t>, std::vector<const ScheduleSlot*>> by_class_session;
    std::unordered_map<int64_t, int64_t> class_of;
    for (const Assignment& a : project.assignments) class_of[a.id] = a.class_id;
    for (const ScheduleSlot& slot : project.schedule_slots)
      if (slot.assignment_id)
        by_class_session[{class_of[*slot.assignment_id], slot.day, slot.session}].push_back(&slot);
    for (const auto& [key, slots] : by_class_session) {
      if (slots.size() < 3 || slots[0]->period != 0) continue;
      PlannerRequest r{{slots[0]->id, slots[1]->id, slots[2]->id},
                       static_cast<uint8_t>((std::get<1>(key) + 2) % 6),
                       std::get<2>(key),
                       0};
      if (suggest_swap_chain_options(project, r.slots, r.day, r.session, r.period, 5)[0].feasible) return r;
    }
    return PlannerRequest{};
  }();
  return request;
}

// A school whose classes have every cell of the week filled, and class 1
// held by an exception in the first cell of Monday: when its lesson there
// is dragged elsewhere, no lesson of the class can ever take a free cell,
// so every chain displaces one more lesson until the bounds stop both
// passes.
const ProjectData& full_school() {
  static const ProjectData project = [] {
    ProjectData school = sixty_class_school();
    school.assignments.clear();
    school.combined_assignments.clear();
    school.blocked_slots.clear();
    school.exceptions.clear();
    school.subject_constraints.clear();
    int64_t id = 1;
    for (int64_t c = 0; c < 60; ++c) {
      for (int64_t cell = 0; cell < 60; ++cell, ++id) {
        Assignment assignment;
        assignment.id = id;
        assignment.class_id = c + 1;
        assignment.subject_id = cell % 12 + 1;
        assignment.teacher_id = (c + 61 * cell) % 120 + 1;  // no teacher twice in one cell
        assignment.periods_per_week = 1;
        school.assignments.push_back(assignment);
        ScheduleSlot slot;
        slot.id = id;
        slot.assignment_id = id;
        slot.day = static_cast<uint8_t>(cell / 10);
        slot.session = static_cast<uint8_t>(cell % 10 / 5);
        slot.period = static_cast<uint8_t>(cell % 5);
        school.schedule_slots.push_back(slot);
      }
    }
    ExceptionItem held;
    held.name = "Sinh hoạt";
    held.target_type = "class";
    held.target_id = 1;
    school.exceptions.push_back(held);
    return school;
  }();
  return project;
}

void run_planner(benchmark::State& bench, const PlannerRequest& request,
                 const ProjectData& project = solved_school()) {
  if (request.slots.empty()) {
    bench.SkipWithError("no such request in the generated school");
    return;
  }
  size_t moves = 0;
  bool feasible = false;
  for (auto _ : bench) {
    std::vector<MovePreview> plans =
        suggest_swap_chain_options(project, request.slots, request.day, request.session, request.period, 5);
    moves = plans[0].moves.size();
    feasible = plans[0].feasible;
    benchmark::DoNotOptimize(plans);
  }
  bench.counters["moves"] = static_cast<double>(moves);
  bench.counters["feasible"] = feasible ? 1 : 0;
}

void BM_MovePlannerPlainSwap(benchmark::State& bench) { run_planner(bench, plain_swap()); }
BENCHMARK(BM_MovePlannerPlainSwap)->Unit(benchmark::kMillisecond);

void BM_MovePlannerMultiLessonDrag(benchmark::State& bench) { run_planner(bench, multi_drag()); }
BENCHMARK(BM_MovePlannerMultiLessonDrag)->Unit(benchmark::kMillisecond);

void BM_MovePlannerBothPassesExhausted(benchmark::State& bench) {
  run_planner(bench, PlannerRequest{{1}, 1, 0, 0}, full_school());
}
BENCHMARK(BM_MovePlannerBothPassesExhausted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
