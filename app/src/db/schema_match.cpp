// schema_match.cpp - the comparison of a file's schema with the program's.
//
// SQL is split into tokens the way SQLite reads it: quoted identifiers lose
// their quotes, words are lower-cased, string literals are kept as written,
// whitespace and comments go.  A table's body is split at its top-level
// commas; an item that starts with CONSTRAINT, PRIMARY, UNIQUE, CHECK or
// FOREIGN is a table constraint, any other a column keyed by its name.

#include "kestrova/db/schema_match.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "kestrova/db/migrations.hpp"

namespace kestrova::db {

namespace {

bool is_word_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

// The text between `open` and its closing `close` starting at `at` (just
// after the opening quote), a doubled closing quote standing for one.
std::string read_quoted(std::string_view sql, size_t& at, char close) {
  std::string text;
  while (at < sql.size()) {
    const char c = sql[at++];
    if (c != close) {
      text.push_back(c);
      continue;
    }
    if (close != ']' && at < sql.size() && sql[at] == close) {
      text.push_back(c);
      ++at;
      continue;
    }
    break;
  }
  return text;
}

std::vector<std::string> tokens_of(std::string_view sql) {
  std::vector<std::string> tokens;
  size_t at = 0;
  while (at < sql.size()) {
    const unsigned char c = static_cast<unsigned char>(sql[at]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++at;
    } else if (sql.substr(at, 2) == "--") {
      const size_t end = sql.find('\n', at);
      at = end == std::string_view::npos ? sql.size() : end;
    } else if (sql.substr(at, 2) == "/*") {
      const size_t end = sql.find("*/", at + 2);
      at = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == '\'') {
      ++at;
      tokens.push_back("'" + read_quoted(sql, at, '\'') + "'");
    } else if (c == '"' || c == '`' || c == '[') {
      ++at;
      tokens.push_back(ascii_lower(read_quoted(sql, at, c == '[' ? ']' : char(c))));
    } else if (is_word_byte(c)) {
      const size_t start = at;
      while (at < sql.size() && is_word_byte(static_cast<unsigned char>(sql[at]))) ++at;
      tokens.push_back(ascii_lower(sql.substr(start, at - start)));
    } else {
      tokens.emplace_back(1, char(c));
      ++at;
    }
  }
  return tokens;
}

std::string joined(const std::vector<std::string>& tokens, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; ++i) {
    if (i > from) text.push_back(' ');
    text += tokens[i];
  }
  return text;
}

// "create [unique] index [if not exists] name ...": the words IF NOT
// EXISTS say nothing about the object.
std::vector<std::string> without_if_not_exists(std::vector<std::string> tokens) {
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (tokens[i] == "if" && tokens[i + 1] == "not" && tokens[i + 2] == "exists") {
      tokens.erase(tokens.begin() + long(i), tokens.begin() + long(i) + 3);
      break;
    }
  }
  return tokens;
}

bool starts_table_constraint(std::string_view word) {
  return word == "constraint" || word == "primary" || word == "unique" || word == "check" ||
         word == "foreign";
}

// "columns: a | b | c; constraints: x | y; tail: without rowid", the
// columns and constraints sorted.  A statement that is no plain CREATE
// TABLE with a body keeps its tokens whole, so it never matches ours.
std::string canonical_table(const std::vector<std::string>& all) {
  const std::vector<std::string> tokens = without_if_not_exists(all);
  if (tokens.size() < 4 || tokens[0] != "create" || tokens[1] != "table")
    return joined(tokens, 0, tokens.size());
  const auto open = std::find(tokens.begin(), tokens.end(), "(");
  if (open == tokens.end()) return joined(tokens, 0, tokens.size());
  std::vector<std::string> columns;
  std::vector<std::string> constraints;
  size_t depth = 0;
  size_t item_start = size_t(open - tokens.begin()) + 1;
  size_t i = item_start;
  for (; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (token == "(") ++depth;
    const bool closes_body = token == ")" && depth == 0;
    if (token == ")" && depth > 0) --depth;
    if (!(closes_body || (token == "," && depth == 0))) continue;
    if (item_start < i) {
      std::string item = joined(tokens, item_start, i);
      (starts_table_constraint(tokens[item_start]) ? constraints : columns).push_back(std::move(item));
    }
    item_start = i + 1;
    if (closes_body) break;
  }
  std::sort(columns.begin(), columns.end());
  std::sort(constraints.begin(), constraints.end());
  std::string text = "columns:";
  for (const std::string& column : columns) text += " | " + column;
  text += "; constraints:";
  for (const std::string& constraint : constraints) text += " | " + constraint;
  return text + "; tail: " + joined(tokens, std::min(i + 1, tokens.size()), tokens.size());
}

