// move_plan_description.cpp - one found chain as the plan the interface
// shows: its moves, the stored rules it breaks, warnings and a sentence.
//
// Besides the rules of the target cells, the teacher limits that depend on
// a whole day are checked again, and count as broken only where the plan
// makes the teacher's day worse than the stored timetable already is: a
// timetable that already breaks a limit is not the plan's doing.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "message_text.hpp"
#include "move_plan_data.hpp"

namespace kestrova::diagnostics {

// With several classes, the period counts as last when it is last for any one grade. For grades
// with 4 and 5 periods in the session, stored periods 3 and 4 both qualify.
bool is_last_period_of_session(const PlannerData& data, const PlanSlot& slot, uint8_t session,
                               uint8_t period) {
  const SchoolInfo& school = data.school;
  // Gives nothing for a session the school does not hold and for any session number above 2.
  const auto school_count = [&](uint8_t s) -> std::optional<uint8_t> {
    if (s == 0 && school.has_morning) return school.morning_periods;
    if (s == 1 && school.has_afternoon) return school.afternoon_periods;
    if (s == 2 && school.has_evening) return school.evening_periods;
    return std::nullopt;
  };
  const std::vector<uint8_t> grades = data.grades_of(slot);
  if (grades.empty()) {
    // Without a class the school's own counts apply, morning and afternoon
    // whether or not the school holds them.
    const uint8_t n = session == 0                         ? school.morning_periods
                      : session == 1                       ? school.afternoon_periods
                      : session == 2 && school.has_evening ? school.evening_periods
                                                           : 0;
    // `period + 1` is computed as an int, so it cannot wrap at 255. With 5 periods, stored period
    // 4 is the last; a count of 0 has no last period.
    return n != 0 && n == period + 1;
  }
  // The school's count serves only to tell whether the session is held. The number compared below
  // comes from each grade.
  const std::optional<uint8_t> held = school_count(session);
  if (!held) return false;
  for (uint8_t grade : grades) {
    const uint8_t n = data.grade_session_periods(grade, session);
    if (n != 0 && n == period + 1) return true;
  }
  return false;
}

namespace {

// One teacher's load on one day. check_teacher_limits fills two of these, one from the stored
// cells and one from the planned cells, and compares them.
struct DayTally {
  std::array<uint8_t, 3> sessions{};
  bool morning_last = false;
  bool afternoon_first = false;

