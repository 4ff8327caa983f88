#!/usr/bin/env bash
# The soak run: one game process plays every stage again and again as a player would, from the
# stage select through the title card and the stage to the results and back, and its memory,
# threads and open files are taken each time it is back at the stage select. Fails on an error
# in the log, on a run that does not end well, and on growth after the first round.
#
#   scripts/soak.sh [--rounds N] [--stages A,B,..] [--autoplay] [--windowed SECONDS]
#                   [--build DIR] [--out DIR] [--slack-mb MB]
#
# Headless in virtual time by default (100 rounds). --windowed S plays in real time in a window
# under Xvfb for S seconds instead (sound through SDL's dummy device unless SDL_AUDIODRIVER says
# otherwise). The first visit of a stage goes through its tutorial, every
# later one skips it on the title card. Stages are pressed by their committed perfect-run input
# scripts, or by the game itself with --autoplay. The table of every round is left in the
# output folder (rounds.tsv; samples.tsv in a windowed run) together with the log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

rounds=100
# In the order of the demo streak, whose end shows the results board.
stages="DozederAdadovi,VezozeDera,VezeVovEvode"
autoplay=0
windowed=0
build="$root/build"
out=""
slack_mb=16  # what the allocator may keep around between rounds
while [[ $# -gt 0 ]]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --stages) stages="$2"; shift 2 ;;
        --autoplay) autoplay=1; shift ;;
        --windowed) windowed="$2"; shift 2 ;;
        --build) build="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --slack-mb) slack_mb="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
lumo="$build/src/lumo"
[[ -x "$lumo" ]] || { echo "no $lumo: build first" >&2; exit 1; }
[[ -n "$out" ]] || out="$(mktemp -d /tmp/lumo-soak.XXXXXX)"
mkdir -p "$out"
rm -rf "$out/data" "$out/log.jsonl" "$out/rounds.tsv" "$out/samples.tsv"

# --- The input script

# Card column on the stage select.
card_of() {
    case "$1" in
        VezozeDera) echo 0 ;; DozederAdadovi) echo 1 ;; VezeVovEvode) echo 2 ;;
        *) echo "unknown stage $1" >&2; exit 2 ;;
    esac
}
# The presses a results screen needs: past the verdict, and past the board that ends the whole
# streak (or, once, the demo).
results_presses() {
    if [[ "$1" = VezeVovEvode && "$stages" = "DozederAdadovi,VezozeDera,VezeVovEvode" ]]; then
        echo "8 11"
    else
        echo "8"
    fi
}
stage_dir() {  # VezozeDera -> vezoze_dera
    echo "$1" | sed -E 's/([a-z])([A-Z])/\1_\2/g' | tr '[:upper:]' '[:lower:]'
}

# Onto the card from wherever the cursor was kept, then Confirm. The cursor takes presses once
# the board is shown (at most some 2 s after the scene starts, the sticker of a new best included).
enter_card() {
    local x=$1 t=4.0
    echo "scene StageSelect"
    for _ in 1 2 3 4; do
        echo "at $t tap Left"
        t=$(awk -v t="$t" 'BEGIN { print t + 0.2 }')
    done
    for ((i = 0; i < x; i++)); do
        echo "at $t tap Right"
        t=$(awk -v t="$t" 'BEGIN { print t + 0.2 }')
    done
    echo "at $(awk -v t="$t" 'BEGIN { print t + 0.3 }') tap Return"
}

play_stage() {  # play_stage STAGE
    if [[ "$autoplay" = 0 ]]; then
        cat "$root/tests/data/$(stage_dir "$1")/perfect_run.txt"
    fi
    echo "scene ${1}Judgement"
    for at in $(results_presses "$1"); do echo "at $at tap Return"; done
}

# A first visit: the title card cannot be skipped yet, the tutorial is left by Cancel; the
# workshop's tutorial leads back to the stage select, the others' to their stage. A stage
# without a tutorial goes from its title card straight to the stage.
scenes="$("$lumo" --list-scenes)"
first_visit() {  # first_visit STAGE
    enter_card "$(card_of "$1")"
    if ! grep -qx "${1}Tutorial" <<<"$scenes"; then
        play_stage "$1"
        return
    fi
    echo "scene ${1}Tutorial"
    echo "at 3.0 tap Escape"  # once its first line shows
    if [[ "$1" = VezozeDera ]]; then
        enter_card "$(card_of "$1")"
        echo "scene ${1}Title"
        echo "at 1.0 tap Escape"
    fi
    play_stage "$1"
}

later_visit() {
    enter_card "$(card_of "$1")"
    echo "scene ${1}Title"
    echo "at 1.0 tap Escape"
    play_stage "$1"
}

