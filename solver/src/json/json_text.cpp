// json_text.cpp - strict parsing of JSON text.
//
// nlohmann's parser does the lexing; two things are added on top.  Our own
// handler of its parse events builds the DOM and stops at the first key
// given twice in one object, which nlohmann's DOM would collapse into one.
// And the input is read through an iterator that counts the bytes handed
// out, so that an error can name its line and column.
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

// nlohmann's messages read "[json.exception.parse_error.101] parse error at
// line 1, column 5: syntax error ..."; keep only the part after the place.
std::string syntax_message(const std::string& what) {
  size_t colon = what.find(": ");
  if (colon == std::string::npos) return what;
  return what.substr(colon + 2);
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
    open_.push_back(put(JsonValue::array()));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    error_ = syntax_message(ex.what());
    error_offset_ = position;
    return false;
  }

  const std::string& error() const { return error_; }
  size_t error_offset() const { return error_offset_; }

 private:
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

std::string with_position(std::string message, std::string_view text, size_t offset) {
  TextPosition pos = text_position(text, offset);
  return message + " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
}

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

Result<JsonValue> parse_json_text(std::string_view text, int map_levels) {
  size_t consumed = 0;
  JsonValue root;
  StrictDomBuilder builder(root, consumed, map_levels);
  CountingIterator first(text.data(), &consumed);
  CountingIterator last(text.data() + text.size(), nullptr);
  if (!JsonValue::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, /*strict=*/true))
    return fail(with_position(builder.error(), text, builder.error_offset()));
  return root;
}

}  // namespace kestrova
