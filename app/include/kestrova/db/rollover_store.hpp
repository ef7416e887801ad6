// rollover_store.hpp - moving the open project to the next school year.
//
// The school settings take the new year and semester (timetable number
// back to '1'); with promotion every class moves up one grade, its name
// and code rewritten, or leaves the school from the highest grade on,
// taking what hangs on it; the timetables not locked as history may be
// emptied.  All of it is one transaction: a failure anywhere leaves the
// project as it was.  It never starts unless the safety backup taken just
// before succeeded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kestrova/db/database.hpp"

namespace kestrova::db {

// Makes the copy of the project file to fall back on; its failure text is
// reported and the rollover does not start.
using SafetyBackup = std::function<Status()>;

struct RolloverRequest {
  std::string school_year;  // "2027-2028"
  std::string semester;     // "Học kỳ 1"
  bool promote_classes = true;
  uint8_t highest_grade = 12;  // classes at or above it graduate
  bool clear_unlocked_timetables = true;
};

// The summary sentence of the audit row it writes, "Chuyển sang {year} -
// {semester} (lên lớp {n}, ra trường {m}, xóa TKB chưa khóa: true).".
// Must be called with no transaction open.
Result<std::string> rollover_school_year(Database& db, const RolloverRequest& request,
                                         const SafetyBackup& safety_backup);

// Rewrites the first whole occurrence of the old grade number in a class
// name or code (digits with no ASCII digit on either side): 10A1 → 11A1,
// K9-2 → K10-2; 110A and 19A stay as they are.
std::string replace_grade_number(std::string_view text, uint8_t old_grade, uint8_t new_grade);

}  // namespace kestrova::db
