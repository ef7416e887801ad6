// swap_chain_search.cpp - the bounded search for chains of moves that give
// every displaced period a new cell.
//
// Breadth over blocked cells, depth over free ones: children that land in a
// free cell go to the front of the frontier (the cheapest last, so it is
// taken first; of equal cost, the nearest to the cell the period leaves)
// and finish a chain quickly; children that displace further periods go to
// the back.  The bounds keep one pass within a few
// milliseconds on a large school: 3500 expansions, 8 periods involved in a
// chain, 6 free and 14 blocked cells per expansion, at most 2 blockers
// outside the cell a period is offered first.
#include <algorithm>
#include <set>

#include "move_plan_data.hpp"

namespace kestrova::diagnostics {
namespace {

struct ChainState {
  std::vector<ChainStep> steps;
  std::deque<PendingLesson> pending;
  std::vector<size_t> involved;
};

struct FreeCell {
  uint32_t cost = 0;
  uint32_t distance = 0;  // from the cell the period was offered first
  PlanCell cell;
};

// How far a cell lies from the cell a period was offered first: another
// day first, then another session, then the periods between.  Of the free
// cells the quick test rates alike, the nearest are tried first: they keep
// the teachers' days and sessions (and the sites of those sessions) as they
// were, which the hard test judges only once a chain is complete.
uint32_t distance_between(const PlanCell& a, const PlanCell& b) {
  const uint32_t periods = a.period > b.period ? a.period - b.period : b.period - a.period;
  return (a.day != b.day ? 1u << 16 : 0u) + (a.session != b.session ? 1u << 8 : 0u) + periods;
}

struct BlockedCell {
  uint64_t key = 0;
  PlanCell cell;
  std::vector<size_t> blockers;
};

// Weights of the order of blocked cells: broken rules first, then the
// number of blockers, then whether a blocker shares a class.
constexpr uint64_t kBrokenRuleWeight = 100;
constexpr uint64_t kBlockerWeight = 10;
constexpr uint64_t kSameClassAffinity = 1;
constexpr uint64_t kOtherClassAffinity = 3;
// Outside the cell a period is offered first, a cell with this many
// blockers is not tried.
constexpr size_t kTooManyBlockers = 3;

// The chain with its steps ordered by row, so that the same placements
// reached in another order compare equal.
std::vector<uint64_t> canonical(const std::vector<ChainStep>& steps) {
  std::vector<ChainStep> sorted = steps;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ChainStep& a, const ChainStep& b) { return a.slot < b.slot; });
  std::vector<uint64_t> key;
  key.reserve(sorted.size());
  for (const ChainStep& step : sorted)
    key.push_back((static_cast<uint64_t>(step.slot) << 24) | step.cell.key());
  return key;
}

bool shares_class(const PlanSlot& a, const PlanSlot& b) {
  for (int64_t id : a.class_ids)
    if (std::find(b.class_ids.begin(), b.class_ids.end(), id) != b.class_ids.end()) return true;
  return false;
}

}  // namespace

ChainSearchResult find_chain_candidates(const PlannerData& data, const std::vector<ChainStep>& destination,
                                        const std::deque<PendingLesson>& pending,
                                        const std::vector<size_t>& involved, bool relaxed, size_t limit) {
  ChainSearchResult result;
  std::deque<ChainState> frontier;
  frontier.push_back(ChainState{destination, pending, involved});
  std::set<std::vector<uint64_t>> seen;

  while (!frontier.empty()) {
    ChainState state = std::move(frontier.front());
    frontier.pop_front();

    if (state.pending.empty()) {
      if (!seen.insert(canonical(state.steps)).second) continue;
      result.chains.push_back(std::move(state.steps));
      if (result.chains.size() >= limit) break;
      continue;
    }
    if (++result.expansions > kMostExpansions) {
      result.expansions = kMostExpansions;
      break;
    }

    const PendingLesson wanted = state.pending.front();
    std::deque<PendingLesson> base = state.pending;
    base.pop_front();
    const PlanSlot& row = data.slots[wanted.slot];
    result.label = row.label;

    std::vector<FreeCell> free_cells;
    std::vector<BlockedCell> blocked_cells;
    const auto consider = [&](PlanCell cell, bool suggested) {
      std::optional<CellVerdict> verdict =
          blocked_reason_for_cell(data, wanted.slot, cell, relaxed, state.steps, state.involved);
      if (!verdict) return;
      const uint64_t cost = verdict->broken;
      if (verdict->blockers.empty()) {
        free_cells.push_back({verdict->broken, distance_between(cell, wanted.suggested), cell});
        return;
      }
      if (suggested) {
        blocked_cells.push_back({cost * kBrokenRuleWeight, cell, std::move(verdict->blockers)});
        return;
      }
      const size_t count = verdict->blockers.size();
      if (count >= kTooManyBlockers || state.involved.size() + count > kMostInvolvedSlots) return;
      bool same_class = shares_class(data.slots[verdict->blockers[0]], row);
      if (!same_class && count > 1) same_class = shares_class(data.slots[verdict->blockers[1]], row);
      const uint64_t key = cost * kBrokenRuleWeight + count * kBlockerWeight +
                           (same_class ? kSameClassAffinity : kOtherClassAffinity);
      blocked_cells.push_back({key, cell, std::move(verdict->blockers)});
    };
    consider(wanted.suggested, true);
    for (const PlanCell& cell : data.calendar_cells)
      if (!(cell == wanted.suggested)) consider(cell, false);

    std::stable_sort(free_cells.begin(), free_cells.end(), [](const FreeCell& a, const FreeCell& b) {
      return a.cost != b.cost ? a.cost < b.cost : a.distance < b.distance;
    });
    for (size_t i = 0; i < free_cells.size() && i < kMostFreeChildren; ++i) {
      ChainState child{state.steps, base, state.involved};
      child.steps.push_back({wanted.slot, free_cells[i].cell});
      frontier.push_front(std::move(child));
    }

    std::stable_sort(blocked_cells.begin(), blocked_cells.end(),
                     [](const BlockedCell& a, const BlockedCell& b) { return a.key < b.key; });
    for (size_t i = 0; i < blocked_cells.size() && i < kMostBlockedCellsVisited; ++i) {
      const BlockedCell& blocked = blocked_cells[i];
      if (state.involved.size() + blocked.blockers.size() > kMostInvolvedSlots) continue;
      ChainState child{state.steps, base, state.involved};
      child.steps.push_back({wanted.slot, blocked.cell});
      for (size_t blocker : blocked.blockers) {
        child.involved.push_back(blocker);
        child.pending.push_back({blocker, row.cell()});
      }
      frontier.push_back(std::move(child));
    }
  }
  return result;
}

}  // namespace kestrova::diagnostics
