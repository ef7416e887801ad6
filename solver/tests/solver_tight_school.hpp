// solver_tight_school.hpp - tight schools that are known to have a complete
// timetable.
//
// Six days of five morning and five afternoon periods; half the classes
// study in the morning, half in the afternoon, each filling the given share
// of its 30 cells.  Each subject takes at most one period of a class per
// session (the school's default), mathematics and literature one double
// each; pairs of classes take physical education together (a combined
// lesson).  Teachers teach in one session and are packed to 18-20 periods,
// some with two subjects, and each is away one half-day (two when lightly
// loaded).  A complete random timetable of that school is drawn first; then
// the school is made as tight as that timetable allows: every other free
// half-day of a teacher becomes unavailable, and every teacher may teach no
// more periods a day than on their busiest day of it; asked for, a share of
// the teachers' other free periods becomes unavailable too.  A solver that
// leaves a lesson unplaced has missed a timetable that exists.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/solver/construction.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova::testing {

struct TightSchool {
  ProjectData project;
  std::vector<ScheduleSlot> planted;  // the complete timetable it was drawn from
};

namespace tight_detail {

constexpr int kDays = 6;
constexpr int kPeriods = 5;
constexpr int kCells = kDays * kPeriods;  // a class's cells in its session

struct SubjectPlan {
  const char* name;
  int periods;
  bool has_double;
};
inline constexpr std::array<SubjectPlan, 13> kPlans{{{"Toán", 4, true},
                                                     {"Văn", 4, true},
                                                     {"Anh", 3, false},
                                                     {"Lý", 2, false},
                                                     {"Hóa", 2, false},
                                                     {"Sinh", 2, false},
                                                     {"Sử", 2, false},
                                                     {"Địa", 2, false},
                                                     {"GDCD", 1, false},
                                                     {"Tin", 2, false},
                                                     {"TD", 2, false},
                                                     {"CN", 2, false},
                                                     {"HĐTN", 2, false}}};
constexpr int kPhysicalEducation = 10;

}  // namespace tight_detail

