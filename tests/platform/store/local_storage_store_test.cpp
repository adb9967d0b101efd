/*
 * Checks the store that keeps progress as one JSON text in browser storage, using a map in place
 * of the browser. Open reads the text into a table, SetInt changes only that table, and Save
 * writes it back as a whole. SavedTexts outlives the stores, so opening again plays the part of a
 * page reload, and its two flags bring on failures. Unreadable text is copied under another name
 * before a fresh start, and where that or the storage itself fails, a memory store takes over.
 */
#include "platform/store/local_storage_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/log_capture.h"

namespace {

using platform::KeyValueStore;
using platform::LocalStorageStore;
using platform::LogLevel;
using platform::MemoryStore;
using platform::TextStorage;
using testing::HasSubstr;
using testing::SizeIs;
using testing::StartsWith;
using testsupport::LogCapture;

// The storage key of the saved table, and also the start of the names given to kept copies.
constexpr const char* kName = "tapwright-progress";

/// The browser's localStorage as a map that outlives the stores opened on it (a page reloaded),
/// with the failures a browser can give.
struct SavedTexts {
  std::map<std::string, std::string> texts;
  bool available = true;   ///< false: every access fails, as where storage is switched off
  bool quotaFull = false;  ///< true: every write fails, as when the quota is used up
};

class FakeStorage final : public TextStorage {
 public:
  // Keeps a reference, so the SavedTexts must outlive every store that owns this object.
  explicit FakeStorage(SavedTexts& saved) : saved_(saved) {}

  // A missing name gives a default Read without an error text, so a first start can be told apart
  // from storage that refuses access.
  Read Get(const std::string& name) const override {
    if (!saved_.available) return {false, std::nullopt, "The operation is insecure."};
    auto found = saved_.texts.find(name);
    if (found == saved_.texts.end()) return {};
    return {true, found->second, {}};
  }

  // A failed write fills in the error and leaves the map alone, so the earlier text survives.
  bool Set(const std::string& name, const std::string& text, std::string& error) override {
    if (!saved_.available || saved_.quotaFull) {
      error = "QuotaExceededError";
      return false;
    }
    saved_.texts[name] = text;
    return true;
  }

 private:
  SavedTexts& saved_;
};

class LocalStorageStoreTest : public testing::Test {
 protected:
  // Each call wraps the same saved_ in a new FakeStorage, so a second store sees only what an
  // earlier one has saved.
  std::unique_ptr<KeyValueStore> Open() { return LocalStorageStore::Open(std::make_unique<FakeStorage>(saved_), kName); }

  /// The names of the kept copies of unreadable saved progress.
  std::vector<std::string> KeptAside() const {
    std::vector<std::string> names;
    for (const auto& [name, text] : saved_.texts)
      if (name.starts_with(std::string(kName) + ".corrupt-")) names.push_back(name);
    return names;
  }

