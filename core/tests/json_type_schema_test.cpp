// Type descriptions: what the generated interface client is built from.
// Each shape is told from the type itself, a record's fields in declared
// order with their presence.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kestrova/json/type_schema.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/solver_settings.hpp"

namespace kestrova {

// Checks that describe_type turns a C++ type into a JSON description. Plain types, optionals,
// lists, maps and tuples are described in place; a record is described by its name alone, while
// its fields go into the catalog passed to the call. The catalog gathers records met at any depth,
// so each test starts with a fresh one. Toy records cover the single rules, and SolveConfig and
// ProjectData show them on the program's own records.
struct SchemaToyInner {
  int64_t id = 0;
};

struct SchemaToy {
  std::string name;
  std::optional<int64_t> parent_id;
  bool active = true;
  std::vector<SchemaToyInner> children;
  std::map<std::string, uint8_t> per_grade;
};

template <>
struct RecordSchema<SchemaToyInner> {
  static constexpr std::string_view name = "SchemaToyInner";
  static constexpr auto fields = std::make_tuple(field("id", &SchemaToyInner::id));
};

template <>
struct RecordSchema<SchemaToy> {
  static constexpr std::string_view name = "SchemaToy";
  // Presence follows from both the helper and the member: field gives required for name but
  // optional for parentId, whose type is std::optional, and defaulted gives defaulted. children
  // starts as an empty list yet stays required.
  static constexpr auto fields =
      std::make_tuple(field("name", &SchemaToy::name), field("parentId", &SchemaToy::parent_id),
                      defaulted("active", &SchemaToy::active), field("children", &SchemaToy::children),
                      defaulted("perGrade", &SchemaToy::per_grade));
};

namespace {

TEST(TypeSchema, PlainKinds) {
  TypeCatalog catalog;
  EXPECT_EQ(describe_type<std::string>(catalog), JsonValue({{"type", "text"}}));
  EXPECT_EQ(describe_type<bool>(catalog), JsonValue({{"type", "boolean"}}));
  EXPECT_EQ(describe_type<double>(catalog), JsonValue({{"type", "number"}}));
  EXPECT_EQ(describe_type<uint8_t>(catalog), JsonValue({{"type", "integer"}, {"name", "u8"}}));
  EXPECT_EQ(describe_type<JsonValue>(catalog), JsonValue({{"type", "json"}}));
  EXPECT_EQ(describe_type<void>(catalog), JsonValue({{"type", "null"}}));
  EXPECT_EQ(describe_type<std::optional<std::vector<int64_t>>>(catalog),
            JsonValue({{"type", "optional"},
                       {"of", {{"type", "list"}, {"of", {{"type", "integer"}, {"name", "i64"}}}}}}));
  // None of the types above holds a record, so the catalog must still be empty.
  EXPECT_TRUE(catalog.records.empty());
}

TEST(TypeSchema, RecordsGoIntoTheCatalogueWithTheirFieldsInOrder) {
  TypeCatalog catalog;
  EXPECT_EQ(describe_type<std::vector<SchemaToy>>(catalog),
            JsonValue({{"type", "list"}, {"of", {{"type", "record"}, {"name", "SchemaToy"}}}}));
  const JsonValue& fields = catalog.records["SchemaToy"]["fields"];
  std::vector<std::string> keys;
  std::vector<std::string> presence;
  for (const JsonValue& f : fields) {
    keys.push_back(f["key"].get<std::string>());
    presence.push_back(f["presence"].get<std::string>());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "parentId", "active", "children", "perGrade"}));
  EXPECT_EQ(presence,
            (std::vector<std::string>{"required", "optional", "defaulted", "required", "defaulted"}));
  // Index 4 is perGrade. The description of a map names only its value type, here u8, and says
  // nothing about its text keys.
  EXPECT_EQ(fields[4]["type"], JsonValue({{"type", "map"}, {"of", {{"type", "integer"}, {"name", "u8"}}}}));
  // A defaulted field carries the value its absence gives; the others none.
  EXPECT_EQ(fields[2]["default"], JsonValue(true));
  EXPECT_EQ(fields[4]["default"], JsonValue::object());
  EXPECT_FALSE(fields[0].contains("default"));
  EXPECT_FALSE(fields[1].contains("default"));
  // The record met inside is described too.
  ASSERT_TRUE(catalog.records.contains("SchemaToyInner"));
  EXPECT_EQ(catalog.records["SchemaToyInner"]["fields"].size(), 1u);
}

TEST(TypeSchema, PairsAndCodecsWithAFieldRecordOfTheirOwn) {
  TypeCatalog catalog;
  JsonValue pair = describe_type<std::tuple<SchemaToyInner, std::string>>(catalog);
  EXPECT_EQ(pair["type"], "tuple");
  ASSERT_EQ(pair["of"].size(), 2u);
  EXPECT_EQ(pair["of"][0], JsonValue({{"type", "record"}, {"name", "SchemaToyInner"}}));
  EXPECT_EQ(pair["of"][1], JsonValue({{"type", "text"}}));
  // SolveConfig is read through a field list of another type, yet must appear under its own name.
  // SoftWeights was never asked for directly and gets in through the soft_weights member.
  EXPECT_EQ(describe_type<SolveConfig>(catalog), JsonValue({{"type", "record"}, {"name", "SolveConfig"}}));
  EXPECT_TRUE(catalog.records.contains("SoftWeights"));
  // The soft weights' defaults travel with their description (the window
  // kept a copy of the seven numbers).
  const SoftWeights defaults;
  const JsonValue& weights = catalog.records["SoftWeights"]["fields"];
  // The count guards the indexes 0 and 6 below; adding or moving a weight means changing these
  // lines.
  ASSERT_EQ(weights.size(), 7u);
  EXPECT_EQ(weights[0]["key"], "teacherGaps");
  EXPECT_EQ(weights[0]["default"], JsonValue(defaults.teacher_gaps));
  EXPECT_EQ(weights[6]["key"], "heavySubjectBalance");
  EXPECT_EQ(weights[6]["default"], JsonValue(defaults.heavy_subject_balance));
}

// The second call meets a catalog that already holds the records. Each entry must then still be an
// object with fields: a name entered ahead of its description and left empty would fail here.
TEST(TypeSchema, TheWholeProjectIsDescribedOnce) {
  TypeCatalog catalog;
  describe_type<ProjectData>(catalog);
  describe_type<ProjectData>(catalog);
  ASSERT_TRUE(catalog.records.contains("SchoolInfo"));
  for (auto it = catalog.records.begin(); it != catalog.records.end(); ++it) {
    EXPECT_TRUE(it.value().is_object()) << it.key();
    EXPECT_FALSE(it.value()["fields"].empty()) << it.key();
  }
}

}  // namespace
}  // namespace kestrova
