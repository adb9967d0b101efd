#include "platform/core/json_text.h"

#include <set>
#include <utility>
#include <vector>

namespace platform {
namespace {

using json = nlohmann::json;

// Builds the document as the text streams past, with one frame per open list or object.
class StrictParser {
 public:
  StrictParser(json& document, std::size_t maxDepth) : dom_(document), maxDepth_(maxDepth) {}

  bool null() { return Element() && dom_.null(); }
  bool boolean(bool value) { return Element() && dom_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return Element() && dom_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Element() && dom_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return Element() && dom_.number_float(value, text);
  }
  bool string(json::string_t& value) { return Element() && dom_.string(value); }
  bool binary(json::binary_t& value) { return Element() && dom_.binary(value); }

  bool start_object(std::size_t elements) {
    if (!Opens()) return false;
    Element();
    frames_.push_back({false, 0, objects_.size()});
    objects_.emplace_back();
    return dom_.start_object(elements);
  }
  bool key(json::string_t& name) {
    Object& object = objects_.back();
    object.key = name;
    if (!object.keys.insert(name).second) {
      fault_ = JsonFault{true, Path(), "given twice"};
      return false;
    }
    return dom_.key(name);
  }
  bool end_object() {
    frames_.pop_back();
    objects_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t elements) {
    if (!Opens()) return false;
    Element();
    frames_.push_back({true, 0, 0});
    return dom_.start_array(elements);
  }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    // "[json.exception.parse_error.101] parse error at line 2, ..." without the library's tag.
    std::string message = error.what();
    if (const auto tagEnd = message.find("] "); message.starts_with("[json.exception") && tagEnd != std::string::npos)
      message.erase(0, tagEnd + 2);
    fault_ = JsonFault{false, "", Abbreviated("not valid JSON: " + message, 400)};
    return false;
  }

  const std::optional<JsonFault>& Fault() const { return fault_; }

 private:
  /// A list (with the count of its elements so far) or an object (its keys are objects_[object]).
  struct Frame {
    bool array = false;
    std::size_t elements = 0;
    std::size_t object = 0;
  };
  struct Object {
    std::string key;  ///< the key being read
    std::set<std::string> keys;
  };

  /// Whether one more list or object may open here.
  bool Opens() {
    if (frames_.size() < maxDepth_) return true;
    fault_ = JsonFault{false, Path(), "lists and objects nested more than " + std::to_string(maxDepth_) + " deep", true};
    return false;
  }

  /// Counts one more element of the list being read.
  bool Element() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().elements;
    return true;
  }

  /// Appended step by step, so that a path as deep as the text is still made in linear time.
  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_) {
      if (frame.array) {
        path += '[';
        path += std::to_string(frame.elements - 1);
        path += ']';
      } else {
        if (!path.empty()) path += '.';
        path += objects_[frame.object].key;
      }
    }
    return Abbreviated(path);
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::size_t maxDepth_;
  std::vector<Frame> frames_;
  std::vector<Object> objects_;
  std::optional<JsonFault> fault_;
};

}  // namespace

std::optional<JsonFault> ParseStrictJson(std::string_view text, json& document, std::size_t maxDepth) {
  document = json();
  StrictParser parser(document, maxDepth);
  json::sax_parse(text.begin(), text.end(), &parser);
  if (parser.Fault()) document = json();
  return parser.Fault();
}

namespace {

/// Whether a cut at `at` would split a UTF-8 character (the text may go into a JSON answer,
/// which must stay valid UTF-8).
bool InsideCharacter(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

std::string Abbreviated(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  // The note is never longer than this, so the result stays within `most` (and a second
  // shortening changes nothing).
  const std::size_t note = std::string_view("...( bytes)...").size() + std::to_string(text.size()).size();
  const std::size_t kept = most > note ? (most - note) / 2 : 0;
  std::size_t head = kept;
  while (head > 0 && InsideCharacter(text, head)) --head;
  std::size_t tail = text.size() - kept;
  while (tail < text.size() && InsideCharacter(text, tail)) ++tail;
  return std::string(text.substr(0, head)) + "...(" + std::to_string(tail - head) + " bytes)..." +
         std::string(text.substr(tail));
}

}  // namespace platform
