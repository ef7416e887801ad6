// record_kinds.hpp - the kind texts of the records, read once into enums.
//
// Records keep their JSON text ("morning", "class_group", "timeslot", ...)
// as they are stored; the model build reads each text once into one of
// these enums and decides on the enum from then on.  A text the build does
// not know becomes Other, which restricts nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

// A class's session mode: "all", "morning", "afternoon", "evening", "both".
enum class SessionMode : uint8_t { All, Morning, Afternoon, Evening, Both, Other };
// A session preference or restriction: "any" or one session.
enum class SessionChoice : uint8_t { Any, Morning, Afternoon, Evening, Other };
// The target type of a blocked period, an exception or a concurrent limit.
enum class TargetKind : uint8_t {
  School,
  Class,
  ClassGroup,
  Teacher,
  TeacherGroup,
  Room,
  RoomGroup,
  Subject,
  SubjectGroup,
  Other
};
// The scope of a concurrent limit: one cell ("timeslot") or a session.
enum class LimitScope : uint8_t { Timeslot, Session };

inline SessionMode read_session_mode(std::string_view text) {
  if (text == "all") return SessionMode::All;
  if (text == "morning") return SessionMode::Morning;
  if (text == "afternoon") return SessionMode::Afternoon;
  if (text == "evening") return SessionMode::Evening;
  if (text == "both") return SessionMode::Both;
  return SessionMode::Other;
}

// Whether a class of this session mode is taught in `session` (0 morning,
// 1 afternoon, 2 evening): "both" is the two day sessions; "all" and any
// text the build does not know confine nothing.  The one statement of the
// sessions a class attends that the model, the diagnostics and the move
// planner share.
inline bool class_attends_session(SessionMode mode, uint8_t session) {
  switch (mode) {
    case SessionMode::Morning:
      return session == 0;
    case SessionMode::Afternoon:
      return session == 1;
    case SessionMode::Evening:
      return session == 2;
    case SessionMode::Both:
      return session <= 1;
    default:
      return true;
  }
}

inline bool class_attends_session(std::string_view mode_text, uint8_t session) {
  return class_attends_session(read_session_mode(mode_text), session);
}

inline SessionChoice read_session_choice(std::string_view text) {
  if (text == "any") return SessionChoice::Any;
  if (text == "morning") return SessionChoice::Morning;
  if (text == "afternoon") return SessionChoice::Afternoon;
  if (text == "evening") return SessionChoice::Evening;
  return SessionChoice::Other;
}

// Whether a lesson's or a subject rule's session choice lets it into
// `session`: "any" and unknown texts keep nothing out.
inline bool session_choice_allows(SessionChoice choice, uint8_t session) {
  switch (choice) {
    case SessionChoice::Morning:
      return session == 0;
    case SessionChoice::Afternoon:
      return session == 1;
    case SessionChoice::Evening:
      return session == 2;
    default:
      return true;
  }
}

inline TargetKind read_target_kind(std::string_view text) {
  if (text == "school") return TargetKind::School;
  if (text == "class") return TargetKind::Class;
  if (text == "class_group") return TargetKind::ClassGroup;
  if (text == "teacher") return TargetKind::Teacher;
  if (text == "teacher_group") return TargetKind::TeacherGroup;
  if (text == "room") return TargetKind::Room;
  if (text == "room_group") return TargetKind::RoomGroup;
  if (text == "subject") return TargetKind::Subject;
  if (text == "subject_group") return TargetKind::SubjectGroup;
  return TargetKind::Other;
}

inline LimitScope read_limit_scope(std::string_view text) {
  return text == "timeslot" ? LimitScope::Timeslot : LimitScope::Session;
}

}  // namespace kestrova
