// bench_json.cpp - throughput of the strict JSON record reader and writer.
//
// A document of about 1 MB holding a list of lesson-like records (ids,
// texts, small counts, an optional id, a flag and a nested list of cells) is
// parsed and read into records, and written back.  The figures are reported
// as bytes per second.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/json/record.hpp"

namespace kestrova {

// make_lessons fills this by position, so the order day, session, period must stay as it is.
struct BenchCell {
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
};

struct BenchLesson {
  int64_t id = 0;
  int64_t class_id = 0;
  int64_t subject_id = 0;
  std::optional<int64_t> teacher_id;
  uint8_t periods_per_week = 0;
  std::string session_pref = "any";
  std::optional<int64_t> room_id;
  std::string note;
  bool is_locked = false;
  std::vector<BenchCell> fixed_slots;
};

// The specialization stands outside the unnamed namespace because it must be declared in a
// namespace enclosing the template, and it must come before the first use that reads or writes the
// record.
template <>
struct RecordSchema<BenchCell> {
  static constexpr std::string_view name = "BenchCell";
  static constexpr auto fields =
      std::make_tuple(field("day", &BenchCell::day), field("session", &BenchCell::session),
                      field("period", &BenchCell::period));
};

template <>
struct RecordSchema<BenchLesson> {
  static constexpr std::string_view name = "BenchLesson";
  // Each entry ties a JSON key to a member. The key lengths count towards the document's size, so
  // renaming one changes how many records fill the target.
  static constexpr auto fields = std::make_tuple(
      field("id", &BenchLesson::id), field("classId", &BenchLesson::class_id),
      field("subjectId", &BenchLesson::subject_id), field("teacherId", &BenchLesson::teacher_id),
      field("periodsPerWeek", &BenchLesson::periods_per_week),
      field("sessionPref", &BenchLesson::session_pref), field("roomId", &BenchLesson::room_id),
      field("note", &BenchLesson::note), field("isLocked", &BenchLesson::is_locked),
      defaulted("fixedSlots", &BenchLesson::fixed_slots));
};

namespace {

// Values depend only on the record number, so both benchmarks work on the same list. Records are
// added until their summed JSON length reaches the target, and the last one may run past it.
std::vector<BenchLesson> make_lessons(size_t target_bytes) {
  std::vector<BenchLesson> lessons;
  size_t bytes = 0;
  for (int64_t i = 1; bytes < target_bytes; ++i) {
    BenchLesson lesson;
    lesson.id = i;
    lesson.class_id = 1 + i % 60;
    lesson.subject_id = 1 + i % 30;
    // Records 7, 14 and so on have no teacher, so the optional field occurs both set and unset.
    if (i % 7 != 0) lesson.teacher_id = 1 + i % 120;
    lesson.periods_per_week = static_cast<uint8_t>(1 + i % 5);
    lesson.session_pref = i % 3 == 0 ? "morning" : "any";
    if (i % 4 == 0) lesson.room_id = 1 + i % 40;
    // Every fifth note holds multi-byte UTF-8 text; the others are empty strings.
    lesson.note = i % 5 == 0 ? "Tiết ghép lớp, ưu tiên buổi sáng" : "";
    lesson.is_locked = i % 11 == 0;
    // A record has none, one or two cells: record 5 gets {0, 0, 1} and {1, 0, 2}. The cast is
    // needed because k + 1 is an int, which braces would refuse to narrow.
    for (uint8_t k = 0; k < i % 3; ++k) lesson.fixed_slots.push_back({k, 0, static_cast<uint8_t>(k + 1)});
    // The extra byte stands for the comma between records in the list.
    bytes += to_json_text(lesson).size() + 1;
    lessons.push_back(std::move(lesson));
  }
  return lessons;
}

void BM_ReadRecords1MB(benchmark::State& state) {
  const std::string text = to_json_text(make_lessons(1 << 20));
  for (auto _ : state) {
    Result<std::vector<BenchLesson>> lessons = read_json_text<std::vector<BenchLesson>>(text);
    if (!lessons.ok()) state.SkipWithError(lessons.error().c_str());
    benchmark::DoNotOptimize(lessons);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadRecords1MB)->Unit(benchmark::kMillisecond);

void BM_WriteRecords1MB(benchmark::State& state) {
  const std::vector<BenchLesson> lessons = make_lessons(1 << 20);
  // The first pass grows its string from nothing; later ones reserve the length just written, so
  // regrowth stays out of their time while the allocation remains in it.
  size_t size = 0;
  for (auto _ : state) {
    std::string out;
    out.reserve(size);
    write_json(out, lessons);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_WriteRecords1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
