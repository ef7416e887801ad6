// locked_history.hpp - a scenario locked as history keeps what its lessons
// show.
//
// A locked scenario is last year's or last term's timetable as it was
// taught.  Its own rows are never written, but its lessons show rows of
// other tables: the assignment's class, subject, teacher and periods, the
// combined lesson's classes, subjects, teachers and rooms, the lesson's
// room.  A write that would change any of that (deleting a teacher sets
// the assignment's teacher to NULL; editing an assignment moves all its
// lessons to another class) is refused naming the scenario.
//
// The lessons of the locked scenarios are read as one text per scenario
// before the write and again after it, inside the same savepoint; any
// difference rolls the write back.  A one-record edit reads only the
// lessons of that record, so an import of many records stays linear.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::db {

// Whose lessons a write may change.
enum class LessonOwner {
  any,         // every lesson of every locked scenario (deletes, clears)
  assignment,  // the lessons of one assignment
  combined,    // the lessons of one combined lesson
};

// What the refusal says the write was: "xóa" for deletes, "lưu" for edits.
enum class HistoryWrite { remove, save };

// Runs `write()` and keeps its changes only when no locked scenario's
// lessons (those of `owner` `id`) show anything else afterwards; otherwise
// the changes are rolled back and the answer names the scenarios:
// "Không thể lưu: phương án “HK1” đã khóa làm lịch sử, và thao tác này sẽ
// đổi tiết học của lịch sử đó. Hãy sao lưu rồi mở khóa phương án trước."
// Runs inside the caller's transaction when there is one.
Status keep_locked_history(Database& db, HistoryWrite kind, const std::function<Status()>& write,
                           LessonOwner owner = LessonOwner::any, int64_t id = 0);

// The refusal text for the named scenarios.
std::string locked_history_text(HistoryWrite kind, const std::vector<std::string>& scenarios);

}  // namespace kestrova::db
