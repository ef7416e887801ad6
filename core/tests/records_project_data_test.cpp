// Tests of the whole-project record and of the records only it carries:
// the elective-block records, the logs and the coordination rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/defaults.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {
namespace {

// Checks the JSON form of the whole project and of the smaller records that travel in it. The
// project tests compare written keys, a complete empty project and selected lists with expected
// text, using filled_project for data. The read tests run tables of these cases through
// read_outcome, which parses a text, reads it as a record and writes it back, so one string
// comparison covers the reader, its defaults and the writer. Separate tables fix the rule for the
// active scenario and the written form of log and coordination records.
struct ReadCase {
  const char* label;
  std::string json;
  std::string outcome;  // the record written back, or "error: " and the text
};

// Malformed JSON gets the prefix "parse error: " and a refusal by the record reader gets "error:
// ", so a typing mistake in a case cannot pass for the refusal it expects.
template <class T>
std::string read_outcome(const std::string& json) {
  Result<JsonValue> value = parse_json_text(json);
  if (!value.ok()) return "parse error: " + value.error();
  Result<T> record = read_json<T>(*value);
  if (!record.ok()) return "error: " + record.error();
  return to_json_text(*record);
}

// Expectations do not stop the loop, so one run reports each failing case under its label.
template <class T>
void expect_outcomes(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read_outcome<T>(c.json), c.outcome);
  }
}

// ----- ProjectData -------------------------------------------------------------

const std::vector<std::string> kProjectKeys = {"filePath",
                                               "hasPassword",
                                               "notebook",
                                               "schoolInfo",
                                               "grades",
                                               "locations",
                                               "roomGroups",
                                               "rooms",
                                               "classGroups",
                                               "classes",
                                               "teacherGroups",
                                               "teachers",
                                               "subjectGroups",
                                               "subjects",
                                               "assignments",
                                               "combinedAssignments",
                                               "exceptions",
                                               "blockedSlots",
                                               "teacherConstraints",
                                               "subjectConstraints",
                                               "subjectGroupConstraints",
                                               "concurrentLimits",
                                               "scenarios",
                                               "activeScenarioId",
                                               "scheduleSlots",
                                               "gdptStudents",
                                               "gdptRunningClasses",
                                               "substitutionLogs",
                                               "auditLogs",
                                               "coordTeacherBusy",
                                               "coordSubjectExceptions",
                                               "schoolFacts"};

// Sets the id and the two fields that decide the active scenario, plus a name to tell scenarios
// apart. Everything else stays at its default.
Scenario scenario(int64_t id, int32_t sort_order, bool active) {
  Scenario s;
  s.id = id;
  s.name = "Phương án " + std::to_string(id);
  s.sort_order = sort_order;
  s.is_active = active;
  return s;
}

