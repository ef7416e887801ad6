// exam_test_fixture.hpp - a small school and helpers for the exam tests.
//
// Teachers 1-3 (3 is the homeroom teacher of primary class 1), classes 1
// (grade 3) and 2 (grade 7), subjects 1 (Toán) and 2 (Tiếng Anh), rooms
// 1 and 2; teacher 1 teaches maths in class 2, teacher 2 English in class 2.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/exam_campaign_store.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/records/exam.hpp"

namespace kestrova::db::testing {

// Parents go in before the rows that name them: class 1 takes teacher 3 as homeroom teacher, and
// assignments come last because each names a class, a subject and a teacher. Class 2 has no
// homeroom teacher and class 1 no assignments.
inline void seed_small_school(Database& db) {
  exec(db,
       "INSERT INTO teachers (id, code, last_name, first_name, short_name) VALUES "
       "(1, 'GV01', 'Nguyễn Văn', 'An', 'An'), (2, 'GV02', 'Trần Thị', 'Bình', 'Bình'), "
       "(3, 'GV03', '', 'Cúc', 'Cúc');"
       "INSERT INTO classes (id, code, name, grade, homeroom_teacher_id) VALUES "
       "(1, '3A', '3A', 3, 3), (2, '7A', '7A', 7, NULL);"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOAN', 'Toán', 'Toán'), "
       "(2, 'ANH', 'Tiếng Anh', 'Anh');"
       "INSERT INTO rooms (id, code, name) VALUES (1, 'P101', 'Phòng 101'), (2, 'P102', 'Phòng 102');"
       "INSERT INTO assignments (class_id, subject_id, teacher_id) VALUES (2, 1, 1), (2, 2, 2);");
}

// A failed load is recorded with EXPECT, since ASSERT needs a void function; the caller then goes
// on with an empty ProjectData.
inline ProjectData load(Database& db) {
  Result<ProjectData> data = load_project_data(db, "");
  EXPECT_TRUE(data.ok()) << data.error();
  return data.ok() ? std::move(data).value() : ProjectData{};
}

// Reads the project again on each call, so the campaign is built from what the database holds at
// that moment; rows a test needs in it must be inserted first.
inline ExamCampaignBundle make_campaign(Database& db, const std::string& name = "Giữa kỳ I") {
  Result<ExamCampaignBundle> bundle = create_exam_campaign(db, load(db), name, "2026-2027", "HK1", 15, "");
  EXPECT_TRUE(bundle.ok()) << bundle.error();
  return bundle.ok() ? std::move(bundle).value() : ExamCampaignBundle{};
}

// Every slot ends at 23:00, so slots on one date overlap whatever their starts: 07:00 and 09:00
// both run until 23:00.
inline ExamSlot slot_of(int64_t campaign_id, std::string date, std::string start, uint8_t session = 0) {
  ExamSlot s;
  s.campaign_id = campaign_id;
  s.date = std::move(date);
  s.session = session;
  s.start_time = std::move(start);
  s.end_time = "23:00";
  s.subject_name = "Toán";
  return s;
}

// Without a room argument room_id stays nullopt, which is not the same as room 0.
inline ExamSlotPosition post(std::string type, int64_t id = 0, int32_t sort_order = 0,
                             std::optional<int64_t> room = std::nullopt) {
  ExamSlotPosition p;
  p.id = id;
  p.position_type = std::move(type);
  p.sort_order = sort_order;
  p.room_id = room;
  return p;
}

// Folds both outcomes into one string, so a single EXPECT_EQ covers success and refusal and a
// mismatch prints the real error text.
inline std::string locked_text_of(Status status) { return status.ok() ? "<ok>" : status.error(); }

}  // namespace kestrova::db::testing
