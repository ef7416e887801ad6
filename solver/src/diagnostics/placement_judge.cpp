// placement_judge.cpp - the stored timetable in the solver's model, and the
// rule behind each refusal of its hard test.
//
// refusing_rule lifts the rules of can_place_lesson one at a time in the
// reverse of the order the test checks them: concurrent limits, location
// rules, subject-group limits, teacher limits, subject limits, clashes
// (with clock times and rooms), double-period rules.  After each lift the
// test is asked again; the first lift that lets the unit in names the rule.
// A teacher's or a subject's rule is lifted as accepting a move lifts it
// (rule_lift.hpp); a subject's limits are the class's one limit of the
// subject, lifted for every lesson of that class and subject at once.
// Cells outside the unit's own cell set are explained from the records the
// model folded into that set (exceptions, blocked periods, sessions).
#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/util/unicode_text.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include "kestrova/diagnostics/rule_lift.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/record_kinds.hpp"
#include "message_text.hpp"

namespace kestrova {
namespace {

using diagnostics::day_word;
using diagnostics::fill_message;
using diagnostics::session_word_lower;

using OwnerCell = std::tuple<int64_t, int64_t, uint32_t>;  // assignment id, combined id (-1 = none), cell

// Absent ids become -1, so an assignment lesson and a combined lesson in the same cell get
// different keys. Assignment 7 in cell 12 gives (7, -1, 12), while combined lesson 7 in that cell
// gives (-1, 7, 12).
OwnerCell owner_cell(const std::optional<int64_t>& assignment, const std::optional<int64_t>& combined,
                     uint32_t cell) {
  return {assignment.value_or(-1), combined.value_or(-1), cell};
}

// A linear scan over the short index lists of a unit. The lists hold model indexes, not record
// ids, so an id has to be translated through the model's look-ups before it is passed here.
bool holds(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string class_code(const ProjectData& project, uint32_t index) {
  return index < project.classes.size() ? project.classes[index].name : "?";
}
// The index is a position in the project's own teacher list, so the model and the project must
// list teachers in the same order. An index past the end gives the fallback text instead of
// reading out of range, and an empty code falls back to the short name.
std::string teacher_code(const ProjectData& project, uint32_t index) {
  if (index >= project.teachers.size()) return "GV";
  const Teacher& teacher = project.teachers[index];
  return teacher.code.empty() ? teacher.short_name : teacher.code;
}
std::string subject_code(const ProjectData& project, uint32_t index) {
  if (index >= project.subjects.size()) return "?";
  const Subject& subject = project.subjects[index];
  return subject.code.empty() ? subject.short_name : subject.code;
}
std::string room_code(const ProjectData& project, uint32_t index) {
  if (index >= project.rooms.size()) return "?";
  const Room& room = project.rooms[index];
  return room.code.empty() ? room.name : room.code;
}

// The caller passes one of the *_code functions above as `name`, so the same loop serves classes,
// teachers and subjects. The separator goes in only once the text is non-empty, and an empty list
// gives an empty string.
std::string joined(const ProjectData& project, const std::vector<uint32_t>& list,
                   std::string (*name)(const ProjectData&, uint32_t), std::string_view separator) {
  std::string text;
  for (uint32_t index : list) {
    if (!text.empty()) text += separator;
    text += name(project, index);
  }
  return text;
}

// Callers with no stored record to point at pass 0 as the record id. A missing field leaves
// entry.field unset, which is how a whole record is told apart from one limit inside it.
RefusingRule rule(RefusingRule::Kind kind, std::string_view entry_kind, int64_t record_id,
                  std::optional<std::string_view> field, std::string message) {
  RefusingRule found;
  found.kind = kind;
  found.entry.kind = std::string(entry_kind);
  found.entry.record_id = record_id;
  if (field) found.entry.field = std::string(*field);
  found.entry.message = std::move(message);
  return found;
}

// The session a session text keeps a lesson to, when it forbids `session`.
bool session_text_forbids(std::string_view text, uint8_t session) {
  return !session_choice_allows(read_session_choice(text), session);
}

// Call this only after session_text_forbids has returned true for the same text. Whatever is
// neither morning nor afternoon comes out as evening here, so a text that sets no restriction
// would be worded wrongly.
std::string_view session_only_text(std::string_view text) {
  const SessionChoice choice = read_session_choice(text);
  return choice == SessionChoice::Morning ? "Sáng" : choice == SessionChoice::Afternoon ? "Chiều" : "Tối";
}

// The pointer refers into the project's own vector, so it lasts only as long as that vector is
// left unchanged. A unit without an assignment id gives null, which callers use to skip the
// assignment's rules.
const Assignment* find_assignment(const ProjectData& project, const std::optional<int64_t>& id) {
  if (!id) return nullptr;
  for (const Assignment& assignment : project.assignments)
    if (assignment.id == *id) return &assignment;
  return nullptr;
}
const CombinedAssignment* find_combined(const ProjectData& project, const std::optional<int64_t>& id) {
  if (!id) return nullptr;
  for (const CombinedAssignment& combined : project.combined_assignments)
    if (combined.id == *id) return &combined;
  return nullptr;
}
std::string subject_group_name(const ProjectData& project, int64_t id) {
  for (const SubjectGroup& group : project.subject_groups)
    if (group.id == id) return group.name;
  return "Nhóm môn";
}

// Why a cell lies outside the unit's own cell set: the first record that
// the model folded into the set and that closes this cell to this unit.
RefusingRule closed_cell_reason(const PlacementJudge& judge, const LessonUnit& lesson, uint32_t cell) {
  // The checks run from the most specific record to the most general: exceptions, blocked periods,
  // the class's week, lesson preferences, subject and group sessions, then the fallbacks. The
  // first match returns, so a cell closed for two reasons reports only the earlier one, and
  // reordering the blocks changes what the user is told.
  const ProjectData& project = judge.project;
  const SolverModel& model = judge.model;
  const CellCoord at = model.cells[cell];
  const auto same_cell = [&](uint8_t day, uint8_t session, uint8_t period) {
    return day == at.day && session == at.session && period == at.period;
  };
  // Records name classes by id while the unit holds model indexes, so the id is translated first.
  // An id the model doesn't know gives false, and that record is passed over.
  const auto has_class_id = [&](int64_t id) {
    std::optional<std::size_t> index = model.class_by_id.find(id);
    return index && holds(lesson.classes, static_cast<uint32_t>(*index));
  };
  const auto has_teacher_id = [&](int64_t id) {
    std::optional<std::size_t> index = model.teacher_by_id.find(id);
    return index && holds(lesson.teachers, static_cast<uint32_t>(*index));
  };

  for (const ExceptionItem& exception : project.exceptions) {
    if (!same_cell(exception.day, exception.session, exception.period)) continue;
    const TargetKind type = read_target_kind(exception.target_type);
    // A school-wide exception concerns every lesson, with or without a target id. The other kinds
    // need a target, so one of them without an id is skipped.
    bool concerns = type == TargetKind::School;
    if (exception.target_id) {
      const int64_t target = *exception.target_id;
      if (type == TargetKind::Class) concerns = has_class_id(target);
      if (type == TargetKind::Teacher) concerns = has_teacher_id(target);
      // Group exceptions match through the group of each class or teacher in the unit. One member
      // in the group is enough, so a combined lesson of three classes is closed when just one of
      // them belongs to it.
      for (uint32_t index : lesson.classes)
        if (type == TargetKind::ClassGroup && model.class_group_of[index] == target) concerns = true;
      for (uint32_t index : lesson.teachers)
        if (type == TargetKind::TeacherGroup && model.teacher_group_of[index] == target) concerns = true;
    }
    if (concerns)
      return rule(RefusingRule::Kind::Calendar, "exception", exception.id, std::nullopt,
                  fill_message("Trùng ngoại lệ \"{}\".", {exception.name}));
  }

  for (const BlockedSlot& blocked : project.blocked_slots) {
    if (!same_cell(blocked.day, blocked.session, blocked.period)) continue;
    const TargetKind type = read_target_kind(blocked.target_type);
    // The message doubles as the match flag. It stays empty when the blocked period belongs to
    // something this unit doesn't use, and the loop then goes on to the next record.
    std::string message;
    if (type == TargetKind::Class && has_class_id(blocked.target_id)) {
      message = fill_message("Lớp {} có tiết nghỉ cố định tại ô này.",
                             {class_code(project, *model.class_by_id.find(blocked.target_id))});
    } else if (type == TargetKind::Teacher && has_teacher_id(blocked.target_id)) {
      message = fill_message("GV {} có tiết nghỉ cố định tại ô này.",
                             {teacher_code(project, *model.teacher_by_id.find(blocked.target_id))});
    } else if (type == TargetKind::Room) {
      std::optional<std::size_t> room = model.room_by_id.find(blocked.target_id);
      // A room the unit is bound to closes the cell by itself. A candidate room does so only when
      // no candidate is open there: with candidates 3 and 5, a block on room 3 is not the reason
      // while room 5 still allows the cell.
      const bool own = room && holds(lesson.rooms, static_cast<uint32_t>(*room));
      const bool all_candidates =
          room && holds(lesson.room_candidates, static_cast<uint32_t>(*room)) &&
          std::none_of(lesson.room_candidates.begin(), lesson.room_candidates.end(),
                       [&](uint32_t r) { return model.room_allowed[r].contains(cell); });
      if (own || all_candidates)
        message = fill_message("Phòng {} có tiết nghỉ/khóa cố định tại ô này.",
                               {room_code(project, static_cast<uint32_t>(*room))});
    } else if (type == TargetKind::Subject) {
      std::optional<std::size_t> subject = model.subject_by_id.find(blocked.target_id);
      if (subject && holds(lesson.subjects, static_cast<uint32_t>(*subject)))
        message = fill_message("Môn {} có tiết nghỉ cố định tại ô này.",
                               {subject_code(project, static_cast<uint32_t>(*subject))});
    } else if (type == TargetKind::SubjectGroup) {
      for (uint32_t subject : lesson.subjects)
        if (model.subject_group_of[subject] == blocked.target_id)
          message = fill_message("Nhóm môn {} có tiết nghỉ cố định tại ô này.",
                                 {subject_group_name(project, blocked.target_id)});
    }
    if (message.empty()) continue;
    // The school's own reason for the blocked period, when it gave one.
    const std::string reason = trim_unicode_space(blocked.reason);
    // The messages above end in a full stop, and inserting at size() - 1 puts the reason just
    // before it: "... tại ô này." becomes "... tại ô này (reason).". A new message in this block
    // must also end in a single one-byte character.
    if (!reason.empty()) message.insert(message.size() - 1, " (" + reason + ")");
    return rule(RefusingRule::Kind::Calendar, "blocked_slot", blocked.id, std::nullopt, std::move(message));
  }

  // The session mode is tested before the period count, so a class that never attends the session
  // is told so, rather than that the session is too short. Every class of the unit is tested,
  // because a combined lesson needs all of them present.
  for (uint32_t index : lesson.classes) {
    const SchoolClass& school_class = project.classes[index];
    if (!class_attends_session(school_class.session_mode, at.session))
      return rule(RefusingRule::Kind::Rule, "class_session", school_class.id, "session_mode",
                  fill_message("Lớp {} không học {}.", {school_class.name, session_word_lower(at.session)}));
    const uint8_t length = session_period_count(model, index, at.session);
    // Periods count from 0 and the text counts from 1. With a length of 4, periods 0 to 3 pass,
    // and period 4 is refused and shown as "tiết 5".
    if (at.period >= length)
      return rule(RefusingRule::Kind::Rule, "grade_periods", school_class.id, std::nullopt,
                  fill_message("Lớp {} không có tiết {} {}.",
                               {school_class.name, at.period + 1, session_word_lower(at.session)}));
  }

  if (const Assignment* assignment = find_assignment(project, lesson.assignment_id)) {
    if (session_text_forbids(assignment->session_pref, at.session))
      return rule(RefusingRule::Kind::Rule, "assignment_session", assignment->id, "session_pref",
                  fill_message("Phân công môn {} lớp {} chỉ học buổi {}.",
                               {joined(project, lesson.subjects, subject_code, "+"),
                                joined(project, lesson.classes, class_code, ", "),
                                session_only_text(assignment->session_pref)}));
  }
  // Kept outside an if because the fixed-slot fallback further down needs the same record. It is
  // null for a plain assignment.
  const CombinedAssignment* combined = find_combined(project, lesson.combined_id);
  if (combined && session_text_forbids(combined->session_pref, at.session))
    return rule(RefusingRule::Kind::Rule, "combined_session", combined->id, "session_pref",
                fill_message("Nhóm ghép {} chỉ học buổi {}.",
                             {combined->name, session_only_text(combined->session_pref)}));

  // Session rules depend on the class as well as the subject, so each pair of the unit is looked
  // at. For a unit with two classes and one subject, that is two look-ups of the governing row.
  for (uint32_t index : lesson.classes) {
    const SchoolClass& school_class = project.classes[index];
    for (uint32_t subject : lesson.subjects) {
      const int64_t subject_id = project.subjects[subject].id;
      if (const SubjectConstraint* row = governing_subject_constraint(project, subject_id, school_class)) {
        if (session_text_forbids(row->session_only, at.session))
          return rule(RefusingRule::Kind::Rule, "subject_constraint", row->id, "session_only",
                      fill_message("Môn {} chỉ học buổi {}.",
                                   {subject_code(project, subject), session_only_text(row->session_only)}));
      }
      for (const SubjectGroupConstraint& row : project.subject_group_constraints) {
        // A subject without a group can't fall under any group row. Testing for the group first
        // also keeps the dereference in the second half from running on an empty optional.
        if (!project.subjects[subject].group_id ||
            row.subject_group_id != *project.subjects[subject].group_id)
          continue;
        // An unset class or class group widens the row instead of disabling it. A row with neither
        // applies to every class, and a row with both applies only where both match.
        if (row.class_id && *row.class_id != school_class.id) continue;
        if (row.class_group_id && row.class_group_id != school_class.group_id) continue;
        if (session_text_forbids(row.session_only, at.session))
          return rule(RefusingRule::Kind::Rule, "subject_group_constraint", row.id, "session_only",
                      fill_message("Nhóm môn \"{}\" chỉ học buổi {}.",
                                   {subject_group_name(project, row.subject_group_id),
                                    session_only_text(row.session_only)}));
      }
    }
  }
  // From here on the reason is found by elimination: no record above explained the closed cell.
  // Fixed slots come before the room group because they confine the lesson whatever rooms are
  // open.
  if (combined && !combined->fixed_slots.empty())
    return rule(RefusingRule::Kind::Calendar, "combined_fixed_slots", combined->id, std::nullopt,
                fill_message("Nhóm ghép {} chỉ xếp vào các ô cố định của nhóm.", {combined->name}));
  if (!lesson.room_candidates.empty())
    return rule(RefusingRule::Kind::Calendar, "room_group", 0, std::nullopt,
                "Không có phòng nào của nhóm phòng dùng được ở ô này.");
  // The last resort names no record, so its id is 0. It keeps the function total: each caller gets
  // a rule to show even when nothing in the project's records accounts for the cell.
  return rule(RefusingRule::Kind::Calendar, "allowed_cells", 0, std::nullopt,
              "Ô này không nằm trong các ô được phép của tiết học.");
}

// Everything refusing_rule may change, kept to be put back.
struct Saved {
  // The whole unit is copied because lifts change several of its parts: the double-rule flags, the
  // allowed cells, and the start that refusing_rule adds. One assignment in the destructor then
  // undoes them all.
  LessonUnit lesson;
  std::vector<std::pair<uint32_t, SubjectConstraint>> subject_limits;  // entry, rule as it was
  // The rows are optional in the model as well, so a teacher without limits is saved as empty and
  // goes back as empty.
  std::vector<std::pair<uint32_t, std::optional<TeacherConstraint>>> teacher_rows;
  std::vector<SubjectGroupConstraint> group_rows;
  std::vector<ConcurrentRule> concurrent;
  std::vector<std::pair<uint32_t, CellSet>> room_allowed;
  bool clock_checks = false;
};

// The units in the way of `unit` at the covered cells: those holding one of
// its classes, teachers or rooms there (every unit of a stored clash;
// candidate rooms only when all of them are taken), and those of its
// teachers' day whose clock times overlap.
std::vector<uint32_t> blockers_of(const PlacementJudge& judge, uint32_t unit, const CoveredCells& covered) {
  const SolverModel& model = judge.model;
  const PlacementState& state = judge.state;
  const LessonUnit& lesson = model.lessons[unit];
  std::vector<uint32_t> found;
  // Filters out empty holders, the unit itself and repeats. A blocker that shares both the class
  // and the teacher is met several times but must be listed once, since lift_clash takes each
  // listed unit out of the state.
  const auto add = [&](uint32_t holder) {
    if (holder != kNoIndex && holder != unit && !holds(found, holder)) found.push_back(holder);
  };
  const auto add_holders = [&](ResourceKind kind, uint32_t resource, uint32_t cell) {
    for_each_holder(state, model, kind, resource, cell, add);
  };
  for (uint8_t i = 0; i < covered.count; ++i) {
    const uint32_t cell = covered.cells[i];
    for (uint32_t index : lesson.classes) add_holders(ResourceKind::Class, index, cell);
    for (uint32_t teacher : lesson.teachers) add_holders(ResourceKind::Teacher, teacher, cell);
    for (uint32_t room : lesson.rooms) add_holders(ResourceKind::Room, room, cell);
  }
  // One free candidate is enough to place the lesson, so candidate holders count only when every
  // room is taken at some covered cell. For a double with rooms A and B, A busy in the first
  // period alone and B free in both gives no room blocker.
  const bool all_candidates_busy =
      !lesson.room_candidates.empty() &&
      std::all_of(lesson.room_candidates.begin(), lesson.room_candidates.end(),
                  [&](uint32_t room) { return state.room_busy[room].intersects(covered.set); });
  if (all_candidates_busy) {
    for (uint8_t i = 0; i < covered.count; ++i)
      for (uint32_t room : lesson.room_candidates) add_holders(ResourceKind::Room, room, covered.cells[i]);
  }
  // Lessons of different grades can sit in different cells and still overlap by the clock, so
  // looking at the covered cells alone would miss them. The scan takes each cell where the teacher
  // is busy that day and keeps the holders whose times collide.
  if (model.clock_checks) {
    const uint8_t day = model.cells[covered.first()].day;
    for (uint32_t teacher : lesson.teachers) {
      (state.teacher_busy[teacher] & model.day_cells[day]).for_each([&](std::size_t cell) {
        for_each_holder(state, model, ResourceKind::Teacher, teacher, cell, [&](uint32_t holder) {
          if (holder != unit &&
              clock_clash(model, lesson, covered, model.lessons[holder], static_cast<uint32_t>(cell)))
            add(holder);
        });
      });
    }
  }
  // Sorting by unit index makes the list independent of the order in which classes, teachers and
  // rooms were visited. lift_clash words its message from the first entry, so the same timetable
  // keeps naming the same blocker.
  std::sort(found.begin(), found.end());
  return found;
}

std::string clash_message(const PlacementJudge& judge, uint32_t unit, const CoveredCells& covered,
                          uint32_t blocker) {
  const ProjectData& project = judge.project;
  const SolverModel& model = judge.model;
  const LessonUnit& lesson = model.lessons[unit];
  const LessonUnit& other = model.lessons[blocker];
  const std::string classes = joined(project, other.classes, class_code, ", ");
  const std::string subjects = joined(project, other.subjects, subject_code, "+");
  // True when the blocker holds one of the unit's classes or teachers in a covered cell. It
  // separates a plain double booking from an overlap by clock time, where the two lessons stand in
  // different cells.
  bool same_cell = false;
  for (uint8_t i = 0; i < covered.count; ++i) {
    const PlacementState& state = judge.state;
    for (uint32_t index : lesson.classes)
      if (holds_at(state, model, blocker, ResourceKind::Class, index, covered.cells[i])) same_cell = true;
    for (uint32_t teacher : lesson.teachers)
      if (holds_at(state, model, blocker, ResourceKind::Teacher, teacher, covered.cells[i])) same_cell = true;
  }
  // Classes are named before teachers and rooms, so a blocker that shares both the class and the
  // teacher is described by the class. Without a shared cell the loop says nothing, leaving a
  // clock overlap to the teacher wording below.
  for (uint32_t index : lesson.classes)
    if (same_cell && holds(other.classes, index))
      return fill_message("Lớp {} đang học {} ({}).", {class_code(project, index), subjects,
                                                       joined(project, other.teachers, teacher_code, ", ")});
  for (uint32_t teacher : lesson.teachers) {
    if (!holds(other.teachers, teacher)) continue;
    if (same_cell)
      return fill_message("GV {} đang dạy lớp {} ({}).", {teacher_code(project, teacher), classes, subjects});
    // The teacher is shared but no covered cell is, so the two lessons overlap only by clock time.
    // The text therefore speaks of overlapping hours across grades, not of teaching in this cell.
    return fill_message("GV {} chồng giờ liên cấp với lớp {} ({}).",
                        {teacher_code(project, teacher), classes, subjects});
  }
  for (uint32_t room : other.rooms) {
    if (holds(lesson.rooms, room) || holds(lesson.room_candidates, room))
      return fill_message("Phòng {} đang dùng bởi lớp {}.", {room_code(project, room), classes});
  }
  // A blocker that got its room from a candidate group doesn't have it in its own room list. The
  // room actually given to it is kept in the state, and kNoIndex there means none was assigned.
  if (other.room_candidates.size() > 0 || judge.state.lesson_room[blocker] != kNoIndex) {
    const uint32_t room = judge.state.lesson_room[blocker];
    if (room != kNoIndex)
      return fill_message("Phòng {} đang dùng bởi lớp {}.", {room_code(project, room), classes});
  }
  return fill_message("Trùng lịch với lớp {} ({}).", {classes, subjects});
}

// The subject row whose field decides a limit of the unit, for the lift to
// name: the governing row of the first of its classes and subjects that
// sets it.
template <class Has>
const SubjectConstraint* row_setting(const PlacementJudge& judge, const LessonUnit& lesson, Has has) {
  // Items pair one class with one subject, so a combined lesson may have several governing rows. A
  // row that doesn't set the wanted field is passed over, and null tells the caller that no single
  // record can be named.
  for (const LessonItem& item : lesson.items)
    if (const SubjectConstraint* row = governing_subject_constraint(
            judge.project, judge.project.subjects[item.subject].id, judge.project.classes[item.class_index]))
      if (has(*row)) return row;
  return nullptr;
}

// A unit's double rules, lifted through the one list of liftable subject
// fields: the fields go into a subject row, the list lifts the row's field,
// and the unit takes the row's values back.
void lift_double_rule(LessonUnit& unit, std::string_view field) {
  // Only the four double fields are copied in and back. A field name outside them would change the
  // temporary row and leave the unit as it was.
  SubjectConstraint row;
  row.avoid_double_across_break = unit.avoid_double_across_break;
  row.avoid_double_23 = unit.avoid_double_23;
  row.avoid_double_34 = unit.avoid_double_34;
  row.avoid_double_days = unit.avoid_double_days;
  lift_field(row, field);
  unit.avoid_double_across_break = row.avoid_double_across_break;
  unit.avoid_double_23 = row.avoid_double_23;
  unit.avoid_double_34 = row.avoid_double_34;
  unit.avoid_double_days = row.avoid_double_days;
}

// A search works directly on the judge's own model and state instead of a copy, and its destructor
// puts everything back. The judge must therefore not be used by anyone else while a search lives,
// and every new thing a lift changes has to be saved in the constructor and restored in the
// destructor.
class RuleSearch {
 public:
  RuleSearch(PlacementJudge& judge, uint32_t unit, uint32_t start, const CoveredCells& covered)
      : judge_(judge), model_(judge.model), unit_(unit), start_(start), covered_(covered) {
    // Everything is saved before the first lift, so all copies hold original values. Two items
    // that share one limit save the same rule twice, which is harmless because both copies are
    // equal.
    LessonUnit& lesson = model_.lessons[unit];
    saved_.lesson = lesson;
    for (const LessonItem& item : lesson.items)
      saved_.subject_limits.emplace_back(item.limit, model_.subject_limits[item.limit].rule);
    for (uint32_t teacher : lesson.teachers)
      saved_.teacher_rows.emplace_back(teacher, model_.teacher_constraints[teacher]);
    // The group rows and concurrent rules are copied whole, since lifts walk them by index and may
    // change any number of them before one lets the unit in.
    saved_.group_rows = model_.subject_group_constraints;
    saved_.concurrent = model_.concurrent_rules;
    for (uint32_t room : lesson.rooms) saved_.room_allowed.emplace_back(room, model_.room_allowed[room]);
    for (uint32_t room : lesson.room_candidates)
      saved_.room_allowed.emplace_back(room, model_.room_allowed[room]);
    saved_.clock_checks = model_.clock_checks;
    mark_ = log_.mark();
  }
  ~RuleSearch() {
    // Brings back the blockers that lift_clash took out. When no clash was lifted, the log holds
    // nothing past the mark and this changes nothing.
    roll_back(judge_.state, log_, mark_);
    // Filled only by lift_neighbour_doubles, so in a search that ends earlier the list is empty
    // and the neighbours were never touched.
    for (const NeighbourRules& saved : neighbours_) {
      LessonUnit& other = model_.lessons[saved.unit];
      other.avoid_double_across_break = saved.across_break;
      other.avoid_double_23 = saved.avoid_23;
      other.avoid_double_34 = saved.avoid_34;
      other.avoid_double_days = saved.days;
    }
    model_.lessons[unit_] = saved_.lesson;
    for (auto it = saved_.subject_limits.rbegin(); it != saved_.subject_limits.rend(); ++it)
      model_.subject_limits[it->first].rule = it->second;
    for (auto& [teacher, row] : saved_.teacher_rows) model_.teacher_constraints[teacher] = row;
    model_.subject_group_constraints = saved_.group_rows;
    model_.concurrent_rules = saved_.concurrent;
    for (auto it = saved_.room_allowed.rbegin(); it != saved_.room_allowed.rend(); ++it)
      model_.room_allowed[it->first] = it->second;
    model_.clock_checks = saved_.clock_checks;
  }

  std::optional<RefusingRule> run();

 private:
  bool placeable() const { return can_place_lesson(judge_.state, model_, unit_, start_).placeable(); }
  LessonUnit& lesson() { return model_.lessons[unit_]; }

  // Lifts one rule; true (and the rule kept) when that lets the unit in.
  template <class Lift>
  bool lift(Lift&& change, RefusingRule named) {
    // The change stays in force when the test still refuses, so lifts add up. If a concurrent
    // limit and a teacher's daily limit both refuse the cell, lifting the first isn't enough;
    // lifting the second lets the unit in, and the teacher's limit is named. `named` is built
    // before the change runs, so its message still shows the original value.
    change();
    if (!placeable()) return false;
    found_ = std::move(named);
    return true;
  }

  bool lift_concurrent();
  bool lift_locations();
  bool lift_groups();
  bool lift_teachers();
  bool lift_subject_rules();
  bool lift_clash();
  bool lift_doubles();
  bool lift_neighbour_doubles();

  PlacementJudge& judge_;
  SolverModel& model_;
  uint32_t unit_;
  uint32_t start_;
  CoveredCells covered_;
  Saved saved_;
  PlacementUndoLog log_;
  PlacementUndoLog::Mark mark_;
  std::optional<RefusingRule> found_;
  // The double rules of the class's other units of the lesson's subjects,
  // as they were: a pair of periods in a row falls under either unit's
  // rules, so lifting a rule lifts it from them too.
  struct NeighbourRules {
    uint32_t unit;
    bool across_break, avoid_23, avoid_34;
    std::vector<uint8_t> days;
  };
  std::vector<NeighbourRules> neighbours_;
};

bool RuleSearch::lift_concurrent() {
  // Counts down with an unsigned index: the test compares before the decrement, so the body sees
  // size - 1 down to 0 and an empty list is skipped. The same index is used for the rule and for
  // the stored limit, so the two lists must stay parallel.
  for (std::size_t i = model_.concurrent_rules.size(); i-- > 0;) {
    const ConcurrentLimit& limit = model_.concurrent_limits[i];
    const std::string scope =
        read_limit_scope(limit.scope) == LimitScope::Timeslot ? "cùng tiết" : "cùng buổi";
    std::string message = fill_message("Giới hạn đồng thời: tối đa {} tiết {}.", {limit.max_count, scope});
    if (!limit.note.empty())
      message =
          fill_message("Giới hạn đồng thời \"{}\": tối đa {} tiết {}.", {limit.note, limit.max_count, scope});
    // The rule is raised to the largest 16-bit count instead of being erased. Erasing it would
    // shift the later rules away from their entries in concurrent_limits.
    if (lift([&] { model_.concurrent_rules[i].max_count = UINT16_MAX; },
             rule(RefusingRule::Kind::Rule, "concurrent_limit", limit.id, "max_count", message)))
      return true;
  }
  return false;
}

bool RuleSearch::lift_locations() {
  // Teachers are walked backwards, in keeping with lifting in reverse of the test's order. For a
  // lesson with teachers A and B, B's rules are lifted first, so A's is named when both refuse.
  const std::vector<uint32_t> teachers = lesson().teachers;
  for (auto it = teachers.rbegin(); it != teachers.rend(); ++it) {
    std::optional<TeacherConstraint>& row = model_.teacher_constraints[*it];
    if (!row) continue;
    // The id passed on is the teacher's, not that of a constraint row. Whoever reads a
    // "teacher_constraint" entry must look it up by teacher.
    const int64_t id = judge_.project.teachers[*it].id;
    const std::string code = teacher_code(judge_.project, *it);
    if (row->no_two_location_moves &&
        lift([&] { lift_field(*row, "no_two_location_moves"); },
             rule(RefusingRule::Kind::Rule, "teacher_constraint", id, "no_two_location_moves",
                  fill_message("Ràng buộc GV {}: Không di chuyển giữa 2 điểm trường quá 1 lần trong buổi.",
                               {code}))))
      return true;
    if (row->gap_between_locations &&
        lift([&] { lift_field(*row, "gap_between_locations"); },
             rule(RefusingRule::Kind::Rule, "teacher_constraint", id, "gap_between_locations",
                  fill_message(
                      "Ràng buộc GV {}: Cần cách ít nhất 1 tiết trống khi di chuyển giữa 2 điểm trường.",
                      {code}))))
      return true;
    if (row->one_location_per_session &&
        lift([&] { lift_field(*row, "one_location_per_session"); },
             rule(RefusingRule::Kind::Rule, "teacher_constraint", id, "one_location_per_session",
                  fill_message("Ràng buộc GV {}: Chỉ dạy tại 1 điểm trường trong cùng buổi.", {code}))))
      return true;
  }
  return false;
}

bool RuleSearch::lift_groups() {
  // Classes of one lesson can share a group row, so the rows are gathered without repeats. A row
  // seen twice would be skipped on the second pass anyway, because its limits are already cleared.
  std::vector<uint32_t> rows;
  for (uint32_t index : lesson().classes)
    for (uint32_t row : model_.class_group_rules[index])
      if (!holds(rows, row)) rows.push_back(row);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    SubjectGroupConstraint& row = model_.subject_group_constraints[*it];
    const std::string name = subject_group_name(judge_.project, row.subject_group_id);
    struct Limit {
      std::optional<uint8_t> SubjectGroupConstraint::*field;
      const char* column;
      const char* pattern;
    };
    // The order of this table is the order of lifting, and so decides which limit is named when
    // several refuse at once: the later entry wins. Moving an entry changes the answers, not just
    // the layout.
    static constexpr Limit kLimits[] = {
        {&SubjectGroupConstraint::max_afternoon_periods_per_week, "max_afternoon_periods_per_week",
         "Ràng buộc nhóm môn \"{}\": Vượt tối đa {} tiết Chiều/tuần."},
        {&SubjectGroupConstraint::max_morning_periods_per_week, "max_morning_periods_per_week",
         "Ràng buộc nhóm môn \"{}\": Vượt tối đa {} tiết Sáng/tuần."},
        {&SubjectGroupConstraint::max_sessions_per_week, "max_sessions_per_week",
         "Ràng buộc nhóm môn \"{}\": Vượt tối đa {} buổi/tuần."},
        {&SubjectGroupConstraint::max_periods_per_day, "max_periods_per_day",
         "Ràng buộc nhóm môn \"{}\": Tổng vượt tối đa {} tiết/ngày."},
        {&SubjectGroupConstraint::max_subjects_per_session, "max_subjects_per_session",
         "Ràng buộc nhóm môn \"{}\": Vượt tối đa {} môn/buổi."},
        {&SubjectGroupConstraint::max_periods_per_session, "max_periods_per_session",
         "Ràng buộc nhóm môn \"{}\": Tổng vượt tối đa {} tiết/buổi."},
    };
    for (const Limit& limit : kLimits) {
      std::optional<uint8_t>& value = row.*limit.field;
      if (!value) continue;
      // Written before the lift, because the lift resets the very optional that the number is read
      // from.
      const std::string message = fill_message(limit.pattern, {name, *value});
      if (lift([&] { value.reset(); },
               rule(RefusingRule::Kind::Rule, "subject_group_constraint", row.id, limit.column, message)))
        return true;
    }
  }
  return false;
}

bool RuleSearch::lift_teachers() {
  const std::vector<uint32_t> teachers = lesson().teachers;
  for (auto it = teachers.rbegin(); it != teachers.rend(); ++it) {
    std::optional<TeacherConstraint>& row = model_.teacher_constraints[*it];
    if (!row) continue;
    const int64_t id = judge_.project.teachers[*it].id;
    const std::string code = teacher_code(judge_.project, *it);
    struct Limit {
      std::optional<uint8_t> TeacherConstraint::*field;
      const char* column;
      const char* pattern;
    };
    // As with the group limits, position matters. If both max_days_per_week and
    // max_periods_per_day refuse the cell, lifting the first leaves the unit out and lifting the
    // second lets it in, so the daily limit is named. The two flags after the table are lifted
    // last and win over all its entries.
    static constexpr Limit kLimits[] = {
        {&TeacherConstraint::max_afternoon_sessions, "max_afternoon_sessions",
         "Ràng buộc GV {}: Vượt tối đa {} buổi Chiều/tuần."},
        {&TeacherConstraint::max_morning_sessions, "max_morning_sessions",
         "Ràng buộc GV {}: Vượt tối đa {} buổi Sáng/tuần."},
        {&TeacherConstraint::max_sessions_per_week, "max_sessions_per_week",
         "Ràng buộc GV {}: Vượt tối đa {} buổi/tuần."},
        {&TeacherConstraint::max_days_per_week, "max_days_per_week",
         "Ràng buộc GV {}: Vượt tối đa {} ngày/tuần."},
        {&TeacherConstraint::max_lesson_plans_per_session, "max_lesson_plans_per_session",
         "Ràng buộc GV {}: Vượt tối đa {} giáo án/buổi."},
        {&TeacherConstraint::max_periods_per_session_per_class, "max_periods_per_session_per_class",
         "Ràng buộc GV {}: Vượt tối đa {} tiết/buổi tại cùng một lớp."},
        {&TeacherConstraint::max_periods_per_day, "max_periods_per_day",
         "Ràng buộc GV {}: Vượt tối đa {} tiết/ngày."},
        {&TeacherConstraint::max_consecutive_periods, "max_consecutive_periods",
         "Ràng buộc GV {}: Vượt tối đa {} tiết dạy liên tiếp."},
        {&TeacherConstraint::max_periods_per_session, "max_periods_per_session",
         "Ràng buộc GV {}: Vượt tối đa {} tiết/buổi."},
    };
    for (const Limit& limit : kLimits) {
      // A reference, not a copy: lift_field changes the value behind it, so the message must be
      // finished before the lift is called.
      const std::optional<uint8_t>& value = (*row).*limit.field;
      if (!value) continue;
      const std::string message = fill_message(limit.pattern, {code, *value});
      if (lift([&] { lift_field(*row, limit.column); },
               rule(RefusingRule::Kind::Rule, "teacher_constraint", id, limit.column, message)))
        return true;
    }
    if (row->one_session_per_day &&
        lift([&] { lift_field(*row, "one_session_per_day"); },
             rule(RefusingRule::Kind::Rule, "teacher_constraint", id, "one_session_per_day",
                  fill_message("Ràng buộc GV {}: Chỉ dạy 1 buổi/ngày.", {code}))))
      return true;
    if (row->no_morning_last_and_afternoon_first &&
        lift([&] { lift_field(*row, "no_morning_last_and_afternoon_first"); },
             rule(RefusingRule::Kind::Rule, "teacher_constraint", id, "no_morning_last_and_afternoon_first",
                  fill_message("Ràng buộc GV {}: Tránh dạy tiết cuối Sáng liền tiết đầu Chiều cùng ngày.",
                               {code}))))
      return true;
  }
  return false;
}

bool RuleSearch::lift_subject_rules() {
  const std::string code = joined(judge_.project, lesson().subjects, subject_code, "+");
  // Finds the record to show for one of the unit's own double rules. When no governing row sets
  // the field, the rule is still reported, as "subject_rule" with id 0, so that the user isn't
  // sent to a record that doesn't contain it.
  const auto named = [&](std::string_view field, auto has, std::string message) {
    const SubjectConstraint* row = row_setting(judge_, lesson(), has);
    if (!row) return rule(RefusingRule::Kind::Rule, "subject_rule", 0, field, std::move(message));
    return rule(RefusingRule::Kind::Rule, "subject_constraint", row->id, field, std::move(message));
  };
  // A limit of the class's subject, item by item: the one limit every
  // lesson of that class and subject shares, named by the row that set it.
  const auto lift_item_limits = [&](std::string_view field, auto has, const char* pattern) {
    // Works on a copy of the items while the lifts change the model. Each item leads to its own
    // limit, so a lesson of two subjects can be refused by either, and the message names that
    // item's subject alone.
    const std::vector<LessonItem> items = lesson().items;
    for (const LessonItem& item : items) {
      SubjectConstraint& limit = model_.subject_limits[item.limit].rule;
      std::string message;
      // This field is a plain flag, so it has no number to show and is handled apart from the four
      // optional counts.
      if (field == "alternate_days") {
        if (!limit.alternate_days) continue;
        message = fill_message(pattern, {subject_code(judge_.project, item.subject)});
      } else {
        // The last branch stands for every name not tested before it, so a new count field needs
        // its own branch here. Otherwise it would silently read the afternoon limit.
        const std::optional<uint8_t> value =
            field == "max_periods_per_session"        ? limit.max_periods_per_session
            : field == "max_sessions_per_week"        ? limit.max_sessions_per_week
            : field == "max_morning_periods_per_week" ? limit.max_morning_periods_per_week
                                                      : limit.max_afternoon_periods_per_week;
        if (!value) continue;
        message = fill_message(pattern, {subject_code(judge_.project, item.subject), *value});
      }
      const SubjectConstraint* row = governing_subject_constraint(
          judge_.project, judge_.project.subjects[item.subject].id, judge_.project.classes[item.class_index]);
      // The limit in force can hold a value that the governing row doesn't set. The row is named
      // only when it sets the field itself; otherwise the entry falls back to "subject_rule" with
      // id 0.
      RefusingRule found = row && has(*row)
                               ? rule(RefusingRule::Kind::Rule, "subject_constraint", row->id, field, message)
                               : rule(RefusingRule::Kind::Rule, "subject_rule", 0, field, message);
      if (lift([&] { lift_field(limit, field); }, std::move(found))) return true;
    }
    return false;
  };
  if (lift_item_limits(
          "alternate_days", [](const SubjectConstraint& r) { return r.alternate_days; },
          "Ràng buộc môn {}: Học cách ngày (đã có tiết vào ngày liền kề)."))
    return true;
  // A single period falls under the double rules when it would stand next to another period of the
  // same class and subject. A two-period unit breaks them by itself and is dealt with in
  // lift_doubles.
  if (lesson().periods == 1) {
    if (!lesson().avoid_double_days.empty() &&
        lift([&] { lift_double_rule(lesson(), "avoid_double_days"); },
             named(
                 "avoid_double_days", [](const SubjectConstraint& r) { return !r.avoid_double_days.empty(); },
                 fill_message("Ràng buộc môn {}: Không xếp tiết đôi vào {}.",
                              {code, day_word(model_.cells[start_].day)}))))
      return true;
    if (lesson().avoid_double_34 &&
        lift([&] { lift_double_rule(lesson(), "avoid_double_34"); },
             named(
                 "avoid_double_34", [](const SubjectConstraint& r) { return r.avoid_double_34; },
                 fill_message("Ràng buộc môn {}: Tránh tiết đôi ở tiết 3-4.", {code}))))
      return true;
    if (lesson().avoid_double_23 &&
        lift([&] { lift_double_rule(lesson(), "avoid_double_23"); },
             named(
                 "avoid_double_23", [](const SubjectConstraint& r) { return r.avoid_double_23; },
                 fill_message("Ràng buộc môn {}: Tránh tiết đôi ở tiết 2-3.", {code}))))
      return true;
    if (lesson().avoid_double_across_break &&
        lift([&] { lift_double_rule(lesson(), "avoid_double_across_break"); },
             named(
                 "avoid_double_across_break",
                 [](const SubjectConstraint& r) { return r.avoid_double_across_break; },
                 fill_message("Ràng buộc môn {}: Tránh tiết đôi vắt qua giờ ra chơi.", {code}))))
      return true;
  }
  if (lift_item_limits(
          "max_afternoon_periods_per_week",
          [](const SubjectConstraint& r) { return r.max_afternoon_periods_per_week.has_value(); },
          "Ràng buộc môn {}: Vượt tối đa {} tiết Chiều/tuần."))
    return true;
  if (lift_item_limits(
          "max_morning_periods_per_week",
          [](const SubjectConstraint& r) { return r.max_morning_periods_per_week.has_value(); },
          "Ràng buộc môn {}: Vượt tối đa {} tiết Sáng/tuần."))
    return true;
  if (lift_item_limits(
          "max_sessions_per_week",
          [](const SubjectConstraint& r) { return r.max_sessions_per_week.has_value(); },
          "Ràng buộc môn {}: Vượt tối đa {} buổi/tuần."))
    return true;
  return lift_item_limits(
      "max_periods_per_session",
      [](const SubjectConstraint& r) { return r.max_periods_per_session.has_value(); },
      "Ràng buộc môn {}: Vượt tối đa {} tiết/buổi.");
}

bool RuleSearch::lift_clash() {
  // Closed rooms first: the room checks come after the clashes in the test.
  for (uint32_t room : lesson().rooms) {
    if (model_.room_allowed[room].covers(covered_.set)) continue;
    // Taken from the general explanation only when that finds a blocked period, which is a record
    // the user can open. Any other answer would describe something besides the room, so it is
    // replaced by a plain "room closed" entry with the room's id.
    RefusingRule named = closed_cell_reason(judge_, lesson(), covered_.first());
    if (named.entry.kind != "blocked_slot")
      named = rule(RefusingRule::Kind::Calendar, "room_closed", model_.room_ids[room], std::nullopt,
                   fill_message("Phòng {} không dùng được ở ô này.", {room_code(judge_.project, room)}));
    if (lift([&] { model_.room_allowed[room] = CellSet::first(model_.cell_count()); }, std::move(named)))
      return true;
  }
  // Gathered while the blockers are still placed. Once the lift has removed them, neither the list
  // nor the message about who holds the cell could be read from the state.
  const std::vector<uint32_t> blockers = blockers_of(judge_, unit_, covered_);
  // With clock checks on, the search goes on even without blockers, since switching those checks
  // off may be what lets the unit in.
  if (blockers.empty() && !model_.clock_checks) return false;
  RefusingRule named;
  named.kind = RefusingRule::Kind::Clash;
  named.entry.kind = "clash";
  named.blockers = blockers;
  if (!blockers.empty()) {
    named.entry.message = clash_message(judge_, unit_, covered_, blockers.front());
    // The entry points at the first stored slot of the first blocker. A blocker with no matching
    // slot gives id 0, and the complete list of units still travels in `blockers`.
    const std::vector<int64_t> ids = judge_.unit_slot_ids(blockers.front());
    named.entry.record_id = ids.empty() ? 0 : ids.front();
    // The lock mark looks at all blockers, not just the one described. If the first can be moved
    // but the second is locked, the text still carries the mark.
    if (std::any_of(blockers.begin(), blockers.end(), [&](uint32_t b) { return judge_.unit_locked(b); }))
      named.entry.message += " [Đã khóa]";
  } else {
    named.entry.message = "Trùng khung giờ liên cấp.";
  }
  return lift(
      [&] {
        // The clock checks and all blockers go in one lift. Taking blockers out singly would prove
        // nothing, because a cell held by two units stays closed until both are gone. The removals
        // are logged so the destructor can bring them back.
        model_.clock_checks = false;
        for (uint32_t blocker : blockers) unplace_lesson(judge_.state, model_, blocker, log_);
      },
      std::move(named));
}

bool RuleSearch::lift_neighbour_doubles() {
  const LessonUnit& own = lesson();
  for (uint32_t other = 0; other < model_.lessons.size(); ++other) {
    const LessonUnit& unit = model_.lessons[other];
    if (other == unit_) continue;
    // A neighbour is a unit that teaches one of this unit's subjects to the same class. Another
    // class's lessons of the subject don't count, since only periods of one class can form a pair.
    const bool shares_item = std::any_of(own.items.begin(), own.items.end(), [&](const LessonItem& item) {
      return unit_teaches(unit, item.class_index, item.subject);
    });
    if (shares_item)
      neighbours_.push_back({other, unit.avoid_double_across_break, unit.avoid_double_23,
                             unit.avoid_double_34, unit.avoid_double_days});
  }
  if (neighbours_.empty()) return false;
  const std::string code = joined(judge_.project, lesson().subjects, subject_code, "+");
  const auto named = [&](std::string_view field, std::string message) {
    const SubjectConstraint* row =
        row_setting(judge_, lesson(), [](const SubjectConstraint&) { return true; });
    if (!row) return rule(RefusingRule::Kind::Rule, "subject_rule", 0, field, std::move(message));
    return rule(RefusingRule::Kind::Rule, "subject_constraint", row->id, field, std::move(message));
  };
  // Clears the field on the unit and on all its neighbours together. Leaving it on one neighbour
  // could keep the pair forbidden, and the lift would then miss the rule.
  const auto on_all = [&](auto clear) {
    clear(lesson());
    for (const NeighbourRules& saved : neighbours_) clear(model_.lessons[saved.unit]);
  };
  // Asks only the neighbours, because the unit's own double rules were already lifted by
  // lift_subject_rules or lift_doubles. If no neighbour sets the field, lifting it again could not
  // change the answer.
  const auto any_sets = [&](auto has) {
    return std::any_of(neighbours_.begin(), neighbours_.end(),
                       [&](const NeighbourRules& saved) { return has(model_.lessons[saved.unit]); });
  };
  if (any_sets([](const LessonUnit& u) { return !u.avoid_double_days.empty(); }) &&
      lift([&] { on_all([](LessonUnit& u) { lift_double_rule(u, "avoid_double_days"); }); },
           named("avoid_double_days", fill_message("Ràng buộc môn {}: Không xếp tiết đôi vào {}.",
                                                   {code, day_word(model_.cells[start_].day)}))))
    return true;
  if (any_sets([](const LessonUnit& u) { return u.avoid_double_34; }) &&
      lift([&] { on_all([](LessonUnit& u) { lift_double_rule(u, "avoid_double_34"); }); },
           named("avoid_double_34", fill_message("Ràng buộc môn {}: Tránh tiết đôi ở tiết 3-4.", {code}))))
    return true;
  if (any_sets([](const LessonUnit& u) { return u.avoid_double_23; }) &&
      lift([&] { on_all([](LessonUnit& u) { lift_double_rule(u, "avoid_double_23"); }); },
           named("avoid_double_23", fill_message("Ràng buộc môn {}: Tránh tiết đôi ở tiết 2-3.", {code}))))
    return true;
  return any_sets([](const LessonUnit& u) { return u.avoid_double_across_break; }) &&
         lift([&] { on_all([](LessonUnit& u) { lift_double_rule(u, "avoid_double_across_break"); }); },
              named("avoid_double_across_break",
                    fill_message("Ràng buộc môn {}: Tránh tiết đôi vắt qua giờ ra chơi.", {code})));
}

bool RuleSearch::lift_doubles() {
  if (lesson().periods != 2) return false;
  const std::string code = joined(judge_.project, lesson().subjects, subject_code, "+");
  const auto named = [&](std::string_view field, std::string message) {
    const SubjectConstraint* row =
        row_setting(judge_, lesson(), [](const SubjectConstraint&) { return true; });
    if (!row) return rule(RefusingRule::Kind::Rule, "subject_rule", 0, field, std::move(message));
    return rule(RefusingRule::Kind::Rule, "subject_constraint", row->id, field, std::move(message));
  };
  if (!lesson().avoid_double_days.empty() &&
      lift([&] { lift_double_rule(lesson(), "avoid_double_days"); },
           named("avoid_double_days", fill_message("Ràng buộc môn {}: Không xếp tiết đôi vào {}.",
                                                   {code, day_word(model_.cells[start_].day)}))))
    return true;
  if (lesson().avoid_double_34 &&
      lift([&] { lift_double_rule(lesson(), "avoid_double_34"); },
           named("avoid_double_34", fill_message("Ràng buộc môn {}: Tránh tiết đôi ở tiết 3-4.", {code}))))
    return true;
  if (lesson().avoid_double_23 &&
      lift([&] { lift_double_rule(lesson(), "avoid_double_23"); },
           named("avoid_double_23", fill_message("Ràng buộc môn {}: Tránh tiết đôi ở tiết 2-3.", {code}))))
    return true;
  if (lesson().avoid_double_across_break &&
      lift([&] { lift_double_rule(lesson(), "avoid_double_across_break"); },
           named("avoid_double_across_break",
                 fill_message("Ràng buộc môn {}: Tránh tiết đôi vắt qua giờ ra chơi.", {code}))))
    return true;
  // By this point refusing_rule has made sure that the start is usable, so for a double it is the
  // second cell that is looked up. A double from period 2 whose period 3 is blocked is explained
  // by the block on period 3.
  if (!lesson().allowed_cells.covers(covered_.set)) {
    RefusingRule closed = closed_cell_reason(judge_, lesson(), covered_.last());
    if (lift([&] { lesson().allowed_cells |= covered_.set; }, std::move(closed))) return true;
  }
  return false;
}

std::optional<RefusingRule> RuleSearch::run() {
  // The order of this chain is part of the result. The || stops at the first stage that lets the
  // unit in, and each stage runs with all earlier lifts still in force, so moving a stage changes
  // which rule is reported.
  if (lift_concurrent() || lift_locations() || lift_groups() || lift_teachers() || lift_subject_rules() ||
      lift_clash() || lift_doubles() || lift_neighbour_doubles())
    return found_;
  // Reached when every lift together was not enough. A double whose two cells lie in different
  // sessions is one such case, as no record holds that rule and so none could be lifted.
  const CellCoord& second = model_.cells[covered_.last()];
  if (lesson().periods == 2 && second.session != model_.cells[start_].session)
    return rule(RefusingRule::Kind::Rule, "double_period", 0, std::nullopt,
                "Tiết đôi phải nằm trọn trong một buổi.");
  return rule(RefusingRule::Kind::Rule, "hard_rule", 0, std::nullopt, "Vi phạm ràng buộc cứng của bộ xếp.");
}

}  // namespace

PlacementJudge::PlacementJudge(const ProjectData& project_data)
    : project(project_data), model(build_solver_model(project_data, false, false)) {
  state = build_initial_state(model, project);
  // Groups the stored slots by owner and cell, as a list because the timetable may hold the same
  // lesson twice in one cell. Positions are added in slot order, so the match below takes them in
  // that order too.
  std::map<OwnerCell, std::vector<size_t>> stored;
  for (size_t i = 0; i < project.schedule_slots.size(); ++i) {
    const ScheduleSlot& slot = project.schedule_slots[i];
    slot_index[slot.id] = i;
    std::optional<uint32_t> cell = model.cell_index(slot.day, slot.session, slot.period);
    // A slot whose day, session or period isn't in the model gets no entry here, and so keeps
    // kNoIndex in slot_unit.
    if (cell) stored[owner_cell(slot.assignment_id, slot.combined_id, *cell)].push_back(i);
  }
  slot_unit.assign(project.schedule_slots.size(), kNoIndex);
  unit_slots.assign(model.lessons.size(), {});
  for (uint32_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (!state.placed(unit)) continue;
    const LessonUnit& lesson = model.lessons[unit];
    std::optional<CoveredCells> covered = covered_cells(model, lesson, state.lesson_cell[unit]);
    if (!covered) continue;
    // Ties each placed unit to the slots it came from, cell by cell. A double of assignment 7 on
    // cells 10 and 11 looks up (7, -1, 10) and (7, -1, 11), so both slots point at this unit and
    // unit_slots lists them in cell order.
    for (uint8_t i = 0; i < covered->count; ++i) {
      auto found = stored.find(owner_cell(lesson.assignment_id, lesson.combined_id, covered->cells[i]));
      if (found == stored.end() || found->second.empty()) continue;
      const size_t index = found->second.front();
      // A slot is used up once matched. Two units of one lesson in the same cell therefore get two
      // different slots, and a unit that finds none left simply has no slot for that cell.
      found->second.erase(found->second.begin());
      slot_unit[index] = unit;
      unit_slots[unit].push_back(index);
    }
  }
}

bool PlacementJudge::unit_locked(uint32_t unit) const {
  // One locked slot locks the whole unit, so a double with only its second period locked can't be
  // moved either. A unit without stored slots counts as unlocked.
  for (size_t index : unit_slots[unit])
    if (project.schedule_slots[index].is_locked) return true;
  return false;
}

std::vector<int64_t> PlacementJudge::unit_slot_ids(uint32_t unit) const {
  std::vector<int64_t> ids;
  for (size_t index : unit_slots[unit]) ids.push_back(project.schedule_slots[index].id);
  return ids;
}

std::string PlacementJudge::unit_text(uint32_t unit) const {
  const LessonUnit& lesson = model.lessons[unit];
  return fill_message("{} ({})", {joined(project, lesson.subjects, subject_code, "+"),
                                  joined(project, lesson.classes, class_code, ", ")});
}

uint32_t judge_cell(const PlacementJudge& judge, uint8_t day, uint8_t session, uint8_t period) {
  // Gives kNoIndex for a cell outside the model's week. Callers must test for it before passing
  // the result to refusing_rule, which uses its start as a cell index.
  std::optional<uint32_t> cell = judge.model.cell_index(day, session, period);
  return cell ? *cell : kNoIndex;
}

std::optional<RefusingRule> refusing_rule(PlacementJudge& judge, uint32_t unit, uint32_t start) {
  SolverModel& model = judge.model;
  // An empty result means the unit fits here. The unit should not be standing in the state when
  // this is asked; rule_broken_in_place takes it out first for that reason.
  if (can_place_lesson(judge.state, model, unit, start).placeable()) return std::nullopt;
  const LessonUnit& lesson = model.lessons[unit];
  if (!lesson.allowed_starts.contains(start)) {
    // A double's start set also leaves out starts its subject's double
    // rules forbid; name those as the double rules they are.
    if (lesson.periods == 2 && lesson.allowed_cells.contains(start)) {
      // A start that is an allowed cell but has no second cell after it can't be explained by
      // lifting rules. It is answered here, before a search is built, since the search needs the
      // covered cells.
      std::optional<CoveredCells> covered = covered_cells(model, lesson, start);
      if (!covered)
        return rule(RefusingRule::Kind::Rule, "double_period", 0, std::nullopt,
                    "Tiết đôi không vừa: ô đích là tiết cuối buổi.");
      RuleSearch search(judge, unit, start, *covered);
      // Must come after the search is built. The constructor has then saved the unit without this
      // start, so the destructor takes it out again; inserted earlier, it would be saved and stay
      // in the model for good.
      model.lessons[unit].allowed_starts.insert(start);
      return search.run();
    }
    return closed_cell_reason(judge, lesson, start);
  }
  std::optional<CoveredCells> covered = covered_cells(model, lesson, start);
  if (!covered)
    return rule(RefusingRule::Kind::Rule, "double_period", 0, std::nullopt,
                "Tiết đôi không vừa: ô đích là tiết cuối buổi.");
  RuleSearch search(judge, unit, start, *covered);
  // The result is handed out by value before the search is destroyed, so it stays valid after the
  // model and state are put back.
  return search.run();
}

std::optional<RefusingRule> rule_broken_in_place(PlacementJudge& judge, uint32_t unit, uint32_t start) {
  PlacementUndoLog log;
  const PlacementUndoLog::Mark mark = log.mark();
  // The unit is judged as if it were not yet placed; left in, its own periods would count towards
  // the limits being tested.
  unplace_lesson(judge.state, judge.model, unit, log);
  std::optional<RefusingRule> found = refusing_rule(judge, unit, start);
  // refusing_rule has already undone its own changes with its own log, so this puts back just the
  // one unit. A return added between the two calls would leave the unit out of the timetable.
  roll_back(judge.state, log, mark);
  return found;
}

}  // namespace kestrova