IFS=, read -r -a stage_list <<<"$stages"
# Another order would show the boards at other times than the presses above expect.
if ! grep -qxE '(DozederAdadovi,?)?(VezozeDera,?)?(VezeVovEvode)?' <<<"$stages" ||
    [[ -z "$stages" || "$stages" = *, ]]; then
    echo "--stages: some of DozederAdadovi,VezozeDera,VezeVovEvode, in that order" >&2
    exit 2
fi
{
    echo "# soak: $rounds rounds of ${stage_list[*]}"
    for ((r = 1; r <= rounds; r++)); do
        for s in "${stage_list[@]}"; do
            if [[ $r = 1 ]]; then first_visit "$s"; else later_visit "$s"; fi
        done
    done
    # Back to the title and out through its Quit, as a player leaves.
    echo "scene StageSelect"
    echo "at 4.0 tap Escape"
    echo "scene TitleScreen"
    echo "at 1.5 tap Space"
    echo "at 2.5 tap Escape"
    echo "at 3.0 tap Return"
} >"$out/script.txt"

# --- The run

args=(--engine portable --scene StageSelect --input-script "$out/script.txt"
      --data-dir "$out/data" --log-json "$out/log.jsonl")
[[ "$autoplay" = 1 ]] && args+=(--autoplay)
xvfb=""
if [[ "$windowed" != 0 ]]; then
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }
    display=${LUMO_SOAK_DISPLAY:-98}
    Xvfb ":$display" -screen 0 1920x1080x24 >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    sleep 1
    export DISPLAY=":$display"
    # A machine with a screen server but no sound card still runs the audio thread.
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
    args+=(--seconds "$windowed")
