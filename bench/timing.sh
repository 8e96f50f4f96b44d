# Timing helpers of the shell benchmarks (sourced): now, elapsed <start> <end> in seconds
# with three decimals, the median and the smallest of the numbers on standard input, the
# load average, and time_in.
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
smallest() { sort -n | head -1; }
load_average() { uptime | sed 's/.*load average/load average/'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# time_in <folder> <command>...: the seconds the command takes in the folder, its
# standard input at its end and its output dropped.
time_in() {
  local dir=$1 start end
  shift
  start=$(now)
  (cd "$dir" && "$@" </dev/null >/dev/null 2>&1)
  end=$(now)
  elapsed "$start" "$end"
}
