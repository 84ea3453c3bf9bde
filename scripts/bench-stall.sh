#!/usr/bin/env bash
# Whether the window goes on answering while songs sit on a share whose
# server has stopped answering. The program (build/src/app/orvane, private
# Xvfb, private PulseAudio null sink) plays from a file system of the tests'
# own (build/tests/orvane_stallfs), which stops answering for HANG seconds in
# the way MODE says:
#   reads (the default): the reads of "stall.mp3" hang. The playlist holds
#     stall.mp3 and another song on the share; the script double-clicks
#     stall.mp3, presses Stop, double-clicks the other song, presses Stop,
#     double-clicks stall.mp3 again.
#   share: every call on the share hangs (look-ups, opens, reads, free space),
#     as on a hard-mounted share whose server is gone. The playlist holds
#     three songs on the share and a local one; the script double-clicks the
#     first, presses Next twice, double-clicks the local song, then clicks ADD
#     and DIR (the folder picker, which lists the drives) and closes the
#     picker with Escape.
#   midsong: the reads of "stall.mp3" begin to hang while it plays. The
#     playlist holds it and a local song; the script drags the position knob
#     into the part not read yet, presses Stop and Play, double-clicks
#     stall.mp3 again and then the local song.
# Each run ends by closing the window while the share still hangs.
#
# The title in the display panel moves every 100 ms while the window's
# event loop runs; ffmpeg grabs the panel 100 times a second, and for each
# step the script prints the longest time the title stood still, from the
# click to the next step. It also prints when sound reached the sink after
# the click (only the song chosen after the stall can be heard then, but in
# midsong mode the stalled song's last buffered part), when the folder picker
# showed, and how long the process took to end after the close (a hanging read
# keeps the process in the kernel until the share answers; the window is gone
# at once).
# Goal: the window answers within 0.1 s at every step but those that open a
# song on the stalled share, which wait for its open at most 2 s (Next opens
# one; so does Play after Stop, which rewound the song).
# Usage: scripts/bench-stall.sh [reads|share|midsong] [HANG seconds, default 30]
# Needs python3, ffmpeg (x11grab), pulseaudio-utils (parec), xdotool,
# fuse3 and /dev/fuse; the tests built (scripts/build.sh builds them).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=reads
[[ ${1:-} =~ ^[a-z]+$ ]] && { mode=$1; shift; }
[[ $mode =~ ^(reads|share|midsong)$ ]] || { echo "MODE: reads, share or midsong" >&2; exit 1; }
hang=${1:-30}
least=$([[ $mode == reads ]] && echo 12 || echo 25)
((hang >= least)) || { echo "HANG: at least $least seconds in $mode mode" >&2; exit 1; }
[[ -x build/src/app/orvane && -x build/tests/orvane_stallfs ]] || { echo "build first: scripts/build.sh" >&2; exit 1; }
[[ -w /dev/fuse ]] || { echo "/dev/fuse cannot be used here" >&2; exit 1; }
source scripts/bench-session.sh
bench_need python3 ffmpeg parec
bench_session_start

mkdir -p "$BENCH_WORK/songs" "$BENCH_WORK/share" "$BENCH_WORK/local"
bench_make_mp3 "$BENCH_WORK/songs/stall.mp3" 60
# The other song, a higher tone.
other=$([[ $mode == reads ]] && echo "$BENCH_WORK/songs/other.mp3" || echo "$BENCH_WORK/local/other.mp3")
gst-launch-1.0 -q audiotestsrc wave=sine freq=660 volume=0.3 num-buffers=2600 samplesperbuffer=1024 \
    ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! lamemp3enc target=bitrate cbr=true bitrate=128 \
    ! filesink location="$other" >/dev/null
gate="$BENCH_WORK/gate"
build/tests/orvane_stallfs "$BENCH_WORK/songs" "$BENCH_WORK/share" "$gate" >"$BENCH_WORK/stallfs.log" 2>&1 &
fs=$!
unshare_share() {
    rm -f "$gate"
    umount -l "$BENCH_WORK/share" 2>/dev/null || true
    kill "$fs" 2>/dev/null || true
    bench_cleanup
}
trap unshare_share EXIT
for i in $(seq 100); do mountpoint -q "$BENCH_WORK/share" && break; sleep 0.05; done
mountpoint -q "$BENCH_WORK/share" || { echo "the share did not mount" >&2; cat "$BENCH_WORK/stallfs.log" >&2; exit 1; }

# Where things are (pixels of the main window, from its twips): the rows of
# the list (lstfavs, twips 195,2025, 13 px a row), Play (510,1320), Stop
# (1275,1320), Next (1590,1320), ADD (addfile, 315,5280) and DIR (directory,
# 720,5130).
row_y() { echo $((141 + 13 * ($1 - 1))); }
double_click_row() { xdotool mousemove 60 "$(row_y "$1")" click --repeat 2 --delay 60 1; }
press_play() { xdotool mousemove 46 101 click 1; }
press_stop() { xdotool mousemove 95 100 click 1; }
press_next() { xdotool mousemove 120 101 click 1; }

