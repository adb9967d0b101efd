/*
 * Keeps one renderer's mesh and on/off state in step with a palette index, a concealed flag and
 * the colorMarks setting; the same step runs on start, update, Reveal and Conceal, so a changed
 * setting needs no call.
 */
#include "hammers/colour_mark.h"

#include "frame/progress_store.h"
#include "hammers/material_manager.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

bool MarksOn() {
  const DataManager* data = DataManager::instance.Get();
  return data != nullptr && data->colorMarks;
}

}  // namespace

void ColourMark::Reveal(int index) {
  paletteIndex = index;
  concealed = false;
  Apply();
}

void ColourMark::Conceal() {
  concealed = true;
  Apply();
}

std::string ColourMark::Shown() const {
  const auto* renderer = Object().GetComponent<platform::MeshRenderer>();
  return renderer != nullptr && renderer->Enabled() ? renderer->mesh : std::string();
}

void ColourMark::Apply() {
  auto* renderer = Object().GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr) return;
  const MaterialManager* palette = MaterialManager::instance.Get();
  const bool known = palette != nullptr && paletteIndex >= 0 && paletteIndex < static_cast<int>(palette->marks.size()) &&
                     !palette->marks[static_cast<std::size_t>(paletteIndex)].empty();
  const bool show = known && !concealed && MarksOn();
  // The mesh is written only when the mark shows. A hidden mark keeps its last mesh, which is why
  // Shown asks Enabled before it returns one.
  if (show) renderer->mesh = palette->marks[static_cast<std::size_t>(paletteIndex)];
  if (renderer->Enabled() != show) renderer->SetEnabled(show);
}

}  // namespace tapwright
