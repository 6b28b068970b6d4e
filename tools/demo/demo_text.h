// The words of the demo issue: the prose of its articles, the heading of every document and
// the labels of every menu.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/catalogue_blocks.h"

namespace jub::demo {

enum class Topic { Introduction, Machine, TextArt, Craft, Keeping, FinalWords };

inline constexpr Topic kTopics[] = {Topic::Introduction, Topic::Machine, Topic::TextArt,
                                    Topic::Craft,        Topic::Keeping, Topic::FinalWords};

// The paragraphs of a topic, in reading order, and its title as a section heading.
std::span<const std::string_view> paragraphs(Topic topic);
std::string_view topicTitle(Topic topic);

struct DocumentText {
  BlockId block;
  std::string_view heading;
  Topic topic;
};
std::span<const DocumentText> documentTexts();

struct MenuText {
  MenuId menu;
  std::string_view title;
  std::vector<std::string_view> labels;  // one a bar, top to bottom; empty: the row stays empty
};
std::span<const MenuText> menuTexts();

// The credits that the closing document scrolls through, one line each.
std::span<const std::string_view> creditLines();

}  // namespace jub::demo
