// bridge_bytes.hpp - an export's bytes arriving over the script bridge in
// slices, ahead of the call that uses them.
//
// The script bridge carries only texts and plain values (a typed array
// arrives as an object keyed by index), so bytes cannot cross it as bytes.
// Sent as one Base64 text inside the argument text, a 50 MB export cost
// both processes together eight times its size: the text in the page, its
// copies on the way, the parsed document and the decoded bytes.  The page
// therefore posts each bytes argument first as slices of Base64 text
// (96 KB of bytes each; ui/src/shell/bridge.ts says why), as messages of
// their own: {id, slice: {key, total,
// at, text}}.  The shell decodes every slice as it arrives into one buffer
// per argument of that call, sized once from `total`, and the call's own
// message then names the arguments whose bytes came so ({..., bytes:
// ["bytes"]}); they go to the dispatcher as posted bytes, never as text.
//
// The inbox is freed for a call when its message comes (taken or refused),
// when a slice of it is refused, and for every call when the page loads
// again; a call that starts receiving ends any other still receiving (the
// page posts a call's slices and its message in one go).  A slice for a
// call that is not receiving, out of its order, larger than a slice may be
// or past the declared total is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::shell {

// Bytes per slice the page sends (a multiple of three, so every slice but
// the last is Base64 without padding), and the most text a slice may be.
inline constexpr size_t kBytesSliceBytes = 3 * 32 * 1024;
inline constexpr size_t kBytesSliceTextLimit = kBytesSliceBytes / 3 * 4;
// The most bytes one argument may declare.
inline constexpr uint64_t kPostedBytesLimit = uint64_t{1} << 30;

// One slice message as the window read it.
struct BytesSlice {
  int64_t id = 0;
  std::string key;
  uint64_t total = 0;  // the argument's whole size in bytes
  uint64_t at = 0;     // where this slice's bytes start
  std::string text;    // Base64 of this slice's bytes
};

struct ReceivingCall {
  int64_t id = 0;
  std::vector<PostedBytes> arguments;  // each filled up to its size so far
  std::vector<uint64_t> totals;        // the declared size of each
};

struct BytesInbox {
  std::vector<ReceivingCall> calls;
  // Calls lately closed after receiving, so a late slice of one is refused
  // rather than starting it again; bounded, as ids are not promised to
  // grow.
  std::deque<int64_t> closed;
};

// Decodes a slice into its call's buffer.  On failure the call's buffers
// are dropped, the call is closed, and the error is the text to answer the
// call with.
Status receive_slice(BytesInbox& inbox, BytesSlice slice);

// The posted bytes of call `id` for `keys`, every one complete, taken out
// of the inbox; the call is closed whether this succeeds or not.
// `command` names the call in the error.
Result<std::vector<PostedBytes>> take_call_bytes(BytesInbox& inbox, int64_t id, std::string_view command,
                                                 const std::vector<std::string>& keys);

// Closes call `id` if it was receiving and frees whatever it had received.
void close_call(BytesInbox& inbox, int64_t id);

// The page loaded again: no call of the old page will ever come.
void clear_inbox(BytesInbox& inbox);

}  // namespace kestrova::shell
