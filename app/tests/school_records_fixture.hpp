// school_records_fixture.hpp - the school records the command tests write.
//
// A room, subject, teacher or class with the fields a test is about (id,
// code, name) and every other field at its record default, so a test reads
// as the codes and names it matches on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "kestrova/records/organisation.hpp"
#include "kestrova/records/staff.hpp"

namespace kestrova::testing {

inline Room room(int64_t id, std::string code, std::string name) {
  Room r;
  r.id = id;
  r.code = std::move(code);
  r.name = std::move(name);
  return r;
}

// The short name is the name.
inline Subject subject(int64_t id, std::string code, std::string name) {
  Subject s;
  s.id = id;
  s.code = std::move(code);
  s.short_name = name;
  s.name = std::move(name);
  return s;
}

// The short name is the first name.
inline Teacher teacher(int64_t id, std::string code, std::string first_name, std::string last_name = "") {
  Teacher t;
  t.id = id;
  t.code = std::move(code);
  t.last_name = std::move(last_name);
  t.short_name = first_name;
  t.first_name = std::move(first_name);
  return t;
}

// A class of grade 10.
inline SchoolClass school_class(int64_t id, std::string code, std::string name) {
  SchoolClass c;
  c.id = id;
  c.code = std::move(code);
  c.name = std::move(name);
  c.grade = 10;
  return c;
}

}  // namespace kestrova::testing
