# For the end-to-end scripts that look at an emulator's picture: an X server of the script's own
# (Xvfb picks a free display itself, so parallel scripts never share one) and the colours that
# the screen shows. Source it after tmux.bash.

# Starts Xvfb, 1280 x 1024, and exports DISPLAY; false when Xvfb is not installed or does not
# start. It goes when the script ends.
start_xvfb() {
    command -v Xvfb >/dev/null || return 1
    local fifo=$work/xvfb.display
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    read -r -t 10 number <"$fifo" || return 1
    export DISPLAY=":$number"
    trap 'kill "$xvfb_pid" 2>/dev/null || true; cleanup' EXIT
}

# The colours of the bands that the screen shows along its row y, left to right (in its first
# width pixels, all 1280 by default): each run of at least 16 pixels of one colour other than
# black, as RRGGBB, with its width ("FF0000x80").
bands_at() {
    xwd -root -silent | convert xwd:- -crop "${2:-1280}x1+0+$1" +repage -depth 8 txt:- |
        awk 'NR > 1 { print $3 }' | uniq -c |
        awk '$1 >= 16 && $2 != "#000000" { printf "%s%sx%s", sep, substr($2, 2), $1; sep = " " }'
}

# Polls until the screen's row y (in its first width pixels) shows the bands wanted; 10 s at
# most, then fails saying what it showed.
wait_bands() {
    local y=$1 want=$2 width=${3:-1280} got=
    for _ in $(seq 50); do
        got=$(bands_at "$y" "$width")
        [ "$got" = "$want" ] && return 0
        sleep 0.2
    done
    fail "the emulator's picture shows \"$got\" along row $y, not \"$want\""
}

# Prints the id of the program (a path) running in the folder; fails when none has started
# there within 5 s.
program_in() {
    local program=$1 here p
    here=$(cd "$2" && pwd -P)
    for _ in $(seq 100); do
        for p in $(pgrep -f "^$program " || true); do
            [ "$(readlink "/proc/$p/cwd" 2>/dev/null)" = "$here" ] && { echo "$p"; return 0; }
        done
        sleep 0.05
    done
    fail "$program was not started in $2"
}

# A folder's every name with its kind, size, mode and modification time, and every file's
# bytes' digest: two listings are equal exactly when nothing in the folder changed.
folder_state() {
    (cd "$1" && find . -printf '%p %y %s %m %T@ %l\n' | sort && find . -type f -exec md5sum {} + | sort)
}
