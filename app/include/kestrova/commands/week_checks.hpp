// week_checks.hpp - the test the commands that store cells run first: every
// cell lies in the open project's school week (school_week.hpp).
#pragma once

#include "kestrova/db/database.hpp"
#include "kestrova/db/school_settings_store.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/calendar.hpp"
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

// A date a command stores (a scenario's dates; the settings' effective date
// is checked with the rest of the settings, by the same reader): empty (to be filled in by hand on the
// printed sheets) or a real day.  An impossible one (13/13/2026, 29/02/2027, "abc") is refused rather than
// kept, since every output would either print it as typed or move it into another month.  `what` names the
// field in the refusal.
inline Status check_real_date(std::string_view what, const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos || is_school_date(text)) return {};
  return fail(std::string(what) + " \"" + text +
              "\" không phải một ngày có thật. Vui lòng nhập theo dạng dd/mm/yyyy (ví dụ 07/09/2026).");
}

}  // namespace kestrova
