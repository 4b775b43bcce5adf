#!/usr/bin/env bash
# A whole game played through pipes by a script that knows nothing but the lines: at every
# question it asks for the first rank of the hand that the last "Player's Hand:" line named. The
# game is to end with a result line as its last line, and with status 0.
# Run as: play-from-lines.sh <program> [deal]
set -uo pipefail
program=$1
deal=${2:-7}
fail() {
    echo "play-from-lines: $*" >&2
    exit 1
}

coproc GAME { exec "$program" --deal "$deal"; }
pid=$GAME_PID
exec {from_game}<&"${GAME[0]}" {to_game}>&"${GAME[1]}"

hand=""
questions=0
first=""
# The question is the only thing said with a question mark, and no line end follows it: each read
# takes what was said since the last answer, up to the next question.
while IFS= read -r -d '?' said <&"$from_game"; do
    [ -n "$first" ] || first=${said%%$'\n'*}
    while IFS= read -r line; do
        line=${line# } # the blank after the question the game has just asked
        case $line in
        "Player's Hand: "*) hand=${line#"Player's Hand: "} ;;
        esac
    done <<<"$said"
    [[ $said == *"What card would you like to ask for" ]] || fail "no question in: $said"
    [ -n "$hand" ] || fail "asked before any hand was said"
    echo "${hand%% *}" >&"$to_game"
    questions=$((questions + 1))
    [ "$questions" -lt 1000 ] || fail "the game does not end"
done
# The output has ended; what was said after the last question is left in the variable.
exec {to_game}>&-
wait "$pid"
status=$?

[ "$first" = "Deal $deal" ] || fail "the first line is '$first'"
[ "$questions" -gt 1 ] || fail "only $questions questions"
last=$(printf '%s' "$said" | tail -n 1)
case $last in
"Player wins!" | "Computer wins!" | "Tie game!") ;;
*) fail "the last line is '$last'" ;;
esac
[ "$status" -eq 0 ] || fail "exit status $status"
echo "$program: $questions questions, then '$last'"
