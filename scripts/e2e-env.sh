#!/usr/bin/env bash
# Starts or stops the desktop that the end-to-end tests run Batukey on: an X display (Xvfb)
# with a light window manager (openbox), and a PulseAudio server with a 48 kHz null sink
# whose monitor the tests record.
#
#   e2e-env.sh start <state-dir>   writes <state-dir>/env (DISPLAY=..., PULSE_SERVER=...)
#   e2e-env.sh stop <state-dir>    ends everything that start began and cleans up
#
# Both are idempotent: start on a running environment checks it and leaves it alone, stop on
# a stopped one does nothing. Every wait is bounded; a failure says what did not come up.
set -euo pipefail

readonly WAIT_SECONDS=10
readonly SCREEN=1280x800x24
# Ended in this order by stop: the keep-alive reader first, the display last.
readonly SERVICES=(keepalive pulseaudio openbox xvfb)

usage() {
    echo "usage: $(basename "$0") start|stop <state-dir>" >&2
    exit 2
}

fail() {
    echo "e2e-env: $*" >&2
    exit 1
}

pid_file() { echo "$STATE/$1.pid"; }

# Alive and not a zombie: an ended service of an earlier start is the init process's child
# and stays a zombie until that reaps it.
alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # The state letter follows the command name in parentheses.
    [[ ${stat##*) } != Z* ]]
}

running() {
    local file
    file=$(pid_file "$1")
    [[ -f $file ]] && alive "$(<"$file")"
}

# The program each service runs, to tell it from an unrelated process that reuses its pid.
program_of() {
    case $1 in
        keepalive) echo parec ;;
        xvfb) echo Xvfb ;;
        *) echo "$1" ;;
    esac
}

# Running, and still the program that start launched.
ours() {
    running "$1" && [[ $(cat "/proc/$(<"$(pid_file "$1")")/comm" 2>/dev/null) == "$(program_of "$1")" ]]
}

# Runs a command in the background with its output in <name>.log and records its pid.
launch() {
    local name=$1
    shift
    "$@" >"$STATE/$name.log" 2>&1 &
    echo $! >"$(pid_file "$name")"
}

# Polls a check every 100 ms until it succeeds, or fails with the service's log.
wait_for() {
    local what=$1 name=$2
    shift 2
    local tries=$((WAIT_SECONDS * 10))
    until "$@" >/dev/null 2>&1; do
        running "$name" || fail "$what: $name exited; its log:"$'\n'"$(cat "$STATE/$name.log")"
        ((--tries > 0)) || fail "$what: no answer after ${WAIT_SECONDS} s; log of $name:"$'\n'"$(cat "$STATE/$name.log")"
        sleep 0.1
    done
}

environment_alive() {
    [[ -f $STATE/env ]] || return 1
    for name in "${SERVICES[@]}"; do ours "$name" || return 1; done
    (set -a && source "$STATE/env" && xdpyinfo && pactl info) >/dev/null 2>&1
}

start_display() {
    # Xvfb picks a free display number itself and writes it to the given descriptor. Without
    # -noreset it resets when its last client (the readiness check) leaves, and a client that
    # connects during the reset, as openbox may on a loaded machine, is refused.
    : >"$STATE/display"
    launch xvfb Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset 3>"$STATE/display"
    wait_for "X display" xvfb grep -q '[0-9]' "$STATE/display"
    DISPLAY=":$(tr -dc '0-9' <"$STATE/display")"
    export DISPLAY
    wait_for "X display $DISPLAY" xvfb xdpyinfo
}

start_window_manager() {
    launch openbox openbox --sm-disable
    # A running window manager announces itself on the root window.
    wait_for "window manager" openbox sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

write_pulse_config() {
    cat >"$STATE/pulse/default.pa" <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$SOCKET
load-module module-null-sink sink_name=null rate=48000
set-default-sink null
EOF
}

start_sound_server() {
    mkdir -p "$STATE/pulse"
    rm -f "$SOCKET"
    write_pulse_config
    export PULSE_SERVER="unix:$SOCKET"
    # Runtime and state files stay inside the state folder, away from any other server.
    # Without a display, its D-Bus lookup fails at once instead of trying to autolaunch a bus.
    DISPLAY= PULSE_RUNTIME_PATH="$STATE/pulse" PULSE_STATE_PATH="$STATE/pulse" \
        launch pulseaudio pulseaudio -n -F "$STATE/pulse/default.pa" --daemonize=no \
        --exit-idle-time=-1 --disallow-exit --use-pid-file=no --system=no
    wait_for "sound server" pulseaudio pactl info
}

# An idle null sink renders far ahead and a new stream then stalls: a permanent reader and
# one suspend cycle keep it running in step with the clock.
keep_sink_in_step() {
    launch keepalive sh -c 'exec parec --latency-msec=10 -d null.monitor >/dev/null'
    wait_for "monitor reader" keepalive sh -c 'pactl list short source-outputs | grep -q .'
    pactl suspend-sink null 1
    pactl suspend-sink null 0
}

write_env_file() {
    printf 'DISPLAY=%s\nPULSE_SERVER=%s\n' "$DISPLAY" "$PULSE_SERVER" >"$STATE/env.tmp"
    mv "$STATE/env.tmp" "$STATE/env"
}

start() {
    if environment_alive; then
        echo "e2e-env: already running: $(tr '\n' ' ' <"$STATE/env")"
        return
    fi
    # A unix socket path is limited to 108 bytes.
    ((${#SOCKET} < 100)) || fail "state folder path too long for a socket: $SOCKET"
    stop
    mkdir -p "$STATE"
    # Whatever start leaves half-made on failure is ended again.
    trap stop EXIT
    start_display
    start_window_manager
    start_sound_server
    keep_sink_in_step
    write_env_file
    trap - EXIT
    echo "e2e-env: running: $(tr '\n' ' ' <"$STATE/env")"
}

# Sends TERM, waits a bounded time, then KILL.
end_service() {
    local name=$1 file pid
    file=$(pid_file "$name")
    [[ -f $file ]] || return 0
    pid=$(<"$file")
    if ours "$name"; then
        kill -TERM "$pid" 2>/dev/null || true
        local tries=$((WAIT_SECONDS * 10))
        while alive "$pid" && ((--tries > 0)); do sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$file"
}

stop() {
    [[ -d $STATE ]] || return 0
    for name in "${SERVICES[@]}"; do end_service "$name"; done
    rm -rf "$STATE/pulse"
    rm -f "$STATE/env" "$STATE/display"
}

(($# == 2)) || usage
STATE=$(realpath -m "$2")
SOCKET="$STATE/pulse/native"
case $1 in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
