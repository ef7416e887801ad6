// email_batch.cpp - checks, the item loop and the summary of the e-mail
// batch.
#include "kestrova/notify/email_batch.hpp"

#include "kestrova/notify/mail_message.hpp"
#include "kestrova/notify/notify_text.hpp"
#include "kestrova/notify/smtp_client.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::notify {

namespace {

// The first failed check of the payload, in the order the user is told
// about them; empty when all pass.
Status check_payload(const EmailBatchPayload& payload) {
  if (trim_unicode_space(payload.smtp_host).empty()) return fail("Vui lòng nhập máy chủ SMTP (SMTP Host).");
  if (payload.smtp_port == 0) return fail("Cổng SMTP (SMTP Port) không hợp lệ (phải lớn hơn 0).");
  // A password of blanks is a password: it is sent as typed.
  if (trim_unicode_space(payload.username).empty() || payload.password.empty())
    return fail("Vui lòng nhập đầy đủ tài khoản và mật khẩu ứng dụng SMTP.");
  if (payload.items.empty()) return fail("Danh sách người nhận Email trống.");
  return {};
}

}  // namespace

Result<BatchSendResult> send_email_batch(const EmailBatchPayload& payload, const EmailBatchOptions& options) {
  KESTROVA_TRY(check_payload(payload));
  const std::string username = trim_unicode_space(payload.username);
  auto sender_address = check_mail_address(username);
  if (!sender_address) return fail("Địa chỉ email gửi không hợp lệ: " + sender_address.error());
  const Mailbox sender{*sender_address, trim_unicode_space(payload.from_name)};

  SmtpTransport transport;
  transport.host = trim_unicode_space(payload.smtp_host);
  transport.port = payload.smtp_port;
  transport.implicit_tls = payload.smtp_port == options.implicit_tls_port;
  transport.username = username;
  transport.password = payload.password;
  transport.timeout_ms = options.timeout_ms;
  transport.trusted_ca_file = options.trusted_ca_file;
  Status host_ok = check_smtp_host(transport);
  if (!host_ok.ok()) return fail("Lỗi cấu hình SMTP: " + host_ok.error());

  uint64_t sent = 0;
  uint64_t failed = 0;
  std::string latest_error;
  auto record_failure = [&](std::string text) {
    ++failed;
    latest_error = redact_secret(std::move(text), payload.password);
  };

  for (const EmailItem& item : payload.items) {
    auto recipient_address = check_mail_address(trim_unicode_space(item.to_email));
    if (!recipient_address) {
      record_failure("Địa chỉ nhận không hợp lệ (" + item.to_email + "): " + recipient_address.error());
      continue;
    }
    const Mailbox recipient{*recipient_address, trim_unicode_space(item.to_name)};
    auto message = build_html_message(sender, recipient, item.subject, item.html_body, rfc5322_date_now(),
                                      new_message_id(sender.address));
    if (!message) {
      record_failure(message.error());
      continue;
    }
    Status delivered = smtp_send(transport, sender.address, recipient.address, *message);
    if (delivered.ok()) {
      ++sent;
    } else {
      record_failure(delivered.error());
    }
  }

  if (failed == 0)
    return BatchSendResult{sent, 0, "Đã gửi thành công " + std::to_string(sent) + " email (thất bại: 0)."};
  const std::string quoted = truncate_with_ellipsis(latest_error, 300);
  if (sent > 0) {
    return BatchSendResult{sent, failed,
                           "Đã gửi thành công " + std::to_string(sent) +
                               " email (thất bại: " + std::to_string(failed) + "). Lỗi gần nhất: " + quoted};
  }
  return fail("Gửi thất bại " + std::to_string(failed) + "/" + std::to_string(failed) +
              " email. Lỗi gần nhất: " + quoted);
}

}  // namespace kestrova::notify