else
    # Only a stuck run meets this: some 140 s of play per stage and round.
    args+=(--headless --virtual-time --seconds $((rounds * ${#stage_list[@]} * 200 + 60)))
fi
trap '[[ -n "$xvfb" ]] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }; true' EXIT

start=$(date +%s)
: >"$out/log.jsonl"
"$lumo" "${args[@]}" >"$out/stdout.log" 2>"$out/stderr.log" &
pid=$!

probe() {  # RSS kB, peak RSS kB, threads, open files of the game
    local status files
    status=$(awk '/^VmRSS:/ { r = $2 } /^VmHWM:/ { h = $2 } /^Threads:/ { t = $2 }
                  END { print r, h, t }' "/proc/$pid/status" 2>/dev/null) || return 1
    # A file closed while the folder is read is no fault.
    files=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 -printf '%l\n' 2>/dev/null || true)
    # A game that has closed its log is quitting (its threads and files are going), and the
    # figures read before may already be from that.
    grep -qxF "$out/log.jsonl" <<<"$files" || return 1
    read -r rss hwm threads <<<"$status"
    [[ -n "${threads:-}" ]] || return 1
    printf '%s\t%s\t%s\t%s' "$rss" "$hwm" "$threads" "$(wc -l <<<"$files")"
}

# The scene load that is being logged saves the progress and the preferences, and the
# stage select loads its sounds: a file open for that is no leak. The fewest threads and files
# of a few looks close together, with the memory of the first (the next scene loads soon
# after) and the peak of the last.
probe_settled() {
    local p best=""
    for _ in 1 2 3 4; do
        p=$(probe) || break
        if [[ -z "$best" ]]; then
            best=$p
        else
            best=$(awk -F'\t' -v a="$best" -v b="$p" 'BEGIN {
                split(a, x, "\t"); split(b, y, "\t")
                printf "%s\t%s\t%s\t%s", x[1], y[2], (x[3] < y[3] ? x[3] : y[3]), (x[4] < y[4] ? x[4] : y[4])
            }')
        fi
        sleep 0.02
    done
    [[ -n "$best" ]] && printf '%s' "$best"
}

if [[ "$windowed" != 0 ]]; then
    (
        printf 'seconds\trss_kb\thwm_kb\tthreads\tfds\n'
        while kill -0 "$pid" 2>/dev/null; do
            p=$(probe) && printf '%s\t%s\n' "$(($(date +%s) - start))" "$p"
            sleep 10
        done
    ) >"$out/samples.tsv" &
    sampler=$!
fi

# Each return from a results screen to the stage select is one stage played.
printf 'round\tstage\trss_kb\thwm_kb\tthreads\tfds\n' >"$out/rounds.tsv"
declare -A played=()
finished=""
while IFS= read -r line; do
    case "$line" in
        *'"Loading scene: '*'Judgement'*)
            finished=${line#*\"Loading scene: }
            finished=${finished%%Judgement*}
            ;;
        *'"Loading scene: StageSelect'*)
            if [[ -n "$finished" ]]; then
                played[$finished]=$((${played[$finished]:-0} + 1))
                p=$(probe_settled) || p=$'-\t-\t-\t-'
                printf '%s\t%s\t%s\n' "${played[$finished]}" "$finished" "$p" >>"$out/rounds.tsv"
                finished=""
            fi
            ;;
    esac
done < <(tail -n +1 -F --pid="$pid" "$out/log.jsonl" 2>/dev/null)
rc=0
wait "$pid" || rc=$?
elapsed=$(($(date +%s) - start))
[[ -z "${sampler:-}" ]] || wait "$sampler" 2>/dev/null || true

# --- The verdict

fail=0
errors=$(grep -c '"level":"error"' "$out/log.jsonl" || true)
warnings=$(grep -c '"level":"warning"' "$out/log.jsonl" || true)
echo "soak: ${#stage_list[@]} stage(s), $rounds round(s) asked, ${elapsed} s, exit code $rc," \
    "$errors error(s), $warnings warning(s) in the log; output in $out"
if [[ "$rc" != 0 ]]; then
    echo "soak: the game ended with code $rc (see $out/stderr.log)" >&2
    fail=1
fi
if [[ "$errors" != 0 ]]; then
    grep '"level":"error"' "$out/log.jsonl" | sort | uniq -c | sort -rn | head -5 >&2
    fail=1
fi
if [[ "$warnings" != 0 ]]; then
    grep '"level":"warning"' "$out/log.jsonl" | sed -E 's/.*"message":"([^"]*)".*/\1/' |
        sort | uniq -c | sort -rn | head -5
fi

# Memory is compared stage by stage (each return is taken at the same point of that stage's
# cycle): the median of the last ten rounds against that of rounds 2 to 11; and the process's
# peak may pass the one it had reached by the end of round 2 by the slack at most. Threads and open files are compared by each
# round's lowest count, since a file being saved or loaded at that moment comes and goes.
awk -F'\t' -v slack=$((slack_mb * 1024)) -v want="$rounds" -v windowed="$windowed" '
    function median(s, from, to,    i, k, v, j, t) {
        k = 0
        for (i = from; i <= to; i++) if ((s, i) in rss) v[++k] = rss[s, i]
        for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return k == 0 ? 0 : (k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2)
    }
    NR == 1 { next }
    { n[$2] = $1 }
    $3 == "-" { next }
    {
        s = $2; r = $1; rss[s, r] = $3
        if (r <= 2 && $4 > hwm2) hwm2 = $4
        if ($4 > hwm) hwm = $4
        if (!(r in tmin) || $5 < tmin[r]) tmin[r] = $5
        if (!(r in fmin) || $6 < fmin[r]) fmin[r] = $6
        if ($5 > tmax) tmax = $5
        if ($6 > fmax) fmax = $6
        if (r > last) last = r
    }
    END {
        bad = 0
        printf "  RSS MB at each return to the stage select:\n  %6s", "round"
        for (s in n) printf " %15s", s
        printf " %8s %4s\n", "threads", "fds"
        for (r = 1; r <= last; r++) {
            if (r > 3 && r != last && r % 10 != 0) continue
            printf "  %6d", r
            for (s in n) {
                if ((s, r) in rss) printf " %15.1f", rss[s, r] / 1024
                else printf " %15s", "-"
            }
            printf " %8d %4d\n", tmin[r], fmin[r]
        }
        printf "  peak RSS %.1f MB by round 2, %.1f MB in all; most threads %d, most open files %d (the fewest of a few looks at each return)\n",
               hwm2 / 1024, hwm / 1024, tmax, fmax
        if (hwm > hwm2 + slack) { print "soak: the peak memory grew after round 2"; bad = 1 }
        for (s in n) {
            early = median(s, 2, 11); late = median(s, n[s] > 11 ? n[s] - 9 : 2, n[s])
            printf "  %-15s %3d rounds; RSS MB median of rounds 2-11 %.1f, of the last 10 %.1f\n",
                   s, n[s], early / 1024, late / 1024
            if (windowed == 0 && n[s] < want) { print "soak: " s " played " n[s] " of " want " rounds"; bad = 1 }
            if (n[s] >= 2 && late > early + slack) { print "soak: " s ": memory grows round by round"; bad = 1 }
        }
        if (last >= 2 && (tmin[last] > tmin[2] || fmin[last] > fmin[2])) {
            print "soak: threads or open files grew (round 2: " tmin[2] "/" fmin[2] ", last: " tmin[last] "/" fmin[last] ")"
            bad = 1
        }
        if (length(n) == 0) { print "soak: no stage reached its results"; bad = 1 }
        exit bad
    }' "$out/rounds.tsv" || fail=1
if [[ -s "$out/samples.tsv" ]]; then
    echo "  every 10 s (seconds, RSS kB, peak kB, threads, fds): first $(sed -n 2p "$out/samples.tsv" | tr '\t' ' ')," \
        "last $(tail -1 "$out/samples.tsv" | tr '\t' ' ')"
fi
if [[ "$fail" != 0 ]]; then
    echo "soak: FAILED" >&2
    exit 1
fi
echo "soak: passed"
