#!/usr/bin/env bash
# scripts/stages.sh: a stage runs its command with the caller's variables in sight, keeps its status and
# logs its name, and the summary counts the failed stage.
set -euo pipefail
. "$1/scripts/stages.sh"
PIKON_STAGE_LOG=$(mktemp)
trap 'rm -f "$PIKON_STAGE_LOG"' EXIT
seconds=7 name=kept start=kept status=kept
show() { echo "$seconds $name $start $status"; }
[ "$(stage seen show 2>/dev/null)" = "7 kept kept kept" ] || { echo "a stage hid the caller's variables"; exit 1; }
fail() { return 3; }
rc=0
stage broken fail 2>/dev/null || rc=$?
[ "$rc" = 3 ] || { echo "a failed stage returned $rc"; exit 1; }
grep -q '^broken [0-9]* 3$' "$PIKON_STAGE_LOG" || { echo "the failed stage is not logged"; exit 1; }
summary=$( (exit 1) || stage_summary 2>&1 || true)
grep -q "broken .*(failed)" <<<"$summary" || { echo "the summary does not mark the failed stage"; exit 1; }
echo ok
