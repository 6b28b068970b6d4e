// The two ways control leaves the emulated program early.
//   ProgrammingError: a caller broke a contract of the PC (a closed handle read, a mode that
//   does not exist, a segment that is not mapped). Tests expect it; the reader never meets it.
//   ProgramExit: DOS function 4Ch ended the program, or the host ended it (window closed).
#pragma once

#include <stdexcept>
#include <string>

namespace jub {

class ProgrammingError : public std::logic_error {
 public:
  explicit ProgrammingError(const std::string& what) : std::logic_error(what) {}
};

struct ProgramExit {
  int code = 0;
};

}  // namespace jub
