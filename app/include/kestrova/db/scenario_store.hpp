// scenario_store.hpp - scenarios and the timetables stored in them.
//
// Every solve and every manual save stores its slots through
// save_schedule_slots (or replace_schedule_slots inside a caller's
// transaction).  The store works out the timetable's figures itself from
// the lessons it stores (timetable_figures: each lesson's placed periods
// counted up to its required ones, and valid only when every lesson holds
// exactly its periods and the issue list holds no error); a caller gives
// only the solver's 0-100 quality score.  After any other change that can
// alter them (settings, lessons, constraints, activation) the active
// scenario's figures are worked out again by restate_timetable_figures.
//
// A history-locked scenario's timetable is never replaced here: the
// handlers refuse it first, and the store refuses it again, so no path can
// overwrite a timetable that was kept as a record of what was taught.
//
// save_schedule_slots, save_scenario_snapshot and activate_scenario run
// their own transaction and must be called with none open;
// replace_schedule_slots joins the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/timetable.hpp"

namespace kestrova::db {

inline constexpr int64_t kMaxScenarios = 20;

// The slots of one scenario by day, session and period; none for a
// scenario without slots or an id that names none.
Result<std::vector<ScheduleSlot>> load_scenario_slots(Database& db, int64_t scenario_id);

// Replaces the scenario's slots (each slot gets a new row under
// `scenario_id`; its own id and scenarioId are not used) and stores their
// placement rate and validity, and the quality score when one is given;
// updated_at is renewed.  Runs inside the
// caller's transaction.  A history-locked scenario is refused with
// "Phương án '{name}' đang được khóa lịch sử áp dụng, không thể thay đổi
// thời khóa biểu.".
Status replace_schedule_slots(Database& db, int64_t scenario_id, const std::vector<ScheduleSlot>& slots,
                              std::optional<double> quality_score);

// What is stored must be a timetable: a lesson of neither an assignment
// nor a combined lesson is refused naming its position in the list.
Status check_timetable_to_store(const std::vector<ScheduleSlot>& slots);

// replace_schedule_slots in a transaction of its own: on failure the
// scenario keeps its previous slots and figures.  A timetable given whole
// (saved by the planner or a solve) is first checked: a lesson of neither an
// assignment nor a combined lesson is refused naming it.
Status save_schedule_slots(Database& db, int64_t scenario_id, const std::vector<ScheduleSlot>& slots,
                           std::optional<double> quality_score);

// Works out the active scenario's placement rate and validity again from
// its stored lessons and the rules stored now, and writes them when they
// changed (updated_at stays: the timetable did not change).  Called after
// every change that can alter the verdict; nothing to do without an active
// scenario or when it is history-locked (a record keeps its figures).  The second form judges the project as
// loaded (the stored one) and sets the scenario's figures in it too, so a caller that has just reloaded need
// not read the file again.
Status restate_timetable_figures(Database& db);
Status restate_timetable_figures(Database& db, ProjectData& project);

// Saves the loaded project's active timetable, its figures and its five
// constraint lists as a new inactive scenario, last in the sort order;
// refused when kMaxScenarios exist.  The new scenario's id.
Result<int64_t> save_scenario_snapshot(Database& db, const ProjectData& project, std::string_view name,
                                       std::string_view description);

// Makes the scenario the only active one and, with `restore_constraints`,
// replaces every constraint by the snapshot saved with it (a scenario
// without a snapshot leaves them).  Saved rows whose entity has been
// deleted since are skipped and counted in one audit row; a damaged
// snapshot or any other failure undoes the whole activation.
Status activate_scenario(Database& db, int64_t scenario_id, bool restore_constraints);

// Name, description and order are always set; an absent date or lock flag
// keeps its stored value.  An id naming no scenario changes nothing.
Status update_scenario_meta(Database& db, int64_t scenario_id, std::string_view name,
                            std::string_view description, int32_t sort_order,
                            const std::optional<std::string>& effective_from,
                            const std::optional<std::string>& effective_to,
                            std::optional<bool> is_locked_history);

// True when the database text reports a failed foreign key.
bool is_foreign_key_error(std::string_view error_text);

}  // namespace kestrova::db
