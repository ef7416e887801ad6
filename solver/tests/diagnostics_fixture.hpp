// diagnostics_fixture.hpp - small projects for the diagnostics tests.
//
// A SmallSchool starts as a six-day school of five morning and five
// afternoon periods with nothing in it; each helper adds one record and
// returns it, so that a test states only the records that matter to it.
#pragma once

#include <optional>
#include <string>

#include "kestrova/records/project_data.hpp"

namespace kestrova::testing {

// Ids are stored exactly as the test gives them and nothing checks that a referenced record
// exists, so a test can point at an unknown subject or class on purpose. The helpers return
// references into the project's own containers; set further fields before adding another record of
// the same kind, since growth may move the elements.
struct SmallSchool {
  ProjectData project;

  SmallSchool() {
    // Days, sessions and periods are counted from 0, so this week has days 0 to 5 and 6 * (5 + 5)
    // = 60 cells.
    project.school_info.days_per_week = 6;
    project.school_info.morning_periods = 5;
    project.school_info.afternoon_periods = 5;
    project.school_info.has_evening = false;
  }

  SchoolClass& add_class(int64_t id, std::string name, std::string mode = "both", uint8_t grade = 10) {
    SchoolClass& record = project.classes.emplace_back();
    record.id = id;
    // The name is copied into the code before it is moved on the next line; the other order would
    // read a moved-from string.
    record.code = name;
    record.name = std::move(name);
    record.grade = grade;
    record.session_mode = std::move(mode);
    return record;
  }
  Teacher& add_teacher(int64_t id, std::string last_name, std::string first_name, uint8_t quota = 17) {
    Teacher& record = project.teachers.emplace_back();
    record.id = id;
    // Teacher 1 gets the code "GV1".
    record.code = "GV" + std::to_string(id);
    record.short_name = first_name;
    record.last_name = std::move(last_name);
    record.first_name = std::move(first_name);
    record.quota_periods = quota;
    return record;
  }
  Subject& add_subject(int64_t id, std::string name) {
    Subject& record = project.subjects.emplace_back();
    record.id = id;
    record.code = name;
    record.short_name = name;
    record.name = std::move(name);
    return record;
  }
  Room& add_room(int64_t id, std::string name, std::optional<int64_t> group = std::nullopt) {
    Room& record = project.rooms.emplace_back();
    record.id = id;
    record.code = name;
    record.name = std::move(name);
    record.group_id = group;
    return record;
  }
  // A stored period of an assignment in the first scenario.
  ScheduleSlot& add_slot(int64_t id, int64_t assignment, uint8_t day, uint8_t session, uint8_t period) {
    ScheduleSlot& slot = project.schedule_slots.emplace_back();
    slot.id = id;
    // Every slot made here belongs to scenario 1, whatever assignment it names.
    slot.scenario_id = 1;
    slot.assignment_id = assignment;
    slot.day = day;
    slot.session = session;
    slot.period = period;
    return slot;
  }
  Assignment& assign(int64_t id, int64_t class_id, int64_t subject_id, std::optional<int64_t> teacher_id,
                     uint8_t periods) {
    Assignment& record = project.assignments.emplace_back();
    record.id = id;
    record.class_id = class_id;
    record.subject_id = subject_id;
    // An empty teacher_id stands for an assignment without a teacher.
    record.teacher_id = teacher_id;
    record.periods_per_week = periods;
    return record;
  }
  CombinedAssignment& combine(int64_t id, std::string name, uint8_t periods) {
    CombinedAssignment& record = project.combined_assignments.emplace_back();
    record.id = id;
    record.name = std::move(name);
    record.periods_per_week = periods;
    return record;
  }
  static CombinedAssignmentItem& item(CombinedAssignment& lesson, int64_t class_id, int64_t subject_id,
                                      std::optional<int64_t> teacher_id,
                                      std::optional<int64_t> room_id = std::nullopt) {
    CombinedAssignmentItem& record = lesson.items.emplace_back();
    // The size is read after the new element is in, so the first item gets id 1. Numbering
    // restarts in each combined lesson, so item ids are unique only within their lesson.
    record.id = static_cast<int64_t>(lesson.items.size());
    // The link is taken from the lesson, whose id must therefore be set before items are added.
    record.combined_id = lesson.id;
    record.class_id = class_id;
    record.subject_id = subject_id;
    record.teacher_id = teacher_id;
    record.room_id = room_id;
    return record;
  }
  BlockedSlot& block(std::string type, int64_t target, uint8_t day, uint8_t session, uint8_t period) {
    BlockedSlot& record = project.blocked_slots.emplace_back();
    // Blocks number themselves from 1 in the order they are added.
    record.id = static_cast<int64_t>(project.blocked_slots.size());
    record.target_type = std::move(type);
    record.target_id = target;
    record.day = day;
    record.session = session;
    record.period = period;
    return record;
  }
  // Blocks every period of both sessions of one day.
  void block_day(std::string type, int64_t target, uint8_t day) {
    // The bounds are fixed at two sessions of five periods, matching the constructor and not read
    // from school_info. One call adds ten records, and a test that changes the period counts or
    // uses evenings has to block those cells itself.
    for (uint8_t session = 0; session < 2; ++session)
      for (uint8_t period = 0; period < 5; ++period) block(type, target, day, session, period);
  }
  ExceptionItem& exception(std::string type, std::optional<int64_t> target, uint8_t day, uint8_t session,
                           uint8_t period, bool counts) {
    ExceptionItem& record = project.exceptions.emplace_back();
    record.id = static_cast<int64_t>(project.exceptions.size());
    // A default name; a test that checks issue texts replaces it through the returned reference.
    record.name = "Chào cờ";
    record.target_type = std::move(type);
    record.target_id = target;
    record.day = day;
    record.session = session;
    record.period = period;
    record.counts_as_period = counts;
    return record;
  }
  TeacherConstraint& teacher_limits(int64_t teacher_id) {
    // Each call adds a new row, even for a teacher who already has one, so keep the reference to
    // set several limits on the same row.
    TeacherConstraint& record = project.teacher_constraints.emplace_back();
    record.teacher_id = teacher_id;
    return record;
  }
  SubjectConstraint& doubles(int64_t id, int64_t subject_id, uint8_t sessions) {
    SubjectConstraint& record = project.subject_constraints.emplace_back();
    record.id = id;
    // No class is set here; a test that wants the rule for one class fills in class_id itself.
    record.subject_id = subject_id;
    record.double_period_sessions = sessions;
    return record;
  }
};

}  // namespace kestrova::testing
