// Tests of the single-row reads: the no-rows error, column rules, the lock
// reads' handling of failures, group members and the student-code look-ups.

#include <gtest/gtest.h>

#include <string>

#include "db_test_util.hpp"
#include "kestrova/db/single_row_reads.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::open_project;

// An absent password row must be told apart from a read that failed, so is_no_rows is checked as
// well as the error text.
TEST(DbSingleRowReads, PasswordHash) {
  Database db = open_project();
  Result<std::string> none = read_password_hash_on_open(db);
  ASSERT_FALSE(none.ok());
  EXPECT_TRUE(is_no_rows(none));
  EXPECT_EQ(none.error(), "Query returned no rows");

  exec(db, "INSERT INTO app_meta (key, value) VALUES ('password_hash', 'abc')");
  EXPECT_EQ(*read_password_hash_for_change(db), "abc");

  // A NULL value is not "no password": the read fails with the column text.
  exec(db,
       "PRAGMA foreign_keys = OFF; DROP TABLE app_meta; CREATE TABLE app_meta (key, value);"
       "INSERT INTO app_meta VALUES ('password_hash', NULL);");
  // The table was made again without column constraints, which is what lets it hold a NULL. The
  // message gives the column's index and name in the result.
  Result<std::string> null_hash = read_password_hash_on_open(db);
  ASSERT_FALSE(null_hash.ok());
  EXPECT_FALSE(is_no_rows(null_hash));
  EXPECT_EQ(null_hash.error(), "Invalid column type Null at index: 0, name: value");
}

// COUNT(*) returns a row even for an empty table, so a new project reads as 0 and not as the
// no-rows error.
TEST(DbSingleRowReads, ScenarioCounts) {
  Database db = open_project();
  EXPECT_EQ(*count_scenarios_on_open(db), 0);
  exec(db, "INSERT INTO scenarios (name, created_at, updated_at) VALUES ('A', 't', 't'), ('B', 't', 't')");
  EXPECT_EQ(*count_scenarios_on_switch(db), 2);
  // The slots go first because they refer to scenarios and foreign keys are on. With the table
  // gone the count must be an error, since a 0 would look like an empty project.
  exec(db, "DROP TABLE schedule_slots; DROP TABLE scenarios");
  EXPECT_FALSE(count_scenarios_on_open(db).ok());
}

// SQLite treats an unbound parameter as NULL and would quietly compute 1 + NULL, so the mismatch
// has to be reported before the query gives a value.
TEST(DbSingleRowReads, WrongParameterCountIsAnError) {
  Database db = open_project();
  Result<int64_t> value = query_single_int(db, "SELECT ?1 + ?2", int64_t{1});
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error(), "Wrong number of parameters passed to query. Got 1, needed 2");
}

TEST(DbSingleRowReads, ExamCampaignAndRules) {
  Database db = open_project();
  EXPECT_TRUE(is_no_rows(read_exam_campaign_row(db, 1)));
  EXPECT_TRUE(is_no_rows(read_exam_rules_row(db, 1)));
  // The stored numbers go beyond what the fields hold, to fix how they are read: 5 as a flag is
  // true, and 260 as a byte is 260 - 256 = 4. The insert leaves out primary_gt2_boarding, so its
  // true below comes from the column default.
  exec(db,
       "INSERT INTO exam_campaigns (id, name, school_year, is_locked, default_buffer_minutes, created_at) "
       "VALUES (1, 'Thi HK1', '2026-2027', 5, 271, '2026-12-01 08:00:00');"
       "INSERT INTO exam_rules_config (campaign_id, forbid_own_subject, cross_level_thcs_thpt, "
       "max_shifts_per_day, forbid_heavy_teaching_session_threshold) VALUES (1, 0, 'forbid', NULL, 260);");
  Result<ExamCampaign> campaign = read_exam_campaign_row(db, 1);
  ASSERT_TRUE(campaign.ok()) << campaign.error();
  EXPECT_EQ(campaign->name, "Thi HK1");
  EXPECT_TRUE(campaign->is_locked);
  EXPECT_EQ(campaign->default_buffer_minutes, 15);  // 271 keeps its low byte
  EXPECT_EQ(campaign->created_at, "2026-12-01 08:00:00");

  Result<ExamRulesConfig> rules = read_exam_rules_row(db, 1);
  ASSERT_TRUE(rules.ok()) << rules.error();
  EXPECT_EQ(rules->campaign_id, 1);
  EXPECT_FALSE(rules->forbid_own_subject);
  EXPECT_TRUE(rules->primary_gt2_boarding);
  EXPECT_EQ(rules->cross_level_thcs_thpt, "forbid");
  // A NULL limit becomes an empty optional, which keeps "no limit" apart from a limit of 0.
  EXPECT_FALSE(rules->max_shifts_per_day.has_value());
  EXPECT_EQ(rules->forbid_heavy_teaching_session_threshold, std::optional<uint8_t>(4));
}

