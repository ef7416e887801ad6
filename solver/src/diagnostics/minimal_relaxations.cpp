// minimal_relaxations.cpp - ranked relaxations for unplaced periods.
//
// The suggestions come from the data alone.  Only the spread of a class's
// subject is judged on the solver's model: where the inferred limit of
// periods a session leaves a lesson fewer places than periods (the count
// the pre-check makes), one period a session more is offered first, by the
// periods it frees; where the count leaves room but the limit is what
// refuses the lesson a place beside the stored timetable, one more is
// offered among the changes that may help, for every such lesson, combined
// lessons' classes among them.  The other changes are not
// tested against a model.  The impact scores
// rank the changes from the mildest (one more consecutive period) to the
// broadest (fewer double periods for a whole subject); freeing a blocked
// day scores by how many cells it frees, less the periods it may rescue.
#include "kestrova/diagnostics/minimal_relaxations.hpp"
#include "kestrova/util/unicode_text.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "kestrova/diagnostics/fix_actions.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/lesson_places.hpp"
#include "message_text.hpp"

namespace kestrova {
namespace {

using diagnostics::fill_message;

// Impact scores of the fixed-size relaxations.
constexpr uint32_t kConsecutiveImpact = 12;
constexpr uint32_t kPeriodsPerSessionImpact = 14;
constexpr uint32_t kAlternateDaysImpact = 15;
constexpr uint32_t kDaysPerWeekImpact = 16;
constexpr uint32_t kTwoSessionsImpact = 18;
constexpr uint32_t kDoublePeriodsImpact = 20;
// Two periods a session where the inferred spread of one leaves a class's
// lesson too few places: 11 less the periods it frees (at least 1), so
// the change that frees most comes first and any of them before the
// changes that only may help.
constexpr uint32_t kSpreadImpact = 11;
// Two periods a session for a lesson the solve left short although the
// count leaves it enough places under one a session: among the changes
// that may help, after one more consecutive period.
constexpr uint32_t kSpreadMayHelpImpact = 13;
// Freeing a blocked day: 5 per freed cell, less up to 4 rescued periods,
// never below 10.
constexpr int64_t kImpactPerFreedCell = 5;
constexpr uint32_t kMostRescuedPeriods = 4;
constexpr int64_t kLowestUnlockImpact = 10;
constexpr size_t kSuggestionsKept = 3;

struct Missing {
  std::map<int64_t, uint32_t> by_assignment;
  std::map<int64_t, uint32_t> by_combined;
  std::map<int64_t, uint32_t> by_teacher;  // ascending id: a fixed order of candidates
  std::map<int64_t, uint32_t> by_subject;
  uint32_t total = 0;
};

Missing count_missing(const ProjectData& project) {
  std::unordered_map<int64_t, uint32_t> placed_assignment, placed_combined;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    if (slot.assignment_id)
      ++placed_assignment[*slot.assignment_id];
    else if (slot.combined_id)
      ++placed_combined[*slot.combined_id];
  }
  const auto placed = [](const std::unordered_map<int64_t, uint32_t>& counts, int64_t id) {
    auto found = counts.find(id);
    return found == counts.end() ? uint32_t{0} : std::min<uint32_t>(found->second, 255);
  };