bench_start_orvane
# The playlist button (plup, twips 3480,810): a press, then a move over its
# pressed look, opens the panel.
xdotool mousemove 238 59 mousedown 1 mousemove 239 60 mouseup 1
sleep 0.5
# "Add Songs" plays what it adds; the rows come in this order.
case $mode in
reads) songs=("$BENCH_WORK/share/stall.mp3" "$BENCH_WORK/share/other.mp3") ;;
share)
    cp "$BENCH_WORK/songs/stall.mp3" "$BENCH_WORK/songs/second.mp3"
    cp "$BENCH_WORK/songs/stall.mp3" "$BENCH_WORK/songs/third.mp3"
    songs=("$BENCH_WORK/share/stall.mp3" "$BENCH_WORK/share/second.mp3" "$BENCH_WORK/share/third.mp3" "$other")
    ;;
midsong) songs=("$BENCH_WORK/share/stall.mp3" "$other") ;;
esac
for song in "${songs[@]}"; do
    bench_play_in_orvane "$song"
    sleep 1.5
done
press_stop
sleep 1

stall_share() {
    if [[ $mode == share ]]; then echo every >"$gate"; else touch "$gate"; fi
    (sleep "$hang"; rm -f "$gate") &
    BENCH_PIDS+=($!)
    stalled_at=$(date +%s.%N)
}
if [[ $mode == midsong ]]; then
    double_click_row 1
    sleep 4
fi
# The share stops answering; it comes back HANG seconds later.
stall_share

# The recorder: "monotonic-seconds" of each 20 ms at the sink that is louder than silence.
cat >"$BENCH_WORK/listen.py" <<'PY'
import array, os, subprocess, sys, time
rate, end = 44100, time.monotonic() + float(sys.argv[1])
rec = subprocess.Popen(['parec', '--raw', '--format=s16le', '--rate=%d' % rate, '--channels=1',
                        '--latency-msec=5', '-d', 'bench.monitor'], stdout=subprocess.PIPE, bufsize=0)
piece = rate // 50
buf = array.array('h')
while time.monotonic() < end:
    data = os.read(rec.stdout.fileno(), 4096)
    now = time.monotonic()
    if not data:
        break
    buf.frombytes(data[:len(data) // 2 * 2])
    while len(buf) >= piece:
        chunk, buf = buf[:piece], buf[piece:]
        if max(abs(v) for v in chunk) > 2000:
            print('%.4f' % (now - len(buf) / rate), flush=True)
rec.terminate()
PY
secs=22
python3 "$BENCH_WORK/listen.py" "$secs" >"$BENCH_WORK/heard" &
BENCH_PIDS+=($!)
# PicDisplay, the panel the title scrolls through: twips 1470,420 2325x345.
timeout -s INT "$secs" ffmpeg -loglevel info -nostats -f x11grab -framerate 100 -video_size 155x23 \
    -i "$DISPLAY+98,28" -copyts -vf showinfo -f null - 2>"$BENCH_WORK/shots" &
grab=$!
sleep 1
python3 -c 'import time; print(time.time(), time.monotonic())' >"$BENCH_WORK/clocks"
step() { echo "$1 $(date +%s.%N)" >>"$BENCH_WORK/steps"; }
# Steps that open a song on the stalled share may wait for it (bounded at 2 s).
case $mode in
reads)
    waiting="double-click-stalled double-click-stalled-again"
    step "double-click-stalled"; double_click_row 1
    sleep 4
    step "Stop"; press_stop
    sleep 2
    step "double-click-other"; double_click_row 2
    sleep 4
    step "Stop-again"; press_stop
    sleep 2
    step "double-click-stalled-again"; double_click_row 1
    sleep 4
    ;;
share)
    waiting="double-click-share Next Next-again"
    step "double-click-share"; double_click_row 1
    sleep 3
    step "Next"; press_next
    sleep 3
    step "Next-again"; press_next
    sleep 3
    step "double-click-other"; double_click_row 4
    sleep 3
    step "ADD"; xdotool mousemove 32 360 click 1
    sleep 1.5
    step "DIR"; xdotool mousemove 57 348 click 1
    for i in $(seq 100); do
        if xdotool search --onlyvisible --name '^Form3$' >/dev/null 2>&1; then
            echo "picker $(date +%s.%N)" >>"$BENCH_WORK/events"
            break
        fi
        sleep 0.02
    done
    sleep 2.5
    step "Escape"; xdotool key Escape
    sleep 1.5
    ;;
midsong)
    # Stop rewinds, and Play then opens the song afresh.
    waiting="Play double-click-stalled-again"
    sleep 1
    # The knob (islider, twips 120,1080, 29 px wide) stands about 5 s into the
    # 60 s song: dragged by its middle to 40 s.
    step "seek-into-stall"; xdotool mousemove 40 75 mousedown 1 mousemove 110 75 mousemove 180 75 mouseup 1
    sleep 3
    step "Stop"; press_stop
    sleep 2
    step "Play"; press_play
    sleep 3
    step "double-click-stalled-again"; double_click_row 1
    sleep 3
    step "double-click-other"; double_click_row 2
    sleep 3
    ;;
