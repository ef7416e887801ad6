// credential_store.cpp - one secret in the system's credential store,
// through libsecret's synchronous calls.
//
// Every entry of ours carries the attribute "name"; the schema ties the
// entries to this program so that no other program's secret is matched.
// The secret's value never appears in an error text.
#include "kestrova/platform/credential_store.hpp"

#include <libsecret/secret.h>

namespace kestrova::platform {

namespace {

const SecretSchema* kestrova_schema() {
  static const SecretSchema schema = {
      "vn.kestrova.Kestrova.Credential",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SecretSchemaAttributeType(0)}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

Error keyring_error(GError* error) {
  std::string text = "Không truy cập được kho khóa bảo mật của hệ thống";
  if (error && error->message) {
    text += ": ";
    text += error->message;
  }
  if (error) g_error_free(error);
  return fail(std::move(text));
}

}  // namespace

Result<std::optional<std::string>> read_secret(std::string_view name) {
  const std::string key(name);
  GError* error = nullptr;
  gchar* value =
      secret_password_lookup_sync(kestrova_schema(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error) return keyring_error(error);
  if (!value) return std::optional<std::string>();
  std::optional<std::string> secret(value);
  secret_password_free(value);
  return secret;
}

Status store_secret(std::string_view name, std::string_view label, std::string_view value) {
  const std::string key(name), title(label), secret(value);
  GError* error = nullptr;
  gboolean stored = secret_password_store_sync(kestrova_schema(), SECRET_COLLECTION_DEFAULT, title.c_str(),
                                               secret.c_str(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error || !stored) return keyring_error(error);
  return {};
}

Status clear_secret(std::string_view name) {
  const std::string key(name);
  GError* error = nullptr;
  secret_password_clear_sync(kestrova_schema(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error) return keyring_error(error);
  return {};
}

}  // namespace kestrova::platform
