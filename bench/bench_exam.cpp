// bench_exam.cpp - automatic exam assignment on a large campaign.
//
// A generated upper- and lower-secondary school: 150 teachers over twelve
// subjects, 48 classes with a six-day timetable, and an exam campaign of ten
// days with a morning and an afternoon exam each, 60 rooms of two proctors
// plus hallway and standby posts: about 2,600 posts for 150 staff.  Timed:
// the whole planning run (facts, hardest-first order, every eligibility
// check and cost), then the staff context and the candidate list alone.
#include <benchmark/benchmark.h>

#include <string>

#include "kestrova/exam/auto_assign.hpp"
#include "kestrova/exam/candidate_list.hpp"
#include "kestrova/exam/staff_context.hpp"
#include "kestrova/exam/staff_from_teachers.hpp"

namespace kestrova {
namespace {

// The counts depend on each other: homeroom teachers and default rooms both take the class's own
// number, so there must be at least as many teachers and rooms as classes. Here 48 stays below 150
// teachers and 60 rooms.
constexpr int kTeachers = 150;
constexpr int kClasses = 48;
constexpr int kSubjects = 12;

// Subjects, teachers, classes and rooms are numbered from 1 in list order, so an id less one is
// the index of its record. large_campaign relies on this when it looks up subject names.
ProjectData large_school() {
  ProjectData p;
  const char* names[kSubjects] = {"Toán",    "Ngữ văn", "Tiếng Anh", "Vật lý", "Hóa học",   "Sinh học",
                                  "Lịch sử", "Địa lý",  "Tin học",   "GDCD",   "Công nghệ", "Thể dục"};
  for (int s = 0; s < kSubjects; ++s) {
    Subject subject;
    subject.id = s + 1;
    subject.code = "MON" + std::to_string(s + 1);
    subject.name = names[s];
    // Three neighbouring subjects share a group: indices 0 to 2 get group 1, and 9 to 11 get group
    // 4.
    subject.group_id = s / 3 + 1;
    p.subjects.push_back(subject);
  }
  for (int t = 0; t < kTeachers; ++t) {
    Teacher teacher;
    teacher.id = t + 1;
    teacher.code = "GV" + std::to_string(1000 + t);
    teacher.last_name = "Nguyễn Văn";
    teacher.first_name = "Giáo viên " + std::to_string(t + 1);
    p.teachers.push_back(teacher);
  }
  for (int c = 0; c < kClasses; ++c) {
    SchoolClass school_class;
    school_class.id = c + 1;
    school_class.grade = static_cast<uint8_t>(6 + c % 7);  // grades 6 to 12
    school_class.homeroom_teacher_id = c + 1;
    school_class.default_room_id = c + 1;
    p.classes.push_back(school_class);
  }
  for (int r = 0; r < 60; ++r) {
    Room room;
    room.id = r + 1;
    room.code = "P" + std::to_string(101 + r);
    // Rooms 1 to 40 are at location 1 and 41 to 60 at location 2, so the default rooms of classes
    // 41 to 48 lie at the second one.
    room.location_id = r < 40 ? 1 : 2;
    p.rooms.push_back(room);
  }
  // Each class has every subject; its teacher is one of the subject's
  // twelve-odd teachers.  Each lesson sits in one cell of the week.
  int64_t assignment_id = 1;
  for (int c = 0; c < kClasses; ++c) {
    for (int s = 0; s < kSubjects; ++s) {
      Assignment a;
      a.id = assignment_id++;
      a.class_id = c + 1;
      a.subject_id = s + 1;
      // Each subject owns a block of twelve teachers, and classes twelve apart share one. Subject
      // index 1 with class index 14 gives 12 + 2 + 1 = teacher 15. The highest id reached is 144,
      // so teachers 145 to 150 have no lessons.
      a.teacher_id = (s * 12 + c % 12) % kTeachers + 1;
      p.assignments.push_back(a);
      for (int k = 0; k < 2; ++k) {
        ScheduleSlot slot;
        slot.assignment_id = a.id;
        // The two lessons of an assignment fall three days apart and in opposite sessions. Classes
        // sharing a teacher get the same day and session, and the period keeps them apart: class
        // indices 0, 12, 24 and 36 with subject index 0 have periods 0, 4, 3 and 2.
        slot.day = static_cast<uint8_t>((c + s + 3 * k) % 6);
        slot.session = static_cast<uint8_t>((s + k) % 2);
        slot.period = static_cast<uint8_t>((c * 7 + s + k) % 5);
        p.schedule_slots.push_back(slot);
      }
    }
  }
  return p;
}

// The project must be the one the planner is given as well, since staff profiles, subject ids and
// room numbers are all taken from it. Post ids run on across slots, while sort_order starts again
// at 0 in each.
ExamCampaignBundle large_campaign(const ProjectData& project) {
  ExamCampaignBundle b;
  b.campaign.id = 1;
  b.rules.campaign_id = 1;
  int64_t staff_id = 1;
  for (ExamStaffProfile& p : exam::staff_profiles_from_teachers(project, 1, {})) {
    p.id = staff_id++;
    b.staff_profiles.push_back(std::move(p));
  }
  int64_t post_id = 1;
  for (int day = 0; day < 10; ++day) {
    // Mondays to Fridays of two weeks from 2027-05-10.
    const int date = 10 + day + (day >= 5 ? 2 : 0);
    for (int session = 0; session < 2; ++session) {
      ExamSlot slot;
      slot.id = day * 2 + session + 1;
      slot.campaign_id = 1;
      slot.date = "2027-05-" + std::to_string(date);
      slot.session = static_cast<uint8_t>(session);
      slot.start_time = session == 0 ? "07:30" : "13:30";
      slot.end_time = session == 0 ? "09:00" : "15:00";
      // Slot ids are odd in the morning and even in the afternoon, so every morning exam is "thcs"
      // and every afternoon one "thpt".
      slot.level = slot.id % 2 ? "thcs" : "thpt";
      // Twenty slots go round twelve subjects, so slot 13 (day 6, morning) returns to subject 1.
      slot.subject_id = (day * 2 + session) % kSubjects + 1;
      slot.subject_name = project.subjects[static_cast<size_t>(*slot.subject_id - 1)].name;
      b.slots.push_back(slot);
      int32_t order = 0;
      // Two posts in each of 60 rooms and the ten below make 130 per slot, 2,600 over the 20
      // slots. The room numbers must exist in the project, and the labels P101 to P160 match its
      // room codes.
      for (int room = 1; room <= 60; ++room) {
        for (const char* type : {"gt1", "gt2"}) {
          ExamSlotPosition post;
          post.id = post_id++;
          post.slot_id = slot.id;
          post.position_type = type;
          post.room_id = room;
          post.label = "P" + std::to_string(100 + room);
          post.sort_order = order++;
          b.positions.push_back(post);
        }
      }
      for (const char* type : {"hallway", "hallway", "hallway", "hallway", "hallway", "standby", "standby",
                               "standby", "standby", "standby"}) {
        ExamSlotPosition post;
        post.id = post_id++;
        post.slot_id = slot.id;
        post.position_type = type;
        post.sort_order = order++;
        b.positions.push_back(post);
      }
    }
  }
  return b;
}

// School, campaign and staff context are built before the loop, so only the planning is timed. The
// inputs are const, and each pass plans the same campaign from the start.
void BM_AutoAssignLargeCampaign(benchmark::State& state) {
  const ProjectData project = large_school();
  const ExamCampaignBundle bundle = large_campaign(project);
  const exam::ExamStaffContext context = exam::build_exam_staff_context(project);
  size_t placed = 0;
  for (auto _ : state) {
    exam::ExamAssignmentPlan plan = exam::plan_exam_assignment(bundle, project, context, 2027, false);
    placed = plan.placements.size();
    benchmark::DoNotOptimize(plan);
  }
  state.counters["posts"] = static_cast<double>(bundle.positions.size());
  state.counters["staff"] = static_cast<double>(bundle.staff_profiles.size());
  // Comparing this with the posts counter shows how many posts the last plan left unfilled.
  state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_AutoAssignLargeCampaign)->Unit(benchmark::kMillisecond);

void BM_BuildStaffContext(benchmark::State& state) {
  const ProjectData project = large_school();
  for (auto _ : state) benchmark::DoNotOptimize(exam::build_exam_staff_context(project));
}
BENCHMARK(BM_BuildStaffContext)->Unit(benchmark::kMicrosecond);

void BM_CandidateListOfOnePost(benchmark::State& state) {
  const ProjectData project = large_school();
  ExamCampaignBundle bundle = large_campaign(project);
  const exam::ExamStaffContext context = exam::build_exam_staff_context(project);
  exam::ExamAssignmentPlan plan = exam::plan_exam_assignment(bundle, project, context, 2027, false);
  int64_t id = 1;
  // The plan's placements become the campaign's assignments, so the candidates are listed against
  // a staffed campaign and not an empty one.
  for (const exam::ExamPlacement& p : plan.placements)
    bundle.assignments.push_back(ExamAssignment{id++, 1, p.position_id, p.staff_id, false, true});
  // With 130 posts per slot, index 1300 is the first post of slot 11: room 1, "gt1", on the
  // morning of 2027-05-17.
  for (auto _ : state)
    benchmark::DoNotOptimize(
        exam::list_exam_candidates(bundle, bundle.positions[1300].id, project, context, false));
}
BENCHMARK(BM_CandidateListOfOnePost)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
