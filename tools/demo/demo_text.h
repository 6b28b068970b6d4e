// The words of the demo issue: the prose of its articles, the heading of every document and
// the labels of every menu.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jub::demo {

enum class Topic { Introduction, Machine, TextArt, Craft, Keeping, FinalWords };

inline constexpr Topic kTopics[] = {Topic::Introduction, Topic::Machine, Topic::TextArt,
                                    Topic::Craft,        Topic::Keeping, Topic::FinalWords};

// The paragraphs of a topic, in reading order, and its title as a section heading.
std::span<const std::string_view> paragraphs(Topic topic);
std::string_view topicTitle(Topic topic);

struct DocumentText {
  std::string_view block;    // catalogue name of the block, e.g. "CoverPart1Menu entry 3"
  std::string_view heading;
  Topic topic;
};
std::span<const DocumentText> documentTexts();

struct MenuText {
  std::string_view menu;     // catalogue name of the menu
  std::string_view title;
  std::vector<std::string_view> labels;  // one a bar, top to bottom; empty: the row stays empty
};
std::span<const MenuText> menuTexts();

// The credits that the closing document scrolls through, one line each.
std::span<const std::string_view> creditLines();

}  // namespace jub::demo