// Puts at least one record in each list, so every list's element writer runs. Most records are
// plain defaults, because the project tests look at keys, order and the choice of writer; field
// values are covered by the record tests.
ProjectData filled_project() {
  ProjectData project;
  project.file_path = "/home/gv/Tài liệu/TKB.qvt";
  project.has_password = true;
  project.notebook = "Ghi chú\n";
  project.grades.push_back(GradeInfo{});
  project.locations.push_back(Location{1, "CS1", "Cơ sở 1", "", ""});
  project.room_groups.push_back(RoomGroup{1, "Phòng máy", ""});
  project.rooms.push_back(Room{});
  project.class_groups.push_back(ClassGroup{2, "Khối 10", ""});
  project.classes.push_back(SchoolClass{});
  project.teacher_groups.push_back(TeacherGroup{});
  project.teachers.push_back(Teacher{});
  project.subject_groups.push_back(SubjectGroup{});
  project.subjects.push_back(Subject{});
  project.assignments.push_back(Assignment{});
  // Given one item so that the nested list is written with content and not as an empty array.
  CombinedAssignment combined;
  combined.items.push_back(CombinedAssignmentItem{});
  project.combined_assignments.push_back(combined);
  project.exceptions.push_back(ExceptionItem{});
  project.blocked_slots.push_back(BlockedSlot{});
  project.teacher_constraints.push_back(TeacherConstraint{});
  project.subject_constraints.push_back(SubjectConstraint{});
  project.subject_group_constraints.push_back(SubjectGroupConstraint{});
  project.concurrent_limits.push_back(ConcurrentLimit{});
  // Scenario 3 has the lower sort order but stands second. The writer must keep this order, so a
  // writer that sorted the list would be noticed.
  project.scenarios = {scenario(7, 1, false), scenario(3, 0, true)};
  // Must come after the scenarios are assigned. Here it gives 3, the active one; resolved against
  // a still empty list it would give 1.
  project.active_scenario_id = resolve_active_scenario_id(project.scenarios);
  project.schedule_slots.push_back(ScheduleSlot{});
  project.gdpt_students.push_back(GdptStudent{});
  project.gdpt_running_classes.push_back(GdptRunningClass{});
  project.substitution_logs.push_back(SubstitutionLog{});
  project.audit_logs.push_back(AuditLog{});
  project.coord_teacher_busy.push_back(CoordTeacherBusy{});
  project.coord_subject_exceptions.push_back(CoordSubjectException{});
  return project;
}

// Returns the keys in the order of the text, which relies on the parser keeping that order. If the
// text cannot be parsed, the result is a single message, so the comparison with the expected keys
// fails and shows the cause.
std::vector<std::string> written_keys(const std::string& text) {
  std::vector<std::string> keys;
  Result<JsonValue> value = parse_json_text(text);
  if (!value.ok()) return {"unreadable: " + value.error()};
  for (const auto& item : value->items()) keys.push_back(item.key());
  return keys;
}

TEST(ProjectDataWrite, ExactlyItsKeysInOrder) {
  // Guards the hand-written list itself: dropping a key from both the list and the writer would
  // otherwise go unnoticed.
  EXPECT_EQ(kProjectKeys.size(), 32u);
  // Run for an empty and a filled project, so a key that is left out when its list is empty, or
  // added only when it has content, is caught.
  EXPECT_EQ(written_keys(project_data_json_text(ProjectData{})), kProjectKeys);
  EXPECT_EQ(written_keys(project_data_json_text(filled_project())), kProjectKeys);
}

TEST(ProjectDataWrite, EmptyProject) {
  ProjectData project;
  // The same step as in filled_project, here with no scenario to choose from, which gives 1.
  project.active_scenario_id = resolve_active_scenario_id(project.scenarios);
  // The comparison is byte for byte, so spacing, key order and number format count as well. With
  // no required periods the placement rate is 100.0, not a division by zero, and it keeps its
  // decimal. The school information is taken from default_school_info, so changing those defaults
  // does not break this text.
  EXPECT_EQ(
      project_data_json_text(project),
      R"({"filePath":"","hasPassword":false,"notebook":"","schoolInfo":)" +
          to_json_text(default_school_info()) +
          R"(,"grades":[],"locations":[],"roomGroups":[],"rooms":[],"classGroups":[],"classes":[],)"
          R"("teacherGroups":[],"teachers":[],"subjectGroups":[],"subjects":[],"assignments":[],)"
          R"("combinedAssignments":[],"exceptions":[],"blockedSlots":[],"teacherConstraints":[],)"
          R"("subjectConstraints":[],"subjectGroupConstraints":[],"concurrentLimits":[],"scenarios":[],)"
          R"("activeScenarioId":1,"scheduleSlots":[],"gdptStudents":[],"gdptRunningClasses":[],)"
          R"("substitutionLogs":[],"auditLogs":[],"coordTeacherBusy":[],"coordSubjectExceptions":[],)"
          R"("schoolFacts":{"classes":[],"teachers":[],"combinedRooms":[],"placement":{"requiredPeriods":0,"placedPeriods":0,"placementRate":100.0}}})");
}