// These reads return a plain bool with no room for an error. A campaign that does not exist counts
// as unlocked, but a query that fails counts as locked, so a failed read does not let a change
// through.
TEST(DbSingleRowReads, CampaignLockCountsFailuresAsLocked) {
  Database db = open_project();
  EXPECT_FALSE(query_campaign_locked_assign(db, 1));  // no such campaign
  exec(db, "INSERT INTO exam_campaigns (id, name, is_locked) VALUES (1, 'A', 0), (2, 'B', 1)");
  EXPECT_FALSE(query_campaign_locked_clear(db, 1));
  EXPECT_TRUE(query_campaign_locked_slot(db, 2));
  // Dropping the table makes the next query fail, so campaign 1, unlocked a moment ago, now reads
  // as locked.
  exec(db, "PRAGMA foreign_keys = OFF; DROP TABLE exam_campaigns;");
  EXPECT_TRUE(query_campaign_locked_assign(db, 1));
}

TEST(DbSingleRowReads, PositionReadsAndExamRows) {
  Database db = open_project();
  // Two posts in slot 4, each with one assignment: post 10 has assignment 5 with staff 1, and post
  // 11 has assignment 6 with staff 2. The ids differ from table to table, so a read that returned
  // the wrong column would show.
  exec(db,
       "INSERT INTO exam_campaigns (id, name) VALUES (1, 'A');"
       "INSERT INTO exam_slots (id, campaign_id, date, start_time, end_time) VALUES (4, 1, 'd', 's', 'e');"
       "INSERT INTO exam_slot_positions (id, slot_id, position_type) VALUES (10, 4, 'room'), (11, 4, 'room');"
       "INSERT INTO exam_staff_profiles (id, campaign_id, full_name) VALUES (1, 1, 'X'), (2, 1, 'Y');"
       "INSERT INTO exam_assignments (id, campaign_id, position_id, staff_id, is_locked, assigned_by_auto) "
       "VALUES (5, 1, 10, 1, 3, 0), (6, 1, 11, 2, 0, 1);"
       "INSERT INTO exam_substitutions (id, campaign_id, assignment_id, position_id, original_staff_id, "
       "substitute_staff_id, reason, timestamp) VALUES (1, 1, 5, 10, 1, 2, 'ốm', 't1'), (2, 1, 6, 11, 2, 1, "
       "'', 't2');");
  Result<PositionAssignment> on_post = read_position_assignment(db, 10);
  ASSERT_TRUE(on_post.ok());
  EXPECT_EQ(on_post->assignment_id, 5);
  EXPECT_EQ(on_post->staff_id, 1);
  EXPECT_TRUE(is_no_rows(read_position_assignment(db, 99)));
  EXPECT_EQ(*read_position_slot_id(db, 11), 4);
  EXPECT_TRUE(is_no_rows(read_position_slot_id(db, 99)));

  Result<std::vector<ExamAssignment>> assignments = read_exam_assignment_rows(db, 1);
  ASSERT_TRUE(assignments.ok());
  ASSERT_EQ(assignments->size(), 2u);
  // The stored 3 reads as true, as any non-zero flag should. Assignment 5 comes before 6.
  EXPECT_TRUE((*assignments)[0].is_locked);
  EXPECT_FALSE((*assignments)[0].assigned_by_auto);
  EXPECT_EQ((*assignments)[1].id, 6);

  Result<std::vector<ExamSubstitution>> substitutions = read_exam_substitution_rows(db, 1);
  ASSERT_TRUE(substitutions.ok());
  ASSERT_EQ(substitutions->size(), 2u);
  EXPECT_EQ((*substitutions)[0].id, 2);  // newest first
  EXPECT_EQ((*substitutions)[1].reason, "ốm");
}

