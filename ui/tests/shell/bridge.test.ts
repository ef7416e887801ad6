// The command client against a fake shell: a postMessage that records each
// call and answers through the receiver the page installs, as the shell does.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

type Bridge = typeof import("../../src/shell/bridge");

interface SentMessage {
  id: number;
  cmd: string;
  args: Record<string, unknown>;
}

interface PostedMessage {
  id: number;
  cmd?: string;
  args?: unknown;
  bytes?: unknown;
  slice?: { key: string; total: number; at: number; text: string };
}

// The slice size, needed before the module is loaded for each test (and
// checked against it below).
const SLICE_BYTES = 3 * 32 * 1024;

let sent: SentMessage[];
let posted: PostedMessage[];
let bridge: Bridge;

// Records each message as posted and, for the checks below, each call's
// argument text read back into an object (slices are only posted).
function recordMessage(message: unknown): void {
  const raw = message as PostedMessage;
  posted.push(raw);
  if (raw.slice) return;
  sent.push({ id: raw.id, cmd: raw.cmd!, args: JSON.parse(raw.args as string) });
}

// The bytes of each argument sliced for call `id`, joined again as the
// shell does, checking that every slice starts where the last ended.
function slicedBytes(id: number): Record<string, number[]> {
  const joined: Record<string, number[]> = {};
  for (const message of posted) {
    if (!message.slice || message.id !== id) continue;
    const { key, total, at, text } = message.slice;
    const bytes = (joined[key] ??= []);
    expect(at).toBe(bytes.length);
    expect(text.length).toBeLessThanOrEqual((bridge.BYTES_SLICE / 3) * 4);
    bytes.push(...Buffer.from(text, "base64"));
    expect(bytes.length).toBeLessThanOrEqual(total);
  }
  return joined;
}

function installFakeShell(postMessage?: (message: unknown) => void): void {
  window.webkit = {
    messageHandlers: {
      kestrova: {
        postMessage: postMessage ?? recordMessage,
      },
    },
  };
}

function shellAnswers(id: number, ok: boolean, text: string): void {
  window.__KESTROVA_BRIDGE__!.settle(id, ok, text);
}

function shellEmits(event: string, payload: unknown): void {
  window.__KESTROVA_BRIDGE__!.emit(event, JSON.stringify(payload));
}

beforeEach(async () => {
  sent = [];
  posted = [];
  installFakeShell();
  vi.resetModules();
  bridge = await import("../../src/shell/bridge");
});

afterEach(() => {
  delete window.webkit;
  delete window.__KESTROVA_BRIDGE__;
});

