// record_codes.hpp - one code per teacher, subject and room, one name per
// class.
//
// The imports, the exports and the planner find these records by their
// code (a class by its name), so two records that share one would be
// confused everywhere: a re-imported sheet would update the wrong one, a
// timetable would print under the other's name.  Codes are compared as
// student codes are: trimmed and case-folded with the same Unicode fold
// (student_code.hpp), and an empty code takes no part.
//
// Files written before this rule may already hold such pairs.  They still
// open; the check of the teaching assignment lists every pair so the planner
// can mend them, and saving one of them is refused until the codes differ.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/staff.hpp"

namespace kestrova::db {

// Each refuses when a row with another id holds the record's code (name),
// with a sentence naming that row; a record with an id below 1 is new, so
// every row is another.
Status check_teacher_code_free(Database& db, const Teacher& teacher);
Status check_subject_code_free(Database& db, const Subject& subject);
Status check_room_code_free(Database& db, const Room& room);
Status check_class_name_free(Database& db, const SchoolClass& school_class);

// The refusal of these checks: "{sentence_start} "{key}" đã được dùng cho
// {holder_word} {holder_name} (#{holder_id})." ("Mã phòng", "phòng").
std::string key_held_text(std::string_view sentence_start, std::string_view key, std::string_view holder_word,
                          std::string_view holder_name, int64_t holder_id);

// The refusal of check_teacher_code_free for `holder`.
std::string teacher_code_held_text(std::string_view code, const Teacher& holder);

// One warning per record whose code (class: name) an earlier record of the
// same list already holds, teachers, subjects, rooms then classes.
std::vector<PcgdIssue> duplicate_code_issues(const ProjectData& project);

}  // namespace kestrova::db
