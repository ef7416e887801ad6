// score_ledger.cpp - one stored value per penalty part, recomputed per move.
#include "kestrova/solver/score_ledger.hpp"

#include <algorithm>

#include "scoring_parts.hpp"

namespace kestrova {

// Every stored value starts at 0, so reset() has to run before rescore() gives a true total.
ScoreLedger::ScoreLedger(const SolverModel& model, const ScoringConfig& config)
    : model_(model), config_(config), scratch_(std::make_unique<scoring_parts::PartScratch>(model)) {
  teacher_.assign(model.teacher_count, 0);
  class_.assign(model.class_count, 0);
  group_.assign(model.double_requirements.size(), 0);
  unit_.assign(model.lessons.size(), 0);
  teacher_stamp_.assign(model.teacher_count, 0);
  class_stamp_.assign(model.class_count, 0);
  group_stamp_.assign(model.double_requirements.size(), 0);
  saved_.reserve(64);
}

// Defined here because unique_ptr needs the complete PartScratch type to destroy it.
ScoreLedger::~ScoreLedger() = default;

std::vector<int64_t>& ScoreLedger::values(Part part) {
  switch (part) {
    case Part::Teacher:
      return teacher_;
    case Part::Class:
      return class_;
    case Part::Group:
      return group_;
    case Part::Unit:
      break;
  }
  return unit_;
}

int64_t ScoreLedger::reset(const PlacementState& state) {
  sum_ = 0;
  for (std::size_t t = 0; t < teacher_.size(); ++t) {
    teacher_[t] = scoring_parts::teacher_part(model_, state, config_, t, *scratch_);
    sum_ += teacher_[t];
  }
  for (std::size_t c = 0; c < class_.size(); ++c) {
    class_[c] = scoring_parts::class_part(model_, state, config_, c, *scratch_);
    sum_ += class_[c];
  }
  for (std::size_t r = 0; r < group_.size(); ++r) {
    // A group's value sits at its first requirement and its other entries stay 0, so it is summed
    // once. With requirement_group {0, 0, 2}, entries 0 and 2 are computed and entry 1 is 0.
    group_[r] = model_.requirement_group[r] == r
                    ? scoring_parts::double_group_part(model_, state, static_cast<uint32_t>(r), *scratch_)
                    : 0;
    sum_ += group_[r];
  }
  for (std::size_t u = 0; u < unit_.size(); ++u) {
    unit_[u] = scoring_parts::perturbation_part(model_, state, u);
    sum_ += unit_[u];
  }
  saved_.clear();
  saved_sum_ = sum_;
  return penalty();
}

// Only the reported value is cut at 0; sum_ keeps its sign so later differences stay exact. A sum
// of -20 reports 0, and a further +25 gives 5, not 25.
int64_t ScoreLedger::penalty() const { return std::max<int64_t>(sum_, 0); }

// Recomputes one part and shifts the sum by the difference: 120 replaced by 90 lowers it by 30.
// The old value is saved first for revert().
void ScoreLedger::update(const PlacementState& state, Part part, uint32_t index) {
  int64_t fresh = 0;
  switch (part) {
    case Part::Teacher:
      fresh = scoring_parts::teacher_part(model_, state, config_, index, *scratch_);
      break;
    case Part::Class:
      fresh = scoring_parts::class_part(model_, state, config_, index, *scratch_);
      break;
    case Part::Group:
      fresh = scoring_parts::double_group_part(model_, state, index, *scratch_);
      break;
    case Part::Unit:
      fresh = scoring_parts::perturbation_part(model_, state, index);
      break;
  }
  int64_t& stored = values(part)[index];
  saved_.push_back({part, index, stored});
  sum_ += fresh - stored;
  stored = fresh;
}

// Call after the state has changed, naming every unit whose placement changed; parts of unnamed
// units keep their old values. Starting a new rescore drops the saved values of the last one, so
// just one step can be reverted.
int64_t ScoreLedger::rescore(const PlacementState& state, std::initializer_list<uint32_t> units) {
  saved_.clear();
  saved_sum_ = sum_;
  if (++epoch_ == 0) {
    // The stamps wrapped: start them again so no old stamp matches.
    std::fill(teacher_stamp_.begin(), teacher_stamp_.end(), 0);
    std::fill(class_stamp_.begin(), class_stamp_.end(), 0);
    std::fill(group_stamp_.begin(), group_stamp_.end(), 0);
    epoch_ = 1;
  }
  for (uint32_t unit : units) {
    const LessonUnit& lesson = model_.lessons[unit];
    for (uint32_t teacher : lesson.teachers) {
      // Units of one move often share a teacher; the stamp makes sure the part is recomputed once
      // per call.
      if (teacher_stamp_[teacher] == epoch_) continue;
      teacher_stamp_[teacher] = epoch_;
      update(state, Part::Teacher, teacher);
    }
    // With the phase off class_part() returns 0, so the stored class values need no update.
    if (config_.phase_class_quality) {
      for (uint32_t class_index : lesson.classes) {
        if (class_stamp_[class_index] == epoch_) continue;
        class_stamp_[class_index] = epoch_;
        update(state, Part::Class, class_index);
      }
    }
    if (lesson.double_requirement != kNoIndex) {
      const uint32_t group = model_.requirement_group[lesson.double_requirement];
      if (group_stamp_[group] != epoch_) {
        group_stamp_[group] = epoch_;
        update(state, Part::Group, group);
      }
    }
    // Needs no stamp: a unit named twice gets the same value again, a difference of 0.
    update(state, Part::Unit, unit);
  }
  return penalty();
}

// Undoes the last rescore(), newest entry first so the oldest value wins. It does not touch the
// placement state, which the caller has to restore itself.
void ScoreLedger::revert() {
  for (std::size_t i = saved_.size(); i > 0; --i)
    values(saved_[i - 1].part)[saved_[i - 1].index] = saved_[i - 1].value;
  saved_.clear();
  sum_ = saved_sum_;
}

}  // namespace kestrova
