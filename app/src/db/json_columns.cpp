// json_columns.cpp - the parser behind the map columns: nlohmann lexes, our
// handler builds the DOM and decides per nesting depth whether a repeated
// key replaces its value (maps) or fails (records).

#include "kestrova/db/json_columns.hpp"

#include <vector>

namespace kestrova::db {
namespace {

// Turns parser events into a JsonValue tree. parse_json_text_with_maps feeds the text to
// nlohmann's SAX parser, which calls this handler; scalars and new containers alike go through
// put, which places them at the root, at the end of an array, or in the slot the last key call
// chose. The containers still open form a stack of pointers into the tree, which stay valid
// because only the innermost container grows.
class MapAwareDomBuilder {
 public:
  using number_integer_t = JsonValue::number_integer_t;
  using number_unsigned_t = JsonValue::number_unsigned_t;
  using number_float_t = JsonValue::number_float_t;
  using string_t = JsonValue::string_t;
  using binary_t = JsonValue::binary_t;

  MapAwareDomBuilder(JsonValue& root, int map_depth) : root_(root), map_depth_(map_depth) {}

  bool null() { return put(JsonValue(nullptr)) != nullptr; }
  bool boolean(bool v) { return put(JsonValue(v)) != nullptr; }
  bool number_integer(number_integer_t v) { return put(JsonValue(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return put(JsonValue(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) { return put(JsonValue(v)) != nullptr; }
  bool string(string_t& v) { return put(JsonValue(std::move(v))) != nullptr; }
  bool binary(binary_t& v) { return put(JsonValue::binary(std::move(v))) != nullptr; }

  bool start_object(size_t) {
    // put must run before the push, since it takes the top of the stack as the parent. The braces
    // evaluate left to right, and the outermost object gets depth 1.
    open_.push_back({put(JsonValue::object()), ++object_depth_});
    return true;
  }
  // With map_depth 1, {"a":1,"a":2} reads as a = 2, while {"a":{"b":1,"b":2}} is refused because
  // the inner object has depth 2.
  bool key(string_t& k) {
    Open& object = open_.back();
    auto found = object.value->find(k);
    if (found != object.value->end()) {
      if (object.depth > map_depth_) return false;  // a record's field given twice
      slot_ = &found.value();                       // a map: the later value wins
      return true;
    }
    // The null only holds the place until put overwrites it with the key's value.
    slot_ = &object.value->emplace(k, nullptr).first.value();
    return true;
  }
  bool end_object() {
    open_.pop_back();
    --object_depth_;
    return true;
  }
  bool start_array(size_t) {
    // Arrays do not raise the depth, so an object in a list counts one deeper than the object
    // around the list.
    open_.push_back({put(JsonValue::array()), object_depth_});
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Open {
    JsonValue* value;
    int depth;  // object nesting depth at this container
  };

  JsonValue* put(JsonValue&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    JsonValue* parent = open_.back().value;
    if (parent->is_array()) {
      parent->push_back(std::move(value));
      return &parent->back();
    }
    *slot_ = std::move(value);
    return slot_;
  }

  JsonValue& root_;
  int map_depth_;
  int object_depth_ = 0;
  std::vector<Open> open_;
  JsonValue* slot_ = nullptr;
};

}  // namespace

Result<JsonValue> parse_json_text_with_maps(std::string_view text, int map_depth) {
  JsonValue root;
  MapAwareDomBuilder builder(root, map_depth);
  // A false from key stops the parse as a syntax error does, and both end in the same message.
  if (!JsonValue::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                            /*strict=*/true))
    return fail("unreadable JSON text");
  return root;
}

}  // namespace kestrova::db
