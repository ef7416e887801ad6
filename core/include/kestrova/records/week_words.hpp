// week_words.hpp - the Vietnamese words of the school week's days and
// sessions, as every text of the back end (diagnostics, audit rows,
// coordination notes) writes them.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

// "Thứ 2" … "Thứ 7" for days 0 to 5, "Chủ nhật" for day 6 and later.
std::string_view day_word(uint8_t day);
// "Sáng", "Chiều", "Tối" (session 2 and any later one).
std::string_view session_name(uint8_t session);
// "Buổi sáng", "Buổi chiều", "Buổi tối".
std::string_view session_word(uint8_t session);
// The same inside a sentence: "buổi sáng", "buổi chiều", "buổi tối".
std::string_view session_word_lower(uint8_t session);

}  // namespace kestrova
