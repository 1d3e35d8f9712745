/*
 * Runs HOURGATE on the real system.
 */
#include "front/hourgate.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  hourgate::HOURGATE(hourgate::OpenRealSystem(argc, argv));
  // The verdict leaves through the system's exit, not this 0.
  return 0;
}
