// A file of the export that could not be written.
#pragma once

#include <stdexcept>

namespace jub::exporter {

class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jub::exporter