// Room 4 has a NULL group and is left out. A known table without members gives an empty list and
// not an error.
TEST(DbSingleRowReads, GroupMembers) {
  Database db = open_project();
  exec(db,
       "INSERT INTO room_groups (id, name) VALUES (1, 'Lab');"
       "INSERT INTO rooms (id, code, name, group_id) VALUES (3, 'A', 'A', 1), (4, 'B', 'B', NULL), (5, 'C', "
       "'C', 1);");
  Result<std::vector<int64_t>> ids = query_group_member_ids(db, "rooms", 1);
  ASSERT_TRUE(ids.ok());
  EXPECT_EQ(*ids, (std::vector<int64_t>{3, 5}));
  EXPECT_TRUE(query_group_member_ids(db, "teachers", 1)->empty());
  // A table name cannot be a bound parameter and has to become part of the SQL text, so a name
  // that is not an accepted table is refused, and the error repeats it in full.
  Result<std::vector<int64_t>> refused = query_group_member_ids(db, "rooms WHERE 1=1; --", 1);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Bảng không hợp lệ: rooms WHERE 1=1; --");
}

TEST(DbSingleRowReads, StudentCodesCompareWithTheUnicodeFold) {
  Database db = open_project();
  exec(
      db,
      "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
      "INSERT INTO gdpt_students (id, code, full_name, class_id) VALUES (3, 'đ01', 'A', 1), (4, 'HS02', 'B', "
      "1);");
  // The look-up trims the space and tab and folds Đ to đ, which SQLite's own lower() and NOCASE do
  // not do, as they handle ASCII letters only. The last argument is the id of the student being
  // edited. No student has id 9, so the clash with student 3 is reported.
  EXPECT_EQ(*read_student_code_clash(db, " Đ01\t", 9), 3);
  EXPECT_TRUE(is_no_rows(read_student_code_clash(db, "Đ01", 3)));  // its own code
  EXPECT_EQ(*read_student_id_by_code(db, "hs02"), 4);
  EXPECT_TRUE(is_no_rows(read_student_id_by_code(db, "HS03")));

  // A look-up in the middle of stepping another query of the connection
  // (an import walking its rows) works like any other.
  Result<Statement> walking = db.prepare("SELECT id FROM gdpt_students ORDER BY id");
  ASSERT_TRUE(walking.ok());
  // The walk now stands on student 3 and its statement stays open during both look-ups.
  ASSERT_TRUE(*walking->step());
  Result<int64_t> during = read_student_id_by_code(db, "HS02");
  ASSERT_TRUE(during.ok()) << during.error();
  EXPECT_EQ(*during, 4);
  Result<int64_t> clash = read_student_code_clash(db, "đ01", 4);
  ASSERT_TRUE(clash.ok()) << clash.error();
  EXPECT_EQ(*clash, 3);
  // The walk goes on to student 4, which shows that the look-ups neither reset the open statement
  // nor moved it.
  ASSERT_TRUE(*walking->step());
  EXPECT_EQ(*walking->get_int64(0), 4);
}

}  // namespace
}  // namespace kestrova::db
