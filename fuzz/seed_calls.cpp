// seed_calls.cpp - fuzz-dispatch-seeds: writes the seed corpus and the
// dictionary of fuzz-dispatch.
//
//   fuzz-dispatch-seeds <corpus folder> <dictionary file>
//
// The corpus holds one valid call per command row (each argument in the
// written form of its type) and a few malformed ones; the dictionary holds
// every command name and argument key, so mutations keep finding real rows.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_calls.hpp"
#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/json/json_writer.hpp"

namespace {

bool write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  return static_cast<bool>(out);
}

// A dictionary entry is a quoted string with \xNN escapes where needed.
std::string dictionary_entry(std::string_view token) {
  static const char kHex[] = "0123456789abcdef";
  std::string entry = "\"";
  for (unsigned char c : token) {
    if (c == '"' || c == '\\' || c < 0x20 || c > 0x7e) {
      entry += "\\x";
      entry += kHex[c >> 4];
      entry += kHex[c & 0xf];
    } else {
      entry += static_cast<char>(c);
    }
  }
  return entry + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fuzz-dispatch-seeds <corpus folder> <dictionary file>\n";
    return 2;
  }
  std::filesystem::path corpus = argv[1];
  std::filesystem::create_directories(corpus);

  int count = 0;
  auto add = [&](std::string_view name, std::string_view args) {
    return write_file(corpus / ("seed-" + std::to_string(count++)), kestrova::fuzz::join_call(name, args));
  };
  std::set<std::string> tokens;
  for (const kestrova::CommandRow& row : kestrova::command_table()) {
    if (!add(row.name, kestrova::sample_arguments_json(row))) return 1;
    if (!add(row.name, "{}")) return 1;
    tokens.insert(std::string(row.name));
    for (const kestrova::ArgumentSpec& argument : row.arguments) {
      std::string key;
      kestrova::write_json_string(key, argument.key);
      tokens.insert(key);
    }
  }
  for (std::string_view name : {"Open_path_cmd", "open_path_cm", "", "x_cmd"}) add(name, "{}");
  add("delete_entity_cmd", R"({"table":"rooms","id":3.0})");
  add("get_recent_files_meta_cmd", R"({"paths":["/", "", "a\u0000b"]})");
  add("get_recent_files_meta_cmd", R"({"paths":[1]})");
  add("create_exam_campaign_cmd", R"({"name":"a","name":"b"})");
  add("set_blocked_slots_cmd", R"({"targetType":"teacher","targetId":1,"slots":[{"day":0,"day":1}]})");
  add("solve_for_class_cmd", "[1,2]");
  add("suggest_swap_chain_cmd", "{\"slotIds\":");
  for (std::string_view token : {"null", "true", "3.0", "256", "-1", "18446744073709551616", "[]", "{}"})
    tokens.insert(std::string(token));

  std::ofstream dictionary(argv[2], std::ios::binary);
  for (const std::string& token : tokens) dictionary << dictionary_entry(token) << '\n';
  if (!dictionary) return 1;
  std::cout << "fuzz-dispatch-seeds: " << count << " calls, " << tokens.size() << " dictionary entries\n";
  return 0;
}