// Each list is written by its record's own writer, in list order.
TEST(ProjectDataWrite, ListsUseTheirRecordWritersInListOrder) {
  ProjectData project = filled_project();
  Result<JsonValue> written = parse_json_text(project_data_json_text(project));
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ((*written)["filePath"], "/home/gv/Tài liệu/TKB.qvt");
  EXPECT_EQ((*written)["hasPassword"], true);
  EXPECT_EQ((*written)["notebook"], "Ghi chú\n");
  // The parsed part is dumped again and compared with the record's own writer. This works because
  // both are compact and keep the same key order.
  EXPECT_EQ((*written)["schoolInfo"].dump(), to_json_text(project.school_info));
  EXPECT_EQ((*written)["scenarios"].dump(), to_json_text(project.scenarios));
  // Scenario 7 is still first although 3 sorts before it and is the active one.
  EXPECT_EQ((*written)["scenarios"][0]["id"], 7);
  EXPECT_EQ((*written)["activeScenarioId"], 3);
  EXPECT_EQ((*written)["combinedAssignments"].dump(), to_json_text(project.combined_assignments));
  EXPECT_EQ((*written)["gdptRunningClasses"].dump(), to_json_text(project.gdpt_running_classes));
  EXPECT_EQ((*written)["coordSubjectExceptions"].dump(), to_json_text(project.coord_subject_exceptions));
}

