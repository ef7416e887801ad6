#!/usr/bin/env bash
# Checks kestrova-invoke end to end: one JSON answer line per call, the
# command list, an asynchronous answer written before the program exits,
# and a refused line.  Usage: invoke_test.sh <path to kestrova-invoke>
set -euo pipefail
invoke="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"

check() {  # name, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3" >&2
    exit 1
  fi
}

answer="$(echo '{"cmd":"get_recent_files_meta_cmd","args":{"paths":[]}}' | "$invoke")"
check "recent files" '{"ok":true,"value":[]}' "$answer"

answer="$(printf '%s\n' "{\"cmd\":\"get_recent_files_meta_cmd\",\"args\":{\"paths\":[\"$home/none.qvt\"]},\"id\":1}" | "$invoke")"
check "recent files with id" "{\"id\":1,\"ok\":true,\"value\":[{\"filePath\":\"$home/none.qvt\",\"modifiedAt\":\"\",\"exists\":false}]}" "$answer"

count="$("$invoke" --list | wc -l)"
check "command list" "123" "$count"
"$invoke" --list | grep -qx 'start_background_solve_cmd'

# The asynchronous answer comes after the synchronous one, and before exit.
answers="$(printf '%s\n' '{"cmd":"send_zalo_batch_cmd","args":{}}' '{"cmd":"cancel_background_solve_cmd"}' | "$invoke")"
check "answer count" "2" "$(printf '%s\n' "$answers" | wc -l)"
printf '%s\n' "$answers" | grep -qx '{"ok":true,"value":null}'
printf '%s\n' "$answers" | grep -qx '{"ok":false,"error":"invalid args `payload` for command `send_zalo_batch_cmd`: command send_zalo_batch_cmd missing required key payload"}'

# The description carries argument keys and types from the table and the
# records' fields with their presence.
described="$("$invoke" --describe | python3 -c '
import json, sys
d = json.load(sys.stdin)
rows = {c["name"]: c for c in d["commands"]}
open_args = [(a["key"], a["required"], a["type"]["type"]) for a in rows["open_project_cmd"]["arguments"]]
school = {f["key"]: f["presence"] for f in d["records"]["SchoolInfo"]["fields"]}
print(len(rows), open_args, rows["open_project_cmd"]["result"], school["hasEvening"], school["name"],
      rows["start_background_solve_cmd"]["form"], rows["flush_project_cmd"]["result"]["type"])
')"
check "describe" "123 [('path', True, 'text'), ('password', False, 'optional')] {'type': 'record', 'name': 'ProjectData'} defaulted required asynchronous null" "$described"

answer="$(echo '{"cmd":"no_such_cmd_at_all","args":{}}' | "$invoke")"
check "unknown command" '{"ok":false,"error":"Command no_such_cmd_at_all not found"}' "$answer"

answer="$(echo '["not","a","call"]' | "$invoke")"
case "$answer" in
  '{"ok":false,"error":"'*) ;;
  *) check "refused line" '{"ok":false,...}' "$answer" ;;
esac
echo "kestrova-invoke: all checks passed"