esac
step "end"
wait "$grab" || true
# The close spot (Image1, twips 3975,30 105x165), with the share still hanging.
closed=$(date +%s.%N)
xdotool mousemove 268 7 click 1
for i in $(seq 100); do xdotool search --name '^Orvane$' >/dev/null 2>&1 || break; sleep 0.02; done
gone=$(date +%s.%N)
# A window that never got the click (a modal picker that came up late)
# would keep the process: it is ended 20 s after the share answered.
give_up=$(awk -v s="$stalled_at" -v h="$hang" 'BEGIN { printf "%.0f", s + h + 20 }')
while kill -0 "$BENCH_APP_PID" 2>/dev/null && [[ $(ps -o stat= -p "$BENCH_APP_PID") != Z* ]]; do
    (($(date +%s) < give_up)) || { kill "$BENCH_APP_PID"; break; }
    sleep 0.05
done
wait "$BENCH_APP_PID" 2>/dev/null && rc=0 || rc=$?
ended=$(date +%s.%N)
echo "$closed $gone $ended $rc $stalled_at $hang" >"$BENCH_WORK/close"
touch "$BENCH_WORK/events"

python3 - "$BENCH_WORK" "$mode" $waiting <<'PY'
import os, re, sys
work, mode, waiting = sys.argv[1], sys.argv[2], set(sys.argv[3:])
wall, mono = map(float, open(work + '/clocks').read().split())
heard = [float(l) - mono + wall for l in open(work + '/heard') if l.strip()]
events = dict((n, float(t)) for n, t in (l.split() for l in open(work + '/events') if l.strip()))
changes, last = [], None
for line in open(work + '/shots'):
    m = re.search(r' pts:(\d+).*checksum:(\w+)', line)
    if m and m.group(2) != last:
        # x11grab stamps frames with the wall clock, in microseconds.
        changes.append(int(m.group(1)) / 1e6)
        last = m.group(2)
steps = [(n, float(t)) for n, t in (l.split() for l in open(work + '/steps'))]
worst_quick = worst_waiting = 0.0
print('%s: a share that stops answering' % mode)
print('step                        longest stand-still of the title   sound at the sink, after the click')
for (name, at), (_, until) in zip(steps, steps[1:]):
    inside = [at] + [c for c in changes if at < c < until] + [until]
    still = max(b - a for a, b in zip(inside, inside[1:]))
    sound = [h for h in heard if at < h < until]
    said = 'from %+.3f to %+.3f s' % (sound[0] - at, sound[-1] - at) if sound else 'none'
    print('%-27s %6.3f s                            %s' % (name, still, said))
    if name in waiting:
        worst_waiting = max(worst_waiting, still)
    else:
        worst_quick = max(worst_quick, still)
# Across the steps too: a window held by one step may stand still into the next ones.
inside = [steps[0][1]] + [c for c in changes if steps[0][1] < c < steps[-1][1]] + [steps[-1][1]]
still, since = max((b - a, a) for a, b in zip(inside, inside[1:]))
began = [n for n, at in steps if at <= since][-1]
print('longest stand-still of the whole run: %.3f s, from %.3f s after %s%s'
      % (still, since - dict(steps)[began], began, ' (to the end of the grab, at least)' if since + still >= steps[-1][1] else ''))
if mode == 'share':
    print('the folder picker showed %s after the click on DIR'
          % ('%.3f s' % (events['picker'] - dict(steps)['DIR']) if 'picker' in events else 'NOT, while it was watched for,'))
closed, gone, ended, rc, stalled_at, hang = open(work + '/close').read().split()
print('close, the share still hanging: window gone %.3f s after the click; the process ended %.1f s after it'
      ' (the share answered again %.1f s after the click), exit status %s'
      % (float(gone) - float(closed), float(ended) - float(closed),
         float(stalled_at) + float(hang) - float(closed), rc))
try:
    waits = [l.split() for l in open(work + '/gate.waits') if l.strip()]
except OSError:
    waits = []
size = os.path.getsize(work + '/songs/stall.mp3')
print('calls that hung on the share: %d; reads among them: %d, the furthest %.0f %% into stall.mp3'
      % (len(waits), sum(w[0] == 'read' for w in waits),
         max([100.0 * int(w[2]) / size for w in waits if w[0] == 'read' and w[1] == '/stall.mp3'] or [0])))
other_at = dict(steps).get('double-click-other')
other = [h for h in heard if other_at and other_at < h]
print('the other song heard: %s' % ('%.3f s after its double click' % (other[0] - other_at) if other else 'NO'))
print('steps that open a song on the stalled share: longest stand-still %.3f s (goal at most 2 s beyond the'
      ' title\'s own 0.1 s step: %s)' % (worst_waiting, 'met' if worst_waiting <= 2.1 else 'missed'))
print('steps that must not wait: longest stand-still %.3f s (goal within 0.1 s beyond the title\'s own 0.1 s step: %s)'
      % (worst_quick, 'met' if worst_quick <= 0.2 and other else 'missed'))
PY
