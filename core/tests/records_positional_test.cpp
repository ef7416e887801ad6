// One table of every record that may be given as a JSON array: its field
// count and the shortest array that reads.  A field with a default may be
// left off the end only when every later field has one too, so the shortest
// length is one past the last field without a default, and an array one
// shorter fails naming that position.  The numbers are written down by hand
// per record; a field declared with the wrong presence near the end of its
// record, or a field too many or too few, breaks a row.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/elective.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/logs.hpp"
#include "kestrova/records/notify_payloads.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/snapshot.hpp"
#include "kestrova/records/solver_settings.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/records/timetable.hpp"

namespace kestrova {
namespace {

struct PositionalRow {
  std::string name;
  size_t fields = 0;
  size_t shortest = 0;
  JsonValue full;                                     // every position, in declared order
  std::function<std::string(const JsonValue&)> read;  // "ok" or the error text
};

void PrintTo(const PositionalRow& row, std::ostream* os) { *os << row.name; }

// The values of a default record, position by position, taken from the
// field list `S` describes (SolveConfig reads through its own field list).
template <class S>
JsonValue positions_of(const S& value) {
  JsonValue array = JsonValue::array();
  std::apply(
      [&](const auto&... field_desc) {
        auto push = [&](const auto& one) {
          using M = typename std::remove_cvref_t<decltype(one)>::Member;
          std::string text;
          JsonCodec<M>::write(text, value.*(one.member));
          Result<JsonValue> element = parse_json_text(text);
          EXPECT_TRUE(element.ok()) << text;
          array.push_back(element.ok() ? *element : JsonValue());
        };
        (push(field_desc), ...);
      },
      RecordSchema<S>::fields);
  return array;
}

template <class R, class S = R>
PositionalRow row(size_t fields, size_t shortest) {
  PositionalRow r;
  r.name = RecordSchema<S>::name;
  r.fields = fields;
  r.shortest = shortest;
  r.full = positions_of<S>(S{});
  r.read = [](const JsonValue& value) -> std::string {
    Result<R> record = read_json<R>(value);
    return record.ok() ? "ok" : record.error();
  };
  return r;
}

JsonValue first(const JsonValue& array, size_t length) {
  JsonValue cut = JsonValue::array();
  for (size_t i = 0; i < length; ++i) cut.push_back(array[i]);
  return cut;
}

class RecordPositionalLength : public ::testing::TestWithParam<PositionalRow> {};

TEST_P(RecordPositionalLength, ShortestArrayAndOneShorter) {
  const PositionalRow& r = GetParam();
  ASSERT_EQ(r.full.size(), r.fields);
  EXPECT_EQ(r.read(r.full), "ok");
  EXPECT_EQ(r.read(first(r.full, r.shortest)), "ok");
  if (r.shortest > 0) {
    EXPECT_EQ(r.read(first(r.full, r.shortest - 1)), "invalid length " + std::to_string(r.shortest - 1) +
                                                         ", expected struct " + r.name + " with " +
                                                         std::to_string(r.fields) + " elements");
  }
  JsonValue longer = r.full;
  longer.push_back(nullptr);
  EXPECT_EQ(r.read(longer),
            "invalid length " + std::to_string(r.fields + 1) + ", expected fewer elements in array");
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordPositionalLength,
    ::testing::Values(row<SchoolInfo>(18, 16), row<GradeInfo>(9, 9), row<Location>(5, 5),
                      row<RoomGroup>(3, 3), row<Room>(8, 8), row<ClassGroup>(3, 3), row<SchoolClass>(10, 10),
                      row<TeacherGroup>(4, 4), row<Teacher>(13, 13), row<SubjectGroup>(3, 3),
                      row<Subject>(14, 14), row<Assignment>(8, 8), row<CombinedAssignment>(12, 12),
                      row<CombinedAssignmentItem>(6, 6), row<FixedSlotCoord>(3, 3), row<ExceptionItem>(9, 9),
                      row<BlockedSlot>(7, 7), row<TeacherConstraint>(23, 23), row<SoftSlotRef>(3, 3),
                      row<SubjectConstraint>(17, 17), row<SubjectGroupConstraint>(12, 7),
                      row<ConcurrentLimit>(9, 9), row<PeriodTimeRange>(2, 2), row<ScheduleSlot>(10, 10),
                      row<SubstitutionLog>(13, 13), row<GdptStudent>(10, 10), row<GdptRunningClass>(20, 20),
                      row<SolveConfig, settings_detail::SolveConfigFields>(7, 5), row<ScoringConfig>(6, 5),
                      row<SoftWeights>(7, 0), row<BrokenConstraint>(4, 4), row<ExamCampaign>(8, 8),
                      row<ExamRulesConfig>(15, 15), row<ExamStaffProfile>(13, 13), row<ExamBusyWindow>(4, 1),
                      row<ExamSlot>(17, 17), row<ExamSlotPosition>(7, 7), row<ConstraintsSnapshot>(5, 5),
                      row<EmailItem>(4, 4), row<EmailBatchPayload>(6, 6), row<ZaloItem>(2, 2),
                      row<ZaloBatchPayload>(2, 2), row<NetlifyDeployPayload>(3, 3)),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kestrova
