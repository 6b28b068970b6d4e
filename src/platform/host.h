// What drives an emulated PC from outside: the window of the reader, or a script.
// The Pc calls its host at the start of every vertical retrace. There the host may take the
// frame that has just been drawn (Pc::frame), feed key events (Pc::keyEvent, at this retrace's
// time or later), and hold the program back to keep virtual time in step with its own clock.
// It may end the program at once by throwing ProgramExit. The program never sees the host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jub {

class Pc;

class Host {
 public:
  virtual ~Host() = default;
  // Called once, when the Pc is built, before the program runs.
  virtual void attach(Pc& pc) { (void)pc; }
  // Called at the start of every vertical retrace.
  virtual void atRetrace(Pc& pc) = 0;
  // Called before the program's DOS read of count bytes at offset of the file it opened: a
  // host whose files arrive over a network waits here until those bytes are present. Virtual
  // time stands still meanwhile. A host must not use the PC's ports or DOS from here (nor
  // from atRetrace): the program is in the middle of its own call.
  virtual void beforeFileRead(std::uint32_t offset, std::size_t count) {
    (void)offset;
    (void)count;
  }
};

}  // namespace jub
