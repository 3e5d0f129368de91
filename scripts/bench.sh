#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one benchmark command. Builds what it measures in a tree of its own without
# sanitizers (build/bench), then prints each figure of the panel beside its reference,
# both measured in this run, one after the other in each round: their medians, the median
# of the rounds' ratios (panel / reference), the machine's load while it was measured and
# whether the instrument is finer than the figure. Then the other benchmarks' medians, and
# the Windows program's start-up under Wine beside an empty window under Wine.
# Reports only: no figure makes it fail. Every process it starts is stopped at the end.
#   scripts/bench.sh
#   SORELL_BENCH_IDLE_SECONDS=60   the idle CPU interval (shorter for a quick run)
#   SORELL_BENCH_RUNS=11           start-ups of each program
#   SORELL_BENCH_WINDOW_ONLY=1     only the start-up, memory and idle CPU rows
# The output is also kept in build/bench/bench-report.txt, the benchmarks' own output and
# JSON in build/bench/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
idle_seconds="${SORELL_BENCH_IDLE_SECONDS:-60}"
runs="${SORELL_BENCH_RUNS:-11}"
window_only="${SORELL_BENCH_WINDOW_ONLY:-}"
repetitions=3
warmup=5
tree="$PWD/build/bench"
logs="$tree/logs"
program_folder="$tree/panel"

scripts/install-deps.sh --bench
mkdir -p "$logs"
echo "building in build/bench (log: build/bench/logs/build.log) ..."
if ! { cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_BENCH=ON -DSORELL_SANITIZE_ADDRESS=OFF \
         -DSORELL_SANITIZE_THREAD=OFF -DSORELL_LIGHT_DEBUG_INFO=ON &&
       cmake --build "$tree" -j"$(nproc)" --target sorell-panel sorell_program_folder sorell_bench_all; } \
     >"$logs/build.log" 2>&1; then
  tail -n 30 "$logs/build.log"
  exit 1
fi

scratch="$(mktemp -d "$tree/scratch.XXXXXX")"
pids=()   # processes started here, stopped in reverse order
groups=() # process groups of benchmark programs (with the simulators they start)
stop_all() {
  local i
  for i in "${groups[@]}"; do kill -- "-$i" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for i in "${pids[@]}"; do wait "$i" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Stops one process started here and forgets it.
stop() {
  local kept=() pid
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  pids=("${kept[@]}")
}

load1() { cut -d' ' -f1 /proc/loadavg; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Microseconds as a reader takes them in.
duration() {
  awk -v us="$1" 'BEGIN {
    if (us == "nan") print "n/a"
    else if (us >= 100000) printf "%.0f ms", us / 1000
    else if (us >= 1000) printf "%.1f ms", us / 1000
    else if (us >= 10) printf "%.0f us", us
    else if (us >= 1) printf "%.1f us", us
    else printf "%.0f ns", us * 1000 }'
}
# "finer" when the instrument's step is at most a tenth of the (smaller) figure it reads.
instrument() {
  awk -v step="$1" -v figure="$2" -v what="$3" 'BEGIN {
    if (figure == "nan" || figure <= 0) { printf "    instrument: %s; NOT finer: the figure is below what it can see\n", what; exit }
    if (step * 10000 <= figure) printf "    instrument: %s; finer (over 10000 times)\n", what
    else if (step * 10 <= figure) printf "    instrument: %s; finer (%.0f times)\n", what, figure / step
    else printf "    instrument: %s; NOT finer than the figure (1/%.1f): read it with care\n", what, figure / step }'
}
table=()
row() { # figure, panel, reference name, reference, ratio, count, load
  table+=("$(printf '%-34s %11s | %-27s %11s | %6s | %5s | %5s' "$1" "$2" "$3" "$4" "$5" "$6" "$7")")
}
note() { table+=("$1"); }

load_before="$(cat /proc/loadavg)"

# A private X server; the simulator's driver up and a Tamsel card plugged, as a user has it.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$scratch/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.025; done
export DISPLAY=":$(cat "$scratch/display")"
export HOME="$scratch/home" SORELL_RUNTIME_DIR="$scratch/rt"
mkdir -p "$HOME"
mkdir -m 700 "$SORELL_RUNTIME_DIR"
sim="$program_folder/sorell-cardsim"
"$sim" serve >"$logs/simulator.log" 2>&1 &
simulator=$!
pids+=($simulator)
for _ in $(seq 200); do "$sim" state >/dev/null 2>&1 && break; sleep 0.025; done
"$sim" plug tamsel >/dev/null
panel="$program_folder/sorell-panel"
empty="$tree/sorell-empty-window"

