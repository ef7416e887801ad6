// bench_records.cpp - writing the whole-project record of a large school.
//
// Nearly every command that changes data answers with the whole project, so
// its writer runs once per edit.  The school here is a large upper-secondary
// one: 60 classes, 120 teachers, 30 subjects, 14 assignments per class, a
// constraint row per teacher, three scenarios and 1,800 placed periods.
// Reported: time per write and output bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "kestrova/records/project_data.hpp"

namespace kestrova {
namespace {

// The counts lean on one another: a class number is reused as the id of its homeroom teacher and
// of its default room. Raising kClasses therefore needs at least as many teachers, more rooms and
// another look at the grade formula.
constexpr int kClasses = 60;
constexpr int kTeachers = 120;
constexpr int kSubjects = 30;
constexpr int kAssignmentsPerClass = 14;
constexpr int kPlacedSlots = 1800;

// Ids come from loop counters, so a class can name its homeroom teacher before the teachers are
// added. Nothing here is drawn at random, which keeps runs comparable.
ProjectData large_school() {
  ProjectData project;
  project.file_path = "/home/giaovien/Tài liệu/Kestrova/THPT Nguyễn Du 2026-2027.qvt";
  project.notebook = "Lưu ý: khối 12 học thêm chiều thứ Bảy.";
  for (int g = 10; g <= 12; ++g) {
    GradeInfo grade;
    grade.id = g;
    grade.grade_number = static_cast<uint8_t>(g);
    grade.name = "Khối " + std::to_string(g);
    for (int p = 0; p < 5; ++p)
      grade.period_times["0_" + std::to_string(p)] = {std::to_string(7 + p) + ":00",
                                                      std::to_string(7 + p) + ":45"};
    project.grades.push_back(grade);
  }
  project.locations.push_back(Location{1, "CS1", "Cơ sở chính", "12 Lê Lợi, Huế", ""});
  project.room_groups.push_back(RoomGroup{1, "Phòng thực hành", ""});
  for (int r = 1; r <= 70; ++r) {
    Room room;
    room.id = r;
    room.code = "P" + std::to_string(100 + r);
    room.name = "Phòng " + std::to_string(100 + r);
    room.location_id = 1;
    // Rooms 61 to 70 form the group; rooms 1 to 60 stay ungrouped and serve as the classes'
    // default rooms.
    if (r > 60) room.group_id = 1;
    project.rooms.push_back(room);
  }
  for (int c = 1; c <= kClasses; ++c) {
    SchoolClass klass;
    klass.id = c;
    // Twenty classes a grade: c = 20 gives 10, c = 21 gives 11 and c = 60 gives 12. A 61st class
    // would land in grade 13, which has no GradeInfo above.
    klass.grade = static_cast<uint8_t>(10 + (c - 1) / 20);
    klass.code = std::to_string(klass.grade) + "A" + std::to_string((c - 1) % 20 + 1);
    klass.name = "Lớp " + klass.code;
    klass.homeroom_teacher_id = c;
    klass.default_room_id = c;
    project.classes.push_back(klass);
  }
  for (int t = 1; t <= kTeachers; ++t) {
    Teacher teacher;
    teacher.id = t;
    teacher.code = "GV" + std::to_string(t);
    teacher.last_name = "Nguyễn Thị";
    teacher.first_name = "Hoa " + std::to_string(t);
    teacher.short_name = "Hoa" + std::to_string(t);
    teacher.email = "gv" + std::to_string(t) + "@truong.edu.vn";
    // Adding to 100000 keeps the tail at six digits, so teacher 7 gets 0905100007.
    teacher.phone = "0905" + std::to_string(100000 + t);
    project.teachers.push_back(teacher);
    TeacherConstraint constraint;
    constraint.teacher_id = t;
    constraint.max_periods_per_day = 5;
    constraint.max_gaps_per_session = 1;
    constraint.soft_avoid_slots = {{0, 0, 0}, {5, 1, 4}};
    project.teacher_constraints.push_back(constraint);
  }
  for (int s = 1; s <= kSubjects; ++s) {
    Subject subject;
    subject.id = s;
    subject.code = "MON" + std::to_string(s);
    subject.name = "Môn học " + std::to_string(s);
    subject.short_name = "M" + std::to_string(s);
    for (const char* grade : {"10", "11", "12"})
      subject.standard_periods[grade] = static_cast<uint8_t>(1 + s % 4);
    project.subjects.push_back(subject);
  }
  // Counts up to 60 x 14 = 840 and is used again below as the number of assignments when the slots
  // are dealt out.
  int64_t assignment_id = 0;
  for (int c = 1; c <= kClasses; ++c) {
    for (int k = 0; k < kAssignmentsPerClass; ++k) {
      Assignment assignment;
      assignment.id = ++assignment_id;
      assignment.class_id = c;
      // Fourteen consecutive subjects, wrapping at 30, so no class gets a subject twice.
      assignment.subject_id = 1 + (c + k) % kSubjects;
      // The step of 7 spreads classes over the staff: class 18 with k = 0 gives 126 % 120 = 6, so
      // teacher 7.
      assignment.teacher_id = 1 + (c * 7 + k) % kTeachers;
      assignment.periods_per_week = static_cast<uint8_t>(1 + k % 4);
      project.assignments.push_back(assignment);
    }
  }
  for (int b = 1; b <= 40; ++b)
    project.blocked_slots.push_back(
        BlockedSlot{b, "teacher", b, static_cast<uint8_t>(b % 6), 1, 0, "Họp chuyên môn"});
  for (int s = 1; s <= 3; ++s) {
    Scenario scenario;
    scenario.id = s;
    scenario.name = "Phương án " + std::to_string(s);
    scenario.sort_order = s;
    scenario.is_active = s == 1;
    scenario.placement_rate = 100;
    scenario.quality_score = 87.25;
    project.scenarios.push_back(scenario);
  }
  // Takes the finished scenario list, so it has to stay after the loop that fills it.
  project.active_scenario_id = resolve_active_scenario_id(project.scenarios);
  // Day turns fastest, then session, then period, covering 6 x 2 x 5 = 60 cells before repeating.
  // For i = 59 that is day 5, session 1, period 4; 1,800 slots make 30 rounds.
  for (int i = 0; i < kPlacedSlots; ++i) {
    ScheduleSlot slot;
    slot.id = i + 1;
    slot.scenario_id = 1;
    // Deals the slots round the 840 assignments: two full rounds use 1,680, and the remaining 120
    // give assignments 1 to 120 a third slot.
    slot.assignment_id = 1 + i % assignment_id;
    slot.day = static_cast<uint8_t>(i % 6);
    slot.session = static_cast<uint8_t>((i / 6) % 2);
    slot.period = static_cast<uint8_t>((i / 12) % 5);
    slot.room_id = 1 + i % 60;
    project.schedule_slots.push_back(slot);
  }
  for (int a = 1; a <= 300; ++a)
    project.audit_logs.push_back(AuditLog{a, "2026-10-01 08:00:00", "save_schedule", "schedule_slots",
                                          "Lưu thời khóa biểu", R"({"slots":1800})"});
  return project;
}

// The school is built once before the timed loop, so only the writing and the release of the text
// are measured.
void BM_WriteLargeProject(benchmark::State& state) {
  const ProjectData project = large_school();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = project_data_json_text(project);
    // The project is const, so the size kept from the last pass stands for the others in the byte
    // rate below.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["output_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_WriteLargeProject)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
