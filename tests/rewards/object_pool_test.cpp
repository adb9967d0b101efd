/*
 * Pins down how the pool makes, hands out and takes back its copies, using a bare world and a
 * one-component template. The fixture fills a pool's fields and runs one frame so that it sets
 * itself up; the tests then take copies and return them. The pool's stack holds the idle copies,
 * last returned on top, so it shrinks with a take and grows with a return. A take from an empty
 * stack creates a new copy.
 */
#include "rewards/object_pool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "support/log_capture.h"

namespace {

using tapwright::ObjectPool;
using tapwright::PooledObject;

platform::SceneObject& MarkedCopy(platform::World& world, platform::SceneObject* parent) {
  platform::SceneObject& object = world.CreateObject("copy", parent);
  object.AddComponent<PooledObject>();
  return object;
}

class ObjectPoolTest : public testing::Test {
 protected:
  // The fields must be filled before Step, because the pool makes its stack and first copies in
  // that frame.
  ObjectPool& MakePool(std::uint32_t initPoolSize, platform::Template tmpl = MarkedCopy) {
    ObjectPool& pool = world_.CreateObject("pool").AddComponent<ObjectPool>();
    pool.parent = &parent_;
    pool.initPoolSize = initPoolSize;
    pool.objectToPool = std::move(tmpl);
    world_.Step();
    return pool;
  }
  std::vector<PooledObject*> Take(ObjectPool& pool, int count) {
    std::vector<PooledObject*> taken;
    for (int i = 0; i < count; ++i) taken.push_back(pool.GetPooledObject());
    return taken;
  }

  platform::World world_;
  // Declared after world_, which has to exist when this line creates an object in it.
  platform::SceneObject& parent_ = world_.CreateObject("flyers");
};

TEST_F(ObjectPoolTest, SetUpMakesInitPoolSizeIdleCopiesUnderItsParent) {
  ObjectPool& pool = MakePool(3);
  EXPECT_EQ(pool.InitPoolSize(), 3u);
  ASSERT_TRUE(pool.stack);
  EXPECT_EQ(pool.stack->size(), 3u);
  EXPECT_EQ(parent_.ChildCount(), 3);
  for (int i = 0; i < parent_.ChildCount(); ++i) {
    platform::SceneObject* copy = parent_.GetChild(i);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<PooledObject>()->Pool(), &pool);
  }
}

TEST_F(ObjectPoolTest, HandsOutShownCopiesAndTheLastReturnedFirst) {
  ObjectPool& pool = MakePool(3);
  const std::vector<PooledObject*> out = Take(pool, 3);
  EXPECT_EQ(std::set<PooledObject*>(out.begin(), out.end()).size(), 3u);
  for (PooledObject* copy : out) EXPECT_TRUE(copy->Object().ActiveSelf());
  EXPECT_TRUE(pool.stack->empty());

  // out[0] stays in use, so the stack holds out[1] with out[2] on top, and the next two takes come
  // in reverse order of return.
  out[1]->Release();
  out[2]->Release();
  EXPECT_FALSE(out[1]->Object().ActiveSelf());
  EXPECT_EQ(pool.GetPooledObject(), out[2]);
  EXPECT_EQ(pool.GetPooledObject(), out[1]);
}

TEST_F(ObjectPoolTest, CopiesInUseAreNeverHandedOutAgain) {
  ObjectPool& pool = MakePool(2);
  const std::vector<PooledObject*> out = Take(pool, 3);
  EXPECT_EQ(std::set<PooledObject*>(out.begin(), out.end()).size(), 3u) << "the third is a new copy";
  EXPECT_EQ(out[2]->Pool(), &pool);
  EXPECT_EQ(out[2]->Object().Parent(), &parent_);
}

TEST_F(ObjectPoolTest, AnEmptyPoolGrowsByTheCopiesReturnedAndThenReusesThem) {
  ObjectPool& pool = MakePool(0);
  ASSERT_TRUE(pool.stack);
  EXPECT_TRUE(pool.stack->empty());
  EXPECT_EQ(parent_.ChildCount(), 0);

  const std::vector<PooledObject*> first = Take(pool, 8);
  for (PooledObject* copy : first) EXPECT_TRUE(copy->Object().ActiveSelf()) << "active as the template is";
  for (PooledObject* copy : first) copy->Release();
  EXPECT_EQ(pool.stack->size(), 8u);

  const std::size_t objects = world_.ObjectCount();
  const std::vector<PooledObject*> second = Take(pool, 8);
  EXPECT_EQ(world_.ObjectCount(), objects) << "no new copies";
  // Compared as sets because the order turns round: first[7] was returned last, so it comes out as
  // second[0].
  EXPECT_EQ(std::set<PooledObject*>(second.begin(), second.end()),
            std::set<PooledObject*>(first.begin(), first.end()));
}

TEST_F(ObjectPoolTest, AReturnedCopyStaysUnderItsCurrentParent) {
  ObjectPool& pool = MakePool(1);
  PooledObject* copy = pool.GetPooledObject();
  platform::SceneObject& panel = world_.CreateObject("panel");
  copy->Object().SetParent(&panel);
  pool.ReturnToPool(*copy);
  EXPECT_EQ(copy->Object().Parent(), &panel);
  EXPECT_FALSE(copy->Object().ActiveSelf());
  EXPECT_EQ(pool.GetPooledObject(), copy);
}

TEST_F(ObjectPoolTest, WithoutATemplateThePoolHandsOutNothing) {
  ObjectPool& pool = MakePool(4, {});
  // No stack at all, unlike a pool of size 0, which has an empty one; code that reads the stack
  // must tell the two apart.
  EXPECT_FALSE(pool.stack);
  EXPECT_EQ(pool.GetPooledObject(), nullptr);
  EXPECT_EQ(parent_.ChildCount(), 0);
}

TEST_F(ObjectPoolTest, ATemplateWithoutAMarkerIsRefusedWithAMessage) {
  // Must exist before the pool is made, to catch messages from its set-up as well.
  testsupport::LogCapture log;
  // The return type is spelled out because a deduced one would drop the reference.
  ObjectPool& pool = MakePool(2, [](platform::World& world, platform::SceneObject* parent) -> platform::SceneObject& {
    return world.CreateObject("unmarked", parent);
  });
  EXPECT_EQ(pool.GetPooledObject(), nullptr);
  // Gives the removal a frame to take effect before the children are counted.
  world_.Step();
  EXPECT_EQ(parent_.ChildCount(), 0) << "the unusable copies are removed";
  const auto errors = log.Messages(platform::LogLevel::Error, "rewards");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("unmarked"), std::string::npos) << errors.front();
}

}  // namespace
