// bridge_bytes.cpp - the inbox of byte slices posted ahead of their call.
#include "kestrova/shell/bridge_bytes.hpp"

#include <algorithm>

#include "kestrova/commands/export_bytes.hpp"

namespace kestrova::shell {

namespace {

// Enough to refuse the late slices of the calls the page just made.
constexpr size_t kClosedCallsKept = 64;

std::string call_text(int64_t id) { return "Lời gọi số " + std::to_string(id) + " "; }

std::vector<ReceivingCall>::iterator find_call(BytesInbox& inbox, int64_t id) {
  return std::find_if(inbox.calls.begin(), inbox.calls.end(),
                      [id](const ReceivingCall& call) { return call.id == id; });
}

bool was_closed(const BytesInbox& inbox, int64_t id) {
  return std::find(inbox.closed.begin(), inbox.closed.end(), id) != inbox.closed.end();
}

// Drops the call's buffers and notes it closed; the refusal is returned so
// a caller can answer with it in one line.
Error refuse(BytesInbox& inbox, int64_t id, std::string text) {
  close_call(inbox, id);
  return fail(std::move(text));
}

}  // namespace

void close_call(BytesInbox& inbox, int64_t id) {
  auto call = find_call(inbox, id);
  if (call == inbox.calls.end()) return;
  inbox.calls.erase(call);
  inbox.closed.push_back(id);
  if (inbox.closed.size() > kClosedCallsKept) inbox.closed.pop_front();
}

void clear_inbox(BytesInbox& inbox) {
  inbox.calls.clear();
  inbox.closed.clear();
}

Status receive_slice(BytesInbox& inbox, BytesSlice slice) {
  const std::string call = call_text(slice.id);
  auto found = find_call(inbox, slice.id);
  if (found == inbox.calls.end()) {
    // A call starts receiving with the first slice of an argument.
    if (slice.at != 0 || was_closed(inbox, slice.id)) {
      return fail(call + "không còn nhận dữ liệu byte (lời gọi đã xong hoặc không có).");
    }
    // The page posts a call's slices and its message in one go, so a call
    // still receiving when another starts belongs to a page that went away
    // mid-call: its bytes will never be used.
    while (!inbox.calls.empty()) close_call(inbox, inbox.calls.front().id);
    inbox.calls.push_back(ReceivingCall{slice.id, {}, {}});
    found = inbox.calls.end() - 1;
  }
  ReceivingCall& receiving = *found;
  if (slice.key.empty()) return refuse(inbox, slice.id, call + "gửi dữ liệu byte không có tên tham số.");
  if (slice.text.size() > kBytesSliceTextLimit) {
    return refuse(inbox, slice.id,
                  call + "gửi một phần dữ liệu byte quá lớn cho tham số \"" + slice.key + "\".");
  }
  auto named = std::find_if(receiving.arguments.begin(), receiving.arguments.end(),
                            [&](const PostedBytes& argument) { return argument.key == slice.key; });
  if (named == receiving.arguments.end()) {
    if (slice.at != 0) {
      return refuse(inbox, slice.id, call + "gửi dữ liệu byte sai thứ tự cho tham số \"" + slice.key + "\".");
    }
    if (slice.total > kPostedBytesLimit) {
      return refuse(inbox, slice.id, call + "gửi tham số \"" + slice.key + "\" quá lớn.");
    }
    PostedBytes& argument = receiving.arguments.emplace_back();
    argument.key = slice.key;
    // Sized once: a buffer that grew by doubling would hold two copies at
    // its last move.
    argument.bytes.reserve(static_cast<size_t>(slice.total));
    receiving.totals.push_back(slice.total);
    named = receiving.arguments.end() - 1;
  }
  const uint64_t total = receiving.totals[static_cast<size_t>(named - receiving.arguments.begin())];
  std::vector<uint8_t>& bytes = named->bytes;
  if (slice.at != bytes.size() || slice.total != total) {
    return refuse(inbox, slice.id, call + "gửi dữ liệu byte sai thứ tự cho tham số \"" + slice.key + "\".");
  }
  // Base64 of n bytes is 4 characters per 3; checked before decoding, so a
  // slice past the total never grows the buffer.
  if (slice.text.size() / 4 * 3 > total - bytes.size() + 2) {
    return refuse(inbox, slice.id, call + "gửi tham số \"" + slice.key + "\" dài hơn kích thước đã báo.");
  }
  Status decoded = append_base64(slice.text, bytes);
  if (!decoded.ok()) {
    return refuse(
        inbox, slice.id,
        call + "gửi dữ liệu byte không đọc được cho tham số \"" + slice.key + "\": " + decoded.error());
  }
  if (bytes.size() > total) {
    return refuse(inbox, slice.id, call + "gửi tham số \"" + slice.key + "\" dài hơn kích thước đã báo.");
  }
  return {};
}

Result<std::vector<PostedBytes>> take_call_bytes(BytesInbox& inbox, int64_t id, std::string_view command,
                                                 const std::vector<std::string>& keys) {
  const std::string call = "Lời gọi \"" + std::string(command) + "\" ";
  auto found = find_call(inbox, id);
  std::vector<PostedBytes> taken;
  for (const std::string& key : keys) {
    if (std::count(keys.begin(), keys.end(), key) > 1) {
      return refuse(inbox, id, call + "kể tham số byte \"" + key + "\" hai lần.");
    }
    if (found == inbox.calls.end()) {
      return refuse(inbox, id, call + "thiếu dữ liệu byte của tham số \"" + key + "\".");
    }
    auto named = std::find_if(found->arguments.begin(), found->arguments.end(),
                              [&](const PostedBytes& argument) { return argument.key == key; });
    size_t index = static_cast<size_t>(named - found->arguments.begin());
    if (named == found->arguments.end() || named->bytes.size() != found->totals[index]) {
      return refuse(inbox, id, call + "thiếu dữ liệu byte của tham số \"" + key + "\".");
    }
    taken.push_back(std::move(*named));
  }
  close_call(inbox, id);
  return taken;
}

}  // namespace kestrova::shell
