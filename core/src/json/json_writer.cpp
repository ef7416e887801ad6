// json_writer.cpp - the compact JSON writer shared by every record.
#include "kestrova/json/json_writer.hpp"

#include <charconv>
#include <cmath>

#include "kestrova/util/text_escapes.hpp"

namespace kestrova {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void write_unicode_escape(std::string& out, unsigned code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xf]);
}

// Whether U+2028 or U+2029 (E2 80 A8 / E2 80 A9) starts at text[i].
bool line_separator_at(std::string_view text, size_t i) {
  if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xe2 ||
      static_cast<unsigned char>(text[i + 1]) != 0x80)
    return false;
  const unsigned char last = static_cast<unsigned char>(text[i + 2]);
  return last == 0xa8 || last == 0xa9;
}

}  // namespace

// Runs of characters that need no escape are appended in one piece; most
// texts of a school (names, codes) are a single such run.
void write_json_string(std::string& out, std::string_view text, JsonEscaping escaping) {
  const bool script = escaping == JsonEscaping::script_safe;
  out.push_back('"');
  size_t run_start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && (!script || (c != '<' && c != 0x7f && c != 0xe2))) continue;
    if (script && c == 0xe2) {
      if (!line_separator_at(text, i)) continue;
      out.append(text.data() + run_start, i - run_start);
      write_unicode_escape(out, static_cast<unsigned char>(text[i + 2]) == 0xa8 ? 0x2028 : 0x2029);
      i += 2;
      run_start = i + 1;
      continue;
    }
    out.append(text.data() + run_start, i - run_start);
    run_start = i + 1;
    if (std::string_view escape = common_escape(c); !escape.empty()) {
      out += escape;
      continue;
    }
    switch (c) {
      case '\b':
      case '\f':
        // In the script form every control character but \n, \r and \t is
        // a \u escape.
        if (script) {
          write_unicode_escape(out, c);
          break;
        }
        out += c == '\b' ? "\\b" : "\\f";
        break;
      default:
        write_unicode_escape(out, c);
    }
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out.push_back('"');
}

void write_json_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

void write_json_int(std::string& out, int64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

void write_json_uint(std::string& out, uint64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

std::string format_double(double value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

void write_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) return write_json_null(out);
  out += format_double(value);
}

void write_json_null(std::string& out) { out += "null"; }

}  // namespace kestrova
