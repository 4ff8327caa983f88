#!/usr/bin/env bash
# Plays a whole Vezoze Dera stage in real time in a window under Xvfb with the perfect input
# script, then prints the frame statistics, the score and the peak resident memory.
#
#   scripts/bench-windowed.sh [--build DIR] [--display N] [--runs K] [--resolution WxH]
#                             [--frame-log DIR]
#
# --frame-log DIR keeps each run's line-per-frame log (work, resident memory, pictures) as
# DIR/run-K.csv.
# Xvfb runs on display :N (default 99) for the runs and is stopped afterwards.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
display=99
runs=1
resolution=1920x1080
frame_log=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --display) display="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --resolution) resolution="$2"; shift 2 ;;
        --frame-log) frame_log="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
lumo="$build/src/lumo"
[[ -x "$lumo" ]] || { echo "no $lumo: build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }

work="$(mktemp -d /tmp/lumo-bench-windowed.XXXXXX)"
Xvfb ":$display" -screen 0 "${resolution}x24" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; run++)); do
    rm -rf "$work/data"
    log_args=()
    if [[ -n "$frame_log" ]]; then
        mkdir -p "$frame_log"
        log_args=(--frame-log "$frame_log/run-$run.csv")
    fi
    DISPLAY=":$display" /usr/bin/time -f '%M' -o "$work/rss" "$lumo" --engine portable \
        --scene VezozeDera --input-script "$root/tests/data/vezoze_dera/perfect_run.txt" \
        --data-dir "$work/data" --seconds 125 --frame-stats "$work/stats.json" "${log_args[@]}" \
        >"$work/out.log" 2>"$work/err.log" || true
    score="$(grep -ho "Hits: [0-9]*/[0-9]*" "$work/out.log" "$work/err.log" | tail -1 || true)"
    rss_kb="$(tail -1 "$work/rss" 2>/dev/null || echo 0)"
    rss_mb=$(( ${rss_kb//[^0-9]/} / 1024 ))
    [[ -s "$work/stats.json" ]] || { echo "run $run: no frame statistics (see $work/err.log)"; continue; }
    python3 - "$work/stats.json" "$run" "${score:-Hits: ?}" "$rss_mb" <<'PY'
import json, sys
stats, run, score, rss = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
for s in json.load(open(stats))["scenes"]:
    if s["scene"] != "VezozeDera":
        continue
    f, w = s["frameTimeMs"], s["mainThreadWorkMs"]
    o, p = s.get("ownWorkMs", w), s.get("presentMs", w)
    print(f"run {run}: {score}, peak RSS {rss} MB, {s['frames']} frames; "
          f"frame time p50 {f['p50']:.1f} p95 {f['p95']:.1f} p99 {f['p99']:.1f} max {f['max']:.1f} ms; "
          f"main-thread work p50 {w['p50']:.2f} p95 {w['p95']:.2f} p99 {w['p99']:.2f} max {w['max']:.1f} ms "
          f"(own p99 {o['p99']:.2f}, in present p99 {p['p99']:.2f}); "
          f"{s['framesOverTwiceDisplayPeriod']} frames over {2 * s['displayPeriodMs']:.1f} ms, "
          f"{s['framesOver50Ms']} over 50 ms, {s['framesOver100Ms']} over 100 ms")
    longs = s.get("longFrames", [])
    if longs:
        print("  frames over 50 ms: " + ", ".join(
            f"#{l['index']} at {l['at']:.2f} s {l['ms']:.0f} ms" for l in longs[:12]))
PY
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
