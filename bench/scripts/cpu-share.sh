# shellcheck shell=bash
# Sourced by the front ends' measurement scripts.
# cpu_percent PID SECONDS: the percentage of one core the process used over that many seconds.
cpu_percent() {
  local pid=$1 seconds=$2 before after start end
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  start=$(date +%s%N)
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  end=$(date +%s%N)
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v ns="$((end - start))" \
    'BEGIN {printf "%.2f", 100 * (t / hz) / (ns / 1e9)}'
}
