#!/bin/bash
# A first start under a file-size limit (ulimit -f) smaller than the high-score file the
# loading creates: the write fails as on a full disk. The program logs the failed write,
# leaves no temporary behind, goes on to the main menu and ends normally.
source "$(dirname "$0")/e2e_common.sh"

cat > "$script" <<EOF
wait-until screen main-menu 120
wait-until idle 30
click left control mainMenu.exit
EOF

# 64 KiB: more than the log and the settings need, less than a new high-score file.
(ulimit -f 64 && run_program) || exit 1
expect_in_order "HighScoreFile::open--> creating" "HighScoreFile::flush--> cannot write" \
    "the loop ended with 0"
[ ! -e "$folder/quilhigscores.dat" ] || fail "a high-score file was written past the limit"
left=$(find "$folder" -name '*.qvtmp-*')
[ -z "$left" ] || fail "temporaries left behind: $left"
echo "file limit e2e: the failed write is logged, no temporary left, a normal end"
