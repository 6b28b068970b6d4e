// Access to the issue file: it is opened by its fixed name in the current directory for every
// block, positioned, read straight into the destination and closed again; at most one handle
// is open at a time.
// Every read is checked against the file's layout: it must deliver what the file holds from
// its position on, up to the count asked (so the title picture's reads, which run into the end
// of the file, are normal). An open that fails, or a read that delivers less, means the file
// is missing, cut short or changed under the reader: ContainerError, never garbage on screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "program/data_area.h"
#include "platform/pc.h"

namespace jub {

// The sentence names the file as the program knows it (JUB.EXE); sentenceFor names it as the
// host found it.
class ContainerError : public std::runtime_error {
 public:
  explicit ContainerError(const std::string& problem);
  std::string sentenceFor(const std::string& file) const { return "the issue file " + file + " " + problem_; }

 private:
  std::string problem_;
};

// A destination in the PC's memory: text memory or the graphics window.
struct MemoryTarget {
  std::uint16_t segment;
  std::uint16_t offset;
};

// Opens the file, sets its position to offset; the handle goes to containerHandle and back.
std::uint16_t openContainerAt(Pc& pc, DataArea& data, std::uint32_t offset);
// One checked read of count bytes (1 to 65,535) from the open handle.
void readContainer(Pc& pc, DataArea& data, std::uint16_t handle, std::span<std::uint8_t> destination);
void readContainer(Pc& pc, DataArea& data, std::uint16_t handle, std::uint16_t count, MemoryTarget destination);
// Open at offset, one read of count bytes, close.
void readBlock(Pc& pc, DataArea& data, std::uint32_t offset, std::span<std::uint8_t> destination);
void readBlock(Pc& pc, DataArea& data, std::uint32_t offset, std::uint16_t count, MemoryTarget destination);

}  // namespace jub
