// logs.hpp - the substitution and audit logs and the coordination data used
// when substitutes are sought.
//
// SubstitutionLog is one recorded substitution or temporary swap of a
// lesson; it is read (the interface sends a new entry) and written.
// AuditLog is one entry of the operations log; CoordTeacherBusy is a cell
// in which a teacher is busy outside the timetable; CoordSubjectException a
// subject for which a teacher is never proposed as substitute.  These three
// are only written, inside the project record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "kestrova/json/record.hpp"

namespace kestrova {

// kind "substitute": the substitute teaches in place of the absent
// teacher; "swap": two lessons exchange their cells for that date.  All
// thirteen keys are required when read, although the columns have
// defaults: the interface always sends them.
struct SubstitutionLog {
  int64_t id = 0;    // 0 from the interface for a new entry
  std::string date;  // "YYYY-MM-DD" of the lesson
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  int64_t class_id = 0;
  int64_t subject_id = 0;
  std::optional<int64_t> absent_teacher_id;  // none when unknown or since deleted
  int64_t substitute_teacher_id = 0;         // 0 in a loaded entry whose substitute was deleted
  std::string kind = "substitute";
  std::string swap_target_info;  // for "swap", the other cell as a label; "" otherwise
  std::string note;
  std::string created_at;  // local "%Y-%m-%d %H:%M:%S"; "" asks the store for the current time

  bool operator==(const SubstitutionLog&) const = default;
};

struct AuditLog {
  int64_t id = 0;                  // rising with each entry
  std::string created_at;          // local "%Y-%m-%d %H:%M:%S"
  std::string action;              // operation code, such as "auto_solve"
  std::string entity_type;         // the table or area changed
  std::string summary;             // one Vietnamese sentence
  std::string detail_json = "{}";  // a JSON document's text, written as a JSON string

  bool operator==(const AuditLog&) const = default;
};

// One row per teacher and cell.
struct CoordTeacherBusy {
  int64_t id = 0;
  int64_t teacher_id = 0;
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;

  bool operator==(const CoordTeacherBusy&) const = default;
};

// One row per teacher and subject.
struct CoordSubjectException {
  int64_t id = 0;
  int64_t teacher_id = 0;
  int64_t subject_id = 0;
  std::string created_at;  // local "%Y-%m-%d %H:%M" (minutes only); "" without a stamp

  bool operator==(const CoordSubjectException&) const = default;
};

template <>
struct RecordSchema<SubstitutionLog> {
  using R = SubstitutionLog;
  static constexpr std::string_view name = "SubstitutionLog";
  static constexpr auto fields = std::make_tuple(
      field("id", &R::id), field("date", &R::date), field("day", &R::day), field("session", &R::session),
      field("period", &R::period), field("classId", &R::class_id), field("subjectId", &R::subject_id),
      field("absentTeacherId", &R::absent_teacher_id),
      field("substituteTeacherId", &R::substitute_teacher_id), field("kind", &R::kind),
      field("swapTargetInfo", &R::swap_target_info), field("note", &R::note),
      field("createdAt", &R::created_at));
};

template <>
struct RecordSchema<AuditLog> {
  using R = AuditLog;
  static constexpr std::string_view name = "AuditLog";
  static constexpr auto fields =
      std::make_tuple(field("id", &R::id), field("createdAt", &R::created_at), field("action", &R::action),
                      field("entityType", &R::entity_type), field("summary", &R::summary),
                      field("detailJson", &R::detail_json));
};

template <>
struct RecordSchema<CoordTeacherBusy> {
  using R = CoordTeacherBusy;
  static constexpr std::string_view name = "CoordTeacherBusy";
  static constexpr auto fields =
      std::make_tuple(field("id", &R::id), field("teacherId", &R::teacher_id), field("day", &R::day),
                      field("session", &R::session), field("period", &R::period));
};

template <>
struct RecordSchema<CoordSubjectException> {
  using R = CoordSubjectException;
  static constexpr std::string_view name = "CoordSubjectException";
  static constexpr auto fields =
      std::make_tuple(field("id", &R::id), field("teacherId", &R::teacher_id),
                      field("subjectId", &R::subject_id), field("createdAt", &R::created_at));
};

}  // namespace kestrova
