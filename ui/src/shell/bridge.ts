// The interface's one channel to the desktop shell.
//
// A call goes out as window.webkit.messageHandlers.kestrova.postMessage(
// {id, cmd, args}), where args is the JSON text of the argument object: the
// shell hands that text to the back end's one strict reader as it came,
// instead of reading a structured copy of its own.  Bytes (an export's file)
// are left out of that text: they go first, each argument as slices of
// Base64 text in messages of their own, {id, slice: {key, total, at, text}},
// which the shell decodes as they arrive, and the call's message lists
// their keys as `bytes`.  The shell answers later by calling
// window.__KESTROVA_BRIDGE__.settle(id, ok, text), where text is the JSON of
// the result when ok and the error text otherwise.  Events arrive through
// window.__KESTROVA_BRIDGE__.emit(name, payloadJson).  Both answers and events
// come on the page's one script thread, in any order.

export type EventHandler<T = unknown> = (payload: T) => void;
export type Unlisten = () => void;

export interface BridgeReceiver {
  settle(id: number, ok: boolean, text: string): void;
  emit(event: string, payloadJson: string): void;
}

interface ScriptMessageHandler {
  postMessage(message: unknown): void;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, ScriptMessageHandler | undefined> };
    __KESTROVA_BRIDGE__?: BridgeReceiver;
  }
}

const HANDLER_NAME = "kestrova";

export const NOT_IN_SHELL_ERROR = "Chức năng này chỉ hoạt động trên ứng dụng desktop.";
export const UNREADABLE_REPLY_ERROR = "Phản hồi của ứng dụng không đọc được.";

interface PendingCall {
  resolve: (value: unknown) => void;
  reject: (error: string) => void;
}

let nextCallId = 1;
const pendingCalls = new Map<number, PendingCall>();
const eventListeners = new Map<string, Set<EventHandler>>();

function messageHandler(): ScriptMessageHandler | undefined {
  if (typeof window === "undefined") return undefined;
  return window.webkit?.messageHandlers?.[HANDLER_NAME];
}

// True when the page runs inside the desktop shell (its bridge is present).
export function isInShell(): boolean {
  return messageHandler() !== undefined;
}

function settle(id: number, ok: boolean, text: string): void {
  const call = pendingCalls.get(id);
  if (!call) return;
  pendingCalls.delete(id);
  if (!ok) {
    call.reject(text);
    return;
  }
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    call.reject(UNREADABLE_REPLY_ERROR);
    return;
  }
  call.resolve(value);
}

function emit(event: string, payloadJson: string): void {
  const handlers = eventListeners.get(event);
  if (!handlers || handlers.size === 0) return;
  let payload: unknown;
  try {
    payload = JSON.parse(payloadJson);
  } catch {
    return;
  }
  // A copy, so a handler that unlistens while being called does not disturb
  // the others; one failing handler does not keep the event from the rest.
  for (const handler of [...handlers]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(error);
    }
  }
}

function installReceiver(): void {
  if (typeof window === "undefined") return;
  window.__KESTROVA_BRIDGE__ = { settle, emit };
}

installReceiver();

// Bytes as Base64 text (RFC 4648, padded), the form kestrova-invoke and
// scripts send bytes in.  The engine's own encoder when it has one;
// otherwise in slices a multiple of three bytes long, so each slice's text
// joins the next without padding in between and no slice needs an argument
// list longer than the engine allows.
const BASE64_SLICE = 3 * 8192;

export function bytesToBase64(bytes: Uint8Array): string {
  const native = (bytes as Uint8Array & { toBase64?: () => string }).toBase64;
  if (typeof native === "function") return native.call(bytes);
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += BASE64_SLICE) {
    const slice = bytes.subarray(start, start + BASE64_SLICE);
    parts.push(btoa(String.fromCharCode.apply(null, slice as unknown as number[])));
  }
  return parts.join("");
}

// Bytes per slice: a multiple of three, so only the last slice's text is
// padded; the shell refuses a longer slice.  Measured with a 50 MB export:
// slices of megabytes leave more of their texts waiting for the collector
// in both processes at once (4.7 times the file at 3 MB, 3.4 at 96 KB),
// while the time stays the same down to this size.
export const BYTES_SLICE = 3 * 32 * 1024;

interface Slice {
  key: string;
  total: number;
  at: number;
  text: string;
}

interface WireCall {
  args: string;
  bytes?: string[];
}

// The arguments as the shell must see them.  A left-out parameter
// (undefined) would vanish on the way and reach the command as a missing
// argument, so it travels as null.  Bytes (a typed array) are taken out, to
// travel as slices: inside the text, as one Base64 text or an array of
// numbers, they would cost several times the file's size in both processes
// (the back end still reads both forms).
function wireCall(args: Record<string, unknown>): { call: WireCall; bytes: [string, Uint8Array][] } {
  const wire: Record<string, unknown> = {};
  const bytes: [string, Uint8Array][] = [];
  for (const [key, value] of Object.entries(args)) {
    if (value === undefined) {
      wire[key] = null;
      continue;
    }
    if (ArrayBuffer.isView(value)) {
      bytes.push([key, new Uint8Array(value.buffer, value.byteOffset, value.byteLength)]);
      continue;
    }
    wire[key] = value;
  }
  const call: WireCall = { args: JSON.stringify(wire) };
  if (bytes.length > 0) call.bytes = bytes.map(([key]) => key);
  return { call, bytes };
}

// Every argument's slices, then the call; an empty argument is one empty
// slice, so the shell knows it came.  All in one go: the shell relies on
// no other call's messages coming in between.
function postCall(handler: ScriptMessageHandler, id: number, cmd: string, args: Record<string, unknown>): void {
  const { call, bytes } = wireCall(args);
  for (const [key, view] of bytes) {
    let at = 0;
    do {
      const part = view.subarray(at, at + BYTES_SLICE);
      const slice: Slice = { key, total: view.byteLength, at, text: bytesToBase64(part) };
      handler.postMessage({ id, slice });
      at += part.byteLength;
    } while (at < view.byteLength);
  }
  handler.postMessage({ id, cmd, ...call });
}

// Runs a named command (or a shell operation "module|operation") with a JSON
// object of arguments.  Resolves with the decoded result, rejects with the
// error text (always a string).
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const handler = messageHandler();
  if (!handler) return Promise.reject(NOT_IN_SHELL_ERROR);
  const id = nextCallId++;
  return new Promise<T>((resolve, reject) => {
    pendingCalls.set(id, { resolve: resolve as (value: unknown) => void, reject });
    try {
      postCall(handler, id, name, args);
    } catch (error) {
      pendingCalls.delete(id);
      reject(error instanceof Error ? error.message : String(error));
    }
  });
}

// Registers a handler for a named event (`solve-progress`, ...).  The returned
// function removes it; calling that more than once does nothing further.
export function listen<T = unknown>(event: string, handler: EventHandler<T>): Unlisten {
  let handlers = eventListeners.get(event);
  if (!handlers) {
    handlers = new Set();
    eventListeners.set(event, handlers);
  }
  // Wrapped, so the same function listened twice is two registrations.
  const registration: EventHandler = (payload) => handler(payload as T);
  handlers.add(registration);
  return () => {
    const current = eventListeners.get(event);
    if (!current) return;
    current.delete(registration);
    if (current.size === 0) eventListeners.delete(event);
  };
}