# Start-up to a mapped window: the tool waits for the X server's map event, so it sees the
# window within its own round trip. The two programs take turns, starting in turn first.
echo "start-up: $runs runs of each program ..."
: >"$scratch/startup"
start_load="$(load1)"
for i in $(seq "$runs"); do
  order=("$panel" "$empty")
  [ $((i % 2)) -eq 1 ] || order=("$empty" "$panel")
  for program in "${order[@]}"; do
    which=panel
    [ "$program" = "$panel" ] || which=empty
    if line="$("$tree/sorell-map-timer" 1000 "$program")"; then
      echo "$i $which $line" >>"$scratch/startup"
    else
      echo "run $i: the $which mapped no window; the round is left out"
    fi
  done
done
field() { grep " $1 " "$scratch/startup" | sed -n "s/.*$2=\([0-9.-]*\).*/\1/p"; }
startup_panel="$(field panel map_us | median)"
startup_empty="$(field empty map_us | median)"
# panel / empty window of one field, for each round in which both mapped their window.
round_ratios() {
  awk -v key="$1=" '{ for (f = 3; f <= NF; f++) if (index($f, key) == 1) v[$1, $2] = substr($f, length(key) + 1) }
    END { for (k in v) { split(k, p, SUBSEP); if (p[2] == "panel" && ((p[1], "empty") in v)) print v[k] / v[p[1], "empty"] } }' \
    "$scratch/startup"
}
startup_ratio="$(round_ratios map_us | median)"
startup_rounds="$(round_ratios map_us | wc -l)"
startup_floor="$(field '[a-z]*' floor_us | median)"
rss_panel="$(field panel rss_kB | median)"
rss_empty="$(field empty rss_kB | median)"
row "start-up to a mapped window" "$(duration "$startup_panel")" "empty JUCE window 920x640" \
  "$(duration "$startup_empty")" "$(printf %.2f "$startup_ratio")" "$startup_rounds" "$start_load"
note "$(instrument "$startup_floor" "$(printf '%s\n%s\n' "$startup_panel" "$startup_empty" | sort -g | head -1)" \
  "X map event wait, own window's round trip $(duration "$startup_floor")")"
mib() { awk -v kb="$1" 'BEGIN { printf "%.1f MiB", kb / 1024 }'; }
row "resident memory 1 s after start-up" "$(mib "$rss_panel")" "empty JUCE window 920x640" \
  "$(mib "$rss_empty")" "$(printf %.2f "$(round_ratios rss_kB | median)")" \
  "$startup_rounds" "$start_load"
note "    instrument: VmRSS in kB; finer"

# Idle CPU: both programs side by side on the same server, left alone after a warm-up, then
# their threads' run time (nanoseconds, /proc/PID/task/*/schedstat) read slice by slice.
echo "idle CPU: ${warmup} s warm-up, then ${idle_seconds} s ..."
"$panel" >"$logs/idle-panel.log" 2>&1 &
idle_panel=$!
pids+=($idle_panel)
"$empty" >"$logs/idle-empty.log" 2>&1 &
idle_empty=$!
pids+=($idle_empty)
for pid in $idle_panel $idle_empty; do
  for _ in $(seq 1500); do
    [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] && break
    sleep 0.02
  done
done
sleep "$warmup"
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f", s }'; }
threads() { ls /proc/"$1"/task | sort | tr '\n' ' '; }
slice=10
[ "$idle_seconds" -ge $((2 * slice)) ] || slice="$idle_seconds"
idle_load="$(load1)"
threads_panel="$(threads $idle_panel)"
threads_empty="$(threads $idle_empty)"
: >"$scratch/idle"
before_panel="$(cpu_ns $idle_panel)"; before_empty="$(cpu_ns $idle_empty)"; before="$(date +%s%N)"
for _ in $(seq $((idle_seconds / slice))); do
  sleep "$slice"
  after_panel="$(cpu_ns $idle_panel)"; after_empty="$(cpu_ns $idle_empty)"; after="$(date +%s%N)"
  echo "$((after_panel - before_panel)) $((after_empty - before_empty)) $((after - before))" >>"$scratch/idle"
  before_panel=$after_panel; before_empty=$after_empty; before=$after
done
churn=""
[ "$(threads $idle_panel)" = "$threads_panel" ] && [ "$(threads $idle_empty)" = "$threads_empty" ] ||
  churn="; threads came or went, whose time may be missing"
stop $idle_panel
stop $idle_empty
stop $simulator
idle_panel_share="$(awk '{ print 100 * $1 / $3 }' "$scratch/idle" | median)"
idle_empty_share="$(awk '{ print 100 * $2 / $3 }' "$scratch/idle" | median)"
idle_ratio="$(awk '$2 > 0 { print $1 / $2 }' "$scratch/idle" | median)"
idle_smallest_us="$(awk '{ print $2 / 1000 }' "$scratch/idle" | sort -g | head -1)"
row "idle CPU, % of one core" "$(printf '%.3f %%' "$idle_panel_share")" "empty JUCE window 920x640" \
  "$(printf '%.3f %%' "$idle_empty_share")" "$(printf %.1f "$idle_ratio")" \
  "$(wc -l <"$scratch/idle")x${slice}s" "$idle_load"
