#!/usr/bin/env bash
# The interface's generated command client must be what the command table
# describes today: regenerates it from kestrova-invoke --describe and fails
# when the committed ui/src/commands/generated.ts differs.
# Usage: client_current_test.sh <path to kestrova-invoke> <repository root>
set -euo pipefail
invoke="$1"
root="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$invoke" --describe >"$work/describe.json"
count="$(node -e 'const d=JSON.parse(require("fs").readFileSync(process.argv[1],"utf8"));console.log(d.commands.length)' "$work/describe.json")"
if [ "$count" != "123" ]; then
  echo "FAIL describe lists $count commands, expected 123" >&2
  exit 1
fi
node "$root/ui/scripts/gen-command-client.mjs" --check "$work/describe.json"
