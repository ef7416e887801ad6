// school_import.hpp - a whole school read from another program, sent as one
// batch so that it is written whole or not at all.
//
// The interface reads a file (FET) into new rows that have no ids yet and
// refer to one another.  Each new room, subject, teacher or class carries a
// negative placeholder id instead (-1, -2, ... unique within its kind), and
// the records that depend on it name that placeholder in their reference
// fields; the back end puts the real row id in its place once the row is
// written.  Every list may be absent and is then empty; without schoolInfo
// the school's settings stay as they are.
#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/staff.hpp"

namespace kestrova {

// The lists in the order they are written: the four kinds of rows first,
// so that every placeholder is known before a record names it.
struct SchoolImportBatch {
  std::optional<SchoolInfo> school_info;
  std::vector<Room> rooms;
  std::vector<Subject> subjects;
  std::vector<Teacher> teachers;
  std::vector<SchoolClass> classes;
  std::vector<Assignment> assignments;
  std::vector<CombinedAssignment> combined_assignments;
  std::vector<ExceptionItem> exceptions;
  std::vector<BlockedSlot> blocked_slots;
  std::vector<TeacherConstraint> teacher_constraints;
  std::vector<SubjectConstraint> subject_constraints;

  bool operator==(const SchoolImportBatch&) const = default;
};

template <>
struct RecordSchema<SchoolImportBatch> {
  using B = SchoolImportBatch;
  static constexpr std::string_view name = "SchoolImportBatch";
  static constexpr auto fields = std::make_tuple(
      defaulted("schoolInfo", &B::school_info), defaulted("rooms", &B::rooms),
      defaulted("subjects", &B::subjects), defaulted("teachers", &B::teachers),
      defaulted("classes", &B::classes), defaulted("assignments", &B::assignments),
      defaulted("combinedAssignments", &B::combined_assignments), defaulted("exceptions", &B::exceptions),
      defaulted("blockedSlots", &B::blocked_slots), defaulted("teacherConstraints", &B::teacher_constraints),
      defaulted("subjectConstraints", &B::subject_constraints));
};

}  // namespace kestrova
