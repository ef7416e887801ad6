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
// weekly limit of sessions, only that many of the best sessions count
// (lesson_places.hpp, the count the solver's explanations share).  When
// that leaves room, its teachers' hard limits (periods per session or day,
// one session a day, days and sessions a week) may still leave too few, and
// a required double may have no valid pair of cells anywhere.  Doubles are
// not asked to sit side by side in the counts, so the check never calls a
// placeable lesson impossible.
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/lesson_places.hpp"
#include "message_text.hpp"
#include "pcgd_run.hpp"

namespace kestrova::diagnostics {
namespace {

constexpr std::string_view kCategory = "Không thể xếp";

// The units of one lesson group, or of one class's subject across groups.
struct UnitGroup {
  LessonUnits units;

  uint32_t periods() const {
    uint32_t total = 0;
    for (const LessonUnit* unit : units) total += unit->periods;
    return total;
  }
};

// The most periods the group's units can hold in any timetable.
uint32_t places_for(const SolverModel& model, const UnitGroup& group) {
  return count_lesson_places(model, group.units).places;
}

// The label of a teacher's limit as the teacher constraint page shows it.
std::string teacher_limit_label(const TeacherPlacesBound& bound) {
  const std::string_view field = bound.field;
  if (field == "max_periods_per_session") return fill_message("Tối đa {} tiết/buổi", {bound.value});
  if (field == "max_periods_per_session_per_class")
    return fill_message("Tối đa {} tiết/buổi tại cùng một lớp", {bound.value});
  if (field == "max_periods_per_day") return fill_message("Tối đa {} tiết/ngày", {bound.value});
  if (field == "max_sessions_per_week") return fill_message("Tối đa {} buổi/tuần", {bound.value});
  if (field == "max_morning_sessions") return fill_message("Tối đa {} buổi Sáng/tuần", {bound.value});
  if (field == "max_afternoon_sessions") return fill_message("Tối đa {} buổi Chiều/tuần", {bound.value});
  if (field == "max_days_per_week") return fill_message("Tối đa {} ngày/tuần", {bound.value});
  return "Chỉ dạy 1 buổi/ngày";
}

std::string teacher_code(const ProjectData& project, uint32_t index) {
  if (index >= project.teachers.size()) return "?";
  const Teacher& teacher = project.teachers[index];
  return teacher.code.empty() ? teacher.short_name : teacher.code;
}

// "Thứ 2 buổi sáng, Thứ 4 buổi chiều": the sessions that leave the group a cell.
std::string where_it_can_go(const LessonPlaces& places) {
  std::vector<std::string> sessions;
  for (const auto& [day, session] : places.sessions)
    sessions.push_back(fill_message("{} {}", {day_word(day), session_word_lower(session)}));
  return sessions.empty() ? std::string("không có") : join_texts(sessions, ", ");
}

// Raises the finding of a group whose cells and per-session limit leave it
// room, but whose teachers' hard limits do not; true when there was one.
bool check_teacher_limits(PcgdRun& run, const SolverModel& model, const UnitGroup& group,
                          const std::string& lesson, std::string_view entity_type, int64_t entity_id) {
  const LessonPlaces places = count_lesson_places(model, group.units);
  const std::optional<TeacherPlacesBound> bound = teacher_places_bound(model, group.units, places);
  if (!bound || bound->places >= places.periods) return false;
  run.raise(
      kError, kCategory,
      fill_message(
          "{} cần {} tiết/tuần nhưng chỉ xếp được {} tiết: tối đa {} tiết/buổi và ràng buộc GV "
          "{} \"{}\". Các buổi còn ô trống: {}.",
          {lesson, places.periods, bound->places, places.session_limit,
           teacher_code(run.project, bound->teacher), teacher_limit_label(*bound), where_it_can_go(places)}),
      entity_type, entity_id);
  return true;
}

// Raises the finding of a group with a required double that has no valid
// pair of cells anywhere; true when there was one.
bool check_double_pairs(PcgdRun& run, const SolverModel& model, const UnitGroup& group,
                        const std::string& lesson, std::string_view entity_type, int64_t entity_id) {
  const uint32_t doubles = doubles_without_pairs(model, group.units);
  if (doubles == 0) return false;
  run.raise(
      kError, kCategory,
      fill_message("{} cần {} tiết đôi nhưng không có cặp 2 tiết liền kề hợp lệ nào: tiết nghỉ, giờ ra chơi, "
                   "ràng buộc tránh tiết đôi hoặc giới hạn tiết của GV đã chặn hết.",
                   {lesson, doubles}),
      entity_type, entity_id);
  return true;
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
                         {lesson, periods, count_lesson_places(model, group.units).session_limit, places}),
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
                     "assignment", assignment.id) ||
        check_teacher_limits(run, model, group->second, lesson, "assignment", assignment.id) ||
        check_double_pairs(run, model, group->second, lesson, "assignment", assignment.id))
      report(group->second);
  }
  for (const CombinedAssignment& combined : run.project.combined_assignments) {
    auto group = by_combined.find(combined.id);
    if (group == by_combined.end()) continue;
    std::vector<int64_t> class_ids;
    for (const CombinedAssignmentItem& item : combined.items) class_ids.push_back(item.class_id);
    const std::string lesson = fill_message("Nhóm ghép '{}'", {combined.name});
    if (check_lesson(run, model, group->second, lesson, combined.session_pref, class_ids,
                     "combined_assignment", combined.id) ||
        check_teacher_limits(run, model, group->second, lesson, "combined_assignment", combined.id) ||
        check_double_pairs(run, model, group->second, lesson, "combined_assignment", combined.id))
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
