// json_text.cpp - strict parsing of JSON text.
//
// nlohmann's parser does the lexing; two things are added on top.  A parser
// callback keeps the keys of every open object and stops at the first key
// given twice, which the DOM would otherwise collapse into one.  And the
// input is read through an iterator that counts the bytes handed out, so
// that an error can name its line and column.
#include "kestrova/json/json_text.hpp"

#include <iterator>
#include <string>
#include <unordered_set>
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

struct DuplicateKey {
  std::string key;
  size_t offset;
};

// nlohmann's messages read "[json.exception.parse_error.101] parse error at
// line 1, column 5: syntax error ..."; keep only the part after the place.
std::string syntax_message(const std::string& what) {
  size_t colon = what.find(": ");
  if (colon == std::string::npos) return what;
  return what.substr(colon + 2);
}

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

Result<JsonValue> parse_json_text(std::string_view text) {
  size_t consumed = 0;
  std::vector<std::unordered_set<std::string>> open_objects;
  auto callback = [&](int, JsonValue::parse_event_t event, JsonValue& parsed) {
    switch (event) {
      case JsonValue::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case JsonValue::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case JsonValue::parse_event_t::key:
        if (!open_objects.empty()) {
          const std::string& key = parsed.get_ref<const std::string&>();
          if (!open_objects.back().insert(key).second) throw DuplicateKey{key, consumed};
        }
        break;
      default:
        break;
    }
    return true;
  };

  CountingIterator first(text.data(), &consumed);
  CountingIterator last(text.data() + text.size(), nullptr);
  try {
    return JsonValue::parse(first, last, callback, /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const DuplicateKey& dup) {
    return fail(with_position("duplicate field `" + dup.key + "`", text, dup.offset));
  } catch (const JsonValue::parse_error& error) {
    return fail(with_position(syntax_message(error.what()), text, error.byte));
  } catch (const std::exception& error) {
    return fail(with_position(error.what(), text, consumed));
  }
}

}  // namespace kestrova
