// Tests that the commands storing cells refuse a cell outside the school's
// week and an unknown kind of target, in Vietnamese, before anything is
// written: blocked periods, busy marks, exceptions (one and imported) and
// the saved timetable.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/commands/constraint_commands.hpp"
#include "kestrova/commands/coordination_commands.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/commands/solve_commands.hpp"
#include "kestrova/json/codec.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;
using testing::project_of;

// Makes a cell of whichever record type the caller names, provided it has day, session and period;
// other fields keep their defaults. Cell appears only in the return type, so it cannot be deduced
// and each call must spell it out.
template <class Cell>
Cell at(uint8_t day, uint8_t session, uint8_t period) {
  Cell cell;
  cell.day = day;
  cell.session = session;
  cell.period = period;
  return cell;
}

// An exception for the whole school has no target id; other kinds point at id 1, even the unknown
// kind, so that its kind is what gets refused.
ExceptionItem exception_at(std::string target_type, uint8_t day, uint8_t session, uint8_t period) {
  ExceptionItem item = at<ExceptionItem>(day, session, period);
  item.name = "Chào cờ";
  item.target_type = std::move(target_type);
  // Reads the item's copy because the parameter has just been moved from.
  if (item.target_type != "school") item.target_id = 1;
  return item;
}

class WeekChecks : public OpenProjectFile {
 protected:
  // The base SetUp has to run first, since exec needs the database it opens. The evening has 3
  // periods but is switched off, so a refused evening cell proves that the switch counts and not
  // the number of periods.
  void SetUp() override {
    OpenProjectFile::SetUp();
    // Five days; five periods in the morning, four in the afternoon, no
    // evening.
    exec(
        "INSERT INTO school_info (id, name, days_per_week, has_morning, has_afternoon, has_evening,"
        " morning_periods, afternoon_periods, evening_periods) VALUES (1, 'THPT Thử', 5, 1, 1, 0, 5, 4, 3);"
        "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An');"
        "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');");
  }

  // The one-exception edit as the page sends it.
  Result<ProjectData> save_exception(const ExceptionItem& item) {
    // Goes through the dispatcher with JSON, whereas the other calls in these tests use the
    // command functions directly. The reply is turned into a Result so that the table can treat
    // both routes alike.
    CommandReply reply = run("upsert_exception_cmd", "{\"item\":" + to_json_text(item) + "}");
    // Returns before project_of, which would itself record a test failure for a refused reply.
    if (!reply.ok()) return std::move(reply).take_error();
    return project_of(reply);
  }
};

