// score_ledger.hpp - the penalty of a timetable kept up to date move by move.
//
// A full evaluate_timetable walks every teacher and class of the school; a
// move of one or two lesson units changes only the penalty parts of their
// own teachers, classes and lesson groups.  The ledger keeps one value per
// part and, after a move, recomputes just the parts the moved units touch.
// Its total is always the penalty evaluate_timetable gives for the same
// state (the annealing test holds the two side by side).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "kestrova/records/solver_settings.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

namespace scoring_parts {
class PartScratch;
}

class ScoreLedger {
 public:
  // The model and the settings must outlive the ledger.
  ScoreLedger(const SolverModel& model, const ScoringConfig& config);
  ~ScoreLedger();
  ScoreLedger(const ScoreLedger&) = delete;
  ScoreLedger& operator=(const ScoreLedger&) = delete;

  // Scores every part of the state; returns the total penalty.
  int64_t reset(const PlacementState& state);
  // The total penalty of the state last scored.
  int64_t penalty() const;
  // Recomputes the parts of the given units after they moved (their
  // teachers, classes, lesson groups and own perturbation term) and returns
  // the new total.  The previous values are kept for revert().
  int64_t rescore(const PlacementState& state, std::initializer_list<uint32_t> units);
  // Puts back the values from before the last rescore, for a move that was
  // taken back.
  void revert();

 private:
  enum class Part : uint8_t { Teacher, Class, Group, Unit };
  struct Saved {
    Part part;
    uint32_t index;
    int64_t value;
  };
  std::vector<int64_t>& values(Part part);
  void update(const PlacementState& state, Part part, uint32_t index);

  const SolverModel& model_;
  const ScoringConfig& config_;
  std::unique_ptr<scoring_parts::PartScratch> scratch_;
  std::vector<int64_t> teacher_, class_, group_, unit_;
  // Epoch stamps that keep a part from being recomputed twice per move.
  std::vector<uint32_t> teacher_stamp_, class_stamp_, group_stamp_;
  uint32_t epoch_ = 0;
  int64_t sum_ = 0;
  int64_t saved_sum_ = 0;
  std::vector<Saved> saved_;
};

}  // namespace kestrova
