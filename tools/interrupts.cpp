/*
 * The handler does nothing but store the signal's number in a flag, which a command reads through
 * interruptSignal; a later signal overwrites an earlier one.
 */
#include "tools/interrupts.h"

#include <csignal>
#include <initializer_list>

namespace jub {

namespace {
volatile std::sig_atomic_t caught = 0;
void onSignal(int signal) { caught = signal; }
}  // namespace

void catchInterrupts() {
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction was {};
    if (sigaction(s, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) std::signal(s, onSignal);
  }
}

int interruptSignal() { return caught; }

}  // namespace jub
