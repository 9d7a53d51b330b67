# Sourced by scripts/test and scripts/fuzz: `stage NAME COMMAND...` runs COMMAND and appends NAME and its
# seconds to $PIKON_STAGE_LOG (when set); stage_summary prints them with the total and CI's budget.
# Its locals carry a prefix: bash's locals are seen by the functions a stage runs, and a plain name such as
# `seconds` would hide the caller's variable of that name from the stage's command.
stage() {
  local _stage_name=$1 _stage_start _stage_seconds _stage_status=0
  shift
  _stage_start=$(date +%s)
  "$@" || _stage_status=$?
  _stage_seconds=$(($(date +%s) - _stage_start))
  echo "stage $_stage_name: $_stage_seconds s" >&2
  [ -n "${PIKON_STAGE_LOG:-}" ] && echo "$_stage_name $_stage_seconds $_stage_status" >> "$PIKON_STAGE_LOG"
  return $_stage_status
}

# The budget (README, Test): 40 minutes on 2 cores, 12 on 8; in between, the cores share the work.
stage_summary() {
  local status=$? cores total=0 budget name seconds rc
  [ -s "${PIKON_STAGE_LOG:-}" ] || return $status
  cores=$(nproc)
  budget=$((cores <= 2 ? 40 : cores >= 8 ? 12 : 80 / cores))
  echo "== stage times on $cores cores ==" >&2
  while read -r name seconds rc; do
    printf '  %-10s %5d s%s\n' "$name" "$seconds" "$([ "$rc" = 0 ] || echo "  (failed)")" >&2
    total=$((total + seconds))
  done < "$PIKON_STAGE_LOG"
  printf '  %-10s %5d s (%d min; budget %d min)\n' total "$total" $(((total + 59) / 60)) "$budget" >&2
  [ "$total" -le $((budget * 60)) ] || echo "  CI took longer than its budget of $budget minutes" >&2
  return $status
}
