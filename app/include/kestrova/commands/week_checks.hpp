// week_checks.hpp - the test the commands that store cells run first: every
// cell lies in the open project's school week (school_week.hpp).
#pragma once

#include "kestrova/db/database.hpp"
#include "kestrova/db/school_settings_store.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/school_week.hpp"

namespace kestrova {

// `cells` is a list of records with day, session and period (blocked
// periods, exceptions, placed lessons); the first cell outside the week
// decides the text.  The settings are read once, and only when there is a
// cell to test.
template <class Cells>
Status check_cells_in_week(db::Database& db, const Cells& cells) {
  if (cells.empty()) return {};
  Result<SchoolInfo> school = db::read_school_info(db);
  if (!school.ok()) return std::move(school).take_error();
  for (const auto& cell : cells)
    KESTROVA_TRY(check_cell_in_school_week(*school, cell.day, cell.session, cell.period));
  return {};
}

// Each exception's kind of target, then its cell.
inline Status check_exceptions(db::Database& db, const std::vector<ExceptionItem>& exceptions) {
  for (const ExceptionItem& exception : exceptions)
    KESTROVA_TRY(check_exception_target_type(exception.target_type));
  return check_cells_in_week(db, exceptions);
}

}  // namespace kestrova
