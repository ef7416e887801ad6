// Tests of the project-file commands: which file ends up open, that a new
// project is installed only after it opened and loaded, that every failure
// leaves the open one untouched, the password marker of the default
// project, samples, backups, the switch to a backup copy, the merge and the
// close before an update.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include "db_test_util.hpp"
#include "files_test_home.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/files/project_file.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so every test starts with an AppState of
// its own and no project open. Paths come from the helpers of TempHome, which the expected names
// below are built from.
class ProjectFileCommands : public files::testing::TempHome {
 protected:
  // The path of the open project as the state holds it ("" when none),
  // and whether a connection is open.
  std::string open_path() {
    // The lock can fail, so ok() is checked before the guard is used. The path is copied out while
    // the guard is held, and the guard ends on return, so the next command finds the state
    // unlocked.
    auto path = state_.current_path.lock();
    return path.ok() && path->get() ? *path->get() : "";
  }
  // Kept apart from open_path() because the two can differ: after prepare_for_update_cmd the
  // connection is gone while the path is still recorded.
  bool connected() {
    auto connection = state_.connection.lock();
    return connection.ok() && connection->get().has_value();
  }
  std::string default_project() const { return (data_dir() / "DuLieu_TKB.qvt").string(); }

  // Opens a new project at `name` in the work folder and makes it the open one.
  std::string open_new(const std::string& name, const std::optional<std::string>& password = std::nullopt) {
    // The helper returns a string, so it can't use ASSERT macros, which need a void function. A
    // failed creation is reported and the test goes on with the path.
    const std::string path = work(name);
    Result<ProjectData> created = create_project_cmd(state_, path, std::nullopt, password);
    EXPECT_TRUE(created.ok()) << created.error();
    return path;
  }

  // Checks the recorded path and then the project read back through a command, because either
  // could be replaced without the other. ASSERT_TRUE here leaves just this helper, not the test
  // that called it.
  void expect_still_open(const std::string& path) {
    EXPECT_EQ(open_path(), path);
    Result<ProjectData> project = get_project_data_cmd(state_);
    ASSERT_TRUE(project.ok()) << project.error();
    EXPECT_EQ(project->file_path, path);
  }

  AppState state_;
};

// The two calls the interface makes first, through the dispatcher with the
// argument keys it sends.
TEST_F(ProjectFileCommands, FirstCallsThroughTheDispatcher) {
  // Turns the callback of the dispatcher into a plain return value. The callback holds the promise
  // by reference, and waiting on the future keeps that local alive until the reply is set. A
  // command that never answered would hang the test here.
  auto call = [this](std::string_view name, std::string_view args) {
    std::promise<CommandReply> answer;
    std::future<CommandReply> arrived = answer.get_future();
    dispatch_command(state_, name, args,
                     [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
    return arrived.get();
  };
  // Both keys are sent as null, which has to decode to no value and so lead to the default
  // project.
  CommandReply opened =
      call("open_or_create_default_project_cmd", R"({"preferredPath":null,"password":null})");
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_NE(opened.value().find("\"filePath\":\"" + default_project() + "\""), std::string::npos);
  // The customPath key is left out altogether, so a missing key has to count as no value, just
  // like a null one.
  CommandReply sample = call("create_sample_project_cmd", R"({"kind":"tieu_hoc"})");
  ASSERT_TRUE(sample.ok()) << sample.error();
  EXPECT_NE(sample.value().find("mau_tieu_hoc.qvt"), std::string::npos);
  EXPECT_EQ(open_path(), (data_dir() / "mau_tieu_hoc.qvt").string());
  CommandReply flushed = call("flush_project_cmd", "{}");
  // A command with nothing to return still answers with valid JSON, the literal null.
  ASSERT_TRUE(flushed.ok());
  EXPECT_EQ(flushed.value(), "null");
}

TEST_F(ProjectFileCommands, DefaultProjectIsCreatedThenOpened) {
  // The data folder holds no project yet, so this call has to create one. The school name is the
  // one a new file starts with, which later tells a new file from a copied one.
  Result<ProjectData> first = open_or_create_default_project_cmd(state_, std::nullopt, std::nullopt);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->file_path, default_project());
  EXPECT_EQ(first->school_info.name, "Trường học mới");
  EXPECT_EQ(open_path(), default_project());

  // A blank or missing preferred path falls back to the default project and
  // creates nothing at the preferred path.
  for (const std::string& preferred : {std::string("   "), work("không có.qvt")}) {
    // The default project is already open in this state, so each round also shows that opening the
    // open file again works.
    Result<ProjectData> again = open_or_create_default_project_cmd(state_, preferred, std::nullopt);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->file_path, default_project());
    EXPECT_FALSE(fs::exists(work("không có.qvt")));
  }
  // An existing preferred file is opened.
  const std::string other = open_new("khác.qvt");
  // The default file exists by now as well, so this shows that an existing preferred file wins
  // over it.
  Result<ProjectData> preferred = open_or_create_default_project_cmd(state_, other, std::nullopt);
  ASSERT_TRUE(preferred.ok());
  EXPECT_EQ(preferred->file_path, other);
}