TEST_F(WeekChecks, CellsOutsideTheWeekAndUnknownTargetsAreRefused) {
  using Call = std::function<Result<ProjectData>()>;
  // Messages count from 1 while cells count from 0, so stored day 250 is reported as 251.
  const std::string kDay251 = "Ngày 251 nằm ngoài tuần học của trường (trường học 5 ngày mỗi tuần).";
  const std::string kBlockedKinds =
      "Loại đối tượng \"giáo viên\" không hợp lệ (chỉ nhận: teacher, class, room, subject, subject_group).";
  // Blocked periods and exceptions accept different kinds: room, subject and subject_group belong
  // to the first list, while school, class_group and teacher_group belong to the second.
  const std::string kExceptionKinds =
      "Loại đối tượng \"giáo viên\" không hợp lệ (chỉ nhận: school, class, class_group, teacher, "
      "teacher_group).";
  struct Case {
    const char* what;
    Call call;
    std::string refusal;
  };
  // Each call sits in a lambda so that it runs inside the loop, where its answer can be checked
  // under the row's name.
  const Case cases[] = {
      {"blocked, day 250",
       [&] { return set_blocked_slots_cmd(state_, "teacher", 1, {at<BlockedSlot>(250, 0, 0)}); }, kDay251},
      {"blocked, unknown kind",
       [&] { return set_blocked_slots_cmd(state_, "giáo viên", 1, {at<BlockedSlot>(0, 0, 0)}); },
       kBlockedKinds},
      {"blocked, period beyond the afternoon",
       [&] {
         // The first cell is valid and the second is not: period 4 of the afternoon is the fifth
         // of four. The whole list must be refused, since the count at the end expects no stored
         // row.
         return set_blocked_slots_cmd(state_, "class", 1,
                                      {at<BlockedSlot>(0, 0, 0), at<BlockedSlot>(1, 1, 4)});
       },
       "Tiết 5 vượt quá số tiết của buổi chiều (4 tiết)."},
      {"blocked, evening the school does not hold",
       [&] { return set_blocked_slots_cmd(state_, "room", 1, {at<BlockedSlot>(0, 2, 0)}); },
       "Buổi tối không có trong lịch học của trường."},
      {"busy mark, day 6 of a five-day week",
       [&] { return toggle_coord_teacher_busy_cmd(state_, 1, 5, 0, 0); },
       "Ngày 6 nằm ngoài tuần học của trường (trường học 5 ngày mỗi tuần)."},
      {"busy mark, period beyond the morning",
       [&] { return toggle_coord_teacher_busy_cmd(state_, 1, 0, 0, 5); },
       "Tiết 6 vượt quá số tiết của buổi sáng (5 tiết)."},
      {"exception, unknown kind", [&] { return save_exception(exception_at("giáo viên", 0, 0, 0)); },
       kExceptionKinds},
      {"exception, day 250", [&] { return save_exception(exception_at("school", 250, 0, 0)); }, kDay251},
      {"imported exceptions, the second beyond the session",
       [&] {
         // Again a valid item comes first, so a command that wrote items one by one while checking
         // them would leave a row behind.
         return bulk_import_exceptions_cmd(
             state_, {exception_at("class", 0, 0, 0), exception_at("teacher", 2, 1, 9)}, std::nullopt);
       },
       "Tiết 10 vượt quá số tiết của buổi chiều (4 tiết)."},
      {"imported exceptions, unknown kind",
       [&] { return bulk_import_exceptions_cmd(state_, {exception_at("giáo viên", 0, 0, 0)}, std::nullopt); },
       kExceptionKinds},
      {"timetable, day 250",
       [&] { return save_schedule_slots_cmd(state_, {at<ScheduleSlot>(250, 0, 0)}, std::nullopt); }, kDay251},
      {"timetable, a fourth session",
       [&] { return save_schedule_slots_cmd(state_, {at<ScheduleSlot>(0, 3, 0)}, std::nullopt); },
       "Buổi số 4 không có trong lịch học của trường."},
  };
  for (const Case& c : cases) {
    Result<ProjectData> answer = c.call();
    // Stops the test here on an accepted call, because there would be no error to read on the next
    // line.
    ASSERT_FALSE(answer.ok()) << c.what;
    EXPECT_EQ(answer.error(), c.refusal) << c.what;
  }
  // Counted once after all the calls, so a write by any one of them shows up.
  for (const char* table : {"blocked_slots", "coord_teacher_busy", "exceptions", "schedule_slots"})
    EXPECT_EQ(one(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
}

// Uses the outer edges of the week: day 4 is the last of five, period 3 the last of four in the
// afternoon and period 4 the last of five in the morning. A limit that is off by one would refuse
// them.
TEST_F(WeekChecks, CellsInsideTheWeekAreStored) {
  ASSERT_TRUE(set_blocked_slots_cmd(state_, "subject_group", 1, {at<BlockedSlot>(4, 1, 3)}).ok());
  ASSERT_TRUE(toggle_coord_teacher_busy_cmd(state_, 1, 4, 0, 4).ok());
  Result<ProjectData> saved = save_exception(exception_at("teacher_group", 0, 1, 0));
  ASSERT_TRUE(saved.ok()) << saved.error();
  // The three counts are joined as text, not added, so "111" means exactly one row in each table.
  EXPECT_EQ(one("SELECT COUNT(*) FROM blocked_slots") + one("SELECT COUNT(*) FROM coord_teacher_busy") +
                one("SELECT COUNT(*) FROM exceptions"),
            "111");
}

}  // namespace
}  // namespace kestrova