  Missing missing;
  for (const Assignment& assignment : project.assignments) {
    const uint32_t done = placed(placed_assignment, assignment.id);
    if (assignment.periods_per_week <= done) continue;
    const uint32_t m = assignment.periods_per_week - done;
    missing.by_assignment[assignment.id] += m;
    if (assignment.teacher_id) missing.by_teacher[*assignment.teacher_id] += m;
    missing.by_subject[assignment.subject_id] += m;
    missing.total += m;
  }
  for (const CombinedAssignment& lesson : project.combined_assignments) {
    if (lesson.periods_per_week == 0 || lesson.items.empty()) continue;
    const uint32_t done = placed(placed_combined, lesson.id);
    if (lesson.periods_per_week <= done) continue;
    const uint32_t m = lesson.periods_per_week - done;
    missing.by_combined[lesson.id] += m;
    std::set<int64_t> teachers, subjects;
    for (const CombinedAssignmentItem& item : lesson.items) {
      if (item.teacher_id && teachers.insert(*item.teacher_id).second)
        missing.by_teacher[*item.teacher_id] += m;
      if (subjects.insert(item.subject_id).second) missing.by_subject[item.subject_id] += m;
    }
    missing.total += m;
  }
  return missing;
}

RelaxationSuggestion candidate(uint32_t impact, std::string title, std::string description,
                               std::string_view action_type, std::string payload) {
  RelaxationSuggestion suggestion;
  suggestion.title = std::move(title);
  suggestion.impact_score = impact;
  suggestion.description = std::move(description);
  suggestion.action_type = std::string(action_type);
  suggestion.payload_json = std::move(payload);
  return suggestion;
}

void add_teacher_candidates(const ProjectData& project, const Teacher& teacher, uint32_t m,
                            std::vector<RelaxationSuggestion>& out) {
  const std::string& name = teacher.short_name;
  const std::string label = trim_unicode_space(
      fill_message("{} {} ({})", {teacher.last_name, teacher.first_name, teacher.short_name}));

  if (std::optional<BusiestBlockedDay> busiest = busiest_blocked_day(project, teacher.id)) {
    const int64_t raw = kImpactPerFreedCell * busiest->cells - std::min(m, kMostRescuedPeriods);
    const uint32_t impact = static_cast<uint32_t>(std::max(raw, kLowestUnlockImpact));
    const std::string_view day = diagnostics::day_word(busiest->day);
    out.push_back(candidate(
        impact, fill_message("Mở khóa {} tiết nghỉ cố định của GV {} vào {}", {busiest->cells, name, day}),
        fill_message(
            "GV {} đang thiếu {} tiết chưa xếp được nhưng có {} tiết khóa nghỉ cố định (tập trung nhiều nhất "
            "vào {}). Gỡ bớt khóa nghỉ giúp mở rộng không gian xếp ngay lập tức.",
            {label, m, busiest->total, day}),
        kActionRemoveBlockedDay, remove_blocked_day_payload(busiest->day, teacher.id)));
  }

  const TeacherConstraint* limits = nullptr;
  for (const TeacherConstraint& row : project.teacher_constraints) {
    if (row.teacher_id == teacher.id) {
      limits = &row;
      break;
    }
  }
  if (!limits) return;
  if (limits->one_session_per_day)
    out.push_back(candidate(
        kTwoSessionsImpact, fill_message("Tắt ràng buộc 'Chỉ dạy 1 buổi/ngày' cho GV {}", {name}),
        fill_message(
            "GV {} đang thiếu {} tiết và bị giới hạn chỉ dạy 1 buổi/ngày, khiến lịch không ghép khớp được "
            "với các lớp trái buổi.",
            {label, m}),
        kActionRelaxTeacherField,
        relax_teacher_field_payload("one_session_per_day", std::nullopt, teacher.id)));
  if (limits->max_periods_per_session && *limits->max_periods_per_session < 5) {
    const uint32_t v = *limits->max_periods_per_session;
    out.push_back(candidate(
        kPeriodsPerSessionImpact,
        fill_message("Tăng giới hạn tiết/buổi của GV {} từ {} lên {}", {name, v, v + 1}),
        fill_message("Nới thêm 1 tiết/buổi cho GV {} (tác động tối thiểu) để giải tỏa {} tiết chưa xếp được.",
                     {label, m}),
        kActionRelaxTeacherField, relax_teacher_field_payload("max_periods_per_session", v + 1, teacher.id)));
  }
  if (limits->max_days_per_week && *limits->max_days_per_week < project.school_info.days_per_week) {
    const uint32_t v = *limits->max_days_per_week;
    out.push_back(candidate(
        kDaysPerWeekImpact,
        fill_message("Tăng số ngày dạy tối đa/tuần của GV {} từ {} lên {}", {name, v, v + 1}),
        fill_message("GV {} bị giới hạn tối đa {} ngày/tuần nên không đủ khung trống cho {} tiết còn thiếu.",
                     {label, v, m}),
        kActionRelaxTeacherField, relax_teacher_field_payload("max_days_per_week", v + 1, teacher.id)));
  }
  if (limits->max_consecutive_periods && *limits->max_consecutive_periods < 5) {
    const uint32_t v = *limits->max_consecutive_periods;
    out.push_back(candidate(
        kConsecutiveImpact,
        fill_message("Tăng giới hạn tiết liên tiếp của GV {} từ {} lên {}", {name, v, v + 1}),
        fill_message("Cho phép GV {} dạy tối đa {} tiết liên tiếp để dễ lấp {} tiết còn thiếu.",
                     {label, v + 1, m}),
        kActionRelaxTeacherField, relax_teacher_field_payload("max_consecutive_periods", v + 1, teacher.id)));
  }
}

// A class's subject under the inferred spread of one period a session
// whose lessons are short of periods: by the count of places the pre-check
// makes, how many of them a limit of two a session frees (`proven`), or,
// where the count leaves room but beside the stored timetable the limit is
// what refuses a place to one of them, that two a session may help.
struct SpreadRelief {
  uint8_t limit = 1;  // the inferred periods a session, one less than offered
  uint32_t missing = 0;
  uint32_t freed = 0;
  uint32_t places = 0;
  uint32_t periods = 0;
  bool proven = false;
};

uint32_t most_places(const SolverModel& model, const LessonUnits& units) {
  const LessonPlaces places = count_lesson_places(model, units);
  const std::optional<TeacherPlacesBound> bound = teacher_places_bound(model, units, places);
  return bound ? bound->places : places.places;
}

std::map<std::pair<int64_t, int64_t>, SpreadRelief> spread_reliefs(const ProjectData& project,
                                                                   const Missing& missing) {
  std::map<std::pair<int64_t, int64_t>, SpreadRelief> reliefs;  // (class id, subject id)
  if (missing.by_assignment.empty() && missing.by_combined.empty()) return reliefs;
  SolverModel model = build_solver_model(project, false, false);
  const PlacementState stored = build_initial_state(model, project);
  // Whether, beside the stored timetable, an unplaced unit of the lesson
  // has a start the limit refuses and two a session would take.
  const auto spread_refuses = [&](const LessonUnits& units, std::optional<uint8_t>& limit) {
    const uint8_t wider = static_cast<uint8_t>(*limit + 1);
    bool refused = false;
    for (const LessonUnit* unit : units) {
      if (refused || stored.placed(unit->unit_index)) continue;
      unit->allowed_starts.for_each([&](std::size_t start) {
        if (refused || can_place_lesson(stored, model, unit->unit_index, start).placeable()) return;
        const std::optional<uint8_t> inferred = limit;
        limit = wider;
        refused = can_place_lesson(stored, model, unit->unit_index, start).placeable();
        limit = inferred;
      });
    }
    return refused;
  };
  // One lesson short of `short_of` periods, for one of its classes and
  // subjects: the class's one limit of the subject widened to two and put
  // back.
  const auto consider = [&](const LessonUnits& units, uint32_t short_of, const LessonItem& item) {
    SubjectLimit& entry = model.subject_limits[item.limit];
    std::optional<uint8_t>& limit = entry.rule.max_periods_per_session;
    uint8_t longest_session = 0;
    for (std::size_t session = 0; session < 3; ++session)
      longest_session = std::max(longest_session, session_period_count(model, entry.class_index, session));
    if (!limit || *limit >= longest_session) return;
    const uint8_t wider = static_cast<uint8_t>(*limit + 1);
    const SchoolClass& school_class = project.classes[entry.class_index];
    const int64_t subject_id = project.subjects[entry.subject].id;
    // A limit the school stated is its own choice, not a spread to widen.
    if (stated_periods_per_session(project, subject_id, school_class)) return;
    const std::optional<uint8_t> inferred = limit;
    const uint32_t before = most_places(model, units);
    limit = wider;
    const uint32_t after = most_places(model, units);
    limit = inferred;
    uint32_t periods = 0;
    for (const LessonUnit* unit : units) periods += unit->periods;
    const bool proven = before < periods;
    if (proven && after <= before) return;  // the spread is not what holds it back
    if (!proven && !spread_refuses(units, limit)) return;
    SpreadRelief& relief = reliefs[{school_class.id, subject_id}];
    relief.limit = *inferred;
    relief.missing += short_of;
    if (proven) relief.freed += std::min(short_of, std::min(after, periods) - before);
    relief.proven = relief.proven || proven;
    relief.places += before;
    relief.periods += periods;
  };
  const auto units_of = [&](std::optional<int64_t> assignment, std::optional<int64_t> combined) {
    LessonUnits units;
    for (const LessonUnit& unit : model.lessons)
      if (unit.assignment_id == assignment && unit.combined_id == combined) units.push_back(&unit);
    return units;
  };
  for (const auto& [assignment_id, short_of] : missing.by_assignment) {
    const LessonUnits units = units_of(assignment_id, std::nullopt);
    if (!units.empty() && !units.front()->items.empty())
      consider(units, short_of, units.front()->items.front());
  }
  for (const auto& [combined_id, short_of] : missing.by_combined) {
    const LessonUnits units = units_of(std::nullopt, combined_id);
    if (units.empty()) continue;
    for (const LessonItem& item : units.front()->items) consider(units, short_of, item);
  }
  return reliefs;
}

void add_spread_candidates(const ProjectData& project, const Missing& missing,
                           std::vector<RelaxationSuggestion>& out) {
  for (const auto& [key, relief] : spread_reliefs(project, missing)) {
    const auto [class_id, subject_id] = key;
    std::string class_name = "?", subject = "Môn học";
    for (const SchoolClass& record : project.classes)
      if (record.id == class_id) class_name = record.name;
    for (const Subject& record : project.subjects)
      if (record.id == subject_id) subject = record.name;
    const unsigned wider = relief.limit + 1u;
    const std::string title =
        fill_message("Cho phép {} tiết/buổi môn {} của lớp {}", {wider, subject, class_name});
    const std::string payload =
        class_periods_per_session_payload(class_id, static_cast<uint8_t>(wider), subject_id);
    if (relief.proven) {
      out.push_back(candidate(
          kSpreadImpact - std::min(relief.freed, kSpreadImpact - 1), title,
          fill_message(
              "Lớp {} - môn {} đang thiếu {} tiết: với tối đa {} tiết/buổi chỉ có {} chỗ cho {} tiết. Cho "
              "phép {} tiết/buổi (ghi thành giới hạn riêng của lớp) giải tỏa {} tiết.",
              {class_name, subject, relief.missing, unsigned{relief.limit}, relief.places, relief.periods,
               wider, relief.freed}),
          kActionRelaxSubjectConstraint, payload));
      continue;
    }
    out.push_back(candidate(
        kSpreadMayHelpImpact, title,
        fill_message("Lớp {} - môn {} đang thiếu {} tiết: với tối đa {} tiết/buổi vẫn có {} chỗ cho {} tiết "
                     "nhưng các ràng buộc khác đã chặn những chỗ đó. Cho phép {} tiết/buổi (ghi thành giới "
                     "hạn riêng của lớp) mở thêm chỗ xếp trong các buổi còn trống.",
                     {class_name, subject, relief.missing, unsigned{relief.limit}, relief.places,
                      relief.periods, wider}),
        kActionRelaxSubjectConstraint, payload));
  }
}

void add_subject_candidates(const ProjectData& project, int64_t subject_id, uint32_t m,
                            std::vector<RelaxationSuggestion>& out) {
  std::string subject = "Môn học";
  for (const Subject& record : project.subjects) {
    if (record.id == subject_id) {
      subject = record.name;
      break;
    }
  }
  for (const SubjectConstraint& constraint : project.subject_constraints) {
    if (constraint.subject_id != subject_id) continue;
    if (constraint.alternate_days) {
      out.push_back(candidate(
          kAlternateDaysImpact, fill_message("Tắt ràng buộc 'Học cách ngày' cho môn {}", {subject}),
          fill_message(
              "Môn {} đang thiếu {} tiết; việc bắt buộc học cách ngày làm giảm một nửa số ngày hợp lệ.",
              {subject, m}),
          kActionRelaxSubjectConstraint, relax_subject_constraint_payload("alternate_days", constraint.id)));
    } else if (constraint.double_period_sessions > 0) {
      out.push_back(candidate(
          kDoublePeriodsImpact, fill_message("Giảm bớt yêu cầu tiết đôi của môn {}", {subject}),
          fill_message(
              "Môn {} đang thiếu {} tiết do khó tìm 2 tiết liền nhau không vướng ra chơi và lịch giáo viên.",
              {subject, m}),
          kActionRelaxSubjectConstraint,
          relax_subject_constraint_payload("double_period_sessions", constraint.id)));
    }
  }
}

}  // namespace