TEST_F(ProjectFileCommands, PasswordMarkerCarriesThePathOnlyFromTheDefaultProjectCommand) {
  const std::string path = open_new("khoá.qvt", std::string("mk"));
  // A second state with nothing open is used, so the password that state_ was given when it
  // created the file can't help here.
  AppState fresh;
  Result<ProjectData> marked = open_or_create_default_project_cmd(fresh, path, std::nullopt);
  ASSERT_FALSE(marked.ok());
  // This command picks the file itself, the preferred or the default one, so its marker also names
  // the file that needs the password. In open_project_cmd below the caller has already named it,
  // and the marker stands alone.
  EXPECT_EQ(marked.error(), "PASSWORD_REQUIRED::" + path);
  // An empty password counts as no password: the answer is the marker, not the message for a wrong
  // one.
  Result<ProjectData> bare = open_project_cmd(fresh, path, std::string(""));
  ASSERT_FALSE(bare.ok());
  EXPECT_EQ(bare.error(), "PASSWORD_REQUIRED");
  Result<ProjectData> wrong = open_or_create_default_project_cmd(fresh, path, std::string("sai"));
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "Mật khẩu mở tệp không đúng.");  // not rewritten
  // The same state opens the file after three refusals, so a refused attempt leaves nothing behind
  // that blocks the next one.
  Result<ProjectData> right = open_project_cmd(fresh, path, std::string("mk"));
  ASSERT_TRUE(right.ok());
  EXPECT_TRUE(right->has_password);
}

TEST_F(ProjectFileCommands, FirstStartCopiesAnEarlierProjectFromDocuments) {
  const fs::path earlier = root() / "home/Documents/Kestrova/DuLieu_TKB.qvt";
  fs::create_directories(earlier.parent_path());
  {
    // The inner block ends the life of this database handle before the command below reads the
    // file.
    Result<db::Database> made = files::create_project_file(earlier.string(), std::nullopt, std::nullopt);
    ASSERT_TRUE(made.ok());
    // The changed name is the proof of copying: a newly created project would read "Trường học
    // mới" instead.
    db::testing::exec(*made, "UPDATE school_info SET name = 'Trường cũ'");
  }
  Result<ProjectData> opened = open_or_create_default_project_cmd(state_, std::nullopt, std::nullopt);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened->file_path, default_project());
  EXPECT_EQ(opened->school_info.name, "Trường cũ");
  EXPECT_TRUE(fs::exists(earlier));  // left in place
}

TEST_F(ProjectFileCommands, FailuresLeaveTheOpenProjectInstalled) {
  // This is the project that has to survive all the failures below. The other files are made
  // without going through state_, so preparing them does not replace it.
  const std::string open = open_new("đang mở.qvt");
  const std::string locked = work("locked.qvt");
  ASSERT_TRUE(files::create_project_file(locked, std::nullopt, std::string("x")).ok());
  // The temporary stream is closed at the end of the statement, so the 200 letters are on disk
  // before the file is opened as a project.
  std::ofstream(work("junk.qvt")) << std::string(200, 'j');
  // A folder stands where a project file should go, which makes creating a project or a sample at
  // that path fail.
  fs::create_directories(work("folder.qvt"));

  EXPECT_FALSE(open_project_cmd(state_, work("none.qvt"), std::nullopt).ok());
  EXPECT_FALSE(open_project_cmd(state_, work("junk.qvt"), std::nullopt).ok());
  EXPECT_FALSE(open_project_cmd(state_, locked, std::nullopt).ok());
  EXPECT_FALSE(open_or_create_default_project_cmd(state_, locked, std::string("sai")).ok());
  EXPECT_FALSE(create_project_cmd(state_, work("folder.qvt"), std::nullopt, std::nullopt).ok());
  // The kind becomes part of the file name, as thcs gives mau_thcs.qvt, so a kind that contains a
  // path separator has to be refused.
  EXPECT_FALSE(create_sample_project_cmd(state_, "../thoát", std::nullopt).ok());
  EXPECT_FALSE(create_sample_project_cmd(state_, "thcs", work("folder.qvt")).ok());
  // One check after all the calls is enough: if any of them had installed its file or dropped the
  // connection, the path or the project read here would differ.
  expect_still_open(open);
}

