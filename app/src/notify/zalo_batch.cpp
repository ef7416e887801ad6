// zalo_batch.cpp - checks, the item loop and the summary of the Zalo
// Official Account batch.
#include "kestrova/notify/zalo_batch.hpp"

#include <nlohmann/json.hpp>

#include "kestrova/json/json_writer.hpp"
#include "kestrova/notify/notify_text.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::notify {

namespace {

// Delivered only when the body is an object whose `error` is the integer
// 0; 0.0, "0" and a missing member all count as refusals.
bool reports_success(const std::string& body) {
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return false;
  const auto error = parsed.find("error");
  if (error == parsed.end() || !error->is_number_integer()) return false;
  return error->is_number_unsigned() ? error->get<uint64_t>() == 0 : error->get<int64_t>() == 0;
}

}  // namespace

HttpsEndpoint zalo_api_endpoint() { return HttpsEndpoint{"https://openapi.zalo.me", "", 20000}; }

std::string zalo_message_body(const ZaloItem& item) {
  std::string body = R"({"message":{"text":)";
  write_json_string(body, item.text);
  body += R"(},"recipient":{"user_id":)";
  write_json_string(body, item.user_id);
  body += "}}";
  return body;
}

Result<BatchSendResult> send_zalo_batch(const ZaloBatchPayload& payload, const HttpsEndpoint& endpoint) {
  const std::string token = trim_unicode_space(payload.access_token);
  if (token.empty()) return fail("Vui lòng nhập Access Token của Zalo OA.");
  if (payload.items.empty())
    return fail("Danh sách người nhận Zalo OA trống (cần điền Zalo User ID ở danh sách giáo viên).");
  auto client = HttpsClient::create(endpoint);
  if (!client) return fail("Lỗi khởi tạo kết nối Zalo OA: " + client.error());

  const HttpHeaders headers = {{"access_token", token}, {"Content-Type", "application/json"}};
  uint64_t sent = 0;
  uint64_t failed = 0;
  std::string latest_error;
  // Whatever the service echoes back is shown to the user; the token is
  // taken out of it first.
  auto record_failure = [&](const std::string& text) {
    ++failed;
    latest_error = truncate_with_ellipsis(redact_secret(text, token), 300);
  };

  for (const ZaloItem& item : payload.items) {
    auto answer = client->post("/v3.0/oa/message/cs", headers, zalo_message_body(item));
    if (!answer) {
      record_failure(answer.error());
      continue;
    }
    const std::string body = answer->body_read ? utf8_lossy(answer->body) : std::string();
    if (answer->status < 200 || answer->status > 299) {
      const std::string status = http_status_text(answer->status);
      if (trim_unicode_space(body).empty()) {
        record_failure("HTTP " + status);
      } else {
        record_failure("HTTP " + status + ": " + truncate_with_ellipsis(redact_secret(body, token), 300));
      }
      continue;
    }
    if (reports_success(body)) {
      ++sent;
    } else {
      record_failure(body);
    }
  }

  if (failed == 0) {
    return BatchSendResult{
        sent, 0,
        "Đã gửi thông báo Zalo OA thành công cho " + std::to_string(sent) + " người nhận (thất bại: 0)."};
  }
  const std::string quoted = truncate_with_ellipsis(latest_error, 300);
  if (sent > 0) {
    return BatchSendResult{sent, failed,
                           "Đã gửi thông báo Zalo OA thành công cho " + std::to_string(sent) +
                               " người nhận (thất bại: " + std::to_string(failed) +
                               "). Lỗi gần nhất: " + quoted};
  }
  return fail("Gửi Zalo OA thất bại (" + std::to_string(failed) + " mục). Lỗi: " + quoted);
}

}  // namespace kestrova::notify
