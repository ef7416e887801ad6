// notify_payloads.hpp - what the three sending commands receive and answer.
//
// The interface prepares an e-mail batch, a Zalo Official Account batch or
// the timetable website and hands it over as one `payload` argument.  Every
// field of every payload is required, and texts reach the command exactly
// as sent (no trimming here).
//
// Three payloads carry a secret the user typed (the SMTP password, the Zalo
// access token, the Netlify token).  They get a codec that reads but cannot
// write, so no code path can turn a payload into JSON text for a log, an
// answer or a file by accident: such code does not compile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kestrova/json/record.hpp"

namespace kestrova {

struct EmailItem {
  std::string to_email;
  std::string to_name;  // may be empty
  std::string subject;
  std::string html_body;
  bool operator==(const EmailItem&) const = default;
};

struct EmailBatchPayload {
  std::string smtp_host;
  uint16_t smtp_port = 0;  // 0 reads; the batch refuses it
  std::string username;    // also the sender's address
  std::string password;    // secret
  std::string from_name;   // may be empty
  std::vector<EmailItem> items;
  bool operator==(const EmailBatchPayload&) const = default;
};

struct ZaloItem {
  std::string user_id;
  std::string text;
  bool operator==(const ZaloItem&) const = default;
};

struct ZaloBatchPayload {
  std::string access_token;  // secret
  std::vector<ZaloItem> items;
  bool operator==(const ZaloBatchPayload&) const = default;
};

struct NetlifyDeployPayload {
  std::string api_token;  // secret
  std::string site_id;
  std::string index_html;  // the whole single-file website
  bool operator==(const NetlifyDeployPayload&) const = default;
};

// The answer of the two batches.
struct BatchSendResult {
  uint64_t sent = 0;
  uint64_t failed = 0;
  std::string message;
  bool operator==(const BatchSendResult&) const = default;
};

template <>
struct RecordSchema<EmailItem> {
  static constexpr std::string_view name = "EmailItem";
  static constexpr auto fields =
      std::make_tuple(field("toEmail", &EmailItem::to_email), field("toName", &EmailItem::to_name),
                      field("subject", &EmailItem::subject), field("htmlBody", &EmailItem::html_body));
};

template <>
struct RecordSchema<EmailBatchPayload> {
  static constexpr std::string_view name = "EmailBatchPayload";
  static constexpr bool holds_secret = true;
  static constexpr auto fields = std::make_tuple(
      field("smtpHost", &EmailBatchPayload::smtp_host), field("smtpPort", &EmailBatchPayload::smtp_port),
      field("username", &EmailBatchPayload::username), field("password", &EmailBatchPayload::password),
      field("fromName", &EmailBatchPayload::from_name), field("items", &EmailBatchPayload::items));
};

template <>
struct RecordSchema<ZaloItem> {
  static constexpr std::string_view name = "ZaloItem";
  static constexpr auto fields =
      std::make_tuple(field("userId", &ZaloItem::user_id), field("text", &ZaloItem::text));
};

template <>
struct RecordSchema<ZaloBatchPayload> {
  static constexpr std::string_view name = "ZaloBatchPayload";
  static constexpr bool holds_secret = true;
  static constexpr auto fields = std::make_tuple(field("accessToken", &ZaloBatchPayload::access_token),
                                                 field("items", &ZaloBatchPayload::items));
};

template <>
struct RecordSchema<NetlifyDeployPayload> {
  static constexpr std::string_view name = "NetlifyDeployPayload";
  static constexpr bool holds_secret = true;
  static constexpr auto fields = std::make_tuple(field("apiToken", &NetlifyDeployPayload::api_token),
                                                 field("siteId", &NetlifyDeployPayload::site_id),
                                                 field("indexHtml", &NetlifyDeployPayload::index_html));
};

template <>
struct RecordSchema<BatchSendResult> {
  static constexpr std::string_view name = "BatchSendResult";
  static constexpr auto fields =
      std::make_tuple(field("sent", &BatchSendResult::sent), field("failed", &BatchSendResult::failed),
                      field("message", &BatchSendResult::message));
};

}  // namespace kestrova
