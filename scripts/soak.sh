#!/usr/bin/env bash
# Soak: several online rooms on one roomd on loopback, each with its client hosts (`battle
# --mode online --server`, one client each) and their bots, every client transport losing a
# share of its datagrams, for a bounded time. Not part of the test command.
#
#   scripts/soak.sh [--minutes M] [--rooms R] [--hosts H] [--drop P] [--seed S]
#                   [--match-size N] [--build DIR] [--out DIR]
#
# Defaults: 10 minutes, 5 rooms of 4 hosts filled to 100 combatants with bots, 5 % loss,
# seed 1, build/, a fresh folder under /tmp. The rooms start one after another: a room's first host creates it, the others join it,
# and the next room starts once this one has closed its doors (its `room_close` event), so no
# host wanders into another room. Hosts play in real time (the host paces itself against a real
# server), so a match takes as long as it would for players.
#
# It fails (exit 1, with the reasons) on:
#   - a crash: roomd gone before the end, or a host ending on a signal or a non-zero exit code;
#   - memory that keeps growing: resident memory, sampled every 10 s, for roomd and each host,
#     whose last third of samples all lie well above (10 % and 16 MB) the first third's peak,
#     warm-up (the first 20 % of its samples) left out;
#   - a room whose match ended without exactly one winner: every host's trace has its player's
#     `match_end`, at most one of them says winner, and the last master's last `alive` count is
#     1 (the one left may be a bot). The last master is the host that is master at the end of its
#     own trace and saw every `master_switch` (the master moves to a host still in the room), so
#     a room whose last player died with bots still alive fails with that count, as it should:
#     nothing named its last combatant.
# A room still playing when the time is up is reported as unfinished, which is not a failure
# (the run was too short for its match); the run fails when no room got as far as closing.
# Traces, logs and the memory samples stay in the output folder.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10 rooms=5 hosts=4 drop=5 seed=1 matchsize=100 build=build out=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --minutes) minutes="$2"; shift 2 ;;
        --rooms) rooms="$2"; shift 2 ;;
        --hosts) hosts="$2"; shift 2 ;;
        --drop) drop="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --build) build="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --match-size) matchsize="$2"; shift 2 ;;
        -h|--help) sed -n '2,/^set /{/^#/p}' "$0"; exit 0 ;;
        *) echo "soak: unknown option $1" >&2; exit 2 ;;
    esac
done
for v in "$rooms" "$hosts" "$seed" "$matchsize"; do
    [[ "$v" =~ ^[0-9]+$ ]] || { echo "soak: --rooms, --hosts, --seed and --match-size take whole numbers" >&2; exit 2; }
