// pcgd_unplaceable.cpp - lessons that no timetable can hold.
//
// The counting checks before this one compare totals with the week; a
// lesson can still be impossible on its own: a session preference its class
// never attends, or a per-session limit that leaves fewer places than it
// has periods.  The cells a lesson may use are taken from the solver's own
// model (session modes and preferences, blocked periods, exceptions, rooms),
// so the check says exactly what the solver would find, before it runs.
//
// A lesson's room of places is, over every (day, session), the smaller of
// its per-session limit and the cells of that session it may use; with a
// weekly limit of sessions, only that many of the best sessions count.
// Doubles are not asked to sit side by side here, so the check never calls
// a placeable lesson impossible.
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kestrova/solver/build_model.hpp"
#include "message_text.hpp"
#include "pcgd_run.hpp"

namespace kestrova::diagnostics {
namespace {

constexpr std::string_view kCategory = "Không thể xếp";

// The units of one lesson group, or of one class's subject across groups.
struct UnitGroup {
  std::vector<const LessonUnit*> units;

  uint32_t periods() const {
    uint32_t total = 0;
    for (const LessonUnit* unit : units) total += unit->periods;
    return total;
  }
  uint8_t session_limit() const {
    uint8_t limit = 0;
    for (const LessonUnit* unit : units) limit = std::max(limit, unit->max_periods_per_session);
    return limit;
  }
};

// The most periods the group's units can hold in any timetable.
uint32_t places_for(const SolverModel& model, const UnitGroup& group) {
  CellSet cells, fixed;
  std::optional<uint8_t> week_sessions;
  bool unlimited_sessions = false;
  for (const LessonUnit* unit : group.units) {
    if (unit->fixed) {
      fixed.insert(unit->fixed_cell);
      continue;
    }
    cells |= unit->allowed_cells;
    if (!unit->max_sessions_per_week)
      unlimited_sessions = true;
    else
      week_sessions = std::max(week_sessions.value_or(0), *unit->max_sessions_per_week);
  }
  const uint32_t limit = group.session_limit();
  std::map<std::pair<uint8_t, uint8_t>, std::pair<uint32_t, uint32_t>> by_session;  // free, fixed
  cells.for_each([&](std::size_t cell) {
    ++by_session[{model.cells[cell].day, model.cells[cell].session}].first;
  });
  fixed.for_each([&](std::size_t cell) {
    ++by_session[{model.cells[cell].day, model.cells[cell].session}].second;
  });
  std::vector<uint32_t> session_places;
  for (const auto& [session, counts] : by_session)
    session_places.push_back(std::max(std::min(limit, counts.first), counts.second));
  std::sort(session_places.rbegin(), session_places.rend());
  if (!unlimited_sessions && week_sessions && *week_sessions < session_places.size())
    session_places.resize(*week_sessions);
  uint32_t places = 0;
  for (uint32_t count : session_places) places += count;
  return places;
}

bool no_cell_at_all(const UnitGroup& group) {
  return std::all_of(group.units.begin(), group.units.end(),
                     [](const LessonUnit* unit) { return !unit->fixed && unit->allowed_starts.empty(); });
}

std::optional<uint8_t> session_of_preference(std::string_view preference) {
  if (preference == "morning") return 0;
  if (preference == "afternoon") return 1;
  if (preference == "evening") return 2;
  return std::nullopt;
}

// Whether the class ever attends the session: its mode allows it, the
// school holds it and the class's grade gives it periods.
bool class_attends(const PcgdRun& run, const SchoolClass& school_class, uint8_t session) {
  for (uint8_t period = 0; period < 255; ++period) {
    if (run.class_cell_in_calendar(school_class, 0, session, period)) return true;
    if (period >= run.grade_session_periods(school_class.grade, session)) break;
  }
  return false;
}

// The first class of the lesson that never attends its preferred session.
const SchoolClass* class_missing_session(const PcgdRun& run, const std::vector<int64_t>& class_ids,
                                         uint8_t session) {
  for (int64_t id : class_ids) {
    auto found = run.class_by_id.find(id);
    if (found != run.class_by_id.end() && !class_attends(run, *found->second, session)) return found->second;
  }
  return nullptr;
}

// Raises the finding of one lesson group; true when there was one.
bool check_lesson(PcgdRun& run, const SolverModel& model, const UnitGroup& group, const std::string& lesson,
                  std::string_view preference, const std::vector<int64_t>& class_ids,
                  std::string_view entity_type, int64_t entity_id) {
  if (group.units.empty()) return false;
  const uint32_t periods = group.periods();
  if (no_cell_at_all(group)) {
    const std::optional<uint8_t> session = session_of_preference(preference);
    const SchoolClass* missing = session ? class_missing_session(run, class_ids, *session) : nullptr;
    if (missing) {
      run.raise(
          kError, kCategory,
          fill_message(
              "{} ({} tiết) yêu cầu học {} nhưng lớp {} không học {}: không xếp được tiết nào.",
              {lesson, periods, session_word_lower(*session), missing->name, session_word_lower(*session)}),
          entity_type, entity_id);
    } else {
      run.raise(kError, kCategory,
                fill_message("{} ({} tiết) không có ô nào xếp được: buổi học, tiết nghỉ, ngoại lệ hoặc phòng "
                             "học đã chặn hết.",
                             {lesson, periods}),
                entity_type, entity_id);
    }
    return true;
  }
  const uint32_t places = places_for(model, group);
  if (places >= periods) return false;
  run.raise(kError, kCategory,
            fill_message("{} cần {} tiết/tuần nhưng với tối đa {} tiết/buổi chỉ xếp được {} tiết vào các ô "
                         "khả dụng.",
                         {lesson, periods, group.session_limit(), places}),
            entity_type, entity_id);
  return true;
}

}  // namespace

void check_unplaceable_lessons(PcgdRun& run) {
  SolverModel model = build_solver_model(run.project, true, false);
  std::map<int64_t, UnitGroup> by_assignment, by_combined;
  for (const LessonUnit& unit : model.lessons) {
    if (unit.assignment_id) by_assignment[*unit.assignment_id].units.push_back(&unit);
    if (unit.combined_id) by_combined[*unit.combined_id].units.push_back(&unit);
  }

  std::set<const LessonUnit*> reported;
  auto report = [&](const UnitGroup& group) {
    for (const LessonUnit* unit : group.units) reported.insert(unit);
  };
  for (const Assignment& assignment : run.project.assignments) {
    auto group = by_assignment.find(assignment.id);
    if (group == by_assignment.end()) continue;
    const std::string lesson = fill_message(
        "Lớp {} - môn {}", {run.class_name(assignment.class_id), run.subject_name(assignment.subject_id)});
    if (check_lesson(run, model, group->second, lesson, assignment.session_pref, {assignment.class_id},
                     "assignment", assignment.id))
      report(group->second);
  }
  for (const CombinedAssignment& combined : run.project.combined_assignments) {
    auto group = by_combined.find(combined.id);
    if (group == by_combined.end()) continue;
    std::vector<int64_t> class_ids;
    for (const CombinedAssignmentItem& item : combined.items) class_ids.push_back(item.class_id);
    if (check_lesson(run, model, group->second, fill_message("Nhóm ghép '{}'", {combined.name}),
                     combined.session_pref, class_ids, "combined_assignment", combined.id))
      report(group->second);
  }

  // A class's subject taught in several lessons shares one per-session
  // limit; checked when none of its lessons was found impossible alone.
  for (std::size_t class_index = 0; class_index < model.class_count; ++class_index) {
    for (std::size_t subject = 0; subject < model.subject_count; ++subject) {
      UnitGroup group;
      std::set<std::pair<std::optional<int64_t>, std::optional<int64_t>>> lessons;
      bool any_reported = false;
      for (const LessonUnit& unit : model.lessons) {
        if (std::find(unit.classes.begin(), unit.classes.end(), class_index) == unit.classes.end()) continue;
        if (std::find(unit.subjects.begin(), unit.subjects.end(), subject) == unit.subjects.end()) continue;
        group.units.push_back(&unit);
        lessons.insert({unit.assignment_id, unit.combined_id});
        any_reported = any_reported || reported.count(&unit) > 0;
      }
      const SchoolClass& school_class = run.project.classes[class_index];
      if (lessons.size() < 2 || any_reported) continue;
      const std::string lesson =
          fill_message("Lớp {} - môn {}", {school_class.name, run.project.subjects[subject].name});
      check_lesson(run, model, group, lesson, "", {}, "class", school_class.id);
    }
  }
}

}  // namespace kestrova::diagnostics
