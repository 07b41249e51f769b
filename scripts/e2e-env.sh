#!/usr/bin/env bash
# Starts or stops the desktop that the end-to-end tests run Batukey on: an X display (Xvfb)
# with a light window manager (openbox), and a sound server with a 48 kHz null sink named
# "null" whose monitor the tests record: PulseAudio itself, or PipeWire with WirePlumber and
# its PulseAudio layer (pipewire-pulse), as most desktops run today.
#
#   e2e-env.sh start <state-dir> [pulseaudio|pipewire]
#        writes <state-dir>/env (DISPLAY=..., PULSE_SERVER=..., PIPEWIRE_RUNTIME_DIR=...,
#        SOUND_SERVER=...); the server is PulseAudio unless named
#   e2e-env.sh stop <state-dir>    ends everything that start began and cleans up
#
# Both are idempotent: start on a running environment with the same server checks it and
# leaves it alone, stop on a stopped one does nothing. Every wait is bounded; a failure says
# what did not come up. Only the processes that start launched are ever ended.
set -euo pipefail

readonly WAIT_SECONDS=10
readonly SCREEN=1280x800x24
# Ended in this order by stop: the keep-alive reader first, PipeWire's clients before the
# daemon, the display last. Services that were not started are skipped.
readonly SERVICES=(keepalive pulseaudio pipewire-pulse wireplumber pipewire openbox xvfb)
readonly DESKTOP_SERVICES=(openbox xvfb)
readonly PULSEAUDIO_SERVICES=(keepalive pulseaudio)
readonly PIPEWIRE_SERVICES=(pipewire-pulse wireplumber pipewire)

usage() {
    echo "usage: $(basename "$0") start <state-dir> [pulseaudio|pipewire] | stop <state-dir>" >&2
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

server_services() {
    case $SERVER in
        pulseaudio) echo "${PULSEAUDIO_SERVICES[@]}" ;;
        pipewire) echo "${PIPEWIRE_SERVICES[@]}" ;;
    esac
}

environment_alive() {
    [[ -f $STATE/env ]] && grep -qx "SOUND_SERVER=$SERVER" "$STATE/env" || return 1
    for name in "${DESKTOP_SERVICES[@]}" $(server_services); do ours "$name" || return 1; done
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

write_pulseaudio_config() {
    cat >"$STATE/pulse/default.pa" <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$SOCKET
load-module module-null-sink sink_name=null rate=48000
set-default-sink null
EOF
}

start_pulseaudio() {
    mkdir -p "$STATE/pulse"
    rm -f "$SOCKET"
    write_pulseaudio_config
    export PULSE_SERVER="unix:$SOCKET"
    # Runtime and state files stay inside the state folder, away from any other server.
    # Without a display, its D-Bus lookup fails at once instead of trying to autolaunch a bus.
    DISPLAY= PULSE_RUNTIME_PATH="$STATE/pulse" PULSE_STATE_PATH="$STATE/pulse" \
        launch pulseaudio pulseaudio -n -F "$STATE/pulse/default.pa" --daemonize=no \
        --exit-idle-time=-1 --disallow-exit --use-pid-file=no --system=no
    wait_for "sound server" pulseaudio pactl info
    keep_sink_in_step
}

# The graph at 48 kHz with a desktop's default quantum limits, also where PipeWire believes it
# runs in a virtual machine (it raises the minimum to 1024 there), and the null sink: driven
# by its own timer, never suspended, the default for every stream.
write_pipewire_config() {
    mkdir -p "$PW_CONFIG/pipewire/pipewire.conf.d" "$PW_CONFIG/pipewire/pipewire-pulse.conf.d"
    cat >"$PW_CONFIG/pipewire/pipewire.conf.d/50-e2e.conf" <<'EOF'
context.properties = {
    default.clock.rate = 48000
    default.clock.allowed-rates = [ 48000 ]
    default.clock.quantum = 1024
    default.clock.min-quantum = 32
    default.clock.max-quantum = 2048
    vm.overrides = {
        default.clock.quantum = 1024
        default.clock.min-quantum = 32
        default.clock.max-quantum = 2048
    }
}
context.objects = [
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = "null"
            node.description = "Null sink"
            media.class = Audio/Sink
            audio.rate = 48000
            audio.position = [ FL FR ]
            object.linger = true
            priority.driver = 2000
            priority.session = 2000
            session.suspend-timeout-seconds = 0
        }
    }
]
EOF
    # PulseAudio clients are held at a quantum of at least 256 frames, as on a desktop; the
    # three settings only take effect together.
    cat >"$PW_CONFIG/pipewire/pipewire-pulse.conf.d/50-e2e.conf" <<'EOF'
