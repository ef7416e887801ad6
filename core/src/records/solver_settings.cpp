// solver_settings.cpp - reading the solve settings.
//
// SolveConfig reads through its field list (SolveConfigFields), which
// differs from the record only in the thread count's error wording; the
// conversion between the two is a plain member copy.
#include "kestrova/records/solver_settings.hpp"

namespace kestrova {
namespace {

settings_detail::SolveConfigFields to_fields(const SolveConfig& config) {
  settings_detail::SolveConfigFields fields;
  fields.time_limit_secs = config.time_limit_secs;
  fields.threads.value = config.threads;
  fields.keep_locked = config.keep_locked;
  fields.clear_unlocked = config.clear_unlocked;
  fields.seed = config.seed;
  fields.minimal_perturbation = config.minimal_perturbation;
  fields.soft_weights = config.soft_weights;
  return fields;
}

SolveConfig from_fields(const settings_detail::SolveConfigFields& fields) {
  SolveConfig config;
  config.time_limit_secs = fields.time_limit_secs;
  config.threads = fields.threads.value;
  config.keep_locked = fields.keep_locked;
  config.clear_unlocked = fields.clear_unlocked;
  config.seed = fields.seed;
  config.minimal_perturbation = fields.minimal_perturbation;
  config.soft_weights = fields.soft_weights;
  return config;
}

}  // namespace

Result<SoftWeights> read_soft_weights_value(const JsonValue& value) { return read_json<SoftWeights>(value); }

// The same range and type rules as every u64 count; only the expected half
// of the error text differs.
Status JsonCodec<settings_detail::ThreadCount>::read(const JsonValue& v, settings_detail::ThreadCount& out) {
  if (v.is_number_unsigned()) {
    out.value = v.get<uint64_t>();
    return {};
  }
  if (v.is_number_integer()) {
    int64_t n = v.get<int64_t>();
    if (n < 0) return fail(invalid_value_text(v, expecting()));
    out.value = static_cast<uint64_t>(n);
    return {};
  }
  return fail(invalid_type_text(v, expecting()));
}

Status JsonCodec<SolveConfig>::read(const JsonValue& v, SolveConfig& out) {
  Fields fields;
  KESTROVA_TRY(JsonCodec<Fields>::read(v, fields));
  out = from_fields(fields);
  return {};
}

void JsonCodec<SolveConfig>::write(std::string& out, const SolveConfig& config) {
  JsonCodec<Fields>::write(out, to_fields(config));
}

}  // namespace kestrova
