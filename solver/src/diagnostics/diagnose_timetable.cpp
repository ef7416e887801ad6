// diagnose_timetable.cpp - the issue list of the stored timetable.
//
// The clash, lesson and double-period checks read the stored schedule
// slots directly; every other hard rule is judged by the solver's own test
// (stored_lesson_rules.cpp).  The teacher checks need to know which lesson holds a teacher
// in each cell and where that lesson is, so they build the solver's model
// and the placement of the stored timetable once and walk it teacher by
// teacher.
#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/util/unicode_text.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>
#include <unordered_map>

#include "kestrova/diagnostics/fix_actions.hpp"
#include "kestrova/diagnostics/lessons_under_exceptions.hpp"
#include "kestrova/diagnostics/over_placed_lessons.hpp"
#include "kestrova/diagnostics/stored_lesson_rules.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/teacher_day.hpp"
#include "message_text.hpp"

namespace kestrova {

// Counts pairs of neighbouring periods inside each day and session, each period used in at most
// one pair. Periods 0,1,2 give one double, 0,1,2,3 give two, and 1,3 give none. The coordination
// judge uses the same count, so both agree on what a double is.
uint8_t count_double_periods(const PeriodGroups& groups) {
  uint32_t doubles = 0;
  for (const auto& [cell, unsorted] : groups) {
    if (unsorted.size() < 2) continue;
    // Sorted in a copy because the caller's groups are const and their periods come in stored
    // order, where neighbours need not be adjacent.
    std::vector<uint8_t> periods = unsorted;
    std::sort(periods.begin(), periods.end());
    // The bound is written as i + 1 < size so that the last element is never compared with one
    // past the end. A period stored twice does not break the pairing: 1,1,2 skips the first 1 and
    // pairs the second with 2.
    for (size_t i = 0; i + 1 < periods.size();) {
      if (periods[i + 1] == periods[i] + 1) {
        ++doubles;
        // Steps over both periods of the pair; a step of one would count 0,1,2 as two doubles.
        i += 2;
      } else {
        ++i;
      }
    }
  }
  // Capped before the cast, since a plain cast of 256 would come out as 0.
  return static_cast<uint8_t>(std::min<uint32_t>(doubles, 255));
}

namespace {

using diagnostics::fill_message;

constexpr std::string_view kNoTeacherName = "Chưa gán GV";
// More than display text: has_broken_rule_errors compares against it to tell missing periods from
// broken rules, so both short-lesson checks must use this constant.
constexpr std::string_view kShortCategory = "Chưa xếp đủ tiết";

// Collects the issues in the order they are found. Other checks are handed `issues` itself and
// write to it directly.
struct IssueList {
  std::vector<DiagnosticIssue> issues;

