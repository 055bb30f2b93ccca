#!/usr/bin/env bash
# How fast kivobinkd reads binkd's log, against wc -l and Debian's binkdlogstat
# on the same file, and how much memory it takes.
#
#   bash bench/bench_binkd_log.sh [SIZE_MB]     (default 1024: a log of 1 GB)
#
# Builds kivobinkd in release mode (cmake --preset release), makes a log of
# SIZE_MB by repeating the session lines of real binkd runs (the fixtures of
# tests/binkd), reads it once so that it is in the page cache, then runs the
# three programs in turn, A B A B ..., RUNS times (default 5), each timed
# around its run (the peak memory from /usr/bin/time -v). Prints MB/s, the ratios pair by pair (median) and the peak
# memory, as Markdown. binkdlogstat is Debian's binkd package's script (perl).
# Nothing is asserted. The work directory is under $TMPDIR (or /tmp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
size_mb=${1:-1024}
runs=${RUNS:-5}
say() { echo "bench: $*" >&2; }

logstat=/usr/sbin/binkdlogstat
[[ -x $logstat ]] || { echo "binkdlogstat is missing: bash scripts/install-deps (package binkd)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (package time)" >&2; exit 1; }

say "building kivobinkd in release mode"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target kivobinkd >/dev/null)
bin="$root/build/release/bin/kivobinkd"

work="$(mktemp -d "${TMPDIR:-/tmp}/kivobinkd-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
log=$work/binkd.log
say "making a log of $size_mb MB from real session lines"
cat "$root"/tests/binkd/fixtures/*.log > "$work/sessions"
while [[ $(stat -c %s "$work/sessions") -lt 1048576 ]]; do
  cat "$work/sessions" "$work/sessions" > "$work/twice" && mv "$work/twice" "$work/sessions"
done
# Whole lines only: the chunk is whole fixture files, repeated to the size.
chunk_bytes=$(stat -c %s "$work/sessions")
for _ in $(seq $((size_mb * 1048576 / chunk_bytes))); do cat "$work/sessions"; done > "$log"
bytes=$(stat -c %s "$log")
lines=$(wc -l < "$log")
mkdir "$work/fd"
cat "$log" > /dev/null  # into the page cache

# Runs one command under /usr/bin/time -v (for the peak memory); prints
# "seconds peak_kb", the seconds measured around it to the microsecond.
timed() {
  local start end kb
  start=$(date +%s%N)
  /usr/bin/time -v -o "$work/time" "$@" > /dev/null 2>> "$work/stderr" || true
  end=$(date +%s%N)
  kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  awk -v a="$start" -v b="$end" -v kb="$kb" 'BEGIN { printf "%.4f %d\n", (b - a) / 1e9, kb }'
}

: > "$work/k"; : > "$work/w"; : > "$work/p"
for i in $(seq "$runs"); do
  say "run $i of $runs"
  timed "$bin" -l "$log" -d "$work/fd" --today 2026-12-24 >> "$work/k"
  timed wc -l "$log" >> "$work/w"
  timed sh -c "exec $logstat < '$log'" >> "$work/p"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
k=$(cut -d' ' -f1 "$work/k" | median)
w=$(cut -d' ' -f1 "$work/w" | median)
p=$(cut -d' ' -f1 "$work/p" | median)
k_vs_w=$(paste -d' ' "$work/k" "$work/w" | awk '{ print $1 / $3 }' | median)
p_vs_k=$(paste -d' ' "$work/p" "$work/k" | awk '{ print $1 / $3 }' | median)
k_mem=$(cut -d' ' -f2 "$work/k" | sort -n | tail -1)
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.0f", b / 1048576 }')
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.0f", b / 1048576 / s }'; }

# The same reading of a log of a tenth of the size: memory must not follow the size.
head -c $((bytes / 10)) "$log" > "$work/small.log"
small_mem=$(timed "$bin" -l "$work/small.log" -d "$work/fd" --today 2026-12-24 | cut -d' ' -f2)

cat <<MD
### kivobinkd reading binkd's log

A log of $mb MB ($lines lines) made by repeating the session lines of real binkd
1.1a runs, in the page cache; median of $runs runs each, the three programs in turn.
Made with \`bash bench/bench_binkd_log.sh\` on $(nproc) CPUs, $(date -u '+%Y-%m-%d %H:%M') UTC.

| Program | Seconds | MB/s | Peak memory |
|---|---:|---:|---:|
| kivobinkd | $k | $(rate "$k") | $k_mem KB |
| wc -l | $w | $(rate "$w") | $(cut -d' ' -f2 "$work/w" | sort -n | tail -1) KB |
| binkdlogstat (Debian, perl) | $p | $(rate "$p") | $(cut -d' ' -f2 "$work/p" | sort -n | tail -1) KB |

| Ratio, pair by pair (median) | Figure | Goal |
|---|---:|---|
| kivobinkd time / wc -l time | $(printf %.2f "$k_vs_w") | within 3 |
| binkdlogstat time / kivobinkd time | $(printf %.1f "$p_vs_k") | at least 10 |

Peak memory of kivobinkd on a log of a tenth of the size: $small_mem KB (on the whole log: $k_mem KB).
MD
