#!/bin/sh
# One timed libFuzzer run of a reader's harness, in fork mode over JOBS
# processes, from the seeds kept beside this script and the corpus earlier
# runs grew in BUILD; prints the run's closing figures. Status 1 when the run
# had a finding (crash, timeout or out-of-memory), 0 otherwise.
#
#   campaign.sh READER SECONDS JOBS BUILD
set -u
reader=$1 seconds=$2 jobs=$3 build=$4
here=$(dirname "$0")
seeds=$here/corpus/$reader
dict=""
[ -f "$here/$reader.dict" ] && dict="-dict=$here/$reader.dict"
work=$build/corpus/$reader
findings=$build/findings/$reader
log=$build/$reader.log
mkdir -p "$work" "$findings"
# A stack with each undefined-behaviour report, in the log.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
echo "fuzzing $reader for $seconds s on $jobs processes (log $log)"
# New inputs go to the first folder, so the kept seeds stay as they are.
"$build/velk-fuzz-$reader" $dict -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$findings/" \
  "$work" "$seeds" >"$log" 2>&1
status=$?
# The last status line: "#RUNS: cov: C ft: F corp: K exec/s E oom/timeout/crash:
# O/T/X time: Ss job: J ..."; E is the last job's own rate, so the rate of all
# processes together is worked out from RUNS and S.
awk -v reader="$reader" -v status="$status" -v findings="$findings" '
  /^#[0-9]+: cov: / { last = $0 }
  END {
    if (last == "") { printf "%s: no figures (libFuzzer status %d)\n", reader, status; exit 1 }
    n = split(last, f, " ")
    for (i = 2; i < n; i++) {
      key = f[i]; sub(/:$/, "", key); v[key] = f[i + 1]
    }
    runs = substr(f[1], 2) + 0
    seconds = v["time"] + 0
    split(v["oom/timeout/crash"], o, "/")
    rate = seconds > 0 ? runs / seconds : 0
    printf "%s: %d runs in %d s, %d exec/s (%s a process), cov %s, ft %s, corpus %s, oom/timeout/crash %s\n",
           reader, runs, seconds, rate, v["exec/s"], v["cov"], v["ft"], v["corp"],
           v["oom/timeout/crash"]
    if (o[1] + o[2] + o[3] > 0) printf "%s: findings in %s\n", reader, findings
    exit (o[1] + o[2] + o[3] > 0 || status != 0)
  }' "$log"