struct SchemaObject {
  std::string type;
  std::string sql;
};

// name -> object of every table, index, trigger and view that is not
// SQLite's own.
Result<std::map<std::string, SchemaObject>> read_objects(Database& db) {
  Result<Statement> stmt = db.prepare(
      "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY "
      "type = 'index', rowid");
  if (!stmt.ok()) return std::move(stmt).take_error();
  std::map<std::string, SchemaObject> objects;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) break;
    Result<std::string> type = stmt->get_text(0);
    if (!type.ok()) return std::move(type).take_error();
    Result<std::string> name = stmt->get_text(1);
    if (!name.ok()) return std::move(name).take_error();
    Result<std::optional<std::string>> sql = stmt->get_optional_text(2);
    if (!sql.ok()) return std::move(sql).take_error();
    objects[ascii_lower(*name)] = SchemaObject{*type, sql->value_or(std::string())};
  }
  return objects;
}

std::string object_label(const std::string& type, const std::string& name) {
  if (type == "table") return "bảng " + name;
  if (type == "index") return "chỉ mục " + name;
  return type + " " + name;
}

// The canonical schema of a database: name -> "type: canonical text".
Result<std::map<std::string, std::string>> canonical_schema(Database& db) {
  Result<std::map<std::string, SchemaObject>> objects = read_objects(db);
  if (!objects.ok()) return std::move(objects).take_error();
  std::map<std::string, std::string> schema;
  for (const auto& [name, object] : *objects)
    schema[name] = object.type + ": " + canonical_definition(object.type, object.sql);
  return schema;
}

// A new file's schema, made once in memory by the same steps as a file's.
Result<std::map<std::string, std::string>> make_program_schema() {
  Result<Database> memory = Database::open(":memory:");
  if (!memory.ok()) return std::move(memory).take_error();
  KESTROVA_TRY(init_project_schema(*memory));
  return canonical_schema(*memory);
}

const Result<std::map<std::string, std::string>>& program_schema() {
  static const Result<std::map<std::string, std::string>> schema = make_program_schema();
  return schema;
}

std::optional<std::string> differs(std::string label) { return label; }

}  // namespace

std::string canonical_definition(std::string_view type, std::string_view sql) {
  if (type == "table") return canonical_table(tokens_of(sql));
  const std::vector<std::string> tokens = without_if_not_exists(tokens_of(sql));
  return joined(tokens, 0, tokens.size());
}

Result<std::optional<std::string>> schema_difference(Database& file) {
  const Result<std::map<std::string, std::string>>& ours = program_schema();
  if (!ours.ok()) return fail(ours.error());
  Result<std::map<std::string, SchemaObject>> objects = read_objects(file);
  if (!objects.ok()) return std::move(objects).take_error();

  // The file's definitions, run in a private database: nothing here reaches
  // the file.  A definition SQLite refuses there, or that is no plain table
  // or index (a virtual table, a trigger, a view), is a difference itself.
  Result<Database> copy = Database::open(":memory:");
  if (!copy.ok()) return std::move(copy).take_error();
  for (const char* type : {"table", "index"}) {
    for (const auto& [name, object] : *objects) {
      if (object.type != "table" && object.type != "index") return differs(object_label(object.type, name));
      if (object.type != type) continue;
      const std::vector<std::string> tokens = tokens_of(object.sql);
      if (tokens.size() < 2 || tokens[0] != "create" || (tokens[1] != type && tokens[1] != "unique"))
        return differs(object_label(object.type, name));
      if (!copy->execute_batch(object.sql).ok()) return differs(object_label(object.type, name));
    }
  }
  if (!init_project_schema(*copy).ok()) return differs("cấu trúc các bảng");
  Result<std::map<std::string, std::string>> migrated = canonical_schema(*copy);
  if (!migrated.ok()) return std::move(migrated).take_error();

  for (const auto& [name, text] : *migrated) {
    auto own = ours->find(name);
    if (own == ours->end() || own->second != text)
      return differs(object_label(text.substr(0, text.find(':')), name));
  }
  for (const auto& [name, text] : *ours)
    if (!migrated->count(name)) return differs(object_label(text.substr(0, text.find(':')), name));
  return std::optional<std::string>();
}

}  // namespace kestrova::db