std::vector<RelaxationSuggestion> suggest_minimal_relaxations(const ProjectData& project) {
  const Missing missing = count_missing(project);
  if (missing.total == 0) return {};

  std::vector<RelaxationSuggestion> candidates;
  add_spread_candidates(project, missing, candidates);
  for (const auto& [teacher_id, m] : missing.by_teacher) {
    for (const Teacher& teacher : project.teachers) {
      if (teacher.id != teacher_id) continue;
      add_teacher_candidates(project, teacher, m, candidates);
      break;
    }
  }
  for (const auto& [subject_id, m] : missing.by_subject)
    add_subject_candidates(project, subject_id, m, candidates);

  return number_relaxation_suggestions(std::move(candidates));
}

std::vector<RelaxationSuggestion> number_relaxation_suggestions(
    std::vector<RelaxationSuggestion> candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const RelaxationSuggestion& a, const RelaxationSuggestion& b) {
                     return a.impact_score < b.impact_score;
                   });
  if (candidates.size() > kSuggestionsKept) candidates.resize(kSuggestionsKept);
  for (size_t i = 0; i < candidates.size(); ++i) {
    candidates[i].rank = static_cast<uint8_t>(i + 1);
    candidates[i].id = "relax-" + std::to_string(i + 1);
  }
  return candidates;
}

}  // namespace kestrova
