# Helpers for the end-to-end scripts: each script drives its program in a detached tmux server
# of its own (a private -L socket, so parallel runs and a user's tmux never meet), polls the
# pane instead of sleeping, and leaves nothing behind. Source it; then "$work" is a fresh
# folder, removed at exit, and session DIR CMD starts the program.

export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="zuxl-$(basename "$0" .sh)-$$"
pane=zuxl

cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
    rm -rf "$work"
}
trap cleanup EXIT

tm() { tmux -L "$sock" "$@"; }
# The pane's text; with -e, its colours as SGR codes too.
screen() { tm capture-pane -p "$@" -t "$pane"; }
keys() { tm send-keys -t "$pane" "$@"; }

fail() {
    echo "FAIL: $*" >&2
    echo "The pane shows:" >&2
    screen >&2 || true
    exit 1
}

# Runs the shell command in the folder, in a detached 80 x 24 session; a second call replaces
# the program in the same pane (a server that was just killed may still hold the socket). The
# command's status is shown when it ends and the pane stays, so that the status can be read.
session() {
    local dir=$1 cmd="$2; echo \"ended with status \$?\"; sleep 600"
    if tm has-session -t "$pane" 2>/dev/null; then
        tm respawn-pane -k -t "$pane" -c "$dir" "$cmd"
    else
        tm -f /dev/null new-session -d -s "$pane" -x 80 -y 24 -c "$dir" "$cmd"
    fi
}

# Polls the pane until it shows the text (or stops showing it, with "gone"); 10 s at most.
wait_for() {
    local text=$1 want=${2:-shown}
    for _ in $(seq 200); do
        if screen | grep -qF -- "$text"; then
            [ "$want" = shown ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        sleep 0.05
    done
    fail "timed out waiting for \"$text\" to be $want"
}

# The pane with its colours once two looks 50 ms apart agree: a frame may reach the pane in
# more than one piece.
settled_screen() {
    local last now
    last=$(screen -e)
    for _ in $(seq 200); do
        sleep 0.05
        now=$(screen -e)
        [ "$now" = "$last" ] && break
        last=$now
    done
    echo "$now"
}

# Polls until the text on the main screen's game list is drawn red on black, the selection
# bar; 10 s at most.
wait_selected() {
    local re=$'((\e\\[[0-9;]*m)+)'"$1"
    for _ in $(seq 200); do
        local line codes
        line=$(screen -e | grep -F -- "$1" || true)
        if [[ $line =~ $re ]]; then
            codes=${BASH_REMATCH[1]//$'\e['/;}
            codes="${codes//m/};"
            [[ $codes == *";31;"* && $codes == *";40;"* ]] && return 0
        fi
        sleep 0.05
    done
    fail "$1 is not shown as the selection"
}

# Clicks at a cell (column, row from 1) as the terminal reports it in SGR mode: the press and
# the release, left button by default, 2 for the right one.
click() {
    local col=$1 row=$2 button=${3:-0}
    keys -l $'\e[<'"$button;$col;$row"$'M\e[<'"$button;$col;$row"'m'
}
right_click() { click "$1" "$2" 2; }
