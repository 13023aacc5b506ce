# Shared by the scripted table runs (sourced, with the program and the leak checker's
# suppressions as $1 and $2): a scratch home, the log, the table's pixels, the run and the
# check of its log.
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
log=$work/quilvarine/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

# The drawing area the window gets on this screen; checked against the log after the run.
W=935
H=690
# Table point (x y z) to window pixel through view 0: eye (-118, 490, -279) looking at
# (-118, 0, 0), vertical field of view pi/3, left-handed.
pixel() {
    echo "$1 $2 $3" | awk -v W=$W -v H=$H '
        function norm(v,   l) { l = sqrt(v[1]^2 + v[2]^2 + v[3]^2); v[1] /= l; v[2] /= l; v[3] /= l }
        {
            ex = -118; ey = 490; ez = -279
            z[1] = 0; z[2] = 0.001 - ey; z[3] = -ez; norm(z)
            x[1] = z[3]; x[2] = 0; x[3] = -z[1]; norm(x)
            y[1] = z[2] * x[3] - z[3] * x[2]; y[2] = z[3] * x[1] - z[1] * x[3]
            y[3] = z[1] * x[2] - z[2] * x[1]
            ys = cos(0.5235988) / sin(0.5235988); xs = ys * H / W
            px = $1 - ex; py = $2 - ey; pz = $3 - ez
            vx = px * x[1] + py * x[2] + pz * x[3]
            vy = px * y[1] + py * y[2] + pz * y[3]
            vz = px * z[1] + py * z[2] + pz * z[3]
            printf "%d %d", (vx * xs / vz + 1) / 2 * W, (1 - vy * ys / vz) / 2 * H
        }'
}

# run_table ARGS...: the program at the table with $work/script.txt as its input, under Xvfb;
# fails unless it ends with 0 on a drawing area of W x H.
run_table() {
    export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
    # Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
    export MESA_SHADER_CACHE_DISABLE=true
    export LSAN_OPTIONS=suppressions=$suppressions
    env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
        timeout "${RUN_TIMEOUT:-300}" xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$program" --table "$@" > "$work/out" 2>&1
    local code=$?
    [ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"
    grep -q "RestoreDeviceObjects--> back buffer ${W}x${H}" "$log" ||
        fail "the drawing area is not ${W}x${H}: the scripted pixels miss"
}

# expect_in_order TEXT...: each text on a log line after the line of the one before.
expect_in_order() {
    local last=0 text line
    for text in "$@"; do
        line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
        [ -n "$line" ] || fail "no log line [$text] after line $last"
        last=$line
    done
}