TEST_F(ProjectFileCommands, AnotherFileReplacesTheOpenOneOnlyOnceLoaded) {
  const std::string first = open_new("một.qvt");
  const std::string second = open_new("hai.qvt");
  EXPECT_EQ(open_path(), second);
  // Opening the second file took the place of the first, so the state has to switch back, path and
  // content together.
  Result<ProjectData> back = open_project_cmd(state_, first, std::nullopt);
  ASSERT_TRUE(back.ok());
  expect_still_open(first);
}

TEST_F(ProjectFileCommands, CreatingOverTheOpenFileClosesItFirst) {
  const std::string path = open_new("dự án.qvt");
  {
    // The guard has to end with this block, because create_project_cmd works on the same state and
    // has to replace this very connection.
    auto connection = state_.connection.lock();
    db::testing::exec(*connection->get(),
                      "INSERT INTO locations (code, name, address, note) VALUES ('A', 'A', '', '')");
  }
  // Another spelling of the same file.
  fs::create_directories(work("x"));
  // The folder x must exist, or the system could not resolve "x/..". A plain comparison of the two
  // texts would miss that both name the open file.
  Result<ProjectData> again = create_project_cmd(state_, work("x/../dự án.qvt"), std::nullopt, std::nullopt);
  ASSERT_TRUE(again.ok()) << again.error();
  // The location inserted above is gone, so the file was really made anew and not just opened
  // again.
  EXPECT_TRUE(again->locations.empty());
}

TEST_F(ProjectFileCommands, SampleProjectsByKindAndPath) {
  Result<ProjectData> primary = create_sample_project_cmd(state_, "tieu_hoc", std::nullopt);
  ASSERT_TRUE(primary.ok()) << primary.error();
  EXPECT_EQ(primary->file_path, (data_dir() / "mau_tieu_hoc.qvt").string());
  EXPECT_EQ(primary->classes.size(), 10u);

  // The kind is matched with its case: "THCS" is not "thcs" and gets the sample of level thpt,
  // while the file name keeps the spelling that was passed.
  Result<ProjectData> upper = create_sample_project_cmd(state_, "THCS", std::nullopt);
  ASSERT_TRUE(upper.ok());
  EXPECT_EQ(upper->file_path, (data_dir() / "mau_THCS.qvt").string());
  EXPECT_EQ(upper->school_info.level, "thpt");

  // An empty custom path counts as none, so the file goes to the data folder, and an empty kind
  // leaves nothing between "mau_" and the extension.
  Result<ProjectData> empty_kind = create_sample_project_cmd(state_, "", std::string(""));
  ASSERT_TRUE(empty_kind.ok());
  EXPECT_EQ(empty_kind->file_path, (data_dir() / "mau_.qvt").string());

  // A custom path is used as given, and the kind only picks the builder.
  Result<ProjectData> custom = create_sample_project_cmd(state_, "thcs", work("chọn/mẫu.qvt"));
  ASSERT_TRUE(custom.ok());
  EXPECT_EQ(custom->file_path, work("chọn/mẫu.qvt"));
  EXPECT_EQ(custom->classes.size(), 12u);

  // Building the open sample again replaces it.
  Result<ProjectData> rebuilt = create_sample_project_cmd(state_, "thcs", work("chọn/mẫu.qvt"));
  // 120 is the number of assignments in a single thcs sample, so the rebuild did not add its rows
  // to the old ones.
  ASSERT_TRUE(rebuilt.ok());
  EXPECT_EQ(rebuilt->assignments.size(), 120u);
  EXPECT_EQ(open_path(), work("chọn/mẫu.qvt"));
}

