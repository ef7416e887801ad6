// school_facts.cpp - the facts the pages read, worked out by the stages of
// the assignment check that count them (lessons, exceptions and calendar,
// teacher load), so there is one rule for each figure.
#include "kestrova/diagnostics/school_facts.hpp"

#include <unordered_map>

#include "kestrova/diagnostics/timetable_figures.hpp"
#include "kestrova/solver/combined_group_rooms.hpp"

#include "pcgd_run.hpp"

namespace kestrova {

uint8_t effective_quota(const Teacher& teacher) {
  return teacher.concurrent_duty_periods < teacher.quota_periods
             ? static_cast<uint8_t>(teacher.quota_periods - teacher.concurrent_duty_periods)
             : uint8_t{0};
}

uint16_t quota_excess(const Teacher& teacher, uint16_t load) {
  const uint8_t quota = effective_quota(teacher);
  return quota > 0 && load > quota ? static_cast<uint16_t>(load - quota) : uint16_t{0};
}

SchoolFacts school_facts(const ProjectData& project) {
  diagnostics::PcgdRun run(project);
  diagnostics::count_lessons(run);
  diagnostics::check_class_load(run);
  diagnostics::check_teacher_load(run);

  SchoolFacts facts;
  facts.classes.reserve(project.classes.size());
  // The class stage leaves one load row per class, in list order.
  for (size_t i = 0; i < project.classes.size(); ++i) {
    const SchoolClass& school_class = project.classes[i];
    ClassFacts row;
    row.class_id = school_class.id;
    if (i < run.class_stats.size()) {
      row.load = run.class_stats[i].total_periods;
      row.capacity = run.class_stats[i].max_available_periods;
    }
    for (uint8_t session = 0; session < 3; ++session) {
      // The first period of the first day stands for the session: the
      // class's week has the same sessions every day.
      if (!run.class_cell_in_calendar(school_class, 0, session, 0)) continue;
      row.sessions.push_back({session, run.grade_session_periods(school_class.grade, session)});
    }
    facts.classes.push_back(std::move(row));
  }

  // The teacher stage leaves one load row per teacher, in list order.
  facts.teachers.reserve(project.teachers.size());
  for (size_t i = 0; i < project.teachers.size() && i < run.teacher_stats.size(); ++i) {
    const Teacher& teacher = project.teachers[i];
    const uint16_t load = run.teacher_stats[i].total_periods;
    facts.teachers.push_back({teacher.id, load, effective_quota(teacher), quota_excess(teacher, load)});
  }

  // The rooms the model books for the groups of a combined lesson, so that
  // every view tells each group the room the solver kept for it.
  for (const CombinedAssignment& lesson : project.combined_assignments) {
    const CombinedRoomNeeds rooms = combined_room_needs(project, lesson);
    if (!rooms.booked()) continue;
    for (const GroupRoomNeed& need : rooms.needs)
      if (need.booked_room_id)
        facts.combined_rooms.push_back({lesson.id, need.subject_id, need.teacher_id, *need.booked_room_id});
  }
  const TimetableFigures tally = timetable_tally(project);
  facts.placement = {static_cast<uint32_t>(tally.required), static_cast<uint32_t>(tally.placed),
                     tally.placement_rate};
  return facts;
}

}  // namespace kestrova
