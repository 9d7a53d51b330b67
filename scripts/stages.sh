# Sourced by scripts/test and scripts/fuzz: `stage NAME COMMAND...` runs COMMAND and appends NAME and its
# seconds to $PIKON_STAGE_LOG (when set); stage_summary prints them with the total and CI's budget.
stage() {
  local name=$1 start seconds status=0
  shift
  start=$(date +%s)
  "$@" || status=$?
  seconds=$(($(date +%s) - start))
  echo "stage $name: $seconds s" >&2
  [ -n "${PIKON_STAGE_LOG:-}" ] && echo "$name $seconds $status" >> "$PIKON_STAGE_LOG"
  return $status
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
