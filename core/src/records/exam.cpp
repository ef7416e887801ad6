// exam.cpp - the JSON text of the two list columns of a staff profile.
//
// Both columns hold the lists in their written form.  Reading is whole or
// nothing: one bad element fails the list, and the bundle loader then takes
// the empty list for that column alone.
#include "kestrova/records/exam.hpp"

#include "kestrova/json/read_text.hpp"

namespace kestrova {

Result<std::vector<ExamBusyWindow>> parse_busy_windows_json(std::string_view text) {
  return read_json_text<std::vector<ExamBusyWindow>>(text);
}

Result<std::vector<int64_t>> parse_subject_ids_json(std::string_view text) {
  return read_json_text<std::vector<int64_t>>(text);
}

std::string busy_windows_json_text(const std::vector<ExamBusyWindow>& windows) {
  return to_json_text(windows);
}

std::string subject_ids_json_text(const std::vector<int64_t>& subject_ids) {
  return to_json_text(subject_ids);
}

}  // namespace kestrova
