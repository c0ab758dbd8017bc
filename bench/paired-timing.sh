# Sourced by the whole-process comparisons: two commands timed in turn, the
# first then the second, so that a change in the machine's load falls on
# both alike. Times come from bash's own clock: no process starts to read it.

# Prints the median of the numbers given, one per line on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired RUNS FIRST SECOND: runs the commands (functions, usually) RUNS times
# each, in turn; sets FIRST_MS and SECOND_MS to their median times and RATIO
# to the median of the per-pair ratios second/first: how many times as fast
# as the second the first is.
paired() {
  local runs=$1 first=$2 second=$3 i t0 t1 t2 times
  times=$(mktemp)
  for ((i = 0; i < runs; i++)); do
    t0=${EPOCHREALTIME/[.,]/}; "$first"; t1=${EPOCHREALTIME/[.,]/}; "$second"; t2=${EPOCHREALTIME/[.,]/}
    echo "$(( t1 - t0 )) $(( t2 - t1 ))" >> "$times"
  done
  FIRST_MS=$(awk '{ print $1 / 1e3 }' "$times" | median)
  SECOND_MS=$(awk '{ print $2 / 1e3 }' "$times" | median)
  RATIO=$(awk '{ print $2 / $1 }' "$times" | median)
  rm -f "$times"
}

# report LABEL FIRST SECOND RUNS TARGET: one line for the last paired run.
report() {
  awk -v l="$1" -v a="$2" -v b="$3" -v n="$4" -v t="$5" -v fa="$FIRST_MS" -v fb="$SECOND_MS" -v r="$RATIO" 'BEGIN {
    printf "%s: %s %.2f ms, %s %.2f ms (medians of %d runs each)\n", l, a, fa, b, fb, n
    printf "  %s is %.2fx as fast as %s (median of the %d pairwise ratios; target %s)\n", a, r, b, n, t
  }'
}

load() { echo "  load: $(uptime | sed 's/.*load average/load average/')"; }
