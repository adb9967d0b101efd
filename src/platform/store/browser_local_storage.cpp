#include "platform/store/browser_local_storage.h"

#include <cstdlib>

#include <emscripten.h>

namespace platform {
namespace {

// Each call answers with a malloc'ed string: "v" and the value, "-" for no value, or "!" and the
// reason the storage could not be used. The caller frees it.
EM_JS(char*, TapwrightLocalStorageGet, (const char* name), {
  let answer;
  try {
    const value = window.localStorage.getItem(UTF8ToString(name));
    answer = value === null ? "-" : "v" + value;
  } catch (error) {
    answer = "!" + String(error && error.message ? error.message : error);
  }
  const size = lengthBytesUTF8(answer) + 1;
  const text = _malloc(size);
  stringToUTF8(answer, text, size);
  return text;
});

// The page may hold writes back (Module.localStorageWriteRefused answers why, or null: another
// tab of the page writes the storage now) and hears of every write's outcome
// (Module.localStorageWritten, with "" or the name of the error, such as "QuotaExceededError").
EM_JS(char*, TapwrightLocalStorageSet, (const char* name, const char* value), {
  const key = UTF8ToString(name);
  let answer = "";
  let errorName = "";
  const refused = typeof Module.localStorageWriteRefused === "function" ? Module.localStorageWriteRefused(key) : null;
  if (refused) {
    answer = String(refused);
    errorName = "Refused";
  } else {
    try {
      window.localStorage.setItem(key, UTF8ToString(value));
    } catch (error) {
      errorName = String(error && error.name ? error.name : "Error");
      answer = String(error && error.message ? error.message : error);
    }
  }
  if (typeof Module.localStorageWritten === "function") Module.localStorageWritten(key, errorName);
  const size = lengthBytesUTF8(answer) + 1;
  const text = _malloc(size);
  stringToUTF8(answer, text, size);
  return text;
});

/// Takes over a string that the page malloc'ed.
std::string Adopt(char* text) {
  std::string copy(text);
  std::free(text);
  return copy;
}

class LocalStorage final : public TextStorage {
 public:
  Read Get(const std::string& name) const override {
    const std::string answer = Adopt(TapwrightLocalStorageGet(name.c_str()));
    if (answer.starts_with('!')) return {false, std::nullopt, answer.substr(1)};
    if (answer.starts_with('v')) return {true, answer.substr(1), {}};
    return {};
  }

  bool Set(const std::string& name, const std::string& text, std::string& error) override {
    error = Adopt(TapwrightLocalStorageSet(name.c_str(), text.c_str()));
    return error.empty();
  }
};

}  // namespace

std::unique_ptr<TextStorage> BrowserLocalStorage() { return std::make_unique<LocalStorage>(); }

}  // namespace platform
