/*
 * Passes the command line unchanged to runVornelt, whose result becomes the exit status.
 */
#include "app/window.h"

int main(int argc, char** argv) { return vornelt::runVornelt(argc, argv); }
