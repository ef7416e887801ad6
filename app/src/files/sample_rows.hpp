// sample_rows.hpp - what the three sample builders share: the row writer
// that stops at the first failing store call, and the small record makers
// for the fields every sample fills the same way.
//
// A builder runs on the new file before it takes its name (see
// create_project_file), so a failure discards the file whole; the writer
// still stops at the first failure, so no row is written after it and its
// text is the store's own.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "kestrova/db/database.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::files::samples {

class SampleRows {
 public:
  explicit SampleRows(db::Database& db) : db_(db) {}

  // One store call returning the new row's id; 0 once a call has failed.
  template <class Store, class Record>
  int64_t add(Store&& store, const Record& record) {
    if (!status_.ok()) return 0;
    Result<int64_t> id = store(db_, record);
    if (!id.ok()) {
      status_ = Status(std::move(id).take_error());
      return 0;
    }
    return *id;
  }

  // Any call answering the new row's id or a text: `call(db::Database&)`.
  template <class Call>
  int64_t insert(Call&& call) {
    if (!status_.ok()) return 0;
    Result<int64_t> id = call(db_);
    if (!id.ok()) {
      status_ = Status(std::move(id).take_error());
      return 0;
    }
    return *id;
  }

  // A store call answering only success or its text.
  template <class Call>
  void run(Call&& call) {
    if (!status_.ok()) return;
    status_ = call(db_);
  }

  db::Database& db() { return db_; }
  Status finish() { return std::move(status_); }

 private:
  db::Database& db_;
  Status status_;
};

inline GradeInfo sample_grade(uint8_t number, std::string session_mode) {
  GradeInfo grade;
  grade.grade_number = number;
  grade.name = "Khối " + std::to_string(number);
  grade.default_session_mode = std::move(session_mode);
  return grade;
}

inline Location sample_location(std::string code, std::string name, std::string address) {
  Location location;
  location.code = std::move(code);
  location.name = std::move(name);
  location.address = std::move(address);
  return location;
}

template <class Group>
Group sample_group(std::string name) {
  Group group;
  group.name = std::move(name);
  return group;
}

inline Room sample_room(std::string code, std::string name, std::optional<int64_t> group, int64_t location,
                        uint16_t capacity) {
  Room room;
  room.code = std::move(code);
  room.name = std::move(name);
  room.group_id = group;
  room.location_id = location;
  room.capacity = capacity;
  room.is_subject_room = true;
  return room;
}

// "t01@domain" for T01: the code in lower-case ASCII.
inline std::string sample_email(std::string_view code, std::string_view domain) {
  std::string email;
  for (char c : code) email.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return email + "@" + std::string(domain);
}

// The initial of the middle name (the last word of the family and middle
// names), a full stop and the given name: "T.Trang".
std::string middle_initial_short_name(std::string_view last_name, std::string_view first_name);

inline ExceptionItem school_exception(std::string name, uint8_t day, uint8_t session, uint8_t period,
                                      std::string note = "") {
  ExceptionItem exception;
  exception.name = std::move(name);
  exception.target_type = "school";
  exception.day = day;
  exception.session = session;
  exception.period = period;
  exception.counts_as_period = true;
  exception.note = std::move(note);
  return exception;
}

inline Assignment sample_assignment(int64_t class_id, int64_t subject_id, int64_t teacher_id, uint8_t periods,
                                    std::string session_pref, std::optional<int64_t> room = std::nullopt) {
  Assignment assignment;
  assignment.class_id = class_id;
  assignment.subject_id = subject_id;
  assignment.teacher_id = teacher_id;
  assignment.periods_per_week = periods;
  assignment.session_pref = std::move(session_pref);
  assignment.room_id = room;
  return assignment;
}

// A rule of one subject for every class, with the fields the samples set.
inline SubjectConstraint whole_school_subject_rule(int64_t subject_id, uint8_t double_period_sessions,
                                                   uint8_t max_periods_per_session, bool avoid_double_23,
                                                   std::string session_only) {
  SubjectConstraint rule;
  rule.subject_id = subject_id;
  rule.double_period_sessions = double_period_sessions;
  rule.max_periods_per_session = max_periods_per_session;
  rule.avoid_double_across_break = true;
  rule.avoid_double_23 = avoid_double_23;
  rule.avoid_double_34 = false;
  rule.alternate_days = false;
  rule.session_only = std::move(session_only);
  return rule;
}

}  // namespace kestrova::files::samples
