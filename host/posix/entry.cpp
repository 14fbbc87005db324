// The entry point on POSIX: the arguments are the host's bytes already.
#include "host/entry.h"

int main(int argc, char** argv) {
  return ProgramMain(argc, argv);
}
