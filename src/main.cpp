// gmimp: ground-motion intensity measures predicted by a ground-motion model for west
// China. Takes no arguments; works in the current directory.
#include "run/run_sequence.h"

int main() { return gmimp::run_program(); }
