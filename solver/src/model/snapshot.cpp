// snapshot.cpp - reading and writing the constraint snapshot of a scenario.
//
// The snapshot is the one stored text whose reader must say precisely what
// is wrong with a whole column: a damaged snapshot aborts the activation of
// its scenario with the reader's message.  So before the text is parsed its
// outer value is measured: a nesting deeper than the readers ever need is
// refused at once, and whatever follows the value is judged on its own
// ("trailing characters") after the value itself has been read.
#include "kestrova/model/snapshot.hpp"

#include "kestrova/json/codec.hpp"
#include "kestrova/json/json_text.hpp"

namespace kestrova {
namespace {

// Deep enough for every record of the program; deeper text is refused
// before any of it is built.
constexpr size_t kMaxNesting = 128;

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t skip_space(std::string_view text, size_t at) {
  while (at < text.size() && is_json_space(text[at])) ++at;
  return at;
}

// `offset` is one past the byte the message is about, as text_position
// expects.
std::string at_position(std::string message, std::string_view text, size_t offset) {
  TextPosition pos = text_position(text, offset);
  return message + " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
}

// One past the bracket that closes the object or array opening at `start`,
// or the end of the text when it never closes (the parser then reports
// what is wrong).  Brackets inside strings do not count.
Result<size_t> container_end(std::string_view text, size_t start) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c == '{' || c == '[') {
      if (++depth > kMaxNesting) return fail(at_position("recursion limit exceeded", text, i + 1));
      continue;
    }
    if ((c == '}' || c == ']') && --depth == 0) return i + 1;
  }
  return text.size();
}

}  // namespace

Result<ConstraintsSnapshot> read_constraints_snapshot(std::string_view text) {
  size_t start = skip_space(text, 0);
  size_t end = text.size();
  if (start < text.size() && (text[start] == '{' || text[start] == '[')) {
    Result<size_t> measured = container_end(text, start);
    if (!measured.ok()) return std::move(measured).take_error();
    end = *measured;
  }
  Result<JsonValue> value = parse_json_text(text.substr(0, end));
  if (!value.ok()) return std::move(value).take_error();
  Result<ConstraintsSnapshot> snapshot = read_json<ConstraintsSnapshot>(*value);
  if (!snapshot.ok()) return snapshot;
  size_t rest = skip_space(text, end);
  if (rest < text.size()) return fail(at_position("trailing characters", text, rest + 1));
  return snapshot;
}

std::string constraints_snapshot_json_text(const ConstraintsSnapshot& snapshot) {
  return to_json_text(snapshot);
}

}  // namespace kestrova
