#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// What is wrong with a JSON text: where (a path such as "items[3].name", empty for the whole
/// text; shortened as Abbreviated does) and what ("given twice", "not valid JSON: ...").
struct JsonFault {
  bool keyGivenTwice = false;  ///< a key given twice; otherwise the text is not JSON at all...
  std::string path;
  std::string problem;
  bool tooDeep = false;  ///< ...or nests deeper than it was allowed to
};

/// Parses `text` into `document`, refusing a key given twice in one object (the JSON library
/// would quietly keep the last one) and lists and objects nested more than `maxDepth` deep (for
/// a document that will be copied or written out: both recurse, and a deep enough one runs out
/// of stack). Takes time in proportion to the text however deep it nests;
/// the path of a fault is put together only for the fault.
std::optional<JsonFault> ParseStrictJson(std::string_view text, nlohmann::json& document,
                                         std::size_t maxDepth = std::numeric_limits<std::size_t>::max());

/// `text` when it holds at most `most` bytes; otherwise its start and its end around a note of
/// how much was left out, in at most `most` bytes: a message never carries a whole huge input.
std::string Abbreviated(std::string_view text, std::size_t most = 160);

}  // namespace platform
