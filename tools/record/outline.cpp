/*
 * Collects chapters, sizes and cuts from two calls: atBlock marks a chapter as due, and the next
 * atFrame that is not black records it.
 */
#include "tools/record/outline.h"

#include <algorithm>

namespace jub::record {

void OutlineObserver::atBlock(const Place* block) {
  if (block != nullptr && block != chapterPlace_) chapterPlace_ = block, chapterDue_ = true;
}

void OutlineObserver::atFrame(const Frame& frame, std::uint64_t atNs, bool black, const std::uint64_t* previousNs) {
  if (std::find(sizes_.begin(), sizes_.end(), FrameSize{frame.width, frame.height}) == sizes_.end()) {
    sizes_.push_back({frame.width, frame.height});
  }
  // With no cut yet, 0 stands for the last one, so the first cut falls at 5 s or later.
  if (previousNs != nullptr && atNs >= *previousNs + kCutGapNs && atNs >= (cuts_.empty() ? 0 : cuts_.back()) + kMinSegmentNs) {
    cuts_.push_back(atNs);
  }
  if (chapterDue_ && !black) {  // the first light of the new block's screen
    chapters_.push_back({chapters_.empty() ? 0 : atNs, chapterPlace_->pageTitle()});  // the first from the start
    chapterDue_ = false;
  }
}

}  // namespace jub::record
