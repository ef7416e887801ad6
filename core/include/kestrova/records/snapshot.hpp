// snapshot.hpp - the copy of all constraint lists kept with a scenario.
//
// When a scenario is saved, the five constraint lists are written into its
// row as one JSON text, so that activating the scenario later can put the
// constraints back.  The snapshot never goes to the interface.  Its five
// lists are all required: a snapshot missing one is damaged, not empty (the
// store treats an empty text or "{}" as "no snapshot" before it ever calls
// the reader).
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

struct ConstraintsSnapshot {
  std::vector<BlockedSlot> blocked_slots;
  std::vector<TeacherConstraint> teacher_constraints;
  std::vector<SubjectConstraint> subject_constraints;
  std::vector<SubjectGroupConstraint> subject_group_constraints;
  std::vector<ConcurrentLimit> concurrent_limits;

  bool operator==(const ConstraintsSnapshot&) const = default;
};

template <>
struct RecordSchema<ConstraintsSnapshot> {
  using R = ConstraintsSnapshot;
  static constexpr std::string_view name = "ConstraintsSnapshot";
  static constexpr auto fields = std::make_tuple(
      field("blockedSlots", &R::blocked_slots), field("teacherConstraints", &R::teacher_constraints),
      field("subjectConstraints", &R::subject_constraints),
      field("subjectGroupConstraints", &R::subject_group_constraints),
      field("concurrentLimits", &R::concurrent_limits));
};

// Reads the stored text: an object by key (any order, unknown keys
// skipped) or an array of the five lists by position.  Only white space may
// follow the value ("trailing characters ..."), and nesting deeper than 128
// levels is refused ("recursion limit exceeded ...").  Failures of the text
// itself (syntax, a repeated key, trailing characters, nesting) carry their
// line and column; a list element that does not read as its record is
// reported with its reader's message alone.
Result<ConstraintsSnapshot> read_constraints_snapshot(std::string_view text);

// The stored text: one compact object with the five keys in order.
std::string constraints_snapshot_json_text(const ConstraintsSnapshot& snapshot);

}  // namespace kestrova
