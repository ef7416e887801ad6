// json_text.cpp - strict parsing of JSON text.
//
// nlohmann's parser does the lexing; the rest is ours.  Our handler of its
// parse events builds the DOM, stops at the first key given twice in one
// object (which nlohmann's DOM would collapse into one) and at a nesting
// deeper than any record needs.  The input is read through an iterator that
// counts the bytes handed out, so that an error can name its line and
// column, and nlohmann's long messages are replaced by short fixed words.
#include "kestrova/json/json_text.hpp"

#include <iterator>
#include <string>
#include <vector>

namespace kestrova {
namespace {

// Forward iterator over the text that records how far the parser has read.
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  CountingIterator(const char* at, size_t* consumed) : at_(at), consumed_(consumed) {}

  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    if (consumed_) ++*consumed_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator copy = *this;
    ++*this;
    return copy;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_ = nullptr;
  size_t* consumed_ = nullptr;
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

enum class Open { none, array, object };

// Turns one of nlohmann's syntax errors into the reader's own words.  Its
// messages name the parser's context ("while parsing array") and the token
// it met ("unexpected ']'"), which together tell what was wrong.
std::string syntax_error_text(const nlohmann::detail::exception& ex, Open innermost) {
  const std::string_view what = ex.what();
  if (ex.id == 406) return "number out of range";
  if (contains(what, "missing closing quote")) return "EOF while parsing a string";
  if (contains(what, "unexpected end of input")) {
    if (innermost == Open::array) return "EOF while parsing a list";
    if (innermost == Open::object) return "EOF while parsing an object";
    return "EOF while parsing a value";
  }
  if (contains(what, "expected end of input")) return "trailing characters";
  if (contains(what, "last read:")) {
    if (contains(what, "invalid number")) return "invalid number";
    if (contains(what, "control character"))
      return "control character (\\u0000-\\u001F) found while parsing a string";
    if (contains(what, "after backslash") || contains(what, "4 hex digits")) return "invalid escape";
    if (contains(what, "surrogate") || contains(what, "UTF-8")) return "invalid unicode code point";
    return "expected value";
  }
  if (contains(what, "while parsing array")) return "expected `,` or `]`";
  if (contains(what, "while parsing object separator")) return "expected `:`";
  if (contains(what, "while parsing object key")) {
    if (contains(what, "unexpected '}'")) return "trailing comma";
    return "key must be a string";
  }
  if (contains(what, "while parsing object")) return "expected `,` or `}`";
  if (innermost == Open::array && contains(what, "unexpected ']'")) return "trailing comma";
  return "expected value";
}

// Builds the DOM from nlohmann's SAX events.  Each key is inserted into its
// object as soon as it is read, so a key given twice is seen at once and the
// parse stops there.  `slot_` is where the next value of an object goes: the
// element just reserved for its key.  It stays valid because nothing else is
// inserted into that object before the value arrives.
class StrictDomBuilder {
 public:
  using number_integer_t = JsonValue::number_integer_t;
  using number_unsigned_t = JsonValue::number_unsigned_t;
  using number_float_t = JsonValue::number_float_t;
  using string_t = JsonValue::string_t;
  using binary_t = JsonValue::binary_t;

  StrictDomBuilder(JsonValue& root, const size_t& consumed, int map_levels)
      : root_(root), consumed_(consumed), map_levels_(map_levels) {}

