// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting protocol lines and opening lines into blank-separated words.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}
