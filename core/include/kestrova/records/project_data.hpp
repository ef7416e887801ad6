// project_data.hpp - the whole open project in one record.
//
// The project loader builds a ProjectData from the database and nearly
// every command that reads or changes data answers with it; the interface
// replaces its whole copy with each one it receives.  The record is only
// written.  Each list holds the rows of its table in the order the loader
// gives them; only the two logs are cut to their newest rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/records/elective.hpp"
#include "kestrova/records/logs.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/school_facts.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/records/timetable.hpp"

namespace kestrova {

// Rows the project record carries of the two logs, the newest first.
inline constexpr size_t kProjectSubstitutionLogLimit = 500;
inline constexpr size_t kProjectAuditLogLimit = 300;

struct ProjectData {
  std::string file_path;
  bool has_password = false;  // app_meta holds a non-empty password hash
  std::string notebook;       // the project's free notebook text; "" when absent
  SchoolInfo school_info;     // the settings row; a new school's settings when missing
  std::vector<GradeInfo> grades;
  std::vector<Location> locations;
  std::vector<RoomGroup> room_groups;
  std::vector<Room> rooms;
  std::vector<ClassGroup> class_groups;
  std::vector<SchoolClass> classes;
  std::vector<TeacherGroup> teacher_groups;
  std::vector<Teacher> teachers;
  std::vector<SubjectGroup> subject_groups;
  std::vector<Subject> subjects;
  std::vector<Assignment> assignments;
  std::vector<CombinedAssignment> combined_assignments;  // each with its items
  std::vector<ExceptionItem> exceptions;
  std::vector<BlockedSlot> blocked_slots;
  std::vector<TeacherConstraint> teacher_constraints;
  std::vector<SubjectConstraint> subject_constraints;
  std::vector<SubjectGroupConstraint> subject_group_constraints;
  std::vector<ConcurrentLimit> concurrent_limits;
  std::vector<Scenario> scenarios;           // without their constraint snapshots
  int64_t active_scenario_id = 1;            // see resolve_active_scenario_id()
  std::vector<ScheduleSlot> schedule_slots;  // the active scenario's
  std::vector<GdptStudent> gdpt_students;
  std::vector<GdptRunningClass> gdpt_running_classes;
  std::vector<SubstitutionLog> substitution_logs;  // newest kProjectSubstitutionLogLimit
  std::vector<AuditLog> audit_logs;                // newest kProjectAuditLogLimit
  std::vector<CoordTeacherBusy> coord_teacher_busy;
  std::vector<CoordSubjectException> coord_subject_exceptions;
  // Worked out from the lists above by the loader; empty on a record built
  // by hand.
  SchoolFacts school_facts;

  bool operator==(const ProjectData&) const = default;
};

// The id written as `activeScenarioId`: 1 when there is no scenario;
// otherwise, in (sort order, id) order, the first scenario marked active,
// or the first scenario when none is.  The list need not be sorted.
int64_t resolve_active_scenario_id(const std::vector<Scenario>& scenarios);

// The compact JSON text of the record, the answer of the commands that
// return the project.  Writing cannot fail.
std::string project_data_json_text(const ProjectData& project);

template <>
struct RecordSchema<ProjectData> {
  using R = ProjectData;
  static constexpr std::string_view name = "ProjectData";
  static constexpr auto fields = std::make_tuple(
      field("filePath", &R::file_path), field("hasPassword", &R::has_password),
      field("notebook", &R::notebook), field("schoolInfo", &R::school_info), field("grades", &R::grades),
      field("locations", &R::locations), field("roomGroups", &R::room_groups), field("rooms", &R::rooms),
      field("classGroups", &R::class_groups), field("classes", &R::classes),
      field("teacherGroups", &R::teacher_groups), field("teachers", &R::teachers),
      field("subjectGroups", &R::subject_groups), field("subjects", &R::subjects),
      field("assignments", &R::assignments), field("combinedAssignments", &R::combined_assignments),
      field("exceptions", &R::exceptions), field("blockedSlots", &R::blocked_slots),
      field("teacherConstraints", &R::teacher_constraints),
      field("subjectConstraints", &R::subject_constraints),
      field("subjectGroupConstraints", &R::subject_group_constraints),
      field("concurrentLimits", &R::concurrent_limits), field("scenarios", &R::scenarios),
      field("activeScenarioId", &R::active_scenario_id), field("scheduleSlots", &R::schedule_slots),
      field("gdptStudents", &R::gdpt_students), field("gdptRunningClasses", &R::gdpt_running_classes),
      field("substitutionLogs", &R::substitution_logs), field("auditLogs", &R::audit_logs),
      field("coordTeacherBusy", &R::coord_teacher_busy),
      field("coordSubjectExceptions", &R::coord_subject_exceptions), field("schoolFacts", &R::school_facts));
};

}  // namespace kestrova
