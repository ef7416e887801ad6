// Crash tests: a child process writing backups, saving changes or
// replacing the project file is killed with SIGKILL at varying moments;
// afterwards the project must open whole and every backup the list shows
// must open whole.  No timing is asserted: the pauses before each kill only
// spread the kills over the work.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "db_test_util.hpp"
#include "files_test_home.hpp"
#include "kestrova/db/delete_store.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/rollover_store.hpp"
#include "kestrova/files/backups.hpp"
#include "kestrova/files/merge.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/samples.hpp"

namespace kestrova::files {
namespace {

using db::testing::exec;
using db::testing::one;

// Some megabytes of audit rows, so a copy or a replacement takes a while.
void fill_bulk(db::Database& db) {
  exec(db,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
       "INSERT INTO audit_logs (created_at, action, entity_type, summary, detail_json) "
       "SELECT '2026-01-01 00:00:00', 'bulk', 'test', printf('dòng %d %s', i, hex(randomblob(64))), '{}' "
       "FROM n");
}

class Crash : public testing::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    path_ = work("DuLieu_TKB.qvt");
    Result<db::Database> created = create_project_file(path_, std::nullopt, std::nullopt);
    ASSERT_TRUE(created.ok()) << created.error();
    fill_bulk(*created);
  }

  // Runs `work` in a child until it is killed.  The child writes one byte
  // to the pipe after each round; the parent waits for the first one, then
  // pauses `pause_us` and kills.
  template <class Work>
  void kill_during(Work&& work, int pause_us) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      for (;;) {
        if (!work()) ::_exit(3);
        if (::write(pipe_fds[1], "x", 1) != 1) ::_exit(4);
      }
    }
    ::close(pipe_fds[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipe_fds[0], &byte, 1), 1) << "the child failed before its first round";
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipe_fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own with " << WEXITSTATUS(status);
  }

  void expect_whole(const std::string& path) {
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    ASSERT_TRUE(opened.ok()) << path << ": " << opened.error();
    EXPECT_EQ(one(*opened, "PRAGMA integrity_check"), "ok") << path;
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM audit_logs WHERE action = 'bulk'"), "20000") << path;
  }

  void expect_every_backup_whole() {
    Result<std::vector<BackupEntry>> listed = list_backups();
    ASSERT_TRUE(listed.ok()) << listed.error();
    for (const BackupEntry& entry : *listed) expect_whole(entry.file_path);
  }

  std::string path_;
};

const int kPausesUs[] = {0, 300, 1000, 2500, 5000, 9000, 15000};

TEST_F(Crash, KilledDuringBackups) {
  for (int pause : kPausesUs) {
    SCOPED_TRACE(pause);
    kill_during(
        [this]() {
          static Result<db::Database> db = open_project_file(path_, std::nullopt);
          return db.ok() && backup_to_folder(*db, path_).ok();
        },
        pause);
    expect_whole(path_);
    expect_every_backup_whole();
  }
  Result<std::vector<BackupEntry>> listed = list_backups();
  ASSERT_TRUE(listed.ok());
  EXPECT_GE(listed->size(), std::size(kPausesUs));
  // The next backup clears what the killed copies left half-written.
  Result<db::Database> db = open_project_file(path_, std::nullopt);
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(backup_to_folder(*db, path_).ok());
  for (const auto& entry : std::filesystem::directory_iterator(data_dir() / "backup"))
    EXPECT_EQ(entry.path().extension(), ".qvt") << entry.path();
}

TEST_F(Crash, KilledDuringACopyToAChosenPath) {
  const std::string target = work("bản sao.qvt");
  for (int pause : kPausesUs) {
    SCOPED_TRACE(pause);
    kill_during(
        [&]() {
          static Result<db::Database> db = open_project_file(path_, std::nullopt);
          return db.ok() && backup_to_path(*db, path_, target).ok();
        },
        pause);
    expect_whole(path_);
    expect_whole(target);
  }
  // The next copy clears what the killed ones left half-written.
  Result<db::Database> db = open_project_file(path_, std::nullopt);
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(backup_to_path(*db, path_, target).ok());
  for (const auto& entry : std::filesystem::directory_iterator(work("")))
    EXPECT_EQ(entry.path().extension(), ".qvt") << entry.path();
}

