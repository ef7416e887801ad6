// table_lists.hpp - the column list of every table the store reads and
// writes, one accessor per table.  The lists are defined by table group:
// school_columns.cpp (settings, grades, places, rooms, classes),
// staff_columns.cpp (teachers, subjects and their groups),
// lesson_columns.cpp (assignments, combined lessons, exceptions),
// constraint_columns.cpp, timetable_columns.cpp (scenarios, slots),
// elective_columns.cpp (GDPT 2018), log_columns.cpp (logs and the
// coordination tables) and exam_columns.cpp (exam planning).
#pragma once

#include "kestrova/records/assignment.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/records/elective.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/logs.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/records/timetable.hpp"
#include "table_columns.hpp"

namespace kestrova::db {

const TableColumns<SchoolInfo>& school_info_columns();
const TableColumns<GradeInfo>& grades_columns();
const TableColumns<Location>& locations_columns();
const TableColumns<RoomGroup>& room_groups_columns();
const TableColumns<Room>& rooms_columns();
const TableColumns<ClassGroup>& class_groups_columns();
const TableColumns<SchoolClass>& classes_columns();

const TableColumns<TeacherGroup>& teacher_groups_columns();
const TableColumns<Teacher>& teachers_columns();
const TableColumns<SubjectGroup>& subject_groups_columns();
const TableColumns<Subject>& subjects_columns();

const TableColumns<Assignment>& assignments_columns();
const TableColumns<CombinedAssignment>& combined_assignments_columns();
const TableColumns<CombinedAssignmentItem>& combined_assignment_items_columns();
const TableColumns<ExceptionItem>& exceptions_columns();

const TableColumns<BlockedSlot>& blocked_slots_columns();
const TableColumns<TeacherConstraint>& teacher_constraints_columns();
const TableColumns<SubjectConstraint>& subject_constraints_columns();
const TableColumns<SubjectGroupConstraint>& subject_group_constraints_columns();
const TableColumns<ConcurrentLimit>& concurrent_limits_columns();

const TableColumns<Scenario>& scenarios_columns();
const TableColumns<ScheduleSlot>& schedule_slots_columns();

const TableColumns<GdptStudent>& gdpt_students_columns();
const TableColumns<GdptRunningClass>& gdpt_running_classes_columns();

const TableColumns<SubstitutionLog>& substitution_logs_columns();
const TableColumns<AuditLog>& audit_logs_columns();
const TableColumns<CoordTeacherBusy>& coord_teacher_busy_columns();
const TableColumns<CoordSubjectException>& coord_subject_exceptions_columns();

const TableColumns<ExamCampaign>& exam_campaigns_columns();
const TableColumns<ExamStaffProfile>& exam_staff_profiles_columns();
const TableColumns<ExamSlot>& exam_slots_columns();
const TableColumns<ExamSlotPosition>& exam_slot_positions_columns();
const TableColumns<ExamAssignment>& exam_assignments_columns();
const TableColumns<ExamSubstitution>& exam_substitutions_columns();
const TableColumns<ExamRulesConfig>& exam_rules_config_columns();

}  // namespace kestrova::db