note "$(instrument 0.001 "$idle_smallest_us" "threads' run time in ns, the empty window's least slice $(duration "$idle_smallest_us")$churn")"

# The table, kept in build/bench/bench-report.txt too.
report() {
  echo
  echo "Sorell panel benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo none)"
  echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores, $(uname -r)"
  echo "load (/proc/loadavg) before: $load_before"
  echo "load (/proc/loadavg) after:  $(cat /proc/loadavg)"
  echo "Each round measures the panel and its reference one after the other; medians of the"
  echo "rounds (benchmarks: of $repetitions runs' medians); ratio = median of panel / reference per round;"
  echo "n = rounds; load = 1-minute load when the row was measured."
  echo
  printf '%-34s %11s | %-27s %11s | %6s | %5s | %5s\n' figure panel reference "" ratio n load
  printf '%s\n' "${table[@]}"
  [ -z "$window_only" ] || return 0
  echo
  echo "Other benchmarks (medians of $repetitions runs; no reference):"
  for name in PresetFiles PageEvents RoutingPoll DriverPages DuckingDragStall MainDriverLoss MainIdleCpu SimDriver \
    SimEvents VerinProPage; do
    others "$name"
  done | awk -F'\t' '{ printf "%-44s %s\n", $1, $2 }'
}
if [ -n "$window_only" ]; then
  report | tee "$tree/bench-report.txt"
  exit 0
fi

# The online list's server: nginx over TLS with a self-signed certificate on two loopback
# ports, one sending the document as it is and one compressing it with gzip.
nginx_folder="$scratch/nginx"
mkdir -p "$nginx_folder/www" "$nginx_folder/temp"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
  -addext subjectAltName=DNS:localhost -keyout "$nginx_folder/key.pem" -out "$nginx_folder/certificate.pem" 2>/dev/null
accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
nginx_pid=""
for _ in $(seq 10); do
  plain_port=$((20000 + RANDOM % 40000))
  gzip_port=$((plain_port + 1))
  accepts $plain_port || accepts $gzip_port && continue
  cat >"$nginx_folder/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $nginx_folder/nginx.pid;
error_log $nginx_folder/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $nginx_folder/temp/body;
  proxy_temp_path $nginx_folder/temp/proxy;
  fastcgi_temp_path $nginx_folder/temp/fastcgi;
  uwsgi_temp_path $nginx_folder/temp/uwsgi;
  scgi_temp_path $nginx_folder/temp/scgi;
  types { application/xml xml; }
  default_type application/octet-stream;
  ssl_certificate $nginx_folder/certificate.pem;
  ssl_certificate_key $nginx_folder/key.pem;
  root $nginx_folder/www;
  server { listen 127.0.0.1:$plain_port ssl; gzip off; }
  server { listen 127.0.0.1:$gzip_port ssl; gzip on; gzip_types application/xml; gzip_min_length 0; }
}
EOF
  nginx -p "$nginx_folder" -c "$nginx_folder/nginx.conf" -e "$nginx_folder/error.log" >/dev/null 2>&1 &
  nginx_pid=$!
  pids+=($nginx_pid)
  for _ in $(seq 200); do
    kill -0 $nginx_pid 2>/dev/null || break
    accepts $plain_port && accepts $gzip_port && break 2
    sleep 0.025
  done
  stop $nginx_pid
  nginx_pid=""
done
[ -n "$nginx_pid" ] || echo "nginx did not start: $(tail -n 3 "$nginx_folder/error.log" 2>/dev/null)"

# Runs one benchmark program in a process group of its own, so that whatever it starts goes
# with it; its JSON lands in logs/NAME.json.
bench_load=()
run_bench() {
  local name="$1" status=0
  shift
  echo "bench-$name ..."
  bench_load+=("$name=$(load1)")
  setsid "$tree/bench-$name" --benchmark_repetitions=$repetitions --benchmark_report_aggregates_only=true \
    --benchmark_out="$logs/$name.json" --benchmark_out_format=json "$@" >"$logs/$name.log" 2>&1 &
  local pid=$!
  groups+=("$pid")
  wait "$pid" || status=$?
  kill -- "-$pid" 2>/dev/null || true
  groups=()
  [ "$status" -eq 0 ] || echo "bench-$name ended with status $status (see build/bench/logs/$name.log)"
}
load_of() { local entry; for entry in "${bench_load[@]}"; do [ "${entry%%=*}" = "$1" ] && echo "${entry#*=}"; done; }