// `fill_percent` of each class's 30 cells are taught (90, 95, 100), and
// `blocked_free_percent` of the periods each teacher is free in the drawn
// timetable (on the days they teach) become unavailable; the same seed
// gives the same school.
inline TightSchool planted_tight_school(int classes, int fill_percent, uint64_t seed,
                                        int blocked_free_percent = 0) {
  using namespace tight_detail;
  std::mt19937_64 rng(seed);
  ProjectBuilder b(kDays, kPeriods, kPeriods);
  for (int s = 0; s < static_cast<int>(kPlans.size()); ++s) {
    b.add_subject(s + 1, kPlans[s].name, s < 2 ? 3 : 2);
    if (kPlans[s].has_double) b.subject_rule(s + 1, 1);
  }
  // Classes in pairs of one session; the first pairs share their physical
  // education lessons.
  const int combined_pairs = std::max(1, classes / 10);
  auto session_of = [](int c) { return (c / 2) % 2; };
  std::vector<std::vector<int>> periods(classes);
  for (int c = 0; c < classes; ++c) {
    b.add_class(c + 1, std::to_string(10 + c % 3) + "A" + std::to_string(c + 1),
                static_cast<uint8_t>(10 + c % 3), session_of(c) == 0 ? "morning" : "afternoon");
    // Taught periods: the share of 30, the odd half period given to every
    // other class; periods dropped from subjects without a double (and not
    // physical education, which pairs share), never below one.
    const int taught = (kCells * fill_percent + (c % 2) * 50) / 100;
    for (const SubjectPlan& plan : kPlans) periods[c].push_back(plan.periods);
    for (int drop = kCells - taught; drop > 0;) {
      const int s = 2 + static_cast<int>(rng() % (kPlans.size() - 2));
      if (periods[c][s] <= 1 || s == kPhysicalEducation) continue;
      --periods[c][s];
      --drop;
    }
  }

  // Teachers: per session, the lessons subject by subject go to the current
  // teacher until their 18-20 periods are full, so most teachers are full
  // and some teach two subjects.
  struct TeacherPlan {
    int subject, session, cap, load = 0;
  };
  std::vector<TeacherPlan> teachers;
  std::vector<std::vector<int>> teacher_of(classes, std::vector<int>(kPlans.size(), -1));
  for (int session = 0; session < 2; ++session) {
    int current = -1;
    for (int s = 0; s < static_cast<int>(kPlans.size()); ++s) {
      for (int c = 0; c < classes; ++c) {
        if (session_of(c) != session) continue;
        const bool partner = s == kPhysicalEducation && c % 2 == 1 && c / 2 < combined_pairs;
        if (partner) {
          teacher_of[c][s] = teacher_of[c - 1][s];
          continue;
        }
        if (current < 0 || teachers[current].load + periods[c][s] > teachers[current].cap) {
          teachers.push_back({s, session, 18 + static_cast<int>(rng() % 3)});
          current = static_cast<int>(teachers.size()) - 1;
        }
        teachers[current].load += periods[c][s];
        teacher_of[c][s] = current;
      }
    }
  }
  for (int t = 0; t < static_cast<int>(teachers.size()); ++t)
    b.add_teacher(t + 1, std::string(kPlans[teachers[t].subject].name) + std::to_string(t + 1));
  int64_t assignment_id = 1;
  for (int c = 0; c < classes; ++c) {
    for (int s = 0; s < static_cast<int>(kPlans.size()); ++s) {
      const bool shared = s == kPhysicalEducation && c / 2 < combined_pairs;
      if (shared) continue;
      b.assign(assignment_id++, c + 1, s + 1, teacher_of[c][s] + 1, static_cast<uint8_t>(periods[c][s]));
    }
  }
  for (int pair = 0; pair < combined_pairs && 2 * pair + 1 < classes; ++pair) {
    CombinedAssignment combined;
    combined.id = pair + 1;
    combined.name = "TD ghép " + std::to_string(pair + 1);
    combined.periods_per_week = static_cast<uint8_t>(periods[2 * pair][kPhysicalEducation]);
    for (int c : {2 * pair, 2 * pair + 1}) {
      CombinedAssignmentItem item;
      item.id = static_cast<int64_t>(combined.items.size()) + 1 + 100 * combined.id;
      item.combined_id = combined.id;
      item.class_id = c + 1;
      item.subject_id = kPhysicalEducation + 1;
      item.teacher_id = teacher_of[2 * pair][kPhysicalEducation] + 1;
      combined.items.push_back(item);
    }
    b.project.combined_assignments.push_back(combined);
  }

  // Each teacher is away one half-day of their session (two when they teach
  // 15 periods or fewer) before the timetable is drawn.
  auto block_half_day = [&](int teacher, int day) {
    for (int p = 0; p < kPeriods; ++p) {
      BlockedSlot blocked;
      blocked.id = static_cast<int64_t>(b.project.blocked_slots.size()) + 1;
      blocked.target_type = "teacher";
      blocked.target_id = teacher + 1;
      blocked.day = static_cast<uint8_t>(day);
      blocked.session = static_cast<uint8_t>(teachers[teacher].session);
      blocked.period = static_cast<uint8_t>(p);
      b.project.blocked_slots.push_back(blocked);
    }
  };
  std::vector<std::array<bool, kDays>> away(teachers.size());
  for (int t = 0; t < static_cast<int>(teachers.size()); ++t) {
    for (int n = teachers[t].load <= 15 ? 2 : 1; n > 0;) {
      const int day = static_cast<int>(rng() % kDays);
      if (away[t][day]) continue;
      away[t][day] = true;
      block_half_day(t, day);
      --n;
    }
  }

  // The timetable: a complete random one of this school as it stands, drawn
  // by construction attempts with seeds from the school's own generator.
  // Every rule added below holds in it.
  TightSchool school;
  const std::atomic<bool> never{false};
  SolverModel model = b.model();
  PlacementState drawn;
  bool complete = false;
  for (int tries = 0; tries < 20 && !complete; ++tries) {
    // Bounded by the attempt's own work, not by a clock: a slow build (the
    // sanitizers) must draw the same school as a fast one.
    drawn = construct_timetable(model, nullptr, rng(), SolveClock::now() + std::chrono::hours(1), never);
    complete = placed_periods(model, drawn) == total_periods(model);
  }
  // A school whose loose form found no complete timetable is drawn anew.
  if (!complete) return planted_tight_school(classes, fill_percent, rng(), blocked_free_percent);
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (!drawn.placed(unit)) continue;
    const CellCoord& at = model.cells[drawn.lesson_cell[unit]];
    for (uint8_t i = 0; i < lesson.periods; ++i) {
      ScheduleSlot slot;
      slot.assignment_id = lesson.assignment_id;
      slot.combined_id = lesson.combined_id;
      slot.day = at.day;
      slot.session = at.session;
      slot.period = static_cast<uint8_t>(at.period + i);
      school.planted.push_back(slot);
    }
  }

  // What the timetable leaves a teacher free becomes unavailable, and no
  // day of a teacher may be busier than their busiest day in it.
  for (int t = 0; t < static_cast<int>(teachers.size()); ++t) {
    int busiest = 0;
    for (int day = 0; day < kDays; ++day) {
      int today = 0;
      for (int p = 0; p < kPeriods; ++p) {
        const std::optional<uint32_t> cell = model.cell_index(
            static_cast<uint8_t>(day), static_cast<uint8_t>(teachers[t].session), static_cast<uint8_t>(p));
        if (cell && drawn.teacher_occupant(t, *cell) != kNoIndex) ++today;
      }
      busiest = std::max(busiest, today);
      if (today == 0 && !away[t][day]) block_half_day(t, day);
    }
    if (blocked_free_percent > 0) {
      std::vector<std::pair<int, int>> free;  // (day, period)
      for (int day = 0; day < kDays; ++day) {
        if (away[t][day]) continue;
        std::vector<std::pair<int, int>> today;
        for (int p = 0; p < kPeriods; ++p) {
          const std::optional<uint32_t> cell = model.cell_index(
              static_cast<uint8_t>(day), static_cast<uint8_t>(teachers[t].session), static_cast<uint8_t>(p));
          if (cell && drawn.teacher_occupant(t, *cell) == kNoIndex) today.emplace_back(day, p);
        }
        if (static_cast<int>(today.size()) < kPeriods) free.insert(free.end(), today.begin(), today.end());
      }
      std::shuffle(free.begin(), free.end(), rng);
      const std::size_t blocked = free.size() * static_cast<std::size_t>(blocked_free_percent) / 100;
      for (std::size_t i = 0; i < blocked; ++i) {
        BlockedSlot cell;
        cell.id = static_cast<int64_t>(b.project.blocked_slots.size()) + 1;
        cell.target_type = "teacher";
        cell.target_id = t + 1;
        cell.day = static_cast<uint8_t>(free[i].first);
        cell.session = static_cast<uint8_t>(teachers[t].session);
        cell.period = static_cast<uint8_t>(free[i].second);
        b.project.blocked_slots.push_back(cell);
      }
    }
    b.teacher_rule(t + 1).max_periods_per_day = static_cast<uint8_t>(std::max(busiest, 2));
  }
  school.project = std::move(b.project);
  return school;
}

}  // namespace kestrova::testing
