// hard_constraints.hpp - the one definition of a feasible placement.
//
// can_place_lesson answers whether a lesson unit may start at a cell of a
// placement state without breaking a hard rule, and in which room.  What
// depends only on the unit and the cell (blocked periods, exceptions,
// allowed sessions) already lies in the unit's cell sets; everything that
// depends on the lessons already placed is checked here, cheapest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

struct PlacementVerdict {
  enum class Kind : uint8_t { NotPlaceable, PlaceableNoRoom, PlaceableWithRoom };
  Kind kind = Kind::NotPlaceable;
  uint32_t room = kNoIndex;  // meaningful for PlaceableWithRoom

  static PlacementVerdict not_placeable() { return {}; }
  static PlacementVerdict no_room() { return {Kind::PlaceableNoRoom, kNoIndex}; }
  static PlacementVerdict with_room(uint32_t room) { return {Kind::PlaceableWithRoom, room}; }

  bool placeable() const { return kind != Kind::NotPlaceable; }
  // The room to pass to place_lesson.
  std::optional<uint32_t> chosen_room() const {
    return kind == Kind::PlaceableWithRoom ? std::optional<uint32_t>(room) : std::nullopt;
  }
  bool operator==(const PlacementVerdict&) const = default;
};

// Pure: reads the state and the model only.  A unit that is still placed is
// refused by its own busy cells, so callers remove it before testing it
// elsewhere.
PlacementVerdict can_place_lesson(const PlacementState& state, const SolverModel& model, std::size_t unit,
                                  std::size_t start);

// True when another unit uses the room on the day of the covered cells at
// clock times that overlap the tested unit's.
bool room_clock_overlap(const PlacementState& state, const SolverModel& model, std::size_t unit,
                        uint32_t room, const CoveredCells& covered);

// True when the concurrent limit holds with the unit placed at the covered
// cells with the room option.
bool concurrent_limit_ok(const PlacementState& state, const SolverModel& model, const ConcurrentRule& rule,
                         std::size_t unit, const CoveredCells& covered, uint32_t room_option);

// True when a placed unit with the given chosen room counts towards the limit.
bool concurrent_limit_applies(const SolverModel& model, const ConcurrentRule& rule, const LessonUnit& lesson,
                              uint32_t room_option);

// Whether the teacher (class) clock windows of `unit` at its covered cells
// overlap those of placed unit `other` at cell `other_cell`.
bool clock_clash(const SolverModel& model, const LessonUnit& unit, const CoveredCells& covered,
                 const LessonUnit& other, uint32_t other_cell);

}  // namespace kestrova
