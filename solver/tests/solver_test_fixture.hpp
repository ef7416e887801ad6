// solver_test_fixture.hpp - small projects for the solver tests.
//
// A ProjectBuilder starts from a school of the given calendar and adds
// classes, teachers, subjects, rooms and assignments with short calls, so
// each test states only what matters to it.
#pragma once

#include <optional>
#include <string>

#include "kestrova/model/project_data.hpp"
#include "kestrova/solver/build_model.hpp"

namespace kestrova::testing {

struct ProjectBuilder {
  ProjectData project;

  explicit ProjectBuilder(uint8_t days = 6, uint8_t morning = 5, uint8_t afternoon = 5) {
    project.school_info.days_per_week = days;
    project.school_info.morning_periods = morning;
    project.school_info.afternoon_periods = afternoon;
    project.school_info.has_afternoon = afternoon > 0;
    project.school_info.morning_break_after = 0;
    project.school_info.afternoon_break_after = 0;
  }

  SchoolClass& add_class(int64_t id, std::string name, uint8_t grade = 10, std::string mode = "all") {
    SchoolClass record;
    record.id = id;
    record.code = name;
    record.name = std::move(name);
    record.grade = grade;
    record.session_mode = std::move(mode);
    project.classes.push_back(record);
    return project.classes.back();
  }
  Teacher& add_teacher(int64_t id, std::string short_name) {
    Teacher record;
    record.id = id;
    record.code = short_name;
    record.short_name = std::move(short_name);
    project.teachers.push_back(record);
    return project.teachers.back();
  }
  Subject& add_subject(int64_t id, std::string short_name, uint8_t difficulty = 2) {
    Subject record;
    record.id = id;
    record.code = short_name;
    record.name = short_name;
    record.short_name = std::move(short_name);
    record.difficulty = difficulty;
    project.subjects.push_back(record);
    return project.subjects.back();
  }
  Room& add_room(int64_t id, std::string code, std::optional<int64_t> group = std::nullopt) {
    Room record;
    record.id = id;
    record.code = code;
    record.name = std::move(code);
    record.group_id = group;
    project.rooms.push_back(record);
    return project.rooms.back();
  }
  Assignment& assign(int64_t id, int64_t class_id, int64_t subject_id, std::optional<int64_t> teacher_id,
                     uint8_t periods) {
    Assignment record;
    record.id = id;
    record.class_id = class_id;
    record.subject_id = subject_id;
    record.teacher_id = teacher_id;
    record.periods_per_week = periods;
    project.assignments.push_back(record);
    return project.assignments.back();
  }
  SubjectConstraint& subject_rule(int64_t subject_id, uint8_t doubles = 0) {
    SubjectConstraint record;
    record.id = static_cast<int64_t>(project.subject_constraints.size()) + 1;
    record.subject_id = subject_id;
    record.double_period_sessions = doubles;
    record.avoid_double_across_break = false;
    project.subject_constraints.push_back(record);
    return project.subject_constraints.back();
  }
  TeacherConstraint& teacher_rule(int64_t teacher_id) {
    TeacherConstraint record;
    record.teacher_id = teacher_id;
    project.teacher_constraints.push_back(record);
    return project.teacher_constraints.back();
  }
  ScheduleSlot& slot(std::optional<int64_t> assignment_id, uint8_t day, uint8_t session, uint8_t period,
                     bool locked = false, std::optional<int64_t> room = std::nullopt) {
    ScheduleSlot record;
    record.id = static_cast<int64_t>(project.schedule_slots.size()) + 1;
    record.scenario_id = project.active_scenario_id;
    record.assignment_id = assignment_id;
    record.day = day;
    record.session = session;
    record.period = period;
    record.is_locked = locked;
    record.room_id = room;
    project.schedule_slots.push_back(record);
    return project.schedule_slots.back();
  }

  SolverModel model(bool keep_locked = true, bool minimal_perturbation = false) const {
    return build_solver_model(project, keep_locked, minimal_perturbation);
  }
};

inline uint32_t cell_of(const SolverModel& model, uint8_t day, uint8_t session, uint8_t period) {
  return *model.cell_index(day, session, period);
}

}  // namespace kestrova::testing
