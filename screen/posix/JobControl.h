#pragma once

// Where the program stands among the jobs sharing its terminal.

// In front of its terminal, or writing elsewhere than to a terminal.
bool inForeground(int fd);

// A job that needs its terminal while a shell holds it stops, as the system stops one that sets
// the terminal's modes from behind the shell, so that the shell's fg continues it: a shell gives
// the terminal to a job that runs without a continue, and the game would not learn of it until
// input came. Where nothing can continue the group (an orphaned one), the system drops the stop.
void stopUntilInFront();
