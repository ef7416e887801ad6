// move_planner.cpp - from a drag of placed periods onto a cell to the
// ordered plans of moves, or one refusal.
//
// Refusals are answers, not errors: each is one MovePreview with `feasible`
// false, one warning and a summary that say why.  Besides the school's
// week, a target must lie within the target session (a session number the
// calendar does not have is refused, not read as the evening) and within
// the periods the moved classes' grades have; and a plan must never need a
// change the swap command cannot make, so a combined lesson is never moved
// out of the session it is limited to.
#include "kestrova/diagnostics/move_planner.hpp"

#include <algorithm>

#include "message_text.hpp"
#include "move_plan_data.hpp"

namespace kestrova {
namespace {

using diagnostics::ChainStep;
using diagnostics::PendingLesson;
using diagnostics::PlanCell;
using diagnostics::PlannerData;

// Chains wanted per option asked, in the strict and the relaxed pass.
constexpr size_t kStrictChainsPerOption = 4;
constexpr size_t kRelaxedChainsPerOption = 3;

std::vector<MovePreview> refusal(std::string warning, std::string summary) {
  MovePreview preview;
  preview.feasible = false;
  preview.warnings.push_back(std::move(warning));
  preview.summary = std::move(summary);
  return {std::move(preview)};
}

// The periods of the target session, or nothing when the school does not
// hold it.
std::optional<uint8_t> session_periods(const SchoolInfo& school, uint8_t session) {
  if (session == 0 && school.has_morning) return school.morning_periods;
  if (session == 1 && school.has_afternoon) return school.afternoon_periods;
  if (session == 2 && school.has_evening) return school.evening_periods;
  return std::nullopt;
}

}  // namespace

std::vector<MovePreview> suggest_swap_chain_options(const ProjectData& project,
                                                    const std::vector<int64_t>& slot_ids, uint8_t target_day,
                                                    uint8_t target_session, uint8_t target_period,
                                                    uint64_t max_options) {
  const size_t options = max_options == 0 ? 1 : static_cast<size_t>(std::min(max_options, kMostMoveOptions));
  if (slot_ids.empty()) return refusal("Chưa chọn tiết nào để dịch chuyển.", "Không có tiết được chọn.");
  const std::optional<uint8_t> periods = session_periods(project.school_info, target_session);
  if (!periods || target_day >= project.school_info.days_per_week || target_period >= *periods)
    return refusal("Ô đích nằm ngoài khung thời gian học của trường.", "Vị trí đích không hợp lệ.");

  const PlannerData data(project);

  std::vector<size_t> selection;
  for (int64_t id : slot_ids) {
    auto found = data.plan_slot_by_id.find(id);
    if (found == data.plan_slot_by_id.end()) continue;
    if (std::find(selection.begin(), selection.end(), found->second) == selection.end())
      selection.push_back(found->second);
  }
  if (selection.empty()) return refusal("Không tìm thấy tiết học được chọn.", "Lỗi dữ liệu.");
  std::stable_sort(selection.begin(), selection.end(), [&](size_t a, size_t b) {
    return data.slots[a].cell().key() < data.slots[b].cell().key();
  });
  for (size_t index : selection)
    if (data.slots[index].is_locked)
      return refusal(
          diagnostics::fill_message("Tiết nguồn đang bị khóa cố định: {}", {data.slots[index].label}),
          "Không thể nhấc tiết đã khóa cố định.");

  // Every selected period goes to the target day and session, keeping its
  // distance from the first one.
  const int shift = int{target_period} - int{data.slots[selection[0]].period};
  std::vector<ChainStep> destination;
  std::vector<size_t> involved;
  for (size_t index : selection) {
    const diagnostics::PlanSlot& row = data.slots[index];
    const int period = int{row.period} + shift;
    if (period < 0 || period >= int{*periods})
      return refusal("Dịch chuyển nhiều tiết vượt ra ngoài số tiết của buổi.", "Không thể dịch chuyển.");
    const PlanCell cell{target_day, target_session, static_cast<uint8_t>(period)};
    if (diagnostics::beyond_class_periods(data, row, cell))
      return refusal("Ô đích nằm ngoài khung thời gian học của trường.", "Vị trí đích không hợp lệ.");
    if (std::optional<std::string> reason = diagnostics::exception_reason_for_cell(data, row, cell))
      return refusal(*reason, "Vị trí đích trùng ngoại lệ cố định.");
    for (const BrokenConstraint& entry : diagnostics::cell_broken_constraints(data, row, cell))
      if (entry.kind == "combined_session") return refusal(entry.message, "Không thể dịch chuyển.");
    destination.push_back({index, cell});
    involved.push_back(index);
  }
  for (size_t i = 0; i < destination.size(); ++i) {
    for (size_t j = i + 1; j < destination.size(); ++j) {
      const diagnostics::PlanSlot& a = data.slots[destination[i].slot];
      const diagnostics::PlanSlot& b = data.slots[destination[j].slot];
      if (diagnostics::plan_slots_clash(data, a, destination[i].cell, b, destination[j].cell))
        return refusal(
            diagnostics::fill_message("Các tiết được chọn xung đột trực tiếp với nhau tại đích: {} và {}.",
                                      {a.label, b.label}),
            "Các tiết chọn dịch chuyển bị trùng nhau tại vị trí đích.");
    }
  }

  // The periods the move displaces, each offered first the cell that its
  // displacer leaves.
  std::deque<PendingLesson> pending;
  for (const ChainStep& step : destination) {
    const diagnostics::PlanSlot& moving = data.slots[step.slot];
    for (size_t other : data.slots_by_day[step.cell.day]) {
      if (std::find(involved.begin(), involved.end(), other) != involved.end()) continue;
      const diagnostics::PlanSlot& row = data.slots[other];
      if (!diagnostics::plan_slots_clash(data, moving, step.cell, row, row.cell())) continue;
      if (row.is_locked)
        return refusal(diagnostics::fill_message("Ô đích xung đột với tiết đã cố định: {}", {row.label}),
                       "Bị chặn bởi tiết đã cố định.");
      involved.push_back(other);
      pending.push_back({other, moving.cell()});
    }
  }

  diagnostics::ChainSearchResult strict = diagnostics::find_chain_candidates(
      data, destination, pending, involved, false, kStrictChainsPerOption * options);
  // Only plans whose every step passes the solver's hard test (or breaks
  // only rules the swap command lifts, listed with their labels) are
  // offered; the relaxed search runs when the strict one offers none.
  PlacementJudge judge(project);
  std::vector<MovePreview> plans;
  const auto offer = [&](const std::vector<std::vector<ChainStep>>& chains) {
    for (const std::vector<ChainStep>& chain : chains) {
      MovePreview plan = diagnostics::describe_move_plan(data, chain);
      if (diagnostics::judge_move_plan(judge, data, chain, plan)) plans.push_back(std::move(plan));
    }
  };
  offer(strict.chains);
  if (plans.empty())
    offer(diagnostics::find_chain_candidates(data, destination, pending, involved, true,
                                             kRelaxedChainsPerOption * options)
              .chains);
  if (plans.empty())
    return refusal(
        diagnostics::fill_message("Không tìm thấy chuỗi hoán đổi hợp lệ (tối đa {} bước) để giải quyết xung "
                                  "đột cho: {}. Kiểm tra các tiết đã cố định hoặc ngoại lệ.",
                                  {diagnostics::kMostInvolvedSlots, strict.label.value_or("")}),
        "Không thể tự động tính phương án hoán đổi.");
  sort_move_options(plans);
  if (plans.size() > options) plans.resize(options);
  return plans;
}

void sort_move_options(std::vector<MovePreview>& plans) {
  std::stable_sort(plans.begin(), plans.end(), [](const MovePreview& a, const MovePreview& b) {
    if (a.broken_constraints.size() != b.broken_constraints.size())
      return a.broken_constraints.size() < b.broken_constraints.size();
    if (a.moves.size() != b.moves.size()) return a.moves.size() < b.moves.size();
    return a.affected_class_count < b.affected_class_count;
  });
}

MovePreview suggest_swap_chain(const ProjectData& project, const std::vector<int64_t>& slot_ids,
                               uint8_t target_day, uint8_t target_session, uint8_t target_period) {
  return suggest_swap_chain_options(project, slot_ids, target_day, target_session, target_period,
                                    kMostMoveOptions)
      .front();
}

}  // namespace kestrova
