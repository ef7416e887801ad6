// exam_test_school.hpp - small hand-made campaigns for the exam planning
// tests: records built in code, no database.
#pragma once

#include <string>
#include <vector>

#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::exam::testing {

// Builds exam records in memory that share campaign id 1, so pieces made separately fit into one
// bundle. Each small helper fills one record from a few arguments and leaves the other fields at
// their defaults. A post belongs to an exam through the slot id the caller passes, and the
// gathering step does not check that such an exam is in the list. The project data is built apart
// from the bundle and relates to it only through ids.
inline ExamStaffProfile staff(int64_t id, std::string role = "subject_teacher", std::string level = "thcs") {
  ExamStaffProfile p;
  p.id = id;
  p.campaign_id = 1;
  p.code = "S" + std::to_string(100 + id);
  p.full_name = "Cán bộ " + std::to_string(id);
  p.role = std::move(role);
  p.level = std::move(level);
  return p;
}

inline ExamSlot exam(int64_t id, std::string date, std::string start, std::string end,
                     std::string level = "thcs", uint8_t buffer = 15) {
  ExamSlot s;
  s.id = id;
  s.campaign_id = 1;
  s.date = std::move(date);
  s.start_time = std::move(start);
  s.end_time = std::move(end);
  s.level = std::move(level);
  s.buffer_minutes = buffer;
  // The same subject name goes on each slot, so a test about another subject has to overwrite it
  // afterwards.
  s.subject_name = "Toán";
  return s;
}

inline ExamSlotPosition post(int64_t id, int64_t slot_id, std::string type,
                             std::optional<int64_t> room = std::nullopt, int32_t sort_order = 0) {
  ExamSlotPosition p;
  p.id = id;
  p.slot_id = slot_id;
  p.position_type = std::move(type);
  p.room_id = room;
  // Room 3 gives "P3", the same text that project() builds as the code of room 3; a post without a
  // room gets an empty label.
  p.label = room ? "P" + std::to_string(*room) : "";
  p.sort_order = sort_order;
  return p;
}

// The lists are taken by value and moved in, so a caller can pass temporaries or keep its own
// copy.
inline ExamCampaignBundle campaign(std::vector<ExamStaffProfile> staff_list, std::vector<ExamSlot> slots,
                                   std::vector<ExamSlotPosition> posts) {
  ExamCampaignBundle b;
  b.campaign.id = 1;
  b.rules.campaign_id = 1;
  b.staff_profiles = std::move(staff_list);
  b.slots = std::move(slots);
  b.positions = std::move(posts);
  return b;
}

// Subjects 1 Toán, 2 Tiếng Anh, 3 Tin học (groups 10, 20, 10); rooms 1-4 at
// location 1, rooms 5-6 at location 2; teacher groups 7 "Tổ Tiếng Anh" and
// 8 "Tổ Toán".
inline ProjectData project() {
  ProjectData p;
  auto subject = [](int64_t id, std::string code, std::string name, int64_t group) {
    Subject s;
    s.id = id;
    s.code = std::move(code);
    s.name = std::move(name);
    s.group_id = group;
    return s;
  };
  p.subjects = {subject(1, "TOAN", "Toán", 10), subject(2, "ANH", "Tiếng Anh", 20),
                subject(3, "TIN", "Tin học", 10)};
  for (int64_t id = 1; id <= 6; ++id) {
    Room r;
    r.id = id;
    r.code = "P" + std::to_string(id);
    r.location_id = id <= 4 ? 1 : 2;
    p.rooms.push_back(r);
  }
  TeacherGroup english;
  english.id = 7;
  english.name = "Tổ Tiếng Anh";
  TeacherGroup maths;
  maths.id = 8;
  maths.name = "Tổ Toán";
  p.teacher_groups = {english, maths};
  return p;
}

}  // namespace kestrova::exam::testing