pulse.properties = {
    pulse.min.req = 256/48000
    pulse.min.frag = 256/48000
    pulse.min.quantum = 256/48000
}
EOF
}

# WirePlumber ends at once without a D-Bus session bus unless the parts that use one are off.
# Named to run after the packaged settings (50-*) and before they are applied (90-enable-all).
write_wireplumber_config() {
    mkdir -p "$PW_CONFIG/wireplumber/main.lua.d" "$PW_CONFIG/wireplumber/bluetooth.lua.d"
    cat >"$PW_CONFIG/wireplumber/main.lua.d/60-e2e-no-dbus.lua" <<'EOF'
alsa_monitor.properties["alsa.reserve"] = false
default_access.properties["enable-flatpak-portal"] = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
EOF
    cat >"$PW_CONFIG/wireplumber/bluetooth.lua.d/60-e2e-no-dbus.lua" <<'EOF'
bluez_monitor.enabled = false
EOF
}

# Ready when the PulseAudio layer names the null sink the default and offers its monitor.
pipewire_sink_ready() {
    [[ $(pactl get-default-sink) == null ]] && pactl list short sources | grep -q $'\tnull.monitor\t'
}

start_pipewire() {
    rm -rf "$PW_DIR"
    mkdir -p "$PW_RUN" "$PW_CONFIG" "$PW_DIR/state"
    chmod 700 "$PW_RUN"
    write_pipewire_config
    write_wireplumber_config
    export PULSE_SERVER="unix:$SOCKET"
    # Runtime, configuration and state stay inside the state folder, away from any other
    # server; without a display or a session bus nothing tries to reach or start a bus.
    local daemon_env=(env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$PW_RUN"
        PIPEWIRE_RUNTIME_DIR="$PW_RUN" XDG_CONFIG_HOME="$PW_CONFIG" XDG_STATE_HOME="$PW_DIR/state")
    launch pipewire "${daemon_env[@]}" pipewire
    wait_for "PipeWire" pipewire test -S "$PW_RUN/pipewire-0"
    launch wireplumber "${daemon_env[@]}" wireplumber
    launch pipewire-pulse "${daemon_env[@]}" pipewire-pulse
    wait_for "PipeWire's PulseAudio layer" pipewire-pulse pactl info
    wait_for "null sink as the default" wireplumber pipewire_sink_ready
}

start_sound_server() {
    case $SERVER in
        pulseaudio) start_pulseaudio ;;
        pipewire) start_pipewire ;;
    esac
}

# An idle PulseAudio null sink renders far ahead and a new stream then stalls: a permanent reader and
# one suspend cycle keep it running in step with the clock.
keep_sink_in_step() {
    launch keepalive sh -c 'exec parec --latency-msec=10 -d null.monitor >/dev/null'
    wait_for "monitor reader" keepalive sh -c 'pactl list short source-outputs | grep -q .'
    pactl suspend-sink null 1
    pactl suspend-sink null 0
}

# PIPEWIRE_RUNTIME_DIR is where a native PipeWire client (SDL's pipewire driver) looks for
# the server: PipeWire's folder, or on PulseAudio one where none listens, so that such a
# client falls back to this PulseAudio and never reaches a PipeWire the user runs.
write_env_file() {
    local pipewire_dir=$PW_RUN
    [[ $SERVER == pipewire ]] || pipewire_dir="$STATE/pulse"
    printf 'DISPLAY=%s\nPULSE_SERVER=%s\nPIPEWIRE_RUNTIME_DIR=%s\nSOUND_SERVER=%s\n' \
        "$DISPLAY" "$PULSE_SERVER" "$pipewire_dir" "$SERVER" >"$STATE/env.tmp"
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
    rm -rf "$STATE/pulse" "$PW_DIR"
    rm -f "$STATE/env" "$STATE/display"
}

(($# == 2)) || [[ $1 == start && $# == 3 ]] || usage
STATE=$(realpath -m "$2")
SERVER=${3:-pulseaudio}
readonly PW_DIR="$STATE/pipewire"
readonly PW_RUN="$PW_DIR/run"
readonly PW_CONFIG="$PW_DIR/config"
case $SERVER in
    pulseaudio) SOCKET="$STATE/pulse/native" ;;
    # pipewire-pulse listens in the pulse/ folder of its runtime folder.
    pipewire) SOCKET="$PW_RUN/pulse/native" ;;
    *) usage ;;
esac
case $1 in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
