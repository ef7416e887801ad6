// Tests of the sending commands' payloads and their batch result: every
// field required, keyed and array forms, the port's width, and that a
// payload holding a secret cannot be written back out.
#include <gtest/gtest.h>

#include <string>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/notify_payloads.hpp"
#include "record_checks.hpp"

namespace kestrova {
namespace {

// The payloads carrying a password or token have no JSON writer at all.
template <class T>
concept Writable = requires(std::string& out, const T& value) {
  // The expression is only checked for validity, never run. A record type without a usable codec
  // writer makes the concept false instead of stopping the build.
  JsonCodec<T>::write(out, value);
};
// These checks run at compile time, so giving one of these payloads a writer breaks the build and
// not just a test.
static_assert(!Writable<EmailBatchPayload>);
static_assert(!Writable<ZaloBatchPayload>);
static_assert(!Writable<NetlifyDeployPayload>);
// The positive case keeps the three above meaningful: if the concept itself were wrong and false
// for every type, this line would fail.
static_assert(Writable<BatchSendResult>);

// On bad text the expectation fails and a default value is returned, so the caller can go on
// without dereferencing a failed result.
JsonValue parse(std::string_view text) {
  Result<JsonValue> value = parse_json_text(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? *value : JsonValue();
}

// Reads a payload and reports only whether it read and its error, so that
// one table covers all five records.
using ReadStatus = Status (*)(const JsonValue&);

// Each instantiation has the same signature whatever R is, which lets the table hold plain
// function pointers. The record itself is dropped.
template <class R>
Status read_status(const JsonValue& value) {
  Result<R> record = read_json<R>(value);
  if (!record.ok()) return std::move(record).take_error();
  return {};
}

// The keys must stand in the same order as in the full text, because the array test turns that
// text into positions and the repeated-key test expects keys[0] to be its first member. The name
// must be the record's schema name, since the error texts are compared with it.
struct PayloadCase {
  const char* name;
  ReadStatus read;
  const char* full;  // every key in field order
  std::vector<const char*> keys;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const PayloadCase& c, std::ostream* os) { *os << c.name; }

// Empty texts and padded addresses appear on purpose: they must read. One items list mixes both
// forms, an object and then the array ["2","b"].
std::vector<PayloadCase> payloads() {
  return {
      {"EmailItem",
       &read_status<EmailItem>,
       R"({"toEmail":" a@b.vn ","toName":"","subject":"TKB","htmlBody":"<p>x</p>"})",
       {"toEmail", "toName", "subject", "htmlBody"}},
      {"EmailBatchPayload",
       &read_status<EmailBatchPayload>,
       R"({"smtpHost":"smtp.example.vn","smtpPort":587,"username":"u@example.vn","password":"p",)"
       R"("fromName":"","items":[{"toEmail":"a@b.vn","toName":"A","subject":"s","htmlBody":"h"}]})",
       {"smtpHost", "smtpPort", "username", "password", "fromName", "items"}},
      {"ZaloItem", &read_status<ZaloItem>, R"({"userId":"123","text":"Xin chào"})", {"userId", "text"}},
      {"ZaloBatchPayload",
       &read_status<ZaloBatchPayload>,
       R"({"accessToken":"t","items":[{"userId":"1","text":"a"},["2","b"]]})",
       {"accessToken", "items"}},
      {"NetlifyDeployPayload",
       &read_status<NetlifyDeployPayload>,
       R"({"apiToken":"t","siteId":"site-1","indexHtml":"<html></html>"})",
       {"apiToken", "siteId", "indexHtml"}},
  };
}

class PayloadForms : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadForms, FullObjectReads) {
  Status status = GetParam().read(parse(GetParam().full));
  EXPECT_TRUE(status.ok()) << status.error();
}

TEST_P(PayloadForms, EveryFieldIsRequiredAndTakesNoNull) {
  const PayloadCase& c = GetParam();
  for (const char* key : c.keys) {
    SCOPED_TRACE(key);
    JsonValue object = parse(c.full);
    object.erase(key);
    Status missing = c.read(object);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), std::string("missing field `") + key + "`");

    // The object is parsed afresh because the key was erased from the previous one.
    object = parse(c.full);
    object[key] = nullptr;
    Status null_value = c.read(object);
    ASSERT_FALSE(null_value.ok());
    // rfind with position 0 tests for a prefix. The rest of the message names the expected type,
    // which differs from field to field.
    EXPECT_EQ(null_value.error().rfind("invalid type: null, expected ", 0), 0u) << null_value.error();
  }
}

TEST_P(PayloadForms, ArrayFormNeedsEveryPositionAndNoMore) {
  const PayloadCase& c = GetParam();
  JsonValue full = parse(c.full);
  const size_t n = c.keys.size();
  // For the four fields of EmailItem, lengths 0 to 3 are too short, 4 reads, and 5 is too long.
  // Short arrays are reported with their own length and the struct's name, long ones with n + 1.
  for (size_t length = 0; length <= n + 1; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    JsonValue array = JsonValue::array();
    size_t i = 0;
    // This relies on the parsed object keeping the order of the text; sorted keys would put values
    // in the wrong positions.
    for (auto& [key, value] : full.items())
      if (i++ < length) array.push_back(value);
    if (length > n) array.push_back("extra");
    Status status = c.read(array);
    if (length == n) {
      EXPECT_TRUE(status.ok()) << status.error();
      continue;
    }
    ASSERT_FALSE(status.ok());
    if (length > n)
      EXPECT_EQ(status.error(),
                "invalid length " + std::to_string(n + 1) + ", expected fewer elements in array");
    else
      EXPECT_EQ(status.error(), "invalid length " + std::to_string(length) + ", expected struct " + c.name +
                                    " with " + std::to_string(n) + " elements");
  }
}

