// site_deploy.cpp - checks, packing and the deploy request of the website
// publishing.
#include "kestrova/notify/site_deploy.hpp"

#include <exception>
#include <future>
#include <nlohmann/json.hpp>

#include "kestrova/notify/notify_text.hpp"
#include "kestrova/util/exception_text.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::notify {

namespace {

constexpr std::string_view kInvalidSiteId =
    "Netlify Site ID không hợp lệ (chỉ chấp nhận chữ cái, chữ số, '.', '_', '-' và không chứa '..').";

// Compression grows with the page, so it runs on a thread of its own and
// the task only waits for it.  The page moves into the thread, uncopied.
Result<std::string> pack_off_thread(std::string site_text) {
  try {
    auto packed = std::async(std::launch::async, [text = std::move(site_text)]() mutable {
      return build_site_zip(std::move(text));
    });
    return packed.get();
  } catch (...) {
    return fail("Lỗi tác vụ nén HTML: " + describe_exception(std::current_exception()));
  }
}

// The first of "ssl_url", "deploy_ssl_url" and "url" that holds a string
// (an empty one too); none when the answer is no object or names none.
std::optional<std::string> deployed_address(const std::string& body) {
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  for (const char* key : {"ssl_url", "deploy_ssl_url", "url"}) {
    const auto member = parsed.find(key);
    if (member != parsed.end() && member->is_string()) return member->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

HttpsEndpoint netlify_api_endpoint() { return HttpsEndpoint{"https://api.netlify.com", "", 60000}; }

bool is_valid_site_id(std::string_view site_id) {
  if (site_id.find("..") != std::string_view::npos) return false;
  for (char c : site_id) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

Result<BatchSendResult> deploy_site(NetlifyDeployPayload payload, const HttpsEndpoint& endpoint) {
  const std::string token = trim_unicode_space(payload.api_token);
  const std::string site_id = trim_unicode_space(payload.site_id);
  if (token.empty() || site_id.empty())
    return fail("Vui lòng nhập Netlify Personal Access Token và Site ID.");
  if (trim_unicode_space(payload.index_html).empty())
    return fail("Nội dung HTML xuất bản đang trống, không thể triển khai lên Netlify.");
  // A site id names a path segment of the request: "." alone stays a
  // plain name, ".." or a slash could reach another endpoint.
  if (!is_valid_site_id(site_id) || site_id == ".") return fail(std::string(kInvalidSiteId));

  auto archive = pack_off_thread(std::move(payload.index_html));
  if (!archive) return std::move(archive).take_error();

  auto client = HttpsClient::create(endpoint);
  if (!client) return fail("Lỗi khởi tạo kết nối Netlify: " + client.error());
  const HttpHeaders headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/zip"}};
  auto answer = client->post("/api/v1/sites/" + site_id + "/deploys", headers, *archive);
  if (!answer) return fail("Lỗi kết nối Netlify: " + redact_secret(answer.error(), token));

  const std::string body = answer->body_read ? utf8_lossy(answer->body) : std::string();
  if (answer->status < 200 || answer->status > 299) {
    return fail("Netlify trả về lỗi " + http_status_text(answer->status) + ": " +
                truncate_with_ellipsis(redact_secret(body, token), 300));
  }
  const std::optional<std::string> address = deployed_address(body);
  return BatchSendResult{1, 0,
                         "Đã xuất bản Website TKB lên Netlify: " +
                             redact_secret(address.value_or("Đã tải lên thành công"), token)};
}

}  // namespace kestrova::notify
