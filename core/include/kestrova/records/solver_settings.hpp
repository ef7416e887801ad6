// solver_settings.hpp - what the interface sends with a solve or an
// optimisation run.
//
// SolveConfig is the `config` of a full or background solve, ScoringConfig
// the `config` of an optimisation run; both carry the SoftWeights of the
// soft quality terms.  The three records are only read.  Each weight has its
// own default, so an empty object (or an empty array) of weights, or no
// `softWeights` key at all, gives the seven default weights.
//
// The thread count is read like any unsigned 64-bit count, but its error
// texts name "usize", the word the interface has always shown for it; that
// one difference is why SolveConfig has its own codec below instead of a
// plain field list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "kestrova/json/record.hpp"

namespace kestrova {

// Weights 0-255 of the soft terms of the quality score.
struct SoftWeights {
  uint8_t teacher_gaps = 80;           // teachers' free periods between lessons
  uint8_t single_session = 75;         // sessions with a single period
  uint8_t compact_days = 60;           // compact teaching days
  uint8_t fairness_index = 70;         // fairness between teachers
  uint8_t teacher_preferences = 65;    // teachers' preferred and avoided cells
  uint8_t subject_spread = 70;         // a subject spread over the week
  uint8_t heavy_subject_balance = 65;  // heavy subjects balanced over the days

  bool operator==(const SoftWeights&) const = default;
};

struct SolveConfig {
  uint64_t time_limit_secs = 0;
  uint64_t threads = 0;          // 0 and any other value: the solver decides what it means
  bool keep_locked = false;      // locked slots stay where they are
  bool clear_unlocked = false;   // unlocked slots are removed before solving
  std::optional<uint64_t> seed;  // none: a fresh seed per run
  bool minimal_perturbation = false;
  SoftWeights soft_weights;

  bool operator==(const SolveConfig&) const = default;
};

// The settings every search and score of a run is computed under: the full
// solve builds them from its SolveConfig (its weights, all four groups of
// terms on), the optimisation command reads them as its record, the health
// check and the re-solves use the defaults.  The record keeps the wire name
// "OptimizeConfig" that the interface and the command's error texts carry.
struct ScoringConfig {
  bool phase_balance_sessions = false;
  bool phase_compact_days = false;
  bool phase_reduce_gaps = false;
  bool phase_class_quality = false;
  uint64_t time_limit_secs = 0;
  SoftWeights soft_weights;

  bool operator==(const ScoringConfig&) const = default;
};

// Reads `softWeights` given on its own: an object by key, an array by
// position (every weight the array leaves off keeps its default), anything
// else refused with "invalid type: ..., expected struct SoftWeights".
Result<SoftWeights> read_soft_weights_value(const JsonValue& value);

template <>
struct RecordSchema<SoftWeights> {
  static constexpr std::string_view name = "SoftWeights";
  static constexpr auto fields =
      std::make_tuple(defaulted("teacherGaps", &SoftWeights::teacher_gaps),
                      defaulted("singleSession", &SoftWeights::single_session),
                      defaulted("compactDays", &SoftWeights::compact_days),
                      defaulted("fairnessIndex", &SoftWeights::fairness_index),
                      defaulted("teacherPreferences", &SoftWeights::teacher_preferences),
                      defaulted("subjectSpread", &SoftWeights::subject_spread),
                      defaulted("heavySubjectBalance", &SoftWeights::heavy_subject_balance));
};

template <>
struct RecordSchema<ScoringConfig> {
  static constexpr std::string_view name = "OptimizeConfig";
  static constexpr auto fields =
      std::make_tuple(field("phaseBalanceSessions", &ScoringConfig::phase_balance_sessions),
                      field("phaseCompactDays", &ScoringConfig::phase_compact_days),
                      field("phaseReduceGaps", &ScoringConfig::phase_reduce_gaps),
                      field("phaseClassQuality", &ScoringConfig::phase_class_quality),
                      field("timeLimitSecs", &ScoringConfig::time_limit_secs),
                      defaulted("softWeights", &ScoringConfig::soft_weights));
};

namespace settings_detail {

// An unsigned 64-bit count whose errors expect "usize".
struct ThreadCount {
  uint64_t value = 0;
};

// SolveConfig as the field list reads it; converted to and from SolveConfig
// by its codec.
struct SolveConfigFields {
  uint64_t time_limit_secs = 0;
  ThreadCount threads;
  bool keep_locked = false;
  bool clear_unlocked = false;
  std::optional<uint64_t> seed;
  bool minimal_perturbation = false;
  SoftWeights soft_weights;
};

}  // namespace settings_detail

template <>
struct JsonCodec<settings_detail::ThreadCount> {
  static std::string_view expecting() { return "usize"; }
  static Status read(const JsonValue& v, settings_detail::ThreadCount& out);
  static void write(std::string& out, settings_detail::ThreadCount count) {
    write_json_uint(out, count.value);
  }
};

template <>
struct RecordSchema<settings_detail::SolveConfigFields> {
  using F = settings_detail::SolveConfigFields;
  static constexpr std::string_view name = "SolveConfig";
  static constexpr auto fields =
      std::make_tuple(field("timeLimitSecs", &F::time_limit_secs), field("threads", &F::threads),
                      field("keepLocked", &F::keep_locked), field("clearUnlocked", &F::clear_unlocked),
                      field("seed", &F::seed), defaulted("minimalPerturbation", &F::minimal_perturbation),
                      defaulted("softWeights", &F::soft_weights));
};

template <>
struct JsonCodec<SolveConfig> {
  using Fields = settings_detail::SolveConfigFields;
  static std::string expecting() { return record_expecting<Fields>(); }
  static Status read(const JsonValue& v, SolveConfig& out);
  static void write(std::string& out, const SolveConfig& config);
};

}  // namespace kestrova