SORELL_BENCH_NGINX_ROOT="$nginx_folder/www" SORELL_BENCH_NGINX_PLAIN_PORT=$plain_port \
  SORELL_BENCH_NGINX_GZIP_PORT=$gzip_port SORELL_CA_FILE="$nginx_folder/certificate.pem" run_bench OnlineListFetch
[ -z "$nginx_pid" ] || stop "$nginx_pid"
for name in PresetFiles PageEvents RoutingPoll DriverPages DuckingDragStall MainDriverLoss MainIdleCpu SimDriver \
  SimEvents VerinProPage; do
  run_bench "$name"
done

# A paired benchmark's median figures: median_us reference_us ratio pairs instrument_us, or
# the error it ended with.
paired() {
  jq -r --arg run "$2" '[.benchmarks[] | select(.aggregate_name == "median" and (.run_name | startswith($run)))][0]
    | if . == null then "missing" elif .error_occurred then "error: " + .error_message
      else "\(.median_us) \(.reference_us) \(.ratio) \(.pairs) \(.instrument_us)" end' "$logs/$1.json" 2>/dev/null ||
    echo "missing"
}
paired_row() { # program, run name, figure, reference name, instrument[, "panel" when it reads only the panel's figure]
  local figures ours theirs ratio pairs step smaller
  figures="$(paired "$1" "$2")"
  if [[ "$figures" != [0-9]* ]]; then
    row "$3" "$figures" "$4" "" "" "" "$(load_of "$1")"
    return
  fi
  read -r ours theirs ratio pairs step <<<"$figures"
  row "$3" "$(duration "$ours")" "$4" "$(duration "$theirs")" "$(printf %.2f "$ratio")" \
    "${repetitions}x$(printf %.0f "$pairs")" "$(load_of "$1")"
  smaller="$(printf '%s\n%s\n' "$ours" "$theirs" | sort -g | head -1)"
  [ "${6:-}" != panel ] || smaller="$ours"
  note "$(instrument "$step" "$smaller" "$5 $(duration "$step")")"
}
clock="monotonic clock, resolution"
paired_row PresetFiles BM_LoadVersusXmllint "load list + save file (2048+1024)" "xmllint --noout, same files" "$clock"
paired_row OnlineListFetch FetchAndParseVersusCurl/0 "online list fetch + parse, TLS" "curl, same URL" "$clock"
paired_row OnlineListFetch FetchAndParseVersusCurl/1 "  the same, gzip" "curl --compressed" "$clock"
paired_row OnlineListFetch TransferVersusCurl/0 "  its transfer alone" "curl, same URL" "$clock"
paired_row OnlineListFetch TransferVersusCurl/1 "  its transfer alone, gzip" "curl --compressed" "$clock"
paired_row PageEvents CardEventToControls "simulator event to page controls" "to the library's callback" \
  "message loop asleep until a message, slider looked at after each; longest look" panel
poll_look="message loop asleep until a message, the page's reply looked for after each; longest look"
paired_row RoutingPoll pollNoChangeDefaultRoutes "routing poll, default routes" "the routing read alone" "$poll_look"
paired_row RoutingPoll pollNoChangeFullMatrix "  all 784 cells set" "the routing read alone" "$poll_look"
paired_row RoutingPoll pollEveryCellChanged "  every cell changed" "the routing read alone" "$poll_look"

# Every other benchmark: median time and counters over the repetitions.
others() {
  jq -r '.benchmarks[] | select(.aggregate_name == "median")
    | select(.reference_us == null)
    | "  \(.run_name | sub("/(iterations|manual_time|real_time).*$"; ""))\t"
      + (if .error_occurred then "error: " + .error_message
         else "\(.real_time * 100 | round / 100) \(.time_unit)"
           + ([to_entries[] | select(.key | test("^(name|family_index|per_family_instance_index|run_name|run_type|repetitions|threads|aggregate_name|aggregate_unit|real_time|cpu_time|time_unit|iterations|repetition_index|label)$") | not)
               | " \(.key)=\(.value * 100 | round / 100)"] | join("")) end)' "$logs/$1.json" 2>/dev/null
}

report | tee "$tree/bench-report.txt"

# The Windows program's start-up under Wine beside an empty window under Wine, in the same run
# (scripts/bench-windows.sh, which cross-builds the Windows program first when it is not built).
if [ -z "$window_only" ]; then
  echo
  if scripts/bench-windows.sh >"$logs/windows.log" 2>&1; then
    sed -n '/^start-up under Wine/,$p' "$logs/windows.log"
  else
    echo "start-up under Wine: the Windows benchmark failed (build/bench/logs/windows.log)"
  fi
fi | tee -a "$tree/bench-report.txt"