  void add(std::string_view id_template, std::string_view severity, std::string_view category,
           std::string title, std::string detail, std::string_view entity_type, int64_t entity_id,
           std::optional<FixAction> fix) {
    DiagnosticIssue issue;
    // The number is the position in the whole list, not within one kind: a clash found after two
    // other issues is clash-3. Reordering the checks, or solving an earlier issue, therefore
    // renumbers the later ones.
    issue.id = fill_message(id_template, {issues.size() + 1});
    issue.severity = std::string(severity);
    issue.category = std::string(category);
    issue.title = std::move(title);
    issue.detail = std::move(detail);
    issue.entity_type = std::string(entity_type);
    issue.entity_id = entity_id;
    issue.fix_action = std::move(fix);
    issues.push_back(std::move(issue));
  }
};

// The first record of the list with the id, as a plain scan: school-sized
// lists, looked up a few times per issue.
template <class Record>
const Record* first_with_id(const std::vector<Record>& records, int64_t id) {
  for (const Record& record : records)
    if (record.id == id) return &record;
  // Null for an unknown id. Any other result points into the caller's list and holds only while
  // that list is left unchanged.
  return nullptr;
}

// A reference to a missing record still yields text, so the issue is reported with "?" in place of
// the name.
template <class Record>
std::string name_or_question(const std::vector<Record>& records, int64_t id) {
  const Record* record = first_with_id(records, id);
  return record ? record->name : std::string("?");
}

// Keeps the order of first appearance, so names are listed in the order of the lesson's items.
void add_unique(std::vector<std::string>& list, std::string text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// Stored periods per lesson and their cells, counted once.
struct StoredLessons {
  // These count stored periods whatever their cell, while the group maps keep the periods by day
  // and session, as the search for doubles needs.
  std::unordered_map<int64_t, uint8_t> placed_assignment, placed_combined;
  std::unordered_map<int64_t, PeriodGroups> assignment_groups, combined_groups;

  explicit StoredLessons(const ProjectData& project) {
    // Stops at 255 instead of wrapping to 0, which would make a heavily placed lesson look
    // unplaced.
    const auto bump = [](uint8_t& count) {
      if (count < 255) ++count;
    };
    for (const ScheduleSlot& slot : project.schedule_slots) {
      // A slot naming both ids counts as a period of its assignment only, though its cell goes
      // into both group maps below.
      if (slot.assignment_id)
        bump(placed_assignment[*slot.assignment_id]);
      else if (slot.combined_id)
        bump(placed_combined[*slot.combined_id]);
      if (slot.assignment_id)
        assignment_groups[*slot.assignment_id][{slot.day, slot.session}].push_back(slot.period);
      if (slot.combined_id)
        combined_groups[*slot.combined_id][{slot.day, slot.session}].push_back(slot.period);
    }
  }

  // A lesson with no stored slot has no entry and counts as 0, which is how a wholly unplaced
  // lesson is found.
  static uint8_t count(const std::unordered_map<int64_t, uint8_t>& counts, int64_t id) {
    auto found = counts.find(id);
    return found == counts.end() ? uint8_t{0} : found->second;
  }
  static uint8_t doubles(const std::unordered_map<int64_t, PeriodGroups>& groups, int64_t id) {
    auto found = groups.find(id);
    return found == groups.end() ? uint8_t{0} : count_double_periods(found->second);
  }
};

// Reports each assignment with fewer stored periods than it needs in the week. Only the number
// matters here; where the periods lie is left to the other checks.
void check_short_assignments(const ProjectData& project, const StoredLessons& stored, IssueList& list) {
  for (const Assignment& assignment : project.assignments) {
    const uint8_t placed = StoredLessons::count(stored.placed_assignment, assignment.id);
    // Past this line placed is below the weekly need, so the difference in the title is at least
    // 1. With 3 of 5 periods placed the title reads 2/5: missing over required.
    if (assignment.periods_per_week == 0 || placed >= assignment.periods_per_week) continue;
    std::string teacher_name(kNoTeacherName);
    std::optional<FixAction> fix;
    // The suggested action depends on a known teacher. Without one the issue is still an error,
    // with the placeholder name and no action.
    if (assignment.teacher_id) {
      if (const Teacher* teacher = first_with_id(project.teachers, *assignment.teacher_id)) {
        teacher_name = fill_message("{} {}", {teacher->last_name, teacher->first_name});
        fix = fix_action_for_unplaced(project, *teacher);
      }
    }
    list.add(
        "unplaced-{}", "error", kShortCategory,
        fill_message("Lớp {} - môn {} thiếu {}/{} tiết",
                     {name_or_question(project.classes, assignment.class_id),
                      name_or_question(project.subjects, assignment.subject_id),
                      assignment.periods_per_week - placed, assignment.periods_per_week}),
        fill_message(
            "Giáo viên phụ trách: {}. Kiểm tra tiết nghỉ cố định, phòng bộ môn hoặc giới hạn số tiết cùng "
            "thời điểm.",
            {teacher_name}),
        "assignment", assignment.id, std::move(fix));
  }
}

// The same test for combined lessons, where one stored slot is one period for all the classes and
// teachers of the group.
void check_short_combined(const ProjectData& project, const StoredLessons& stored, IssueList& list) {
  for (const CombinedAssignment& lesson : project.combined_assignments) {
    const uint8_t placed = StoredLessons::count(stored.placed_combined, lesson.id);
    // A group without items has no class to teach and is not reported, whatever its weekly number
    // says.
    if (lesson.periods_per_week == 0 || lesson.items.empty() || placed >= lesson.periods_per_week) continue;
    std::vector<std::string> classes, teachers;
    std::optional<FixAction> fix;
    for (const CombinedAssignmentItem& item : lesson.items) {
      // A class or teacher may stand in several items of the group but is named once.
      if (const SchoolClass* school_class = first_with_id(project.classes, item.class_id))
        add_unique(classes, school_class->name);
      // The class has already been added by now, so an item without a teacher still shows its
      // class in the title.
      if (!item.teacher_id) continue;
      const Teacher* teacher = first_with_id(project.teachers, *item.teacher_id);
      if (!teacher) continue;
      add_unique(teachers, fill_message("{} {}", {trim_unicode_space(teacher->last_name),
                                                  trim_unicode_space(teacher->first_name)}));
      // The first action found is kept, so the issue offers at most one action, from the earliest
      // teacher in item order that gives one.
      if (!fix) fix = fix_action_for_unplaced(project, *teacher);
    }
    const std::string teacher_text =
        teachers.empty() ? std::string(kNoTeacherName) : diagnostics::join_texts(teachers, ", ");
    list.add(
        "unplaced-comb-{}", "error", kShortCategory,
        fill_message("Nhóm ghép {} (lớp {}) thiếu {}/{} tiết",
                     {lesson.name, diagnostics::join_texts(classes, "+"), lesson.periods_per_week - placed,
                      lesson.periods_per_week}),
        fill_message(
            "Giáo viên phụ trách: {}. Kiểm tra tiết nghỉ cố định, phòng bộ môn hoặc giới hạn đồng thời của "
            "các lớp/GV trong nhóm.",
            {teacher_text}),
        "combined_assignment", lesson.id, std::move(fix));
  }
}

// Matches each constraint with the assignments of its subject and compares the doubles found in
// the stored cells. One constraint can give many issues, one per assignment that falls short.
void check_subject_doubles(const ProjectData& project, const StoredLessons& stored, IssueList& list) {
  for (const SubjectConstraint& constraint : project.subject_constraints) {
    if (constraint.double_period_sessions == 0) continue;
    const std::string subject = name_or_question(project.subjects, constraint.subject_id);
    for (const Assignment& assignment : project.assignments) {
      // One weekly period can never form a double, so such assignments are left out instead of
      // being warned about forever.
      if (assignment.subject_id != constraint.subject_id || assignment.periods_per_week < 2) continue;
      const SchoolClass* school_class = first_with_id(project.classes, assignment.class_id);
      if (!school_class) continue;
      // The class and group filters narrow together: with both set, both must match; with neither
      // set, the constraint covers every class that has the subject.
      if (constraint.class_id && assignment.class_id != *constraint.class_id) continue;
      if (constraint.class_group_id && school_class->group_id != constraint.class_group_id) continue;
      const uint8_t found = StoredLessons::doubles(stored.assignment_groups, assignment.id);
      if (found >= constraint.double_period_sessions) continue;
      // The entity is the constraint, not the assignment, because the offered action relaxes the
      // constraint. Taking it affects every class the constraint covers.
      list.add("double-{}", "warning", "Thiếu tiết đôi",
               fill_message("Lớp {} - môn {} mới có {}/{} buổi tiết đôi",
                            {school_class->name, subject, found, constraint.double_period_sessions}),
               "Có thể gỡ bớt giới hạn tránh ra chơi hoặc giảm số buổi tiết đôi để xếp đẹp hơn.",
               "subject_constraint", constraint.id,
               FixAction{"Giảm bớt yêu cầu tiết đôi này", std::string(kActionRelaxSubjectConstraint),
                         relax_subject_constraint_payload("double_period_sessions", constraint.id)});
    }
  }
}

// A combined lesson carries its own number of doubles, so no subject constraint is read here, and
// the issue points at the lesson itself without an action.
void check_combined_doubles(const ProjectData& project, const StoredLessons& stored, IssueList& list) {
  for (const CombinedAssignment& lesson : project.combined_assignments) {
    if (lesson.double_sessions == 0 || lesson.periods_per_week < 2) continue;
    const uint8_t found = StoredLessons::doubles(stored.combined_groups, lesson.id);
    if (found >= lesson.double_sessions) continue;
    list.add(
        "double-comb-{}", "warning", "Thiếu tiết đôi",
        fill_message("Nhóm ghép {} mới có {}/{} buổi tiết đôi", {lesson.name, found, lesson.double_sessions}),
        "Kiểm tra tiết nghỉ hoặc giảm số buổi tiết đôi của nhóm ghép.", "combined_assignment", lesson.id,
        std::nullopt);
  }
}

// Where a stored slot takes part: its lesson's classes and teachers, the
// rooms the lesson always uses and the slot's own room.
struct SlotUse {
  // Indices into the model's lists, not record ids.
  std::vector<uint32_t> classes, teachers, rooms;
  std::string label;
};

// Finds the lesson by comparing both ids, and the first unit that matches stands for the whole
// lesson. The search is linear over the units and runs once per stored slot.
std::optional<SlotUse> use_of(const SolverModel& model, const ScheduleSlot& slot) {
  for (const LessonUnit& lesson : model.lessons) {
    if (lesson.assignment_id != slot.assignment_id || lesson.combined_id != slot.combined_id) continue;
    SlotUse use{lesson.classes, lesson.teachers, lesson.rooms, lesson.label};
    if (std::optional<std::size_t> room = model.room_by_id.find(slot.room_id)) {
      // The slot's own room is often one the lesson always uses. Adding it twice would give the
      // cell two holders from a single slot and report the lesson as clashing with itself.
      if (std::find(use.rooms.begin(), use.rooms.end(), *room) == use.rooms.end())
        use.rooms.push_back(static_cast<uint32_t>(*room));
    }
    // The first matching unit may be a double while the slot asked about is a single period, so
    // the double mark is taken out of the label. The length comes from the text itself because its
    // accented letters take more than one byte.
    for (std::size_t at = use.label.find(" [Tiết đôi]"); at != std::string::npos;
         at = use.label.find(" [Tiết đôi]"))
      use.label.erase(at, std::string_view(" [Tiết đôi]").size());
    return use;
  }
  return std::nullopt;
}

// A class, teacher or room in two stored lessons at one cell: the solver
// never makes one, but a hand-edited file can hold it, and such a
// timetable is broken however complete it is.  One error per resource and
// cell, in cell order, then classes, teachers and rooms.
void check_stored_clashes(const ProjectData& project, const SolverModel& model, IssueList& list) {
  // The order of the values is the order of the issues within one cell, since the kind is the
  // second part of the map key.
  enum Kind : uint8_t { kClass, kTeacher, kRoom };
  // An ordered map, so that the same timetable always gives the same issue order and with it the
  // same id numbers.
  std::map<std::tuple<uint32_t, uint8_t, uint32_t>, std::vector<std::string>> holders;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    std::optional<uint32_t> cell = model.cell_index(slot.day, slot.session, slot.period);
    // A slot outside the model's week has no cell index to group it by and takes no part in the
    // clash test.
    if (!cell) continue;
    std::optional<SlotUse> use = use_of(model, slot);
    if (!use) continue;
    // One slot adds one label to each resource it uses, so the number of labels is the number of
    // stored lessons meeting there. A combined lesson of three classes adds one label to each
    // class and does not clash with itself.
    for (uint32_t index : use->classes) holders[{*cell, kClass, index}].push_back(use->label);
    for (uint32_t index : use->teachers) holders[{*cell, kTeacher, index}].push_back(use->label);
    for (uint32_t index : use->rooms) holders[{*cell, kRoom, index}].push_back(use->label);
  }
  for (const auto& [key, labels] : holders) {
    if (labels.size() < 2) continue;
    const auto [cell, kind, index] = key;
    const CellCoord& at = model.cells[cell];
    // Periods are counted from 0 in the data and shown from 1: period 2 is printed as 3.
    const std::string when = fill_message(
        "{} {} tiết {}",
        {diagnostics::day_word(at.day), diagnostics::session_word_lower(at.session), at.period + 1});
    const std::string detail =
        fill_message("Các tiết trùng: {}. Chuyển bớt tiết sang ô trống hoặc chạy lại Xếp TKB.",
                     {diagnostics::join_texts(labels, "; ")});
    if (kind == kClass) {
      // The model index is used directly as a position in the project's list, so both must keep
      // the same order; the teacher and room branches rely on this too.
      const SchoolClass& school_class = project.classes[index];
      list.add(
          "clash-{}", "error", "Trùng lịch",
          fill_message("Lớp {} có {} tiết học cùng lúc vào {}", {school_class.name, labels.size(), when}),
          detail, "class", school_class.id, std::nullopt);
    } else if (kind == kTeacher) {
      const Teacher& teacher = project.teachers[index];
      list.add("clash-{}", "error", "Trùng lịch",
               fill_message("GV {} {} dạy {} tiết cùng lúc vào {}",
                            {teacher.last_name, teacher.first_name, labels.size(), when}),
               detail, "teacher", teacher.id, std::nullopt);
    } else {
      const Room& room = project.rooms[index];
      list.add("clash-{}", "error", "Trùng lịch",
               fill_message("Phòng {} có {} tiết cùng lúc vào {}", {room.name, labels.size(), when}), detail,
               "room", room.id, std::nullopt);
    }
  }
}

// What one teacher's week looks like in the stored timetable.
struct TeacherWeek {
  // The three session counters count sessions, not periods. A session with a big gap is also in
  // sessions_with_gaps, so the two must not be added up.
  uint32_t sessions_at_two_sites = 0;
  uint32_t sessions_with_gaps = 0;
  uint32_t sessions_with_big_gaps = 0;
  uint32_t idle_periods = 0;
  uint32_t edge_periods = 0;  // first or last periods taught
};

// Walks the teacher's taught days once and judges each session by itself, so free time between a
// morning and an afternoon is no gap.
TeacherWeek read_teacher_week(const SolverModel& model, const PlacementState& state, size_t teacher) {
  TeacherWeek week;
  // Without a constraint row, or with the option off, two sites in a session are allowed and the
  // counter stays 0.
  const bool one_site =
      model.teacher_constraints[teacher] && model.teacher_constraints[teacher]->one_location_per_session;
  // The walk refills this one buffer for each day, so nothing taken from `today` may be kept after
  // the callback returns.
  TeacherDay view;
  for_each_teacher_day(model, state, static_cast<uint32_t>(teacher), view, [&](const TeacherDay& today) {
    // The second bound matches the three sessions a TeacherDay has room for.
    for (uint8_t session = 0; session < model.session_kinds && session < 3; ++session) {
      const uint8_t periods = model.session_periods[session];
      const std::span<const TeacherDay::Lesson> taught = today.in_session(session);
      if (taught.empty()) continue;
      // Reset for every session: teaching at one site in the morning and another in the afternoon
      // is not counted.
      std::optional<int64_t> first_site;
      bool two_sites = false;
      for (const TeacherDay::Lesson& entry : taught) {
        const uint8_t period = entry.period;
        const LessonUnit& unit = model.lessons[entry.unit];
        bool edge = period == 0;
        // A unit without classes is measured against the school's session length. A unit with
        // classes uses their own lengths, which may be shorter: if the afternoon has 5 periods but
        // the class has 4, its period 3 is already the last. One class ending there is enough.
        if (!edge && unit.classes.empty()) edge = period + 1 == periods;
        for (uint32_t class_index : unit.classes)
          if (!edge && session_period_count(model, class_index, session) == period + 1) edge = true;
        // At most one per lesson, even when its period is both first and last.
        if (edge) ++week.edge_periods;
        // A lesson with no known site is passed over, so it neither sets the first site nor counts
        // as a change. Comparing with the first site alone is enough, as any difference in the
        // session shows up against it.
        if (std::optional<int64_t> site = placed_location(state, model, entry.unit)) {
          if (!first_site) first_site = site;
          if (*site != *first_site) two_sites = true;
        }
      }
      const uint32_t busy = static_cast<uint32_t>(taught.size());
      if (busy >= 2) {
        // The lessons come in period order with distinct periods, so the span is never shorter
        // than the number taught. Periods 0, 2 and 4 span 5 with 3 taught, which leaves 2 idle and
        // raises both gap counters.
        const uint32_t idle = static_cast<uint32_t>(taught.back().period - taught.front().period + 1) - busy;
        week.idle_periods += idle;
        if (idle >= 1) ++week.sessions_with_gaps;
        if (idle >= 2) ++week.sessions_with_big_gaps;
      }
      if (one_site && two_sites) ++week.sessions_at_two_sites;
    }
  });
  return week;
}

// Builds the placement of the stored timetable once and turns each teacher's weekly counts into at
// most four issues.
void check_teachers(const ProjectData& project, SolverModel& model, IssueList& list) {
  const PlacementState state = build_initial_state(model, project);
  for (size_t index = 0; index < project.teachers.size() && index < model.teacher_count; ++index) {
    const Teacher& teacher = project.teachers[index];
    const TeacherWeek week = read_teacher_week(model, state, index);
    // The only error among the teacher checks, so a single such session makes timetable_is_valid
    // false. The three below are warnings and leave it unchanged.
    if (week.sessions_at_two_sites >= 1)
      list.add("loc-{}", "error", "Chuyển địa điểm",
               fill_message("GV {} {} bị xếp 2 địa điểm trong cùng 1 buổi ({} buổi)",
                            {teacher.last_name, teacher.first_name, week.sessions_at_two_sites}),
               "Nên chạy lại Tối ưu TKB hoặc nới lỏng ràng buộc địa điểm.", "teacher", teacher.id,
               FixAction{"Tắt ràng buộc 1 địa điểm/buổi cho GV này", std::string(kActionRelaxTeacherField),
                         relax_teacher_field_payload("one_location_per_session", std::nullopt, teacher.id)});
    // One session with two idle periods is enough here, while the next check needs two sessions
    // with any gap. A teacher with two such sessions gets both warnings.
    if (week.sessions_with_big_gaps >= 1)
      list.add("gap2-{}", "warning", "Buổi có ≥ 2 tiết trống",
               fill_message("GV {} {} có {} buổi bị trống từ 2 tiết trở lên",
                            {teacher.last_name, teacher.first_name, week.sessions_with_big_gaps}),
               "Chạy Tối ưu TKB tự động (pha Dồn tiết dạy/buổi) để gom tiết liền mạch hơn.", "teacher",
               teacher.id, std::nullopt);
    if (week.sessions_with_gaps >= 2)
      list.add(
          "manygap-{}", "warning", "Nhiều buổi trống tiết",
          fill_message("GV {} {} có {} buổi bị trống tiết (tổng {} tiết trống)",
                       {teacher.last_name, teacher.first_name, week.sessions_with_gaps, week.idle_periods}),
          "Chạy Tối ưu TKB tự động để giảm số buổi bị lõm tiết.", "teacher", teacher.id, std::nullopt);
    // Counts first and last periods together over the week: three first periods and two last ones
    // reach the limit of 5.
    if (week.edge_periods >= 5)
      list.add("p1p5-{}", "warning", "Nhiều tiết đầu & cuối buổi",
               fill_message("GV {} {} dạy {} lượt tiết đầu / tiết cuối buổi",
                            {teacher.last_name, teacher.first_name, week.edge_periods}),
               "Có thể bật tùy chọn Tránh tiết 1 / Tránh tiết cuối cho giáo viên này rồi tối ưu lại.",
               "teacher", teacher.id, std::nullopt);
  }
}

}  // namespace

// Runs the checks in a fixed order that is also the order of the result and the source of the id
// numbers. A new check placed in the middle shifts the ids of all later issues.
std::vector<DiagnosticIssue> diagnose_timetable(const ProjectData& project) {
  const StoredLessons stored(project);
  SolverModel model = build_solver_model(project, true, false);
  IssueList list;
  check_stored_clashes(project, model, list);
  append_stored_hard_rule_issues(project, list.issues);
  check_short_assignments(project, stored, list);
  check_short_combined(project, stored, list);
  append_over_placed_lesson_issues(project, list.issues);
  check_subject_doubles(project, stored, list);
  check_combined_doubles(project, stored, list);
  check_teachers(project, model, list);
  append_lesson_under_exception_issues(project, list.issues);
  // The explicit move is needed because `issues` is a member of a local object, not a local
  // variable itself; without it the whole list would be copied.
  return std::move(list.issues);
}

// Warnings do not count against the timetable and an empty list is valid, but missing periods are
// errors and make it invalid.
bool timetable_is_valid(const std::vector<DiagnosticIssue>& issues) {
  return std::none_of(issues.begin(), issues.end(),
                      [](const DiagnosticIssue& issue) { return issue.severity == "error"; });
}

// Asks for errors other than missing periods. If the only issue is unplaced-1, this returns false
// and so does timetable_is_valid: the timetable is incomplete, but no other error was found. A
// clash makes this true.
bool has_broken_rule_errors(const std::vector<DiagnosticIssue>& issues) {
  return std::any_of(issues.begin(), issues.end(), [](const DiagnosticIssue& issue) {
    return issue.severity == "error" && issue.category != kShortCategory;
  });
}

}  // namespace kestrova
