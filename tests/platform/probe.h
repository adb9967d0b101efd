#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace testsupport {

/// The callbacks that several probes saw, in order, as "name:Hook" lines.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  /// The lines that end with ":hook".
  std::vector<std::string> Only(const std::string& hook) const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.size() > hook.size() && line.ends_with(":" + hook)) out.push_back(line);
    return out;
  }
  void Clear() { lines.clear(); }
};

/// A component that writes each callback to a journal and runs optional actions in them.
class Probe : public platform::Component {
 public:
  Probe(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

  std::function<void(Probe&)> onAwake, onStart, onUpdate, onTap, onDisable;
  int designerValue = 0;  ///< set by templates after AddComponent; Awake must see it
  int seenInAwake = -1;   ///< designerValue as Awake found it
  int fixedUpdates = 0;

  void Awake() override {
    seenInAwake = designerValue;
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void Update(float) override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void FixedUpdate(float) override { ++fixedUpdates; }  // too many to journal
  void OnTap() override {
    Note("OnTap");
    if (onTap) onTap(*this);
  }
  void OnDisable() override {
    Note("OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const std::string& hook) { journal_.Add(name_ + ":" + hook); }
  Journal& journal_;
  std::string name_;
};

/// An object with one probe named like the object.
inline Probe& AddProbed(platform::World& world, Journal& journal, const std::string& name,
                        platform::SceneObject* parent = nullptr) {
  return world.CreateObject(name, parent).AddComponent<Probe>(journal, name);
}

}  // namespace testsupport