  uint8_t total() const {
    // The sum is formed in 32 bits and capped, since narrowing it directly would wrap: 200 + 100
    // gives 255 here, not 44.
    return static_cast<uint8_t>(std::min<uint32_t>(uint32_t{sessions[0]} + sessions[1] + sessions[2], 255));
  }
  uint8_t sessions_taught() const {
    return static_cast<uint8_t>((sessions[0] > 0) + (sessions[1] > 0) + (sessions[2] > 0));
  }
};

void tally(DayTally& tally, const PlannerData& data, const PlanSlot& row, PlanCell cell, uint8_t day) {
  // Rows on another day are ignored, so the caller can pass all of a teacher's rows. The session
  // test also keeps the index within the array of three.
  if (cell.day != day || cell.session > 2) return;
  // Stops at 255 so that a very full session does not wrap to 0 and look empty.
  if (tally.sessions[cell.session] < 255) ++tally.sessions[cell.session];
  // Whether a morning period is the last depends on the row's grades, so the row is needed as well
  // as the cell. The first afternoon period is simply period 0.
  if (cell.session == 0 && is_last_period_of_session(data, row, 0, cell.period)) tally.morning_last = true;
  if (cell.session == 1 && cell.period == 0) tally.afternoon_first = true;
}

bool holds(const std::vector<int64_t>& ids, int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Preferences about first and last periods become `notes`, which are only warnings. Limits on a
// day's load become entries in `broken`.
void check_teacher_limits(const PlannerData& data, const std::vector<ChainStep>& chain,
                          const std::map<size_t, PlanCell>& final_cell, const std::set<int64_t>& teachers,
                          const std::set<uint8_t>& days, std::vector<BrokenConstraint>& broken,
                          std::vector<std::string>& notes) {
  for (const TeacherConstraint& limits : data.project.teacher_constraints) {
    const int64_t teacher = limits.teacher_id;
    if (!teachers.count(teacher)) continue;
    const std::string label = teacher_message_label(data.tables, teacher);

    // Preferences are checked against the target cells of the plan's own steps, so lessons that
    // stay where they are raise no note.
    for (const ChainStep& step : chain) {
      const PlanSlot& row = data.slots[step.slot];
      if (!holds(row.teacher_ids, teacher)) continue;
      if (step.cell.period == 0 && limits.avoid_first_period)
        notes.push_back(fill_message("Lưu ý mềm: Giáo viên {} ưu tiên tránh dạy Tiết 1 ({}, {}).",
                                     {label, day_word(step.cell.day), session_word(step.cell.session)}));
      if (limits.avoid_last_period &&
          is_last_period_of_session(data, row, step.cell.session, step.cell.period))
        notes.push_back(fill_message(
            "Lưu ý mềm: Giáo viên {} ưu tiên tránh dạy tiết cuối buổi ({}, Tiết {}, {}).",
            {label, day_word(step.cell.day), step.cell.period + 1, session_word(step.cell.session)}));
    }

    auto rows = data.slots_by_teacher.find(teacher);
    const auto add = [&](std::string_view field, std::string message) {
      // `record_id` is the teacher's id, not that of a constraint record. Together with the field
      // name it lets describe_move_plan keep one entry per teacher and limit.
      broken.push_back(
          BrokenConstraint{"teacher_constraint", teacher, std::string(field), std::move(message)});
    };
    // Only days that receive a lesson are in the set. A day that merely loses lessons cannot get
    // worse under these limits, so it needs no check.
    for (uint8_t day : days) {
      DayTally before, after;
      if (rows != data.slots_by_teacher.end()) {
        // Both tallies go over the same rows. A row in the plan counts at its new cell in `after`,
        // and any other row counts at its stored cell in both. A lesson moved within the day is
        // therefore not counted twice.
        for (size_t index : rows->second) {
          const PlanSlot& row = data.slots[index];
          tally(before, data, row, row.cell(), day);
          auto moved = final_cell.find(index);
          tally(after, data, row, moved == final_cell.end() ? row.cell() : moved->second, day);
        }
      }
      const std::string_view day_text = day_word(day);
      // The rule concerns the pair. It is reported when the planned day has both periods and the
      // stored day did not already have both.
      if (limits.no_morning_last_and_afternoon_first && after.morning_last && after.afternoon_first &&
          !(before.morning_last && before.afternoon_first))
        add("no_morning_last_and_afternoon_first",
            fill_message(
                "Giáo viên {} có ràng buộc không dạy tiết cuối buổi sáng và tiết đầu buổi chiều ({}).",
                {label, day_text}));
      // Reported when the plan takes the day from at most one session to two or more.
      if (limits.one_session_per_day && before.sessions_taught() <= 1 && after.sessions_taught() >= 2)
        add("one_session_per_day",
            fill_message("Giáo viên {} có ràng buộc chỉ dạy 1 buổi/ngày ({}).", {label, day_text}));
      // The load must be over the limit and higher than before. With a limit of 5, going from 5 to
      // 6 is reported, while 7 to 6 or an unchanged 6 is not.
      if (limits.max_periods_per_day && after.total() > *limits.max_periods_per_day &&
          after.total() > before.total())
        add("max_periods_per_day",
            fill_message("Giáo viên {} vượt giới hạn số tiết tối đa/ngày ({}/{} tiết vào {}).",
                         {label, after.total(), *limits.max_periods_per_day, day_text}));
      if (limits.max_periods_per_session) {
        for (uint8_t session = 0; session < 3; ++session) {
          // The same two tests for each session, so a move from morning to afternoon can break
          // this limit while the day's total stays the same.
          if (after.sessions[session] > *limits.max_periods_per_session &&
              after.sessions[session] > before.sessions[session])
            add("max_periods_per_session",
                fill_message("Giáo viên {} vượt giới hạn số tiết tối đa/buổi ({}/{} tiết vào {} {}).",
                             {label, after.sessions[session], *limits.max_periods_per_session, day_text,
                              session_word(session)}));
        }
      }
    }
  }
}

PlannedMove planned_move(const PlanSlot& row, const ChainStep& step) {
  PlannedMove move;
  move.slot_id = row.slot_id;
  move.label = row.label;
  move.teacher_id = row.teacher_id;
  move.teacher_code = row.teacher_code;
  move.class_name = row.class_name;
  move.subject_code = row.subject_code;
  move.room_code = row.room_code;
  // The starting cell is the stored one, because a row keeps it whatever the plan proposes. The
  // target comes from the step.
  move.from_day = row.day;
  move.from_session = row.session;
  move.from_period = row.period;
  move.to_day = step.cell.day;
  move.to_session = step.cell.session;
  move.to_period = step.cell.period;
  return move;
}

}  // namespace

// Breaches of the target cells are gathered first, then those of the teachers' days. Repeats are
// removed before the warnings are built, so each kept breach gives one warning.
MovePreview describe_move_plan(const PlannerData& data, const std::vector<ChainStep>& chain) {
  std::vector<BrokenConstraint> found;
  for (const ChainStep& step : chain) {
    // Messages are on by default in this call, and the warnings below are made from them.
    std::vector<BrokenConstraint> here = cell_broken_constraints(data, data.slots[step.slot], step.cell);
    found.insert(found.end(), std::make_move_iterator(here.begin()), std::make_move_iterator(here.end()));
  }

  std::map<size_t, PlanCell> final_cell;
  std::set<int64_t> teachers, classes;
  std::set<uint8_t> days;  // ascending: a fixed choice of which day's breach is kept
  for (const ChainStep& step : chain) {
    // Keyed by row index, so if a row had two steps the later cell would be the one the day
    // tallies use.
    final_cell[step.slot] = step.cell;
    days.insert(step.cell.day);
    const PlanSlot& row = data.slots[step.slot];
    teachers.insert(row.teacher_ids.begin(), row.teacher_ids.end());
    classes.insert(row.class_ids.begin(), row.class_ids.end());
  }
  std::vector<std::string> notes;
  if (!teachers.empty()) check_teacher_limits(data, chain, final_cell, teachers, days, found, notes);

  MovePreview preview;
  preview.feasible = true;
  for (BrokenConstraint& entry : found) {
    // The message is not compared, so the first of several matching entries stays. If one
    // teacher's daily maximum is broken on days 1 and 4, only the text for day 1 is kept, because
    // the days are visited in ascending order.
    const bool repeated = std::any_of(preview.broken_constraints.begin(), preview.broken_constraints.end(),
                                      [&](const BrokenConstraint& kept) {
                                        return kept.kind == entry.kind && kept.record_id == entry.record_id &&
                                               kept.field == entry.field;
                                      });
    if (!repeated) preview.broken_constraints.push_back(std::move(entry));
  }
  for (const BrokenConstraint& entry : preview.broken_constraints) preview.warnings.push_back(entry.message);
  // Notes follow the breaches and are compared by their full text. The same preference on two
  // different days therefore gives two warnings.
  for (std::string& note : notes)
    if (std::find(preview.warnings.begin(), preview.warnings.end(), note) == preview.warnings.end())
      preview.warnings.push_back(std::move(note));

  for (const ChainStep& step : chain) preview.moves.push_back(planned_move(data.slots[step.slot], step));
  // The set holds each class once, however many steps involve it.
  preview.affected_class_count = classes.size();

  const std::vector<PlannedMove>& moves = preview.moves;
  // These two turn a move back into cells so that a swap can be recognised. Two moves are a swap
  // only if each ends where the other began: (1,0,2) to (3,0,1) together with (3,0,1) to (1,0,2).
  // Any other pair gets the general sentence.
  const auto from = [](const PlannedMove& m) { return PlanCell{m.from_day, m.from_session, m.from_period}; };
  const auto to = [](const PlannedMove& m) { return PlanCell{m.to_day, m.to_session, m.to_period}; };
  if (moves.size() == 1) {
    preview.summary = fill_message("Chuyển trực tiếp 1 tiết: {}", {moves[0].label});
  } else if (moves.size() == 2 && to(moves[0]) == from(moves[1]) && to(moves[1]) == from(moves[0])) {
    preview.summary = fill_message("Đổi vị trí trực tiếp: {} ↔ {}", {moves[0].label, moves[1].label});
  } else {
    // This also covers an empty chain, which would read as 0 steps. Classes and teachers are
    // counted without repeats, as affected by the moved rows.
    preview.summary =
        fill_message("Phương án dịch chuyển gồm {} bước — ảnh hưởng {} lớp học và {} giáo viên.",
                     {moves.size(), classes.size(), teachers.size()});
  }
  return preview;
}

}  // namespace kestrova::diagnostics