TEST_F(Crash, KilledDuringSaves) {
  // Each round saves 200 teachers in one transaction, so after any kill the
  // count of saved teachers is a whole number of rounds.
  for (int pause : kPausesUs) {
    SCOPED_TRACE(pause);
    kill_during(
        [this]() {
          static Result<db::Database> db = open_project_file(path_, std::nullopt);
          if (!db.ok()) return false;
          Result<db::Transaction> transaction = db::Transaction::begin(*db);
          if (!transaction.ok()) return false;
          for (int i = 0; i < 200; ++i) {
            Teacher t;
            // No code: every round adds 200 more teachers, and a code
            // would be refused as taken from the second round on.
            t.first_name = "GV" + std::to_string(i);
            t.note = std::string(2000, 'n');
            if (!db::upsert_teacher(*db, t).ok()) return false;
          }
          return transaction->commit().ok();
        },
        pause);
    expect_whole(path_);
    Result<db::Database> opened = open_project_file(path_, std::nullopt);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(std::stoll(one(*opened, "SELECT COUNT(*) FROM teachers")) % 200, 0);
    expect_every_backup_whole();
  }
}

TEST_F(Crash, KilledDuringMerges) {
  // Each round merges the upper-secondary sample into a fresh copy of the
  // project; after any kill the copy holds all of the sample's teachers or
  // none of them.
  const std::string source = work("nguồn.qvt");
  ASSERT_TRUE(create_sample_upper_secondary(source).ok());
  const std::string target = work("đích.qvt");
  // The children's temporary folder is the test's own, so what they leave
  // there is theirs alone.
  const std::filesystem::path temp = root() / "tmp";
  std::filesystem::create_directories(temp);
  const char* old_tmpdir = std::getenv("TMPDIR");
  const std::optional<std::string> saved_tmpdir =
      old_tmpdir ? std::optional<std::string>(old_tmpdir) : std::nullopt;
  ::setenv("TMPDIR", temp.c_str(), 1);
  // A round (a new file, then the merge) takes some tens of milliseconds;
  // the pauses spread the kills over both halves.
  for (int pause : {0, 5000, 15000, 30000, 45000, 60000, 80000}) {
    SCOPED_TRACE(pause);
    kill_during(
        [&]() {
          Result<db::Database> db = create_project_file(target, std::nullopt, std::nullopt);
          return db.ok() && merge_project_file(*db, source, std::nullopt).ok();
        },
        pause);
    Result<db::Database> opened = open_project_file(target, std::nullopt);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(one(*opened, "PRAGMA integrity_check"), "ok");
    const std::string teachers = one(*opened, "SELECT COUNT(*) FROM teachers");
    EXPECT_TRUE(teachers == "0" || teachers == "26") << teachers;
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM assignments"), teachers == "0" ? "0" : "142");
  }
  // The killed merges' private copies of the source go at the next start.
  remove_stale_merge_copies();
  for (const auto& entry : std::filesystem::directory_iterator(temp))
    ADD_FAILURE() << "left behind: " << entry.path();
  if (saved_tmpdir)
    ::setenv("TMPDIR", saved_tmpdir->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST_F(Crash, KilledDuringRollovers) {
  // Three thousand classes of grade 1, each with a lesson, so that one
  // rollover's transaction takes a while.  Each round promotes every class
  // (highest grade 255: nobody leaves), so after any kill all classes must
  // share one grade, one step up for every rollover the audit log records.
  {
    Result<db::Database> db = open_project_file(path_, std::nullopt);
    ASSERT_TRUE(db.ok());
    exec(*db,
         "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO classes (id, code, name, grade) SELECT i, '1A' || i, 'Lớp 1A' || i, 1 FROM n;"
         "INSERT INTO assignments (class_id, subject_id) SELECT id, 1 FROM classes;"
         "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) "
         "SELECT 1, id, id % 5, 0, id % 4 FROM assignments;");
  }
  for (int pause : kPausesUs) {
    SCOPED_TRACE(pause);
    kill_during(
        [this]() {
          static Result<db::Database> db = open_project_file(path_, std::nullopt);
          if (!db.ok()) return false;
          db::RolloverRequest request{"2027-2028", "Học kỳ 1", true, 255, true};
          return db::rollover_school_year(*db, request, [] { return Status(); }).ok();
        },
        pause);
    expect_whole(path_);
    Result<db::Database> opened = open_project_file(path_, std::nullopt);
    ASSERT_TRUE(opened.ok());
    const int rounds = std::stoi(one(*opened, "SELECT COUNT(*) FROM audit_logs WHERE action = 'rollover'"));
    EXPECT_GE(rounds, 1);
    EXPECT_EQ(
        one(*opened, "SELECT COUNT(DISTINCT grade) || ' ' || MIN(grade) || ' ' || COUNT(*) FROM classes"),
        "1 " + std::to_string(1 + rounds) + " 3000");
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM classes WHERE name = 'Lớp ' || grade || 'A' || id"), "3000");
  }
}

TEST_F(Crash, KilledDuringDeletesOverAHistoryLockedScenario) {
  // Three thousand classes with a lesson each; the first half also has its
  // lesson in a scenario locked as history.  Each round tries to delete
  // every class (refused, after the whole cascade ran and was rolled back)
  // and then deletes one class of the second half.  After any kill the
  // history holds all its 1,500 lessons.
  {
    Result<db::Database> db = open_project_file(path_, std::nullopt);
    ASSERT_TRUE(db.ok());
    exec(*db,
         "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');"
         "INSERT INTO scenarios (id, name, sort_order, created_at, updated_at, is_active, is_locked_history) "
         "VALUES (2, 'Học kỳ I', 1, 'x', 'x', 0, 1);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO classes (id, code, name, grade) SELECT i, '1A' || i, 'Lớp 1A' || i, 1 FROM n;"
         "INSERT INTO assignments (id, class_id, subject_id) SELECT id, id, 1 FROM classes;"
         "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) "
         "SELECT 1, id, id % 5, 0, id % 4 FROM assignments;"
         "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) "
         "SELECT 2, id, id % 5, 0, id % 4 FROM assignments WHERE id <= 1500;");
  }
  std::vector<int64_t> every_class;
  for (int64_t id = 1; id <= 3000; ++id) every_class.push_back(id);
  for (int pause : kPausesUs) {
    SCOPED_TRACE(pause);
    kill_during(
        [&]() {
          static Result<db::Database> db = open_project_file(path_, std::nullopt);
          static int64_t next_free = 3000;
          if (!db.ok() || db::delete_entities(*db, "classes", every_class).ok()) return false;
          if (next_free > 1500 && !db::delete_entity(*db, "classes", next_free--).ok()) return false;
          return true;
        },
        pause);
    expect_whole(path_);
    Result<db::Database> opened = open_project_file(path_, std::nullopt);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 2"), "1500");
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM classes WHERE id <= 1500"), "1500");
  }
}

TEST_F(Crash, KilledWhileASampleIsChosenAgain) {
  // The planner worked in the sample's file; each round chooses the sample
  // again.  After any kill the planner's file holds the work, and every
  // sample that took a new name is complete.
  const std::string own = (data_dir() / "mau_thcs.qvt").string();
  std::filesystem::create_directories(data_dir());
  {
    Result<db::Database> sample = create_sample_project("thcs", own);
    ASSERT_TRUE(sample.ok()) << sample.error();
    exec(*sample, "INSERT INTO rooms (code, name) VALUES ('P-GV', 'Phòng của tổ')");
  }
  for (int pause : {0, 5000, 15000, 30000, 45000, 60000, 80000}) {
    SCOPED_TRACE(pause);
    kill_during([&]() { return place_sample_project("thcs", own, nullptr).ok(); }, pause);
    Result<db::Database> opened = open_project_file(own, std::nullopt);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(one(*opened, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM rooms WHERE code = 'P-GV'"), "1");
  }
  int placed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data_dir())) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("mau_thcs (")) continue;
    ++placed;
    Result<db::Database> sample = open_project_file(entry.path().string(), std::nullopt);
    ASSERT_TRUE(sample.ok()) << name << ": " << sample.error();
    EXPECT_EQ(one(*sample, "SELECT COUNT(*) FROM assignments"), "120") << name;
  }
  EXPECT_GE(placed, 1);
}

TEST_F(Crash, KilledWhileTheFileIsReplaced) {
  // create_project_file over the project: the name holds the old file or
  // the complete new one, never a part.
  for (int pause : kPausesUs) {
    SCOPED_TRACE(pause);
    kill_during(
        [this]() {
          return create_project_file(path_, std::nullopt, std::nullopt,
                                     [](db::Database& db) -> Status {
                                       fill_bulk(db);
                                       return {};
                                     })
              .ok();
        },
        pause);
    expect_whole(path_);
  }
}

}  // namespace
}  // namespace kestrova::files
