#!/usr/bin/env bash
# The assistant's service key in the system keyring, end to end: stored,
# read back, replaced and deleted through kestrova-invoke, against a keyring
# daemon of this test's own D-Bus session (run under dbus-run-session).
# The key must not reach the program's files.
#   credential_test.sh <path to kestrova-invoke>
set -euo pipefail
invoke="$1"
home="$(mktemp -d)"
cleanup() {
  [ -n "${keyring_pid:-}" ] && kill "$keyring_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# An unlocked login keyring, private to this session (made on first unlock).
eval "$(printf 'kestrova-test' | gnome-keyring-daemon --unlock --components=secrets)"
keyring_pid="${GNOME_KEYRING_PID:-}"
printf 'kestrova-test' | gnome-keyring-daemon --start --components=secrets >/dev/null

call() { printf '%s\n' "$1" | "$invoke"; }
check() {  # name, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3" >&2
    exit 1
  fi
}

check "nothing stored" '{"ok":true,"value":null}' "$(call '{"cmd":"get_ai_api_key_cmd"}')"
check "store" '{"ok":true,"value":null}' "$(call '{"cmd":"set_ai_api_key_cmd","args":{"key":"sk-test-Đ-123"}}')"
check "read back" '{"ok":true,"value":"sk-test-Đ-123"}' "$(call '{"cmd":"get_ai_api_key_cmd"}')"
check "replace" '{"ok":true,"value":null}' "$(call '{"cmd":"set_ai_api_key_cmd","args":{"key":"sk-second"}}')"
check "replaced" '{"ok":true,"value":"sk-second"}' "$(call '{"cmd":"get_ai_api_key_cmd"}')"
check "delete" '{"ok":true,"value":null}' "$(call '{"cmd":"set_ai_api_key_cmd","args":{"key":""}}')"
check "deleted" '{"ok":true,"value":null}' "$(call '{"cmd":"get_ai_api_key_cmd"}')"
check "delete again" '{"ok":true,"value":null}' "$(call '{"cmd":"set_ai_api_key_cmd","args":{"key":""}}')"

# With a project open the key goes to the keyring only: not into the
# project file (nor its journal) and not into the audit log.
project="$home/truong.qvt"
answers="$(printf '%s\n' \
  '{"cmd":"create_sample_project_cmd","args":{"kind":"tieu_hoc","customPath":"'"$project"'"}}' \
  '{"cmd":"set_ai_api_key_cmd","args":{"key":"sk-with-project"}}' \
  '{"cmd":"get_project_data_cmd"}' | "$invoke")"
check "stored with a project open" '{"ok":true,"value":null}' "$(printf '%s\n' "$answers" | sed -n 2p)"
if printf '%s\n' "$answers" | sed -n 3p | grep -q "sk-with-project"; then
  echo "FAIL the key reached the project data or its audit log" >&2
  exit 1
fi
if grep -qs "sk-with-project" "$project"*; then
  echo "FAIL the key was written to the project file" >&2
  exit 1
fi
check "read back with a project" '{"ok":true,"value":"sk-with-project"}' "$(call '{"cmd":"get_ai_api_key_cmd"}')"
call '{"cmd":"set_ai_api_key_cmd","args":{"key":""}}' >/dev/null

# The keyring keeps its own encrypted files; none of ours holds the key.
if grep -rqs -e "sk-second" -e "sk-with-project" "$XDG_CONFIG_HOME" "$home/data/kestrova" 2>/dev/null; then
  echo "FAIL the key was written to the program's files" >&2
  exit 1
fi
echo "credential store: 12 checks passed"
