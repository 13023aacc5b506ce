#include "support/fake_scene_host.h"

namespace qvtest {

void FakeSceneHost::draw3DText(const std::u16string& text, bool useGdiFont) {
    Text entry{text, useGdiFont, {}, {}};
    if (device_ != nullptr) {
        entry.world = device_->transform(qv::gfx::TransformKind::World);
        entry.material = device_->material();
    }
    texts.push_back(entry);
}

}  // namespace qvtest