// Active scenarios are considered first, and all of them only if none is active. Among the
// candidates the lowest sort order wins, then the lowest id. An empty list gives 1. For example,
// with 3 (order 5, active), 10 (order 2, active) and 1 (order 0, inactive) the answer is 10:
// scenario 1 has the lowest order but does not count.
TEST(ActiveScenarioId, Rule) {
  struct Case {
    const char* label;
    std::vector<Scenario> scenarios;
    int64_t expected;
  };
  const Case cases[] = {
      {"no scenario", {}, 1},
      {"one inactive", {scenario(5, 0, false)}, 5},
      {"none active: first by sort order",
       {scenario(9, 2, false), scenario(4, 1, false), scenario(6, 3, false)},
       4},
      {"none active: same order, lower id", {scenario(9, 0, false), scenario(8, 0, false)}, 8},
      {"the active one", {scenario(1, 0, false), scenario(2, 1, true)}, 2},
      {"several active: first by order",
       {scenario(3, 5, true), scenario(10, 2, true), scenario(1, 0, false)},
       10},
      {"several active, same order: lower id", {scenario(12, 1, true), scenario(11, 1, true)}, 11},
      {"negative sort order comes first", {scenario(2, 0, false), scenario(3, -1, false)}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(resolve_active_scenario_id(c.scenarios), c.expected);
  }
}

// ----- elective-block records --------------------------------------------------

const std::string kStudentFull =
    R"({"id":1,"code":"HS001","fullName":"Trần Thị B","classId":30,"email":"b@x.vn","phone":"09","birthDate":"2010-01-02",)"
    R"("electiveSubjectIds":[4,5],"topicSubjectIds":[],"note":""})";

// Only the three contact texts may be absent, and absent is not the same as null: a missing email
// reads as an empty text, a null one is refused. The two id lists have no default, so an empty
// list must be written out.
TEST(GdptStudentRead, Cases) {
  // In array form defaults are filled in before the length is judged. [1,"a","A",3] gives four
  // values, the email, phone and birth date at positions 4 to 6 take their defaults, and reading
  // stops at position 7, the elective ids. The message therefore says length 7 although four were
  // sent. With nine values only the note is missing, so the length is the real one.
  expect_outcomes<GdptStudent>({
      {"full", kStudentFull, kStudentFull},
      {"contact texts absent",
       R"({"id":1,"code":"HS001","fullName":"A","classId":30,"electiveSubjectIds":[],"topicSubjectIds":[9],"note":"n"})",
       R"({"id":1,"code":"HS001","fullName":"A","classId":30,"email":"","phone":"","birthDate":"",)"
       R"("electiveSubjectIds":[],"topicSubjectIds":[9],"note":"n"})"},
      {"email null refused",
       R"({"id":1,"code":"a","fullName":"A","classId":3,"email":null,"electiveSubjectIds":[],"topicSubjectIds":[],"note":""})",
       "error: invalid type: null, expected a string"},
      {"topics missing though electives given",
       R"({"id":1,"code":"a","fullName":"A","classId":3,"electiveSubjectIds":[1],"note":""})",
       "error: missing field `topicSubjectIds`"},
      {"id list with a text", R"({"id":1,"electiveSubjectIds":[1,"2"]})",
       "error: invalid type: string \"2\", expected i64"},
      {"array of ten", R"([1,"HS001","Trần Thị B",30,"b@x.vn","09","2010-01-02",[4,5],[],""])", kStudentFull},
      {"array of nine", R"([1,"a","A",3,"","","",[],[]])",
       "error: invalid length 9, expected struct GdptStudent with 10 elements"},
      {"array of four: defaults move the position", R"([1,"a","A",3])",
       "error: invalid length 7, expected struct GdptStudent with 10 elements"},
  });
}

// Serves as both the expected result of the minimal text and an input of its own, so it must match
// the writer's key order and spacing exactly.
const std::string kRunningDefaults =
    R"({"id":2,"code":"L1","name":"Lý 1","grade":11,"blockName":"Khối chạy 1","blockCode":"","blockColor":"#7c3aed",)"
    R"("sourceClassIds":[],"doubleSessions":0,"roomGroupId":null,"mode":"level2","subjectId":6,"teacherId":null,)"
    R"("roomId":null,"periodsPerWeek":2,"maxStudents":300,"sessionPref":"any","fixedSlots":[],"studentIds":[],)"
    R"("note":""})";

// Leaves out the nine fields that have a default, from blockCode to fixedSlots, and keeps the
// eleven that are required. Three of the nine, roomGroupId, teacherId and roomId, come back as
// null.
const std::string kRunningMinimal =
    R"({"id":2,"code":"L1","name":"Lý 1","grade":11,"blockName":"Khối chạy 1","subjectId":6,"periodsPerWeek":2,)"
    R"("maxStudents":300,"sessionPref":"any","studentIds":[],"note":""})";

// Field widths differ: 300 is fine for maxStudents, which goes up to 65535, but is refused for
// grade, which ends at 255. Null is accepted for the references, yet not for mode, which has a
// default but is a plain text. A value that cannot be read is reported even when later required
// fields are absent.
TEST(GdptRunningClassRead, Cases) {
  // Fixed slots may be keyed in a different order or given as arrays, and are written back keyed
  // as day, session, period: [3,1,4] becomes day 3, session 1, period 4. The repeated student id
  // in [5,5] is kept. The nine-value array ends with doubleSessions at position 8; roomGroupId and
  // mode are then defaulted, and subjectId at position 11 is the first that cannot be, hence
  // length 11.
  expect_outcomes<GdptRunningClass>({
      {"defaulted fields absent", kRunningMinimal, kRunningDefaults},
      {"full written form reads back", kRunningDefaults, kRunningDefaults},
      {"everything given",
       R"({"id":2,"code":"L1","name":"Lý 1","grade":11,"blockName":"B","blockCode":"K1","blockColor":"#000000",)"
       R"("sourceClassIds":[1,2],"doubleSessions":1,"roomGroupId":4,"mode":"level3","subjectId":6,"teacherId":8,)"
       R"("roomId":9,"periodsPerWeek":3,"maxStudents":42,"sessionPref":"morning",)"
       R"("fixedSlots":[{"period":2,"day":1,"session":0},[3,1,4]],"studentIds":[5,5],"note":"x"})",
       R"({"id":2,"code":"L1","name":"Lý 1","grade":11,"blockName":"B","blockCode":"K1","blockColor":"#000000",)"
       R"("sourceClassIds":[1,2],"doubleSessions":1,"roomGroupId":4,"mode":"level3","subjectId":6,"teacherId":8,)"
       R"("roomId":9,"periodsPerWeek":3,"maxStudents":42,"sessionPref":"morning",)"
       R"("fixedSlots":[{"day":1,"session":0,"period":2},{"day":3,"session":1,"period":4}],"studentIds":[5,5],)"
       R"("note":"x"})"},
      {"max students 70000",
       R"({"id":2,"code":"L1","name":"Lý 1","grade":11,"blockName":"B","subjectId":6,"periodsPerWeek":2,)"
       R"("maxStudents":70000})",
       "error: invalid value: integer `70000`, expected u16"},
      {"grade 300", R"({"id":2,"code":"L1","name":"Lý 1","grade":300})",
       "error: invalid value: integer `300`, expected u8"},
      {"student list missing",
       R"({"id":2,"code":"L1","name":"Lý 1","grade":11,"blockName":"B","subjectId":6,"periodsPerWeek":2,)"
       R"("maxStudents":42,"sessionPref":"any","note":""})",
       "error: missing field `studentIds`"},
      {"mode null refused", R"({"id":2,"code":"L1","name":"Lý 1","grade":11,"blockName":"B","mode":null})",
       "error: invalid type: null, expected a string"},
      {"array of twenty",
       R"([2,"L1","Lý 1",11,"Khối chạy 1","","#7c3aed",[],0,null,"level2",6,null,null,2,300,"any",[],[],""])",
       kRunningDefaults},
      {"array of nine: defaults move the position", R"([2,"L1","Lý 1",11,"B","","#7c3aed",[],0])",
       "error: invalid length 11, expected struct GdptRunningClass with 20 elements"},
      {"array of nineteen",
       R"([2,"L1","Lý 1",11,"B","","#7c3aed",[],0,null,"level2",6,null,null,2,300,"any",[],[]])",
       "error: invalid length 19, expected struct GdptRunningClass with 20 elements"},
  });
}

// A record built in code must start with the same colour and mode as the default functions give.
// The read cases above pin the same two values as text, so a change to a default has to be made
// there as well.
TEST(GdptRunningClassDefaults, MatchTheModelDefaults) {
  GdptRunningClass running;
  EXPECT_EQ(running.block_color, default_block_color());
  EXPECT_EQ(running.mode, default_running_class_mode());
}

// ----- logs and coordination ---------------------------------------------------

const std::string kSubstitution =
    R"({"id":0,"date":"2026-10-05","day":0,"session":1,"period":2,"classId":30,"subjectId":4,"absentTeacherId":null,)"
    R"("substituteTeacherId":12,"kind":"substitute","swapTargetInfo":"","note":"","createdAt":""})";

// Only the absent teacher may be null or left out, and both read as null. The substitute must be a
// number. A kind and a creation time are required from the sender, so a text without either is
// refused and not completed with a default.
TEST(SubstitutionLogRead, Cases) {
  // In the array of twelve the last position, createdAt, is missing. It has no default, so the
  // reported length is the 12 that were sent.
  expect_outcomes<SubstitutionLog>({
      {"absent teacher null", kSubstitution, kSubstitution},
      {"absent teacher left out",
       R"({"id":0,"date":"2026-10-05","day":0,"session":1,"period":2,"classId":30,"subjectId":4,)"
       R"("substituteTeacherId":12,"kind":"substitute","swapTargetInfo":"","note":"","createdAt":""})",
       kSubstitution},
      {"substitute null refused",
       R"({"id":0,"date":"d","day":0,"session":1,"period":2,"classId":30,"subjectId":4,"substituteTeacherId":null})",
       "error: invalid type: null, expected i64"},
      {"kind missing although the column has a default",
       R"({"id":0,"date":"d","day":0,"session":1,"period":2,"classId":30,"subjectId":4,"substituteTeacherId":1,)"
       R"("swapTargetInfo":"","note":"","createdAt":""})",
       "error: missing field `kind`"},
      {"created time missing",
       R"({"id":0,"date":"d","day":0,"session":1,"period":2,"classId":30,"subjectId":4,"substituteTeacherId":1,)"
       R"("kind":"swap","swapTargetInfo":"T2 S T3","note":""})",
       "error: missing field `createdAt`"},
      {"day 256", R"({"id":0,"date":"d","day":256})", "error: invalid value: integer `256`, expected u8"},
      {"array of thirteen", R"([0,"2026-10-05",0,1,2,30,4,null,12,"substitute","","",""])", kSubstitution},
      {"array of twelve", R"([0,"2026-10-05",0,1,2,30,4,null,12,"substitute","",""])",
       "error: invalid length 12, expected struct SubstitutionLog with 13 elements"},
  });
}

// Covers the writers with expected texts written by hand, so a reader and writer that were wrong
// in the same way could not hide it.
TEST(LogRecordsWrite, GoldenForms) {
  // Session, period and note are not set, which shows that default values are still written and
  // not skipped.
  SubstitutionLog orphan;
  orphan.id = 41;
  orphan.date = "2026-11-20";
  orphan.day = 4;
  orphan.class_id = 30;
  orphan.subject_id = 4;
  orphan.absent_teacher_id = 7;
  // The reader refuses null for this field, so a missing substitute is expressed as 0, unlike the
  // absent teacher, which can be null.
  orphan.substitute_teacher_id = 0;  // the substitute was deleted
  orphan.kind = "swap";
  orphan.swap_target_info = "Thứ 3 Sáng T2";
  orphan.created_at = "2026-11-19 16:05:00";
  // The detail is a text that happens to hold JSON. It is written as an escaped string, not as a
  // nested object; an audit record without details carries the text "{}" and not an empty one.
  AuditLog audit{88, "2026-11-19 16:05:01", "apply_relaxation", "constraints", "Nới ràng buộc", R"({"a":1})"};
  struct Case {
    const char* label;
    std::string written;
    std::string expected;
  };
  // The written texts are produced while this table is built. The numbers within each coordination
  // row all differ, as in 5, 12, 2, 1, 3, so two fields written under each other's keys would show
  // up.
  const Case cases[] = {
      {"substitution with deleted substitute", to_json_text(orphan),
       R"({"id":41,"date":"2026-11-20","day":4,"session":0,"period":0,"classId":30,"subjectId":4,)"
       R"("absentTeacherId":7,"substituteTeacherId":0,"kind":"swap","swapTargetInfo":"Thứ 3 Sáng T2","note":"",)"
       R"("createdAt":"2026-11-19 16:05:00"})"},
      {"audit detail as a string", to_json_text(audit),
       R"({"id":88,"createdAt":"2026-11-19 16:05:01","action":"apply_relaxation","entityType":"constraints",)"
       R"("summary":"Nới ràng buộc","detailJson":"{\"a\":1}"})"},
      {"audit without details", to_json_text(AuditLog{}),
       R"({"id":0,"createdAt":"","action":"","entityType":"","summary":"","detailJson":"{}"})"},
      {"teacher busy", to_json_text(CoordTeacherBusy{5, 12, 2, 1, 3}),
       R"({"id":5,"teacherId":12,"day":2,"session":1,"period":3})"},
      {"subject exception", to_json_text(CoordSubjectException{6, 12, 4, "2026-11-19 16:05"}),
       R"({"id":6,"teacherId":12,"subjectId":4,"createdAt":"2026-11-19 16:05"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.written, c.expected);
  }
}

}  // namespace
}  // namespace kestrova
