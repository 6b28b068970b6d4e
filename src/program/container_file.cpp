/*
 * Reads blocks of the issue file through DOS and turns a failed open or a short read into a
 * ContainerError. openContainerAt records the handle and the offset in the data area; every read
 * then passes through checkDelivered, which compares the bytes delivered with what the file must
 * still hold there. A read is therefore only checked correctly while containerPosition matches the
 * open handle's real position.
 */
#include "program/container_file.h"

#include "container/blocks.h"

namespace jub {

ContainerError::ContainerError(const std::string& problem)
    : std::runtime_error(std::string("the issue file ") + kContainerName + " " + problem), problem_(problem) {}

namespace {

std::string describeDosError(std::uint16_t code) {
  switch (code) {
    case kDosFileNotFound: return "it is not there";
    case kDosAccessDenied: return "access is denied";
    default: return "DOS error " + std::to_string(code);
  }
}

void checkDelivered(DataArea& data, std::uint32_t asked, const DosResult& r) {
  // With 100 bytes left and 768 asked, 100 are expected. At or past the end the answer is 0, which
  // also keeps the unsigned subtraction from wrapping.
  const std::uint32_t position = data.containerPosition;
  const std::uint32_t expected = position >= kContainerSize ? 0 : std::min(asked, kContainerSize - position);
  if (r.carry || r.ax < expected) {
    // With carry set, AX is an error code and not a byte count, so it is left out of the position
    // reported.
    throw ContainerError("ended or failed at byte " +
                         std::to_string(position + (r.carry ? 0 : r.ax)) + " while the reader ran; it must be " +
                         std::to_string(kContainerSize) + " bytes long and stay in place");
  }
  // Advances by the bytes delivered, so that a second read from the same handle is checked from
  // the right place.
  data.containerPosition += r.ax;
}

}  // namespace

std::uint16_t openContainerAt(Pc& pc, DataArea& data, std::uint32_t offset) {
  const DosResult open = pc.dosOpen(kContainerName, 0x00);
  if (open.carry) {
    throw ContainerError("could not be opened while the reader ran: " +
                         describeDosError(open.ax));
  }
  data.containerHandle = open.ax;
  pc.dosSeek(data.containerHandle, offset);
  data.containerPosition = offset;
  return data.containerHandle;
}

void readContainer(Pc& pc, DataArea& data, std::uint16_t handle, std::span<std::uint8_t> destination) {
  checkDelivered(data, static_cast<std::uint32_t>(destination.size()), pc.dosRead(handle, destination));
}

void readContainer(Pc& pc, DataArea& data, std::uint16_t handle, std::uint16_t count, MemoryTarget destination) {
  checkDelivered(data, count, pc.dosRead(handle, count, destination.segment, destination.offset));
}

void readBlock(Pc& pc, DataArea& data, std::uint32_t offset, std::span<std::uint8_t> destination) {
  const std::uint16_t handle = openContainerAt(pc, data, offset);
  readContainer(pc, data, handle, destination);
  pc.dosClose(handle);
}

void readBlock(Pc& pc, DataArea& data, std::uint32_t offset, std::uint16_t count, MemoryTarget destination) {
  const std::uint16_t handle = openContainerAt(pc, data, offset);
  readContainer(pc, data, handle, count, destination);
  pc.dosClose(handle);
}

}  // namespace jub
