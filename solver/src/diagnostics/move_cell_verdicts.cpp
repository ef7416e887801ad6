// move_cell_verdicts.cpp - one lesson judged in every cell of the week.
//
// Per target cell: the lessons of the shown timetable that stand there (the
// occupants) are taken out, the lesson is tested there; with occupants,
// each of them is then tested in the cell the lesson leaves.  A refusal is
// sorted by what could lift it: an exception or blocked period closes the
// cell for good (grey), another hard rule refuses the drop with the rule
// named (red, blocked), a clash with unlocked lessons is left to the move
// planner (red, not blocked).  Soft terms are the scorer's counts that get
// worse when the move is made.
#include "kestrova/diagnostics/move_cell_verdicts.hpp"

#include <algorithm>

#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/score_ledger.hpp"
#include "kestrova/solver/scoring.hpp"
#include "message_text.hpp"

namespace kestrova {
namespace {

using diagnostics::fill_message;

bool holds(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string short_cell_label(const CellCoord& at) {
  static constexpr const char* kDays[] = {"Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7", "Chủ nhật"};
  static constexpr const char* kInitials[] = {"S", "C", "T"};
  const std::string day = at.day < 7 ? kDays[at.day] : fill_message("T{}", {at.day + 2});
  return fill_message("{} {}{}", {day, at.session < 3 ? kInitials[at.session] : "?", at.period + 1});
}

// The subject code of a unit, as the grid shows it.
std::string unit_subject(const PlacementJudge& judge, uint32_t unit) {
  std::string text;
  for (uint32_t subject : judge.model.lessons[unit].subjects) {
    const Subject& record = judge.project.subjects[subject];
    if (!text.empty()) text += "+";
    text += record.code.empty() ? record.short_name : record.code;
  }
  return text.empty() ? "?" : text;
}

std::string unit_teacher(const PlacementJudge& judge, uint32_t unit) {
  const std::vector<uint32_t>& teachers = judge.model.lessons[unit].teachers;
  if (teachers.empty()) return "Chưa gán GV";
  const Teacher& teacher = judge.project.teachers[teachers.front()];
  return teacher.code.empty() ? teacher.short_name : teacher.code;
}

std::string unit_classes(const PlacementJudge& judge, uint32_t unit) {
  std::string text;
  for (uint32_t index : judge.model.lessons[unit].classes) {
    if (!text.empty()) text += ", ";
    text += judge.project.classes[index].name;
  }
  return text;
}

std::string occupant_label(const PlacementJudge& judge, const std::vector<uint32_t>& occupants) {
  if (occupants.size() == 1)
    return fill_message("{} ({})", {unit_subject(judge, occupants[0]), unit_teacher(judge, occupants[0])});
  std::string parts;
  for (uint32_t unit : occupants) {
    if (!parts.empty()) parts += ", ";
    parts += unit_classes(judge, unit) + ":" + unit_subject(judge, unit);
  }
  return fill_message("{} tiết ({})", {occupants.size(), parts});
}

// The soft terms the move makes worse, from the scorer's counts.
std::vector<std::string> worse_soft_terms(const QualityReport& before, const QualityReport& after) {
  std::vector<std::string> terms;
  const QualityBreakdown& a = before.breakdown;
  const QualityBreakdown& b = after.breakdown;
  const auto more = [&](uint32_t was, uint32_t now, const char* pattern) {
    if (now > was) terms.push_back(fill_message(pattern, {now - was}));
  };
  more(a.teacher_gaps, b.teacher_gaps, "Tạo thêm {} tiết trống giữa giờ cho giáo viên");
  more(a.single_period_sessions, b.single_period_sessions, "Thêm {} buổi giáo viên chỉ dạy 1 tiết");
  more(a.soft_constraint_violations, b.soft_constraint_violations,
       "Thêm {} vi phạm nguyện vọng giáo viên (tránh tiết 1, tiết cuối buổi, tiết né mềm)");
  more(a.teacher_location_violations, b.teacher_location_violations,
       "Thêm {} lần giáo viên di chuyển giữa các điểm trường");
  more(a.subject_double_missing, b.subject_double_missing, "Thiếu thêm {} tiết đôi cần có");
  more(a.subject_double_break_splits, b.subject_double_break_splits,
       "Thêm {} tiết đôi bị giờ ra chơi cắt đôi");
  more(a.subject_group_violations, b.subject_group_violations, "Thêm {} vi phạm ràng buộc mềm của nhóm môn");
  if (terms.empty() && after.penalty > before.penalty) terms.push_back("Chất lượng thời khóa biểu giảm nhẹ");
  return terms;
}

// Whether two periods in a row starting at `first` may be the lesson's
// double: the rules the solver keeps for the start of a double.
bool double_may_start(const SolverModel& model, const LessonUnit& lesson, uint32_t first) {
  const CellCoord& at = model.cells[first];
  if (lesson.avoid_double_across_break && model.break_cells.contains(first)) return false;
  if (lesson.avoid_double_23 && at.period == 1) return false;
  if (lesson.avoid_double_34 && at.period == 2) return false;
  return std::find(lesson.avoid_double_days.begin(), lesson.avoid_double_days.end(), at.day) ==
         lesson.avoid_double_days.end();
}

// The double periods the lesson's placed units other than `unit` hold.
uint32_t doubles_without(const SolverModel& model, const PlacementState& state, uint32_t unit) {
  const LessonUnit& own = model.lessons[unit];
  PeriodGroups groups;
  for (uint32_t other = 0; other < model.lessons.size(); ++other) {
    const LessonUnit& lesson = model.lessons[other];
    if (other == unit || !state.placed(other) || lesson.assignment_id != own.assignment_id ||
        lesson.combined_id != own.combined_id)
      continue;
    std::optional<CoveredCells> covered = covered_cells(model, lesson, state.lesson_cell[other]);
    for (uint8_t k = 0; covered && k < covered->count; ++k) {
      const CellCoord& at = model.cells[covered->cells[k]];
      groups[{at.day, at.session}].push_back(at.period);
    }
  }
  return count_double_periods(groups);
}

// A required double restored as two singles, one placed and one in the
// tray: the tray's period is open only where it makes the double with the
// placed one, unless the lesson's other periods already hold every double
// it needs.  Anywhere else it would leave the lesson without its double.
std::optional<RefusingRule> double_left_apart(const PlacementJudge& judge, uint32_t unit, uint32_t start) {
  const SolverModel& model = judge.model;
  const PlacementState& state = judge.state;
  const LessonUnit& lesson = model.lessons[unit];
  const uint32_t partner = lesson.split_partner;
  if (lesson.periods != 1 || partner == kNoIndex || !state.placed(partner)) return std::nullopt;
  uint8_t required = 0;
  for (const DoubleRequirement& requirement : model.double_requirements)
    if (requirement.assignment_id == lesson.assignment_id && requirement.combined_id == lesson.combined_id)
      required = requirement.required_doubles;
  if (required == 0 || doubles_without(model, state, unit) >= required) return std::nullopt;
  const uint32_t other = state.lesson_cell[partner];
  const bool before = model.has_next(start) && model.next_cell[start] == other;
  const bool after = model.has_next(other) && model.next_cell[other] == start;
  if ((before && double_may_start(model, lesson, start)) || (after && double_may_start(model, lesson, other)))
    return std::nullopt;
  RefusingRule why;
  why.kind = RefusingRule::Kind::Rule;
  why.entry.kind = "double_period";
  why.entry.message = fill_message("Tiết đôi bắt buộc: tiết còn lại phải xếp liền với tiết đã xếp ({}).",
                                   {short_cell_label(model.cells[other])});
  return why;
}

struct Judging {
  PlacementJudge& judge;
  const MoveCellRequest& request;
  uint32_t unit = kNoIndex;
  uint8_t position = 0;  // which period of the unit the dragged slot is
  bool placed = false;
  uint32_t old_start = kNoIndex;
  ScoringConfig scoring = default_scoring_config();
  QualityReport before;
  ScoreLedger* ledger = nullptr;  // the penalty kept move by move, over `before`

  // The soft terms a change of the state made worse.  The ledger tells
  // first whether the penalty rose at all (the common case of a free cell
  // costs only the parts of the moved lessons); only then is the whole
  // timetable scored to name the terms.
  std::vector<std::string> soft_terms(std::initializer_list<uint32_t> moved, bool exact) {
    if (!exact && ledger) {
      const int64_t penalty = ledger->rescore(judge.state, moved);
      ledger->revert();
      if (penalty <= before.penalty) return {};
    }
    return worse_soft_terms(before, evaluate_timetable(judge.model, judge.state, scoring));
  }

  // The lessons of the shown timetable at the covered cells (other than
  // the unit itself), in unit order; every lesson of a stored clash there.
  std::vector<uint32_t> occupants(const CoveredCells& covered) const {
    const SolverModel& model = judge.model;
    const PlacementState& state = judge.state;
    const LessonUnit& lesson = model.lessons[unit];
    std::vector<uint32_t> found;
    const auto add = [&](ResourceKind kind, std::size_t resource, uint32_t cell) {
      for_each_holder(state, model, kind, resource, cell, [&](uint32_t holder) {
        if (holder != unit && !holds(found, holder)) found.push_back(holder);
      });
    };
    const bool combined = lesson.combined_id.has_value();
    for (uint8_t i = 0; i < covered.count; ++i) {
      const uint32_t cell = covered.cells[i];
      if (combined)
        for (uint32_t index : lesson.classes) add(ResourceKind::Class, index, cell);
      if (request.view_kind == "teacher") {
        if (auto teacher = model.teacher_by_id.find(request.entity_id))
          add(ResourceKind::Teacher, *teacher, cell);
      } else if (request.view_kind == "room") {
        if (auto room = model.room_by_id.find(request.entity_id)) add(ResourceKind::Room, *room, cell);
      } else if (auto index = model.class_by_id.find(request.entity_id)) {
        add(ResourceKind::Class, *index, cell);
      } else if (!combined) {
        for (uint32_t own : lesson.classes) add(ResourceKind::Class, own, cell);
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // The periods of `moved` at `start`, each with the room it takes there:
  // its own stored room where that room is open and free at its cell (the
  // lessons the drop moves away count as gone), else the room the hard test
  // chose.  Keeping the stored room would book a taken room twice; taking
  // the chosen one everywhere would change rooms no rule asks to change.
  void add_moves(MoveCellVerdict& verdict, uint32_t moved, uint32_t start, std::optional<uint32_t> chosen,
                 std::initializer_list<uint32_t> leaving,
                 const std::vector<uint32_t>& also_leaving = {}) const {
    const SolverModel& model = judge.model;
    std::optional<CoveredCells> covered = covered_cells(model, model.lessons[moved], start);
    if (!covered) return;
    const auto gone = [&](uint32_t holder) {
      return holder == kNoIndex || std::find(leaving.begin(), leaving.end(), holder) != leaving.end() ||
             holds(also_leaving, holder);
    };
    const std::vector<size_t>& slots = judge.unit_slots[moved];
    for (size_t i = 0; i < slots.size() && i < covered->count; ++i) {
      const ScheduleSlot& slot = judge.project.schedule_slots[slots[i]];
      const uint32_t cell = covered->cells[i];
      const CellCoord& at = model.cells[cell];
      std::optional<int64_t> room = slot.room_id;
      if (chosen) {
        std::optional<uint32_t> own = slot.room_id ? model.room_by_id.find(*slot.room_id) : std::nullopt;
        bool own_free = own && model.room_allowed[*own].contains(cell);
        if (own_free)
          for_each_holder(judge.state, model, ResourceKind::Room, *own, cell,
                          [&](uint32_t holder) { own_free = own_free && gone(holder); });
        if (!own_free) room = model.room_ids[*chosen];
      }
      verdict.moves.push_back({slot.id, at.day, at.session, at.period, room});
    }
  }

  // The new periods an unplaced unit puts at `start` (slot id 0: not stored
  // yet), each in the room the hard test chose; without a chosen room the
  // view keeps its own rule for a new period's room.
  void add_new_periods(MoveCellVerdict& verdict, uint32_t start, std::optional<uint32_t> chosen) const {
    const SolverModel& model = judge.model;
    std::optional<CoveredCells> covered = covered_cells(model, model.lessons[unit], start);
    if (!covered) return;
    std::optional<int64_t> room;
    if (chosen) room = model.room_ids[*chosen];
    for (uint8_t i = 0; i < covered->count; ++i) {
      const CellCoord& at = model.cells[covered->cells[i]];
      verdict.moves.push_back({0, at.day, at.session, at.period, room});
    }
  }

  MoveCellVerdict judge_cell(uint32_t cell);
};

MoveCellVerdict same_cell(MoveCellVerdict verdict) {
  verdict.tone = "same";
  verdict.action_label = "Vị trí hiện tại";
  return verdict;
}

MoveCellVerdict Judging::judge_cell(uint32_t cell) {
  SolverModel& model = judge.model;
  PlacementState& state = judge.state;
  const CellCoord at = model.cells[cell];
  MoveCellVerdict verdict;
  verdict.day = at.day;
  verdict.session = at.session;
  verdict.period = at.period;
  const std::string code = unit_subject(judge, unit);
  const std::string target = short_cell_label(at);

  // The unit's start for this target: a dragged second period takes its
  // first period to the cell before.
  uint32_t start = cell;
  if (position == 1) {
    std::optional<uint32_t> before_cell =
        at.period == 0 ? std::nullopt
                       : model.cell_index(at.day, at.session, static_cast<uint8_t>(at.period - 1));
    start = before_cell ? *before_cell : kNoIndex;
  }
  if (placed && start == old_start) return same_cell(std::move(verdict));

  const auto refuse = [&](const RefusingRule& why) {
    verdict.hard_rule = why.entry;
    verdict.reasons.push_back(why.entry.message);
    verdict.case_code = why.entry.kind == "exception" ? 0 : 2;
    verdict.fixed_blocked = why.kind != RefusingRule::Kind::Clash || why.entry.message.ends_with("[Đã khóa]");
    if (why.kind == RefusingRule::Kind::Calendar) {
      verdict.tone = "gray";
      verdict.action_label = "Cố định";
    } else {
      verdict.tone = "red";
      verdict.action_label = verdict.fixed_blocked ? "Xung đột cố định" : "Xung đột (có thể gỡ trùng)";
    }
    return verdict;
  };
  if (start == kNoIndex) {
    RefusingRule why;
    why.entry.kind = "double_period";
    why.entry.message = "Tiết đôi không vừa: ô đích là tiết đầu buổi.";
    return refuse(why);
  }
  if (!placed)
    if (std::optional<RefusingRule> apart = double_left_apart(judge, unit, start)) return refuse(*apart);
  std::optional<CoveredCells> covered = covered_cells(model, model.lessons[unit], start);
  std::vector<uint32_t> in_cell = covered ? occupants(*covered) : std::vector<uint32_t>{};
  for (uint32_t occupant : in_cell) {
    if (!judge.unit_locked(occupant)) continue;
    verdict.tone = "gray";
    verdict.action_label = "Cố định";
    verdict.fixed_blocked = true;
    verdict.reasons.push_back(fill_message("Tiết tại ô đích đã bị khóa ({} — {})",
                                           {unit_subject(judge, occupant), unit_teacher(judge, occupant)}));
    for (uint32_t other : in_cell) {
      const std::vector<int64_t> ids = judge.unit_slot_ids(other);
      verdict.target_slot_ids.insert(verdict.target_slot_ids.end(), ids.begin(), ids.end());
    }
    return verdict;
  }
  // Another period of the same lesson is no swap partner: exchanging two
  // periods of one lesson changes nothing but would count as a step.
  for (uint32_t occupant : in_cell) {
    const LessonUnit& other = model.lessons[occupant];
    const LessonUnit& own = model.lessons[unit];
    if (!placed || other.assignment_id != own.assignment_id || other.combined_id != own.combined_id) continue;
    RefusingRule why;
    why.kind = RefusingRule::Kind::Rule;
    why.entry.kind = "clash";
    why.entry.message = fill_message(
        "Ô đích đã có một tiết khác của chính môn này ({}); đổi chỗ hai tiết cùng phân công không "
        "thay đổi gì.",
        {code});
    return refuse(why);
  }
  // An unplaced lesson never swaps: whatever stands there is in its way.
  if (!placed) in_cell.clear();

  PlacementUndoLog log;
  const PlacementUndoLog::Mark mark = log.mark();
  if (placed) unplace_lesson(state, model, unit, log);
  for (uint32_t occupant : in_cell) unplace_lesson(state, model, occupant, log);

  std::optional<RefusingRule> forward = refusing_rule(judge, unit, start);
  if (in_cell.empty()) {
    if (forward) {
      roll_back(state, log, mark);
      return refuse(*forward);
    }
    const PlacementVerdict there = can_place_lesson(state, model, unit, start);
    place_lesson(state, model, unit, start, there.chosen_room(), log);
    verdict.soft_warnings = soft_terms({unit}, false);
    roll_back(state, log, mark);
    verdict.case_code = 1;
    verdict.tone = verdict.soft_warnings.empty() ? "green" : "yellow";
    verdict.action_label = fill_message("Chuyển {} sang {}", {code, target});
    if (placed)
      add_moves(verdict, unit, start, there.chosen_room(), {unit});
    else
      add_new_periods(verdict, start, there.chosen_room());
    return verdict;
  }

  // A swap: the lesson goes there, the occupants to the cells it leaves.
  std::optional<uint32_t> unit_room;
  if (!forward) {
    const PlacementVerdict there = can_place_lesson(state, model, unit, start);
    place_lesson(state, model, unit, start, there.chosen_room(), log);
    unit_room = there.chosen_room();
  }
  const std::string label = occupant_label(judge, in_cell);
  const CellCoord from = model.cells[old_start];
  const int shift = int{from.period} - int{model.cells[start].period};
  std::vector<std::string> back_reasons;
  std::optional<BrokenConstraint> back_rule;
  struct BackMove {
    uint32_t occupant, back;
    std::optional<uint32_t> room;
  };
  std::vector<BackMove> back_moves;
  for (uint32_t occupant : in_cell) {
    // Where the occupant starts now, shifted by the lesson's move.
    const std::vector<size_t>& slots = judge.unit_slots[occupant];
    const int new_period =
        slots.empty() ? -1 : int{judge.project.schedule_slots[slots.front()].period} + shift;
    const uint32_t back =
        new_period < 0 || new_period > UINT8_MAX
            ? kNoIndex
            : model.cell_index(from.day, from.session, static_cast<uint8_t>(new_period)).value_or(kNoIndex);
    std::optional<RefusingRule> why;
    if (back == kNoIndex) {
      RefusingRule outside;
      outside.entry.kind = "double_period";
      outside.entry.message = "Không vừa vào ô cũ.";
      why = outside;
    } else {
      why = refusing_rule(judge, occupant, back);
    }
    if (why) {
      back_reasons.push_back(fill_message("Chiều về ({}): {}", {label, why->entry.message}));
      if (!back_rule) back_rule = why->entry;
      continue;
    }
    const PlacementVerdict there = can_place_lesson(state, model, occupant, back);
    place_lesson(state, model, occupant, back, there.chosen_room(), log);
    back_moves.push_back({occupant, back, there.chosen_room()});
  }
  for (uint32_t occupant : in_cell) {
    const std::vector<int64_t> ids = judge.unit_slot_ids(occupant);
    verdict.target_slot_ids.insert(verdict.target_slot_ids.end(), ids.begin(), ids.end());
  }
  if (!forward && back_reasons.empty()) {
    verdict.soft_warnings =
        in_cell.size() == 1 ? soft_terms({unit, in_cell[0]}, false) : soft_terms({unit}, true);
    roll_back(state, log, mark);
    verdict.case_code = 3;
    verdict.tone = verdict.soft_warnings.empty() ? "green" : "yellow";
    verdict.action_label = model.lessons[unit].combined_id
                               ? fill_message("Đổi cả kíp {} ↔ {}", {code, label})
                               : fill_message("Đổi chỗ trực tiếp: {} ↔ {}", {code, label});
    add_moves(verdict, unit, start, unit_room, {unit}, in_cell);
    for (const BackMove& move : back_moves)
      add_moves(verdict, move.occupant, move.back, move.room, {unit}, in_cell);
    return verdict;
  }
  roll_back(state, log, mark);
  const bool back_blocked = !back_reasons.empty();
  verdict.case_code = forward ? (back_blocked ? 6 : 5) : 4;
  if (forward) {
    verdict.reasons.push_back(fill_message("Chiều đi ({}): {}", {code, forward->entry.message}));
    verdict.hard_rule = forward->entry;
    verdict.fixed_blocked =
        forward->kind != RefusingRule::Kind::Clash || forward->entry.message.ends_with("[Đã khóa]");
  } else {
    verdict.hard_rule = back_rule;
  }
  verdict.reasons.insert(verdict.reasons.end(), back_reasons.begin(), back_reasons.end());
  verdict.tone = forward && forward->kind == RefusingRule::Kind::Calendar ? "gray" : "red";
  verdict.action_label =
      verdict.fixed_blocked
          ? std::string(verdict.tone == "gray" ? "Cố định" : "Xung đột cố định")
          : fill_message("Xung đột (TH {} — có thể tìm di chuyển phụ)", {verdict.case_code});
  return verdict;
}

// The unit a request names, and which of its periods was dragged.
bool find_unit(Judging& judging) {
  PlacementJudge& judge = judging.judge;
  const MoveCellRequest& request = judging.request;
  if (request.slot_id) {
    auto found = judge.slot_index.find(*request.slot_id);
    if (found == judge.slot_index.end()) return false;
    const uint32_t unit = judge.slot_unit[found->second];
    if (unit == kNoIndex) return false;
    const std::vector<size_t>& slots = judge.unit_slots[unit];
    judging.unit = unit;
    judging.position = slots.size() > 1 && slots[1] == found->second ? 1 : 0;
    judging.placed = true;
    judging.old_start = judge.state.lesson_cell[unit];
    return true;
  }
  // An unplaced unit of the lesson group, a double first: a double the
  // subject requires is placed as the pair it is (both periods at once, in
  // one room), never one period at a time, which would leave the finished
  // lesson without its double.
  uint32_t chosen = kNoIndex;
  for (uint32_t unit = 0; unit < judge.model.lessons.size(); ++unit) {
    const LessonUnit& lesson = judge.model.lessons[unit];
    if (judge.state.placed(unit)) continue;
    const bool mine = request.assignment_id
                          ? lesson.assignment_id == request.assignment_id
                          : request.combined_id && lesson.combined_id == request.combined_id;
    if (!mine) continue;
    if (lesson.periods == 2) {
      chosen = unit;
      break;
    }
    if (chosen == kNoIndex) chosen = unit;
  }
  if (chosen == kNoIndex) return false;
  judging.unit = chosen;
  return true;
}

}  // namespace

std::vector<MoveCellVerdict> judge_move_cells(PlacementJudge& judge, const MoveCellRequest& request) {
  Judging judging{judge,           request, kNoIndex, 0, false, kNoIndex, default_scoring_config(),
                  QualityReport{}, nullptr};
  std::vector<MoveCellVerdict> verdicts;
  verdicts.reserve(judge.model.cell_count());
  const bool known = find_unit(judging);
  std::optional<ScoreLedger> ledger;
  if (known) {
    judging.before = evaluate_timetable(judge.model, judge.state, judging.scoring);
    ledger.emplace(judge.model, judging.scoring);
    ledger->reset(judge.state);
    judging.ledger = &*ledger;
  }
  for (uint32_t cell = 0; cell < judge.model.cell_count(); ++cell) {
    if (known) {
      verdicts.push_back(judging.judge_cell(cell));
      continue;
    }
    MoveCellVerdict verdict;
    const CellCoord& at = judge.model.cells[cell];
    verdict.day = at.day;
    verdict.session = at.session;
    verdict.period = at.period;
    verdict.tone = "gray";
    verdict.action_label = "Cố định";
    verdict.fixed_blocked = true;
    verdict.reasons.push_back(request.slot_id ? "Tiết này không còn thuộc phân công nào của thời khóa biểu."
                                              : "Phân công đã xếp đủ số tiết.");
    verdicts.push_back(std::move(verdict));
  }
  return verdicts;
}

std::vector<MoveCellVerdict> judge_move_cells(const ProjectData& project, const MoveCellRequest& request) {
  PlacementJudge judge(project);
  return judge_move_cells(judge, request);
}

}  // namespace kestrova
