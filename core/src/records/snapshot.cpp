// snapshot.cpp - reading and writing the constraint snapshot of a scenario.
//
// The snapshot is the one stored text whose reader must say precisely what
// is wrong with a whole column: a damaged snapshot aborts the activation of
// its scenario with the reader's message.  The text reader gives that
// message its place, refuses nesting deeper than any record needs, and
// judges text after the value only once the value itself has been read.
#include "kestrova/records/snapshot.hpp"

#include "kestrova/json/read_text.hpp"

namespace kestrova {

Result<ConstraintsSnapshot> read_constraints_snapshot(std::string_view text) {
  return read_json_text<ConstraintsSnapshot>(text);
}

std::string constraints_snapshot_json_text(const ConstraintsSnapshot& snapshot) {
  return to_json_text(snapshot);
}

}  // namespace kestrova
