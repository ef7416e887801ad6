// move_plan_cell_rules.cpp - whether a cell is open to a planner row: the
// fixed exceptions that hold it, the stored rules a period there would
// break, and the rows in its way.
//
// Two rows collide in one cell when they share a class, a teacher or a
// room; in other cells of the same day when they share a teacher or a room
// and their grades' clock times overlap (periods that only touch do not).
#include <algorithm>

#include "kestrova/solver/record_kinds.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "message_text.hpp"
#include "move_plan_data.hpp"

namespace kestrova::diagnostics {
namespace {

// A linear scan by value. An empty list holds nothing, so a row without rooms can never match a
// room rule.
bool holds(const std::vector<int64_t>& ids, int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// True as soon as one id of `a` is also in `b`. If either list is empty the answer is false, so
// two rows that both lack a room do not count as sharing one.
bool share_any(const std::vector<int64_t>& a, const std::vector<int64_t>& b) {
  for (int64_t id : a)
    if (holds(b, id)) return true;
  return false;
}

// The planner's tables map ids to pointers, and a missing id comes back as a null pointer instead
// of an end iterator. Callers must test the result before reading through it.
template <class Map>
auto find_in(const Map& table, int64_t id) -> decltype(table.begin()->second) {
  auto found = table.find(id);
  return found == table.end() ? nullptr : found->second;
}

// One class in the group is enough, so a row that joins several classes is caught when only one of
// them belongs to it. Ids without a class record are passed over and cannot match.
bool class_in_group(const PlannerData& data, const PlanSlot& slot, int64_t group) {
  for (int64_t id : slot.class_ids) {
    const SchoolClass* school_class = find_in(data.tables.classes, id);
    if (school_class && school_class->group_id == group) return true;
  }
  return false;
}

// The phrase of the sessions a session text keeps a lesson to.
std::string_view allowed_sessions_phrase(std::string_view value) {
  if (value == "morning") return "buổi sáng";
  if (value == "afternoon") return "buổi chiều";
  if (value == "evening") return "buổi tối";
  // Every other text gets this phrase. Both callers ask for a phrase only after they have found
  // that the session is refused.
  return "buổi sáng/chiều";
}

// A class's session mode, when it keeps the class out of `session`: the
// phrase of the sessions it allows.
std::optional<std::string_view> class_mode_broken(std::string_view mode, uint8_t session) {
  // The phrases are views of string literals, so the returned value stays valid after `mode` is
  // gone.
  if (class_attends_session(mode, session)) return std::nullopt;
  return allowed_sessions_phrase(mode);
}

// A lesson's or a subject rule's session choice, read as the solver reads
// it ("any" and unknown texts keep nothing out), when it forbids `session`.
std::optional<std::string_view> session_choice_broken(std::string_view choice, uint8_t session) {
  if (session_choice_allows(read_session_choice(choice), session)) return std::nullopt;
  return allowed_sessions_phrase(choice);
}

}  // namespace

std::optional<std::string> exception_reason_for_cell(const PlannerData& data, const PlanSlot& slot,
                                                     PlanCell cell) {
  // The index is keyed by the packed day, session and period, so only exceptions stored for
  // exactly this cell are examined.
  auto found = data.exceptions_by_cell.find(cell.key());
  if (found == data.exceptions_by_cell.end()) return std::nullopt;
  // The first exception that concerns the row decides the message; later ones in the same cell are
  // not reported. The list is in project order, which makes the choice repeatable.
  for (const ExceptionItem* exception : found->second) {
    const std::string& type = exception->target_type;
    bool concerns = false;
    // A school-wide exception needs no target. Any other type must carry a target id, and one with
    // no id or an unrecognised type concerns no row.
    if (type == "school") {
      concerns = true;
    } else if (exception->target_id) {
      const int64_t target = *exception->target_id;
      if (type == "class") {
        concerns = holds(slot.class_ids, target);
      } else if (type == "teacher") {
        concerns = holds(slot.teacher_ids, target);
      } else if (type == "class_group") {
        concerns = class_in_group(data, slot, target);
      } else if (type == "teacher_group") {
        // The group is reached through each teacher's record. A teacher missing from the table is
        // skipped, and one matching teacher is enough.
        for (int64_t id : slot.teacher_ids) {
          const Teacher* teacher = find_in(data.tables.teachers, id);
          if (teacher && teacher->group_id == target) concerns = true;
        }
      }
    }
    // Periods are stored from 0 and shown from 1, so stored period 0 is written as "Tiết 1".
    if (concerns)
      return fill_message("Trùng ngoại lệ '{}' vào {}, Tiết {}, {}.",
                          {exception->name, day_word(cell.day), cell.period + 1, session_word(cell.session)});
  }
  return std::nullopt;
}

// Collects every breach instead of stopping at the first, in a fixed order: blocked slots, class
// sessions, the assignment, the combined lesson, then subject rules. The chain search relies on
// the number of entries and their kinds, the description on the messages as well.
std::vector<BrokenConstraint> cell_broken_constraints(const PlannerData& data, const PlanSlot& slot,
                                                      PlanCell cell, bool with_messages) {
  std::vector<BrokenConstraint> broken;
  // `message` is a callable that runs only when messages are wanted, so a counting call skips the
  // formatting. It runs before `add` returns, which is why the lambdas below may capture loop
  // locals by reference.
  const auto add = [&](std::string_view kind, int64_t id, std::optional<std::string_view> field,
                       auto message) {
    BrokenConstraint entry;
    entry.kind = std::string(kind);
    entry.record_id = id;
    if (field) entry.field = std::string(*field);
    if (with_messages) entry.message = message();
    broken.push_back(std::move(entry));
  };
  const PlannerTables& tables = data.tables;

  if (auto blocks = data.blocked_by_cell.find(cell.key()); blocks != data.blocked_by_cell.end()) {
    // Each branch both tests whether the blocked slot targets this row and picks the wording. A
    // record that targets something else reaches a `continue` and adds nothing.
    for (const BlockedSlot* blocked : blocks->second) {
      const std::string& type = blocked->target_type;
      const int64_t target = blocked->target_id;
      std::string_view pattern;
      std::string name;
      if (type == "teacher" && holds(slot.teacher_ids, target)) {
        pattern = "Giáo viên {} không có tiết học vào {}, Tiết {}, {} ({}).";
        if (with_messages) name = teacher_message_label(tables, target);
      } else if (type == "class" && holds(slot.class_ids, target)) {
        pattern = "Lớp {} không có tiết học vào {}, Tiết {}, {} ({}).";
        const SchoolClass* record = find_in(tables.classes, target);
        // A blocked slot still counts when its class record cannot be found; only the name falls
        // back to a general word. The room, subject and subject group branches do the same.
        name = record ? record->name : "Lớp";
      } else if (type == "room" && holds(slot.room_ids, target)) {
        pattern = "Phòng {} không sử dụng vào {}, Tiết {}, {} ({}).";
        const Room* record = find_in(tables.rooms, target);
        name = record ? record->name : "Phòng";
      } else if (type == "subject" && holds(slot.subject_ids, target)) {
        pattern = "Môn {} không xếp vào {}, Tiết {}, {} ({}).";
        const Subject* record = find_in(tables.subjects, target);
        name = record ? record->name : "Môn học";
      } else if (type == "subject_group") {
        // Membership takes a walk through the subject records, so it cannot be part of the branch
        // condition as the plain id tests are. A miss therefore has to leave through its own
        // `continue`.
        bool in_group = false;
        for (int64_t id : slot.subject_ids) {
          const Subject* subject = find_in(tables.subjects, id);
          if (subject && subject->group_id == target) in_group = true;
        }
        if (!in_group) continue;
        pattern = "Nhóm môn {} không xếp vào {}, Tiết {}, {} ({}).";
        const std::string* group = find_in(tables.subject_group_names, target);
        name = group ? *group : "Nhóm môn";
      } else {
        continue;
      }
      add("blocked_slot", blocked->id, std::nullopt, [&] {
        // A reason made only of whitespace is empty after trimming and gets the default word, so
        // the brackets in the message are never blank.
        std::string reason = trim_unicode_space(blocked->reason);
        if (reason.empty()) reason = "Nghỉ";
        return fill_message(pattern,
                            {name, day_word(cell.day), cell.period + 1, session_word(cell.session), reason});
      });
    }
  }

  // Each class is judged by itself. A row with two classes that both exclude the session gives two
  // entries, told apart by `record_id`.
  for (int64_t id : slot.class_ids) {
    const SchoolClass* school_class = find_in(tables.classes, id);
    if (!school_class) continue;
    if (std::optional<std::string_view> phrase = class_mode_broken(school_class->session_mode, cell.session))
      add("class_session", school_class->id, "session_mode", [&] {
        return fill_message("Lớp {} đang cấu hình chỉ học {} (không học {}).",
                            {school_class->name, *phrase, session_word_lower(cell.session)});
      });
  }
  if (slot.assignment_id) {
    if (const Assignment* assignment = find_in(tables.assignments, *slot.assignment_id)) {
      if (std::optional<std::string_view> phrase =
              session_choice_broken(assignment->session_pref, cell.session))
        add("assignment_session", assignment->id, "session_pref", [&] {
          return fill_message("Phân công môn {} của lớp {} đang giới hạn chỉ học {}.",
                              {slot.subject_code, slot.class_name, *phrase});
        });
    }
  }
  // The kind "combined_session" matters beyond the message: blocked_reason_for_cell closes the
  // cell on it even when other broken rules are admitted. Renaming it here alone would open those
  // cells.
  if (slot.combined_id) {
    if (const CombinedAssignment* lesson = find_in(tables.combined, *slot.combined_id)) {
      if (std::optional<std::string_view> phrase = session_choice_broken(lesson->session_pref, cell.session))
        add("combined_session", lesson->id, "session_pref", [&] {
          return fill_message("Nhóm ghép {} đang giới hạn chỉ học {}.", {lesson->name, *phrase});
        });
    }
  }
  for (int64_t subject : slot.subject_ids) {
    auto rules = data.subject_rules_by_subject.find(subject);
    if (rules == data.subject_rules_by_subject.end()) continue;
    for (const SubjectConstraint* rule : rules->second) {
      // A class id on the rule takes precedence and its group is then ignored. For a rule with
      // class 7 and group 3, a row of class 9 in group 3 is skipped. Without a class id the group
      // narrows the rule, and with neither it covers every row of the subject.
      if (rule->class_id ? !holds(slot.class_ids, *rule->class_id)
                         : rule->class_group_id && !class_in_group(data, slot, *rule->class_group_id))
        continue;
      if (std::optional<std::string_view> phrase = session_choice_broken(rule->session_only, cell.session))
        add("subject_constraint", rule->id, "session_only", [&] {
          return fill_message("Môn {} đang có ràng buộc chỉ học {}.", {slot.subject_code, *phrase});
        });
    }
  }
  return broken;
}

// The cells are passed apart from the rows so that a row can be tested where a plan would put it,
// not only where it is stored. Swapping the two row and cell pairs gives the same answer.
bool plan_slots_clash(const PlannerData& data, const PlanSlot& a, PlanCell a_cell, const PlanSlot& b,
                      PlanCell b_cell) {
  if (a_cell.day != b_cell.day) return false;
  // In the same cell any shared class, teacher or room settles it, without looking at clock times.
  // Times may be unknown, and the rows must still collide.
  if (a_cell == b_cell)
    return share_any(a.class_ids, b.class_ids) || share_any(a.teacher_ids, b.teacher_ids) ||
           share_any(a.room_ids, b.room_ids);
  // Shared classes are left out here on purpose of the rule for different cells: only a teacher or
  // a room can be wanted twice through overlapping clock times. This test also spares the time
  // lookups for most unrelated rows.
  if (!share_any(a.teacher_ids, b.teacher_ids) && !share_any(a.room_ids, b.room_ids)) return false;
  // A row whose classes give no grade has no clock times, so it cannot clash with a row in another
  // cell.
  const std::vector<uint8_t> a_grades = data.grades_of(a), b_grades = data.grades_of(b);
  for (uint8_t a_grade : a_grades) {
    const std::optional<PeriodMinutes>& a_time = data.period_time(a_grade, a_cell.session, a_cell.period);
    if (!a_time) continue;
    for (uint8_t b_grade : b_grades) {
      const std::optional<PeriodMinutes>& b_time = data.period_time(b_grade, b_cell.session, b_cell.period);
      // Both comparisons are strict. With 450-495 against 495-540, 495 < 495 fails and the periods
      // only touch. With 450-495 against 490-535, 490 < 495 and 450 < 535 both hold, so they
      // clash. One overlapping pair of grades is enough.
      if (b_time && a_time->start < b_time->end && b_time->start < a_time->end) return true;
    }
  }
  return false;
}

bool beyond_class_periods(const PlannerData& data, const PlanSlot& slot, PlanCell cell) {
  // Periods count from 0, so with 5 periods the last one allowed is 4 and period 5 is beyond. A
  // count of 0 shuts the whole session. The shortest grade decides for a row with several, and a
  // row without known grades is never beyond.
  for (uint8_t grade : data.grades_of(slot))
    if (cell.period >= data.grade_session_periods(grade, cell.session)) return true;
  return false;
}

namespace {

// The rows that may collide with `slot` at `cell`: those stored in that
// cell, and those of the day that share one of its teachers or rooms, in
// row order (the order of the day's list).
std::vector<size_t> rows_near(const PlannerData& data, const PlanSlot& slot, PlanCell cell) {
  // This gathers candidates only; plan_slots_clash still decides. The two sources match its two
  // cases: a shared class matters only within the cell, while a shared teacher or room matters all
  // day.
  std::vector<size_t> rows;
  const auto take = [&](const std::vector<size_t>& list) {
    rows.insert(rows.end(), list.begin(), list.end());
  };
  if (auto here = data.slots_by_cell.find(cell.key()); here != data.slots_by_cell.end()) take(here->second);
  for (int64_t teacher : slot.teacher_ids)
    if (auto day = data.slots_by_teacher_day.find(id_day_key(teacher, cell.day));
        day != data.slots_by_teacher_day.end())
      take(day->second);
  for (int64_t room : slot.room_ids)
    if (auto day = data.slots_by_room_day.find(id_day_key(room, cell.day));
        day != data.slots_by_room_day.end())
      take(day->second);
  // One row can come from the cell, a teacher and a room at once. Sorting puts equal indexes side
  // by side, as std::unique needs: {4, 9} and {2, 4} become {2, 4, 9}. It also gives the blockers
  // their row order.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace

// An empty optional means the cell is closed, while a verdict with no blockers means it can be
// taken without displacing anyone. Callers must keep the two apart.
std::optional<CellVerdict> blocked_reason_for_cell(const PlannerData& data, size_t slot_index, PlanCell cell,
                                                   bool admit_broken, const std::vector<ChainStep>& planned,
                                                   const std::vector<size_t>& involved) {
  const PlanSlot& slot = data.slots[slot_index];
  // Staying in the stored cell is not a move.
  if (cell == slot.cell()) return std::nullopt;
  // Cells the row's own classes do not have, and rules the swap command
  // cannot lift, are never offered.
  if (beyond_class_periods(data, slot, cell)) return std::nullopt;
  if (exception_reason_for_cell(data, slot, cell)) return std::nullopt;
  // Messages are turned off because only the kinds and the count are used here.
  const std::vector<BrokenConstraint> broken = cell_broken_constraints(data, slot, cell, false);
  for (const BrokenConstraint& entry : broken)
    if (entry.kind == "combined_session") return std::nullopt;
  if (!broken.empty() && !admit_broken) return std::nullopt;
  // Rows that already have a step are tested at their planned cells. A clash there closes the
  // cell, because that row is not offered for displacement again.
  for (const ChainStep& step : planned)
    if (plan_slots_clash(data, slot, cell, data.slots[step.slot], step.cell)) return std::nullopt;

  CellVerdict verdict;
  verdict.broken = static_cast<uint32_t>(broken.size());
  for (size_t other : rows_near(data, slot, cell)) {
    // An involved row is not counted at its stored cell, so it cannot be added as a blocker a
    // second time.
    if (std::find(involved.begin(), involved.end(), other) != involved.end()) continue;
    const PlanSlot& row = data.slots[other];
    if (!plan_slots_clash(data, slot, cell, row, row.cell())) continue;
    // A locked row cannot be displaced, so one in the way closes the cell whatever blockers were
    // collected before it.
    if (row.is_locked) return std::nullopt;
    verdict.blockers.push_back(other);
  }
  return verdict;
}

}  // namespace kestrova::diagnostics
