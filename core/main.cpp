/*
 * Hands the program's arguments to runMain and returns its result.
 */
#include "core/Entry.h"

#include <SDL.h>

int main(int argc, char** argv) { return kovrane::runMain(argc, argv); }
