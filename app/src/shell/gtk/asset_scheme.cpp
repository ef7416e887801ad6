// asset_scheme.cpp - serving the embedded interface under kestrova://.
//
// Every response comes from the compiled-in asset table, decompressed, and
// carries the content-security policy as a header; a path that is not in
// the table is answered 404.  The scheme is registered as secure (so the page is a
// secure context) and as CORS-enabled (so its module scripts load).
#include <libsoup/soup.h>

#include <string>

#include "kestrova/shell/asset_table.hpp"
#include "shell.hpp"

namespace kestrova::shell {

namespace {

void finish(const Shell& shell, WebKitURISchemeRequest* request, GInputStream* body, gint64 length,
            guint status, const char* reason, std::string_view content_type) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", std::string(content_type).c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", shell.app_context.content_policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& shell = *static_cast<const Shell*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const EmbeddedAsset* asset = find_asset(*shell.app_context.assets, path ? path : "/");
  if (!asset) {
    static constexpr std::string_view kNotFound = "Không tìm thấy tệp giao diện.";
    GInputStream* body = g_memory_input_stream_new_from_data(kNotFound.data(), kNotFound.size(), nullptr);
    finish(shell, request, body, kNotFound.size(), 404, "Not Found", "text/plain; charset=utf-8");
    return;
  }
  auto bytes = asset_bytes(*asset);
  if (!bytes) {
    static constexpr std::string_view kBroken = "Tệp giao diện bị hỏng.";
    GInputStream* body = g_memory_input_stream_new_from_data(kBroken.data(), kBroken.size(), nullptr);
    finish(shell, request, body, kBroken.size(), 500, "Internal Server Error", "text/plain; charset=utf-8");
    return;
  }
  // The stream owns its copy of the decompressed bytes.
  gsize length = bytes->size();
  GInputStream* body = g_memory_input_stream_new_from_data(g_memdup2(bytes->data(), length), length, g_free);
  finish(shell, request, body, static_cast<gint64>(length), 200, "OK", asset->content_type);
}

}  // namespace

void register_interface_scheme(Shell& shell) {
  WebKitWebContext* context = shell.context;
  webkit_web_context_register_uri_scheme(context, kInterfaceScheme, serve_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kInterfaceScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kInterfaceScheme);
}

}  // namespace kestrova::shell