done
[[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "soak: --minutes takes a number" >&2; exit 2; }
[[ "$drop" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "soak: --drop takes a number" >&2; exit 2; }

battle="$build/apps/battle/battle"
roomd="$build/apps/roomd/roomd"
[[ -x "$battle" && -x "$roomd" ]] || { echo "soak: build battle and roomd first (cmake --build $build --target battle roomd)" >&2; exit 2; }
[[ -n "$out" ]] || out="$(mktemp -d /tmp/br-soak-XXXXXX)"
mkdir -p "$out"
echo "soak: $rooms rooms x $hosts hosts, ${drop}% loss, $minutes min; output in $out"

port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
deadline=$(( $(date +%s) + $(python3 -c "print(int(float('$minutes') * 60))") ))

declare -a pids names
"$roomd" --listen "127.0.0.1:$port" > "$out/roomd.log" 2>&1 &
roomd_pid=$!
pids+=("$roomd_pid"); names+=("roomd")

cleanup() {
    for p in "${pids[@]:1}"; do kill "$p" 2>/dev/null || true; done
    kill "$roomd_pid" 2>/dev/null || true
}
trap cleanup EXIT

: > "$out/rss.csv"
sample() {
    local now i
    now=$(date +%s)
    for i in "${!pids[@]}"; do
        local rss
        rss=$(ps -o rss= -p "${pids[$i]}" 2>/dev/null | tr -d ' ') || true
        [[ -n "$rss" ]] && echo "$now,${names[$i]},$rss" >> "$out/rss.csv"
    done
    return 0
}

# Waits until FILE has a line matching PATTERN; false when the time is up or PID ended.
wait_for() {
    local file="$1" pattern="$2" pid="$3" limit="$4"
    local until=$(( $(date +%s) + limit ))
    while (( $(date +%s) < until && $(date +%s) < deadline )); do
        [[ -f "$file" ]] && grep -q "$pattern" "$file" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 1
    done
    return 1
}

start_host() {
    local r="$1" h="$2" dir="$out/room$1/host$2"
    mkdir -p "$dir"
    local guard
    guard=$(( deadline - $(date +%s) + 60 ))
    "$battle" --mode online --clients 1 --server "127.0.0.1:$port" --drop-percent "$drop" --match-size "$matchsize" \
        --seed $(( seed * 100 + r * 10 + h )) --profile "$dir/profile" --key-dir "$out/keys" \
        --trace "$dir/trace.jsonl" --max-seconds "$guard" --quiet > "$dir/stdout.log" 2> "$dir/stderr.log" &
    pids+=("$!"); names+=("room$r/host$h")
    echo "$!" > "$dir/pid"
}

for (( r = 0; r < rooms; r++ )); do
    (( $(date +%s) < deadline )) || break
    echo "soak: room $r starting"
    for (( h = 0; h < hosts; h++ )); do
        start_host "$r" "$h"
        # Each host joins before the next one looks for a room.
        wait_for "$out/room$r/host$h/trace.jsonl" "joined room" "${pids[-1]}" 120 || \
            echo "soak: room $r host $h did not join a room in time"
    done
    wait_for "$out/room$r/host0/trace.jsonl" '"room_close"' "$(cat "$out/room$r/host0/pid")" 180 || \
        echo "soak: room $r did not close its doors in time"
    sample
done

# Runs until every host ended or the time is up.
while (( $(date +%s) < deadline )); do
    sample
    running=0
    for p in "${pids[@]:1}"; do kill -0 "$p" 2>/dev/null && running=1; done
    (( running )) || break
    kill -0 "$roomd_pid" 2>/dev/null || break
    sleep 10
done
sample

# Exit codes: hosts still running at the end are stopped and counted as unfinished.
: > "$out/exits.csv"
roomd_alive=0
kill -0 "$roomd_pid" 2>/dev/null && roomd_alive=1
for i in "${!pids[@]}"; do
    (( i == 0 )) && continue
    p="${pids[$i]}"
    if kill -0 "$p" 2>/dev/null; then
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
        echo "${names[$i]},stopped" >> "$out/exits.csv"
    else
        code=0
        wait "$p" 2>/dev/null || code=$?
        echo "${names[$i]},$code" >> "$out/exits.csv"
    fi
done
echo "roomd,$roomd_alive" >> "$out/exits.csv"
trap - EXIT
kill "$roomd_pid" 2>/dev/null || true
wait "$roomd_pid" 2>/dev/null || true

python3 - "$out" "$rooms" "$hosts" <<'EOF'
import csv, json, os, sys
from collections import defaultdict

out, rooms, hosts = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
failures, notes = [], []

exits = dict(row for row in csv.reader(open(os.path.join(out, "exits.csv"))))
if exits.get("roomd") != "1":
    failures.append("roomd ended before the soak did")
for name, code in exits.items():
    if name == "roomd" or code == "stopped":
        continue
    if code != "0":
        failures.append(f"{name} exited with {code}" + (" (a signal)" if int(code) > 128 else ""))

samples = defaultdict(list)
for t, name, rss in csv.reader(open(os.path.join(out, "rss.csv"))):
    samples[name].append(int(rss))
for name, s in sorted(samples.items()):
    s = s[len(s) // 5:]
    if len(s) < 6:
        continue
    third = len(s) // 3
    first_peak, last_low = max(s[:third]), min(s[-third:])
    if last_low > first_peak * 1.10 and last_low - first_peak > 16 * 1024:
        failures.append(f"{name}: memory keeps growing ({first_peak // 1024} MB -> {last_low // 1024} MB)")

def events(path):
    try:
        with open(path) as f:
            for line in f:
                try:
                    yield json.loads(line)
                except ValueError:
                    pass
    except FileNotFoundError:
        return

closed = 0
for r in range(rooms):
    room = os.path.join(out, f"room{r}")
    if not os.path.isdir(room):
        notes.append(f"room {r}: not started (time ran out)")
        continue
    ends, closes, unfinished = [], 0, False
    # The room's count at the end is the one its last master held: the master moves to a host
    # still in the room when the master leaves, so the last master is the host that is master
    # at the end of its own trace and saw every switch (the hosts' clocks are their own, so
    # times are not compared across hosts).
    last = None  # (switches seen, host, its last alive count)
    for h in range(hosts):
        name = f"room{r}/host{h}"
        if exits.get(name) == "stopped":
            unfinished = True
        master, switches, alive, matched = h == 0, 0, None, False
        for ev in events(os.path.join(room, f"host{h}", "trace.jsonl")):
            kind = ev.get("kind")
            if kind == "match_end":
                if not matched:
                    ends.append((h, ev))
                matched = True
            elif kind == "alive":
                alive = ev.get("count")
            elif kind == "master_switch":
                switches += 1
                master = ev.get("master") == ev.get("me")
            elif kind == "room_close":
                closes += 1
        if master and (last is None or switches > last[0]):
            last = (switches, h, alive)
    closed += closes > 0
    if unfinished:
        notes.append(f"room {r}: unfinished at the end of the soak ({len(ends)} of {hosts} match_end)")
        continue
    ended = {h for h, _ in ends}
    if len(ended) != hosts:
        failures.append(f"room {r}: match_end from hosts {sorted(ended)} of {hosts}")
        continue
    winners = [ev.get("player") for _, ev in ends if ev.get("winner")]
    left = last[2] if last else None
    if len(winners) > 1:
        failures.append(f"room {r}: {len(winners)} winners among its players: {winners}")
    elif winners and left is not None and left != 1:
        failures.append(f"room {r}: {winners[0]} won while the last master counted {left:g} alive")
    elif winners:
        notes.append(f"room {r}: one winner ({winners[0]})")
    elif left is None:
        failures.append(f"room {r}: no player won and no alive count reached the end")
    elif left == 1:
        notes.append(f"room {r}: one winner (a bot: no player won and one combatant is left)")
    elif left < 1:
        failures.append(f"room {r}: no winner: the last combatants fell together")
    else:
        failures.append(f"room {r}: no winner: the last player (host {last[1]}) left with {left:g} combatants alive")
if closed == 0:
    failures.append("no room got as far as closing its doors")

for n in notes:
    print("soak:", n)
for f in failures:
    print("soak: FAIL:", f)
print("soak:", "FAILED" if failures else "passed", f"(output in {out})")
sys.exit(1 if failures else 0)
EOF