  SavedTexts saved_;
  LogCapture log_;
};

TEST_F(LocalStorageStoreTest, SavedValuesComeBackInTheNextSessionAndUnsavedOnesDoNot) {
  {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_EQ(store->GetInt("level", 1), 1);
    store->SetInt("level", 4);
    store->SetInt("money", -250);
    EXPECT_EQ(store->GetInt("level", 1), 4);
    EXPECT_TRUE(saved_.texts.empty()) << "a write reaches the storage only with Save";
    ASSERT_TRUE(store->Save());
    store->SetInt("wood", 30);  // never saved: gone with the page
  }
  auto reopened = Open();
  EXPECT_EQ(reopened->Values(), (std::map<std::string, int>{{"level", 4}, {"money", -250}}));
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(LocalStorageStoreTest, EverySaveWritesTheWholeTableAsOneValue) {
  auto store = Open();
  store->SetInt("level", 2);
  ASSERT_TRUE(store->Save());
  store->SetInt("sound", 0);
  // The second save must carry "level" along although only "sound" changed, because the text is
  // replaced as a whole.
  ASSERT_TRUE(store->Save());
  ASSERT_THAT(saved_.texts, SizeIs(1));
  EXPECT_EQ(saved_.texts.at(kName), R"({"level":2,"sound":0})");
}

TEST_F(LocalStorageStoreTest, AFailedSaveKeepsTheWritesForTheNextSave) {
  auto store = Open();
  store->SetInt("level", 3);
  ASSERT_TRUE(store->Save());
  saved_.quotaFull = true;
  store->SetInt("level", 4);
  EXPECT_FALSE(store->Save());
  EXPECT_TRUE(store->LastSaveFailed()) << "the game shows that its progress is not being saved";
  EXPECT_EQ(store->FailedSaves(), 1);
  EXPECT_EQ(saved_.texts.at(kName), R"({"level":3})") << "the previous save stays whole";
  EXPECT_THAT(log_.Messages(LogLevel::Error, "store"), testing::ElementsAre(HasSubstr("QuotaExceededError")));
  saved_.quotaFull = false;
  EXPECT_TRUE(store->Save());
  EXPECT_FALSE(store->LastSaveFailed());
  // The value 4 was set only before the failed save, so finding it in a new store proves that the
  // later Save wrote the pending change.
  EXPECT_EQ(Open()->GetInt("level"), 4);
}

TEST_F(LocalStorageStoreTest, UnreadableSavedProgressIsKeptAsideAndTheGameStartsFromDefaults) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // For a bad value the message has to name its key. The numbers lie just outside the 32-bit
  // range, except 18446744073709551615, which is 2^64 - 1: read carelessly as a signed 64-bit
  // number it would turn into -1 and pass a range check.
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"level\":3", "not JSON"},
      {"[1,2,3]", "not a JSON object"},
      {"7", "not a JSON object"},
      {R"({"level":"3"})", "\"level\""},
      {R"({"level":3,"money":1.5})", "\"money\""},
      {R"({"money":2147483648})", "\"money\""},
      {R"({"money":-2147483649})", "\"money\""},
      {R"({"money":18446744073709551615})", "\"money\""},
      {R"({"level":null})", "\"level\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Drops the copy kept for the previous case, so exactly one is expected again.
    saved_ = {};
    saved_.texts[kName] = c.text;
    // A capture made anew for each case lets the test expect exactly one message.
    LogCapture log;
    auto store = Open();
    EXPECT_TRUE(store->Values().empty());
    ASSERT_THAT(KeptAside(), SizeIs(1));
    EXPECT_EQ(saved_.texts.at(KeptAside()[0]), c.text) << "the unreadable text is kept as it was";
    ASSERT_THAT(log.Messages(LogLevel::Error, "store"), SizeIs(1));
    EXPECT_THAT(log.Messages(LogLevel::Error, "store")[0], HasSubstr(c.problem));
    EXPECT_THAT(log.Messages(LogLevel::Error, "store")[0], HasSubstr(KeptAside()[0]));

    // The fresh start is a real store: its first save replaces the unreadable text.
    store->SetInt("level", 2);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("level"), 2);
  }
}

TEST_F(LocalStorageStoreTest, TheLimitsOfAWholeNumberAreReadable) {
  // These are the two ends of the 32-bit range; one step beyond either is rejected in the test
  // above.
  saved_.texts[kName] = R"({"money":2147483647,"wood":-2147483648})";
  auto store = Open();
  EXPECT_EQ(store->GetInt("money"), 2147483647);
  EXPECT_EQ(store->GetInt("wood"), -2147483648);
  EXPECT_TRUE(KeptAside().empty());
}

TEST_F(LocalStorageStoreTest, ASecondUnreadableTextInTheSameSecondGetsANameOfItsOwn) {
  saved_.texts[kName] = "first";
  Open()->Values();
  saved_.texts[kName] = "second";
  Open()->Values();
  // Were both copies given the same name, the second would replace the first and lose that
  // player's progress.
  ASSERT_THAT(KeptAside(), SizeIs(2));
  std::vector<std::string> texts;
  for (const std::string& name : KeptAside()) texts.push_back(saved_.texts.at(name));
  // The map lists copies by name, which need not be the order in which they were made.
  EXPECT_THAT(texts, testing::UnorderedElementsAre("first", "second"));
}

TEST_F(LocalStorageStoreTest, WithoutUsableStorageTheProgressLivesInMemoryAndNothingIsOverwritten) {
  // Storage switched off altogether.
  saved_.available = false;
  auto memoryOnly = Open();
  // The type is checked because a memory store otherwise answers reads and writes like a real one.
  EXPECT_NE(dynamic_cast<MemoryStore*>(memoryOnly.get()), nullptr);
  EXPECT_THAT(memoryOnly->CannotSaveReason(), HasSubstr("storage cannot be used")) << "the game shows its notice";
  EXPECT_THAT(log_.Messages(LogLevel::Error, "store"), testing::ElementsAre(HasSubstr("kept in memory only")));

  // Unreadable progress that cannot be kept aside (the quota is full) is left where it is.
  saved_ = {};
  saved_.texts[kName] = "garbage";
  saved_.quotaFull = true;
  auto store = Open();
  EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  store->SetInt("level", 9);
  EXPECT_FALSE(store->Save());
  // Comparing the whole map shows both that the garbage was not overwritten and that no partial
  // copy was added.
  EXPECT_EQ(saved_.texts, (std::map<std::string, std::string>{{kName, "garbage"}}));
  // Only the last message is checked, as the log still holds the one from the first half of the
  // test.
  EXPECT_THAT(log_.Messages(LogLevel::Error, "store").back(), HasSubstr("left as it is"));
}

}  // namespace
