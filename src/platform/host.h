// What drives an emulated PC from outside: the window of the reader, or a script.
// The Pc calls its host at the start of every vertical retrace. There the host may take the
// frame that has just been drawn (Pc::frame), feed key events (Pc::keyEvent, at this retrace's
// time or later), and hold the program back to keep virtual time in step with its own clock.
// It may end the program at once by throwing ProgramExit. The program never sees the host.
#pragma once

namespace jub {

class Pc;

class Host {
 public:
  virtual ~Host() = default;
  // Called once, when the Pc is built, before the program runs.
  virtual void attach(Pc& pc) { (void)pc; }
  // Called at the start of every vertical retrace.
  virtual void atRetrace(Pc& pc) = 0;
};

}  // namespace jub