  bool null() { return put(JsonValue(nullptr)) != nullptr; }
  bool boolean(bool v) { return put(JsonValue(v)) != nullptr; }
  bool number_integer(number_integer_t v) { return put(JsonValue(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return put(JsonValue(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) { return put(JsonValue(v)) != nullptr; }
  bool string(string_t& v) { return put(JsonValue(std::move(v))) != nullptr; }
  bool binary(binary_t& v) { return put(JsonValue::binary(std::move(v))) != nullptr; }

  bool start_object(size_t) {
    if (!enter()) return false;
    JsonValue* object = put(JsonValue::object());
    open_.push_back(object);
    object_levels_.push_back(object);
    return true;
  }
  bool key(string_t& k) {
    auto [it, inserted] = open_.back()->emplace(k, nullptr);
    if (!inserted && static_cast<int>(object_levels_.size()) > map_levels_) {
      error_ = "duplicate field `" + k + "`";
      error_offset_ = consumed_;
      return false;
    }
    slot_ = &it.value();
    return true;
  }
  bool end_object() {
    open_.pop_back();
    object_levels_.pop_back();
    return true;
  }
  bool start_array(size_t) {
    if (!enter()) return false;
    open_.push_back(put(JsonValue::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    Open innermost = Open::none;
    if (!open_.empty()) innermost = open_.back()->is_array() ? Open::array : Open::object;
    error_ = syntax_error_text(ex, innermost);
    error_offset_ = position;
    return false;
  }

  const std::string& error() const { return error_; }
  size_t error_offset() const { return error_offset_; }

 private:
  bool enter() {
    if (open_.size() < kJsonMaxNesting) return true;
    error_ = "recursion limit exceeded";
    error_offset_ = consumed_;
    return false;
  }

  JsonValue* put(JsonValue&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    JsonValue* parent = open_.back();
    if (parent->is_array()) {
      parent->push_back(std::move(value));
      return &parent->back();
    }
    *slot_ = std::move(value);
    return slot_;
  }

  JsonValue& root_;
  const size_t& consumed_;
  const int map_levels_;
  std::vector<JsonValue*> open_;
  std::vector<JsonValue*> object_levels_;  // the open objects only
  JsonValue* slot_ = nullptr;
  std::string error_;
  size_t error_offset_ = 0;
};

// Where the root value ends.  The lexer reads one byte past a number to see
// that it has ended, so for a number the end is found from the text itself.
size_t root_end(std::string_view text, const JsonValue& root, size_t consumed) {
  if (!root.is_number()) return consumed;
  size_t at = 0;
  while (at < text.size() && is_json_space(text[at])) ++at;
  while (at < text.size() && std::string_view("+-0123456789.eE").find(text[at]) != std::string_view::npos)
    ++at;
  return at;
}

// Walks the DOM in step with a second reading of its text, so that each
// parse event is matched with the node it built, and notes where `target`
// ends: after its last byte for a plain value, at its closing bracket for
// an array or object.
class EndOffsetFinder {
 public:
  using number_integer_t = JsonValue::number_integer_t;
  using number_unsigned_t = JsonValue::number_unsigned_t;
  using number_float_t = JsonValue::number_float_t;
  using string_t = JsonValue::string_t;
  using binary_t = JsonValue::binary_t;

  EndOffsetFinder(std::string_view text, const JsonValue& root, const JsonValue* target,
                  const size_t& consumed)
      : text_(text), root_(root), target_(target), consumed_(consumed) {}

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(number_integer_t) { return scalar(/*lookahead=*/true); }
  bool number_unsigned(number_unsigned_t) { return scalar(/*lookahead=*/true); }
  bool number_float(number_float_t, const string_t&) { return scalar(/*lookahead=*/true); }
  bool string(string_t&) { return scalar(); }
  bool binary(binary_t&) { return scalar(); }
  bool start_object(size_t) { return open(); }
  bool start_array(size_t) { return open(); }
  bool key(string_t& k) {
    const JsonValue* object = open_.back().node;
    auto it = object->find(k);
    next_ = it == object->end() ? nullptr : &it.value();
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  std::optional<size_t> found() const { return found_; }

 private:
  struct OpenNode {
    const JsonValue* node;
    size_t next_index;
  };

  const JsonValue* current() {
    if (open_.empty()) return &root_;
    OpenNode& parent = open_.back();
    if (parent.node == nullptr) return nullptr;
    if (parent.node->is_array()) {
      size_t index = parent.next_index++;
      return index < parent.node->size() ? &(*parent.node)[index] : nullptr;
    }
    return next_;
  }
  // After a number the lexer has read the byte that ended it, unless the
  // text ended there.
  bool scalar(bool lookahead = false) {
    if (current() != target_) return true;
    size_t end = consumed_;
    if (lookahead && end > 0 && end <= text_.size() && !is_number_byte(text_[end - 1])) --end;
    found_ = end;
    return false;
  }
  static bool is_number_byte(char c) {
    return std::string_view("+-0123456789.eE").find(c) != std::string_view::npos;
  }
  bool open() {
    open_.push_back({current(), 0});
    return true;
  }
  bool close() {
    const JsonValue* node = open_.back().node;
    open_.pop_back();
    if (node != target_) return true;
    found_ = consumed_;
    return false;
  }

  std::string_view text_;
  const JsonValue& root_;
  const JsonValue* target_;
  const size_t& consumed_;
  std::vector<OpenNode> open_;
  const JsonValue* next_ = nullptr;
  std::optional<size_t> found_;
};

}  // namespace

TextPosition text_position(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  TextPosition pos;
  size_t line_start = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      line_start = i + 1;
    }
  }
  pos.column = offset - line_start;
  return pos;
}

std::string with_text_position(std::string message, std::string_view text, size_t offset) {
  TextPosition pos = text_position(text, offset);
  return message + " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
}

Result<ParsedJsonText> parse_json_text_value(std::string_view text, int map_levels) {
  size_t consumed = 0;
  ParsedJsonText parsed;
  StrictDomBuilder builder(parsed.value, consumed, map_levels);
  CountingIterator first(text.data(), &consumed);
  CountingIterator last(text.data() + text.size(), nullptr);
  if (!JsonValue::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, /*strict=*/false))
    return fail(with_text_position(builder.error(), text, builder.error_offset()));
  size_t rest = root_end(text, parsed.value, consumed);
  while (rest < text.size() && is_json_space(text[rest])) ++rest;
  if (rest < text.size()) parsed.trailing_error = with_text_position("trailing characters", text, rest + 1);
  return parsed;
}

Result<JsonValue> parse_json_text(std::string_view text, int map_levels) {
  Result<ParsedJsonText> parsed = parse_json_text_value(text, map_levels);
  if (!parsed.ok()) return std::move(parsed).take_error();
  if (parsed->trailing_error) return fail(*parsed->trailing_error);
  return std::move(parsed->value);
}

std::optional<size_t> json_value_end_offset(std::string_view text, const JsonValue& root,
                                            const JsonValue* target) {
  if (target == nullptr) return std::nullopt;
  size_t consumed = 0;
  EndOffsetFinder finder(text, root, target, consumed);
  CountingIterator first(text.data(), &consumed);
  CountingIterator last(text.data() + text.size(), nullptr);
  JsonValue::sax_parse(first, last, &finder, nlohmann::detail::input_format_t::json, /*strict=*/false);
  return finder.found();
}

}  // namespace kestrova