describe("invoke", () => {
  it("posts the id, command name and arguments to the shell", () => {
    void bridge.invoke("get_recent_files_meta_cmd", { paths: ["a.qvt"] });
    expect(sent).toEqual([{ id: 1, cmd: "get_recent_files_meta_cmd", args: { paths: ["a.qvt"] } }]);
  });

  it("posts the arguments as JSON text, which the shell hands on unread", () => {
    void bridge.invoke("open_project_cmd", { path: "/tmp/Trường.qvt", password: null });
    expect(posted).toEqual([{ id: 1, cmd: "open_project_cmd", args: '{"path":"/tmp/Trường.qvt","password":null}' }]);
  });

  it("sends a left-out parameter as null, never omitted", () => {
    void bridge.invoke("prepare_for_update_cmd", { targetVersion: undefined });
    expect(sent[0].args).toEqual({ targetVersion: null });
    expect(Object.keys(sent[0].args)).toEqual(["targetVersion"]);
  });

  it("sends bytes ahead of the call as slices of exactly the viewed bytes, left out of the text", () => {
    const buffer = new Uint8Array([9, 0, 255, 128, 7]);
    void bridge.invoke("write_export_file_cmd", {
      path: "/tmp/a.xlsx",
      bytes: buffer.subarray(1, 4),
      openAfterSave: false,
    });
    expect(posted).toEqual([
      { id: 1, slice: { key: "bytes", total: 3, at: 0, text: "AP+A" } },
      { id: 1, cmd: "write_export_file_cmd", args: '{"path":"/tmp/a.xlsx","openAfterSave":false}', bytes: ["bytes"] },
    ]);
  });

  // Around the slice size, with two byte arguments and other views than
  // Uint8Array: every byte arrives once, in order, in slices no larger
  // than the shell takes, and the call comes last.
  it.each([0, 1, SLICE_BYTES - 1, SLICE_BYTES, SLICE_BYTES + 1, 2 * SLICE_BYTES + 2])(
    "slices %i bytes",
    (length) => {
      expect(bridge.BYTES_SLICE).toBe(SLICE_BYTES);
      const bytes = Uint8Array.from({ length }, (_, i) => (i * 7919 + 13) & 0xff);
      const words = new Uint16Array([0x0102, 0xfffe]);
      void bridge.invoke("write_export_file_cmd", { path: "/tmp/b.zip", bytes, other: words });
      expect(slicedBytes(1)).toEqual({
        bytes: [...bytes],
        other: [...new Uint8Array(words.buffer)],
      });
      const call = posted[posted.length - 1];
      expect(call).toEqual({
        id: 1,
        cmd: "write_export_file_cmd",
        args: '{"path":"/tmp/b.zip"}',
        bytes: ["bytes", "other"],
      });
      expect(posted.filter((message) => message.slice?.key === "bytes")).toHaveLength(
        Math.max(1, Math.ceil(length / SLICE_BYTES)),
      );
    },
  );

  it("posts no byte list for a call without bytes", () => {
    void bridge.invoke("open_project_cmd", { path: "/tmp/a.qvt" });
    expect(posted).toEqual([{ id: 1, cmd: "open_project_cmd", args: '{"path":"/tmp/a.qvt"}' }]);
  });

  // Lengths around the padding and around the encoder's slices, against
  // Node's own encoder.
  it.each([0, 1, 2, 3, 4, 3 * 8192 - 1, 3 * 8192, 3 * 8192 + 1, 3 * 8192 * 2 + 2])("Base64 of %i bytes", (length) => {
    const bytes = Uint8Array.from({ length }, (_, i) => (i * 7919 + 13) & 0xff);
    expect(bridge.bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
  });

  it("sends an empty object when a command takes no arguments", () => {
    void bridge.invoke("flush_project_cmd");
    expect(sent[0].args).toEqual({});
  });

  it.each([
    ["an object", '{"a":1,"b":[true,null]}', { a: 1, b: [true, null] }],
    ["null", "null", null],
    ["a string", '"Kestrova"', "Kestrova"],
    ["a number", "42", 42],
  ])("resolves with the decoded result (%s)", async (_label, text, expected) => {
    const call = bridge.invoke("some_cmd", {});
    shellAnswers(sent[0].id, true, text);
    await expect(call).resolves.toEqual(expected);
  });

  it("rejects with the error text unchanged", async () => {
    const call = bridge.invoke("no_such_cmd", {});
    shellAnswers(sent[0].id, false, "Command no_such_cmd not found");
    await expect(call).rejects.toBe("Command no_such_cmd not found");
  });

  it("matches answers to calls by id when they come back out of order", async () => {
    const first = bridge.invoke("first_cmd", {});
    const second = bridge.invoke("second_cmd", {});
    expect(sent.map((m) => m.id)).toEqual([1, 2]);
    shellAnswers(2, true, '"second"');
    shellAnswers(1, false, "first failed");
    await expect(second).resolves.toBe("second");
    await expect(first).rejects.toBe("first failed");
  });

  it("ignores a second answer and an answer for an unknown id", async () => {
    const call = bridge.invoke("some_cmd", {});
    shellAnswers(99, false, "not mine");
    shellAnswers(1, true, "1");
    shellAnswers(1, false, "late");
    await expect(call).resolves.toBe(1);
  });

  it("rejects when the result is not readable JSON", async () => {
    const call = bridge.invoke("some_cmd", {});
    shellAnswers(1, true, "{broken");
    await expect(call).rejects.toBe(bridge.UNREADABLE_REPLY_ERROR);
  });

  it("rejects with a text when posting the message fails", async () => {
    installFakeShell(() => {
      throw new Error("DataCloneError");
    });
    await expect(bridge.invoke("some_cmd", {})).rejects.toBe("DataCloneError");
  });

  it("rejects outside the shell without posting anything", async () => {
    delete window.webkit;
    expect(bridge.isInShell()).toBe(false);
    await expect(bridge.invoke("some_cmd", {})).rejects.toBe(bridge.NOT_IN_SHELL_ERROR);
  });
});

describe("listen", () => {
  const progress = { phase: "Đang xếp", percent: 40 };

  it("delivers the decoded payload of the named event only", () => {
    const received: unknown[] = [];
    bridge.listen("solve-progress", (payload) => received.push(payload));
    shellEmits("other-event", { x: 1 });
    shellEmits("solve-progress", progress);
    expect(received).toEqual([progress]);
  });

  it("stops delivering after unlisten, and unlisten twice is harmless", () => {
    const received: unknown[] = [];
    const unlisten = bridge.listen("solve-progress", (payload) => received.push(payload));
    shellEmits("solve-progress", 1);
    unlisten();
    unlisten();
    shellEmits("solve-progress", 2);
    expect(received).toEqual([1]);
  });

  it("keeps the other listeners when one unlistens or throws", () => {
    const received: string[] = [];
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const unlistenA = bridge.listen("solve-progress", () => {
      received.push("a");
      unlistenA();
    });
    bridge.listen("solve-progress", () => {
      throw new Error("boom");
    });
    bridge.listen("solve-progress", () => received.push("c"));
    shellEmits("solve-progress", progress);
    shellEmits("solve-progress", progress);
    expect(received).toEqual(["a", "c", "c"]);
    expect(errors).toHaveBeenCalledTimes(2);
    errors.mockRestore();
  });

  it("treats the same function listened twice as two registrations", () => {
    let count = 0;
    const handler = () => void count++;
    const unlistenFirst = bridge.listen("solve-progress", handler);
    bridge.listen("solve-progress", handler);
    unlistenFirst();
    shellEmits("solve-progress", progress);
    expect(count).toBe(1);
  });
});