// The sample's own file in the data folder is where the planner may have
// worked for weeks.  Choosing the sample again replaces it only while it
// still reads as a fresh sample (and backs it up first); once worked in, the
// sample goes to a new name and the work stays.
TEST_F(ProjectFileCommands, ASampleNeverWritesOverThePlannersWork) {
  const std::string own = (data_dir() / "mau_thcs.qvt").string();
  struct Step {
    const char* name;
    bool edit_first;     // a room added to the open file before the call
    const char* placed;  // the file name the sample takes
  };
  // The steps depend on their order. The edit in the third makes mau_thcs.qvt the planner's work,
  // so the sample goes to (2). In the fourth that file is still edited and (2) is taken, so the
  // sample goes to (3), although (2) is an untouched sample.
  const Step steps[] = {
      {"first choice", false, "mau_thcs.qvt"},
      {"again, untouched", false, "mau_thcs.qvt"},
      {"again, after the planner's edit", true, "mau_thcs (2).qvt"},
      {"and once more", false, "mau_thcs (3).qvt"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The room goes into whichever project is open, so the path is asserted to be the planner's
    // file. Each round ends by opening that file again, which keeps this true.
    if (step.edit_first) {
      Room room;
      room.code = "P-GV";
      room.name = "Phòng của tổ";
      ASSERT_TRUE(upsert_room_cmd(state_, room).ok());
      ASSERT_EQ(open_path(), own);
    }
    Result<ProjectData> sample = create_sample_project_cmd(state_, "thcs", std::nullopt);
    ASSERT_TRUE(sample.ok()) << sample.error();
    EXPECT_EQ(sample->file_path, (data_dir() / step.placed).string());
    EXPECT_EQ(sample->assignments.size(), 120u);
    EXPECT_EQ(open_path(), sample->file_path);
    // The backup count holds for this step alone: the first step found no file to replace and so
    // made no backup.
    if (std::string_view(step.name) == "again, untouched") {
      // The replaced file went to the backup folder first.
      Result<std::vector<BackupEntry>> backups = list_backups_cmd();
      ASSERT_TRUE(backups.ok()) << backups.error();
      ASSERT_EQ(backups->size(), 1u);
      EXPECT_TRUE(backups->front().file_name.starts_with("mau_thcs_"));
    }
    // Opening the planner's file back.
    ASSERT_TRUE(open_project_cmd(state_, own, std::nullopt).ok());
  }
  Result<ProjectData> work_kept = open_project_cmd(state_, own, std::nullopt);
  ASSERT_TRUE(work_kept.ok());
  // The room is still there exactly once after the two later sample calls, so neither of them
  // wrote over the file.
  EXPECT_EQ(std::count_if(work_kept->rooms.begin(), work_kept->rooms.end(),
                          [](const Room& room) { return room.code == "P-GV"; }),
            1);
}

TEST_F(ProjectFileCommands, CommandsThatNeedAnOpenProject) {
  const std::string none = "Chưa mở tệp dự án nào.";
  // A new state has no project open. None of the files named x.qvt exist, so the shared message
  // also shows that the open project is checked before the path or the source file.
  EXPECT_EQ(flush_project_cmd(state_).error(), none);
  EXPECT_EQ(backup_project_cmd(state_).error(), none);
  EXPECT_EQ(backup_project_to_path_cmd(state_, work("x.qvt")).error(), none);
  EXPECT_EQ(backup_and_open_cmd(state_).error(), none);
  EXPECT_EQ(merge_project_cmd(state_, work("x.qvt"), std::nullopt).error(), none);
  EXPECT_EQ(rollover_school_year_cmd(state_, "2027-2028", "Học kỳ 1", true, 12, true).error(), none);
  EXPECT_EQ(set_password_cmd(state_, std::nullopt, std::string("a")).error(), none);
  // The exception in this group: with nothing open there is nothing to back up, so the call
  // succeeds with an empty optional and does not hold up an update.
  Result<std::optional<BackupEntry>> update = prepare_for_update_cmd(state_, std::nullopt);
  ASSERT_TRUE(update.ok());
  EXPECT_FALSE(update->has_value());
}

TEST_F(ProjectFileCommands, PasswordFlushAndBackups) {
  const std::string path = open_new("sao lưu.qvt");
  Result<ProjectData> protected_project = set_password_cmd(state_, std::nullopt, std::string("mk"));
  ASSERT_TRUE(protected_project.ok());
  EXPECT_TRUE(protected_project->has_password);
  // Removing the password also needs the current one. The flush after this refusal shows that the
  // connection is still usable.
  Result<ProjectData> refused = set_password_cmd(state_, std::string("sai"), std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Mật khẩu hiện tại không đúng.");
  EXPECT_TRUE(flush_project_cmd(state_).ok());

  Result<BackupEntry> backup = backup_project_cmd(state_);
  ASSERT_TRUE(backup.ok()) << backup.error();
  EXPECT_TRUE(backup->file_name.starts_with("sao lưu_"));
  // The folder "ra" does not exist beforehand, so the command has to make it. The call after it
  // names the open file itself as the target, which is refused.
  Result<BackupEntry> copy = backup_project_to_path_cmd(state_, work("ra/bản.qvt"));
  ASSERT_TRUE(copy.ok()) << copy.error();
  EXPECT_EQ(copy->file_path, work("ra/bản.qvt"));
  EXPECT_FALSE(backup_project_to_path_cmd(state_, path).ok());

  // Switching to a fresh copy: the copy opens without its password and
  // becomes the open project; the file it came from stays.
  Result<ProjectData> switched = backup_and_open_cmd(state_);
  ASSERT_TRUE(switched.ok()) << switched.error();
  EXPECT_NE(switched->file_path, path);
  // The copy keeps the protection of its source, even though no password was asked for while
  // switching.
  EXPECT_TRUE(switched->has_password);
  EXPECT_EQ(open_path(), switched->file_path);
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(ProjectFileCommands, MergeAnswersCountsAndProjectAndNeedsItsBackup) {
  // Creating the sample also opens it, so the next line opens an empty project, which makes the
  // source and the target two different files.
  ASSERT_TRUE(create_sample_project_cmd(state_, "tieu_hoc", work("nguồn.qvt")).ok());
  open_new("đích.qvt");
  Result<MergeAnswer> merged = merge_project_cmd(state_, work("nguồn.qvt"), std::nullopt);
  ASSERT_TRUE(merged.ok()) << merged.error();
  // The target started empty, so the counts are those of the whole tieu_hoc sample: 10 classes and
  // 92 assignments.
  EXPECT_EQ(merged->counts.classes_added, 10u);
  EXPECT_EQ(merged->counts.assignments_added, 92u);
  EXPECT_EQ(merged->project.teachers.size(), 16u);
  std::string json;
  JsonCodec<MergeAnswer>::write(json, *merged);
  // The answer is written as a JSON array with the counts object first, so a reader finds the
  // parts by position.
  EXPECT_TRUE(json.starts_with("[{\"locationsAdded\":1,"));

  // Without a usable backup folder the merge does not start.
  std::ofstream(work("tệp")) << "x";
  fs::create_directories(config_file().parent_path());
  // "tệp" was just written as a regular file, so no folder can be made below it. The path is still
  // absolute, so the failure comes from using the folder and not from the check of its spelling.
  std::ofstream(config_file()) << "{\"backupDir\":\"" << work("tệp/con") << "\"}";
  Result<MergeAnswer> refused = merge_project_cmd(state_, work("nguồn.qvt"), std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("Chưa hợp nhất vì không sao lưu được dự án hiện tại: "))
      << refused.error();
  Result<ProjectData> after = get_project_data_cmd(state_);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after->assignments.size(), 92u);
}

TEST_F(ProjectFileCommands, RolloverBacksUpFirstAndPromotes) {
  ASSERT_TRUE(create_sample_project_cmd(state_, "thpt", work("năm học.qvt")).ok());
  Result<ProjectData> rolled = rollover_school_year_cmd(state_, "2027-2028", "Học kỳ 1", true, 12, true);
  ASSERT_TRUE(rolled.ok()) << rolled.error();
  EXPECT_EQ(rolled->school_info.school_year, "2027-2028");
  // The thpt sample has 15 classes. Promoting with 12 as the last grade removes five and moves the
  // rest up, so 10 remain and the first is now 11A1.
  EXPECT_EQ(rolled->classes.size(), 10u);  // the five classes of grade 12 have left
  EXPECT_EQ(rolled->classes.front().code, "11A1");
  Result<std::vector<BackupEntry>> backups = list_backups_cmd();
  ASSERT_TRUE(backups.ok());
  ASSERT_EQ(backups->size(), 1u);
  EXPECT_TRUE(backups->front().file_name.starts_with("năm học_"));

  // Without a usable backup folder nothing changes.
  std::ofstream(work("tệp")) << "x";
  fs::create_directories(config_file().parent_path());
  std::ofstream(config_file()) << "{\"backupDir\":\"" << work("tệp/con") << "\"}";
  // A different year is asked for, so a change made in spite of the failed backup would show: the
  // year would read 2028-2029 and another grade would have left.
  Result<ProjectData> refused = rollover_school_year_cmd(state_, "2028-2029", "Học kỳ 1", true, 12, true);
  ASSERT_FALSE(refused.ok());
  Result<ProjectData> after = get_project_data_cmd(state_);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after->school_info.school_year, "2027-2028");
  EXPECT_EQ(after->classes.size(), 10u);
}

TEST_F(ProjectFileCommands, RolloverKeepsALockedScenarioOfTheSampleAsItWas) {
  ASSERT_TRUE(create_sample_project_cmd(state_, "thpt", work("lịch sử.qvt")).ok());
  {
    auto connection = state_.connection.lock();
    // The three dereferences go through the Result, the guard and the optional to the database.
    // Every assignment gets a slot by its id: 13 lands on day 13 % 6 = 1, period 13 % 5 = 3. The
    // slots give the locked scenario a timetable that could be lost.
    db::testing::exec(
        ***connection,
        "UPDATE scenarios SET name = 'Năm 2026-2027', is_locked_history = 1, placement_rate = 100;"
        "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) "
        "SELECT (SELECT id FROM scenarios), id, id % 6, 0, id % 5 FROM assignments;");
  }
  Result<ProjectData> before = get_project_data_cmd(state_);
  ASSERT_TRUE(before.ok());
  Result<ProjectData> refused = rollover_school_year_cmd(state_, "2027-2028", "Học kỳ 1", true, 12, true);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with(
      "Không thể chuyển năm học có lên lớp: phương án “Năm 2026-2027” đã khóa làm lịch sử."))
      << refused.error();
  Result<ProjectData> after = get_project_data_cmd(state_);
  ASSERT_TRUE(after.ok());
  // Compares the entire project, so any partial change made before the refusal would be caught,
  // not just a change of year.
  EXPECT_EQ(*after, *before);
  EXPECT_EQ(list_backups_cmd()->size(), 0u);  // refused before its backup

  // Without promotion the year moves on and the locked timetable stays.
  Result<ProjectData> moved = rollover_school_year_cmd(state_, "2027-2028", "Học kỳ 1", false, 12, true);
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_EQ(moved->school_info.school_year, "2027-2028");
  EXPECT_EQ(moved->schedule_slots, before->schedule_slots);
  EXPECT_EQ(moved->classes, before->classes);
  // The rate is the value set by the SQL above, so moving the year on did not recompute it for the
  // locked scenario.
  EXPECT_EQ(moved->scenarios.front().placement_rate, 100.0);
}

TEST_F(ProjectFileCommands, PrepareForUpdateBacksUpAndCloses) {
  const std::string path = open_new("cập nhật.qvt");
  // Without a version the name of the backup carries "new" where the version would stand, hence
  // "_pre_update_vnew_".
  Result<std::optional<BackupEntry>> first = prepare_for_update_cmd(state_, std::nullopt);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(first->has_value());
  EXPECT_TRUE((*first)->file_name.starts_with("cập nhật_pre_update_vnew_")) << (*first)->file_name;
  EXPECT_FALSE(connected());
  EXPECT_EQ(open_path(), path);  // the path stays recorded
  // With the connection closed, commands answer as if no project had ever been opened, despite the
  // recorded path.
  EXPECT_EQ(get_project_data_cmd(state_).error(), "Chưa mở tệp dự án nào.");
  Result<std::optional<BackupEntry>> second = prepare_for_update_cmd(state_, std::string("2.0"));
  ASSERT_TRUE(second.ok());
  // A repeated call finds no connection and makes no second backup, even with a version given.
  EXPECT_FALSE(second->has_value());
}

}  // namespace
}  // namespace kestrova