TEST_P(PayloadForms, UnknownKeyIsSkippedButARepeatedKeyIsRefused) {
  const PayloadCase& c = GetParam();
  JsonValue object = parse(c.full);
  object["extra"] = parse(R"([1,{"x":null}])");
  Status with_extra = c.read(object);
  EXPECT_TRUE(with_extra.ok()) << with_extra.error();

  // Repeat the first key with the very same value, in the text.
  std::string text = c.full;
  // From {"userId":"123","text":... this cuts "userId":"123", without the brace and the comma. It
  // works only while the first value in each full text contains no comma.
  std::string first_member = text.substr(1, text.find(',') - 1);
  text.insert(1, first_member + ",");
  Result<JsonValue> parsed = parse_json_text(text);
  // The repeat is refused while the text is parsed, before any record reader runs, so even an
  // identical value does not help.
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().rfind(std::string("duplicate field `") + c.keys[0] + "`", 0), 0u)
      << parsed.error();
}

TEST_P(PayloadForms, OtherValuesAreRefusedNamingTheRecord) {
  const PayloadCase& c = GetParam();
  // A number is neither of the two accepted forms, object or array.
  Status status = c.read(parse("42"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), std::string("invalid type: integer `42`, expected struct ") + c.name);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Payloads, PayloadForms, ::testing::ValuesIn(payloads()),
                         [](const auto& info) { return std::string(info.param.name); });

// 0 and 65535 are the ends of the 16-bit range. 65536 must be refused, not wrapped to 0.
// Out-of-range integers are value errors, while a fraction or a quoted number is a type error.
TEST(EmailBatchPayload, PortWidth) {
  struct Case {
    const char* port;
    const char* error;  // nullptr: reads
  };
  for (Case c : {Case{"0", nullptr}, Case{"65535", nullptr},
                 Case{"65536", "invalid value: integer `65536`, expected u16"},
                 Case{"-1", "invalid value: integer `-1`, expected u16"},
                 Case{"25.5", "invalid type: floating point `25.5`, expected u16"},
                 Case{"\"587\"", "invalid type: string \"587\", expected u16"}}) {
    SCOPED_TRACE(c.port);
    std::string text = std::string(R"({"smtpHost":"h","smtpPort":)") + c.port +
                       R"(,"username":"u","password":"p","fromName":"","items":[]})";
    Result<EmailBatchPayload> payload = testing_support::read_argument<EmailBatchPayload>(text);
    if (c.error == nullptr) {
      EXPECT_TRUE(payload.ok()) << payload.error();
      continue;
    }
    ASSERT_FALSE(payload.ok());
    EXPECT_EQ(payload.error(), c.error);
  }
}

// Both smtpHost and items are absent and the rest are given in reverse. The error follows the
// declared order, not the order of the text.
TEST(EmailBatchPayload, FirstMissingFieldInFieldOrder) {
  Result<EmailBatchPayload> payload = testing_support::read_argument<EmailBatchPayload>(
      R"({"fromName":"","password":"p","username":"u","smtpPort":25})");
  ASSERT_FALSE(payload.ok());
  EXPECT_EQ(payload.error(), "missing field `smtpHost`");
}

// Surrounding spaces survive in the host, password and address, so the reader does no trimming.
// The array form is nested too: the item is itself an array.
TEST(EmailBatchPayload, TextsArriveAsSentAndArrayEqualsObject) {
  Result<EmailBatchPayload> object = testing_support::read_argument<EmailBatchPayload>(
      R"({"smtpHost":" smtp.vn ","smtpPort":465,"username":"u","password":" p ","fromName":"Trường",)"
      R"("items":[{"toEmail":" a@b.vn ","toName":"","subject":"s","htmlBody":"h"}]})");
  ASSERT_TRUE(object.ok()) << object.error();
  EXPECT_EQ(object->smtp_host, " smtp.vn ");
  EXPECT_EQ(object->password, " p ");
  ASSERT_EQ(object->items.size(), 1u);
  EXPECT_EQ(object->items[0].to_email, " a@b.vn ");

  Result<EmailBatchPayload> array = testing_support::read_argument<EmailBatchPayload>(
      R"([" smtp.vn ",465,"u"," p ","Trường",[[" a@b.vn ","","s","h"]]])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(*array, *object);
}

// The second item also lacks its subject and body, but the null is met while values are read,
// before missing fields are looked for, so its error is the one reported.
TEST(EmailBatchPayload, OneBadItemFailsThePayload) {
  Result<EmailBatchPayload> payload = testing_support::read_argument<EmailBatchPayload>(
      R"({"smtpHost":"h","smtpPort":25,"username":"u","password":"p","fromName":"",)"
      R"("items":[{"toEmail":"a","toName":"","subject":"s","htmlBody":"h"},{"toEmail":"b","toName":null}]})");
  ASSERT_FALSE(payload.ok());
  EXPECT_EQ(payload.error(), "invalid type: null, expected a string");
}

// Quotes inside the message are escaped, while Vietnamese letters stay as they are.
TEST(BatchSendResult, WrittenInKeyOrder) {
  EXPECT_EQ(
      to_json_text(BatchSendResult{3, 1, "Đã gửi thành công 3 email (thất bại: 1). Lỗi gần nhất: \"x\""}),
      R"({"sent":3,"failed":1,"message":"Đã gửi thành công 3 email (thất bại: 1). Lỗi gần nhất: \"x\""})");
  EXPECT_EQ(to_json_text(BatchSendResult{}), R"({"sent":0,"failed":0,"message":""})");
}

}  // namespace
}  // namespace kestrova
