// Tests of an exception saved on a cell that holds a placed lesson: the
// lesson stays placed, the command refuses (naming the lessons) only when
// the page asks it to, and the issue list reports the lesson.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/commands/solve_commands.hpp"
#include "kestrova/json/codec.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;

class ExceptionOverLessons : public OpenProjectFile {
 protected:
  void SetUp() override {
    OpenProjectFile::SetUp();
    exec(
        "INSERT INTO teachers (id, code, last_name, first_name, short_name) VALUES (1, 'GV1', 'Nguyễn', "
        "'An', "
        "'An'), (2, 'GV2', 'Trần', 'Bình', 'Bình');"
        "INSERT INTO classes (id, code, name, grade) VALUES (1, '10A1', '10A1', 10);"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán');"
        "INSERT INTO assignments (id, class_id, subject_id, teacher_id, periods_per_week) VALUES (1, 1, 1, "
        "1, 2);"
        "INSERT INTO scenarios (id, name, sort_order, created_at, updated_at, is_active, is_locked_history)"
        " VALUES (1, 'Chính', 0, 'x', 'x', 1, 0)");
    std::vector<ScheduleSlot> slots(2);
    slots[0].assignment_id = 1;
    slots[1].assignment_id = 1;
    slots[1].period = 1;
    Result<ProjectData> saved = save_schedule_slots_cmd(state_, slots, std::nullopt);
    ASSERT_TRUE(saved.ok()) << saved.error();
  }

  // The one-exception edit as the page sends it, with its refuseOverLessons.
  Result<ProjectData> save_exception(const ExceptionItem& item, std::string_view refuse) {
    CommandReply reply =
        run("upsert_exception_cmd",
            "{\"item\":" + to_json_text(item) + ",\"refuseOverLessons\":" + std::string(refuse) + "}");
    if (!reply.ok()) return std::move(reply).take_error();
    return testing::project_of(reply);
  }

  static ExceptionItem exception(std::string type, std::optional<int64_t> target) {
    ExceptionItem item;
    item.name = "Chào cờ";
    item.target_type = std::move(type);
    item.target_id = target;
    return item;
  }
};

TEST_F(ExceptionOverLessons, RefusedOnlyWhenAskedAndTheLessonStaysPlaced) {
  Result<ProjectData> refused = save_exception(exception("school", std::nullopt), "true");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(
      refused.error(),
      "Ngoại lệ \"Chào cờ\" trùng 1 tiết đã xếp: Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1). Nếu vẫn "
      "lưu, các tiết này vẫn được giữ trong TKB.");
  EXPECT_EQ(one("SELECT COUNT(*) FROM exceptions"), "0");

  // Another teacher's meeting covers no lesson of this cell.
  EXPECT_TRUE(save_exception(exception("teacher", 2), "true").ok());

  Result<ProjectData> kept = save_exception(exception("class", 1), "null");
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(kept->exceptions.size(), 2u);
  EXPECT_EQ(kept->schedule_slots.size(), 2u);

  Result<std::vector<DiagnosticIssue>> issues = diagnose_timetable_cmd(state_);
  ASSERT_TRUE(issues.ok()) << issues.error();
  std::vector<std::string> under;
  for (const DiagnosticIssue& issue : *issues)
    if (issue.category == "Tiết trùng ngoại lệ") under.push_back(issue.title);
  EXPECT_EQ(under,
            std::vector<std::string>{"Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1) nằm dưới ngoại lệ "
                                     "\"Chào cờ\""});
}

// The Excel import of exceptions asks as the form does: with
// refuseOverLessons it is refused in the form's words and saves nothing of
// the file; imported again without it, the exceptions land and the lessons
// stay placed.
TEST_F(ExceptionOverLessons, AnImportIsRefusedAsTheFormIsAndSavesNothing) {
  const auto import = [&](const std::vector<ExceptionItem>& items, std::string_view refuse) {
    std::string list = "[";
    for (const ExceptionItem& item : items) list += (list.size() > 1 ? "," : "") + to_json_text(item);
    return run("bulk_import_exceptions_cmd",
               "{\"items\":" + list + "],\"refuseOverLessons\":" + std::string(refuse) + "}");
  };
  CommandReply refused = import({exception("teacher", 2), exception("school", std::nullopt)}, "true");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(
      refused.error(),
      "Ngoại lệ \"Chào cờ\" trùng 1 tiết đã xếp: Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1). Nếu vẫn "
      "lưu, các tiết này vẫn được giữ trong TKB.");
  EXPECT_EQ(one("SELECT COUNT(*) FROM exceptions"), "0");

  ProjectData kept =
      testing::project_of(import({exception("teacher", 2), exception("school", std::nullopt)}, "false"));
  EXPECT_EQ(kept.exceptions.size(), 2u);
  EXPECT_EQ(kept.schedule_slots.size(), 2u);
}

}  // namespace
}  // namespace kestrova
