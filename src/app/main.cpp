/*
 * Hands the command line to zv::Main and returns its exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return zv::Main(argc, argv); }
