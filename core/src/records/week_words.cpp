// week_words.cpp - the Vietnamese words of days and sessions.
#include "kestrova/records/week_words.hpp"

namespace kestrova {

// Turns zero-based day and session numbers into fixed Vietnamese words. No input fails: a day of 6
// or more reads as Sunday, and a session other than 0 or 1 as the evening.
std::string_view day_word(uint8_t day) {
  static constexpr std::string_view kDays[6] = {"Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7"};
  return day < 6 ? kDays[day] : std::string_view("Chủ nhật");
}

std::string_view session_name(uint8_t session) {
  return session == 0 ? "Sáng" : session == 1 ? "Chiều" : "Tối";
}

std::string_view session_word(uint8_t session) {
  return session == 0 ? "Buổi sáng" : session == 1 ? "Buổi chiều" : "Buổi tối";
}

std::string_view session_word_lower(uint8_t session) {
  return session == 0 ? "buổi sáng" : session == 1 ? "buổi chiều" : "buổi tối";
}

}  // namespace kestrova
