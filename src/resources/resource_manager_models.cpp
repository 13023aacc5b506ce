// The resource manager's pools of animated character and frog models: lending, taking back
// with the character pool's eviction, and the device reset of every pooled model.
#include <algorithm>

#include "foundation/log.h"
#include "resources/resource_manager.h"

// Only types 1 to 4 name model files; 0 and any other value give text that is no file.
// acquireCharacterModel refuses those types before it asks.
std::u16string getSkinModelFileName(int32_t skinType) {
    switch (skinType) {
        case 0:
            return u"No Skin Model Type";
        case 1:
            return u"lizard.x";
        case 2:
            return u"punker.x";
        case 3:
            return u"surfer.x";
        case 4:
            return u"cat.x";
        default:
            return u"Undefined Skin Model Type";
    }
}

namespace {

constexpr std::u16string_view kFrogFileName = u"frog.x";

// Takes the model out of the list; null when it is not there.
std::unique_ptr<PooledModel> takeOut(std::vector<std::unique_ptr<PooledModel>>& list,
                                     const PooledModel* model) {
    // Matches by address only. A null pointer is never found, because only models that were
    // actually made are put in a list.
    auto found = std::find_if(list.begin(), list.end(),
                              [model](const auto& entry) { return entry.get() == model; });
    if (found == list.end()) {
        return nullptr;
    }
    std::unique_ptr<PooledModel> taken = std::move(*found);
    list.erase(found);
    return taken;
}

}  // namespace

std::unique_ptr<PooledModel> ResourceManager::makeModel(const std::u16string& fileName,
                                                        int32_t skinType) {
    // No factory, or a factory that gives null, yields null and nothing is counted.
    if (!modelFactory_) {
        gLog.log(1, u"ResourceManager: no model maker for [%ls]", fileName);
        return nullptr;
    }
    std::unique_ptr<PooledModel> model = modelFactory_();
    if (!model) {
        return nullptr;
    }
    // The device goes to the model before loading so that the load and the vertex shaders can use
    // it; the load's result is not checked.
    model->setDevice(device_, deviceCaps_);
    model->setSkinType(skinType);
    model->setFileName(fileName);
    model->loadFromFile(xFilesFolder_ + fileName);
    model->createVertexShaders();
    return model;
}

PooledModel* ResourceManager::acquireCharacterModel(int32_t skinType) {
    std::lock_guard guard(lock_);
    // Type 0 names no model file; a bad "localCharacter" setting must not make one.
    if (skinType < 1 || skinType >= kSkinTypeCount) {
        gLog.log(1, u"ResourceManager::acquireCharacterModel: no skin type %d", skinType);
        return nullptr;
    }
    // A free model of the same type is reused first. The count grows only when a new model is
    // made, so it counts each type's models whether free or lent.
    auto found =
        std::find_if(freeCharacterModels_.begin(), freeCharacterModels_.end(),
                     [skinType](const auto& model) { return model->skinType() == skinType; });
    std::unique_ptr<PooledModel> model;
    if (found != freeCharacterModels_.end()) {
        model = std::move(*found);
        freeCharacterModels_.erase(found);
    } else {
        model = makeModel(getSkinModelFileName(skinType), skinType);
        if (!model) {
            return nullptr;
        }
        ++characterModelCount_[skinType];
    }
    // The model lives in the lent list, so the returned pointer stays valid until release,
    // dropModels or destruction.
    usedCharacterModels_.push_back(std::move(model));
    return usedCharacterModels_.back().get();
}

void ResourceManager::releaseCharacterModel(PooledModel*& model) {
    std::lock_guard guard(lock_);
    std::unique_ptr<PooledModel> taken = takeOut(usedCharacterModels_, model);
    if (!taken) {
        // Not lent (or null): putting it on the free list would pool it twice.
        if (model != nullptr) {
            gLog.log(1, u"ResourceManager::releaseCharacterModel: the model is not lent");
        }
        return;
    }
    // Every returned model is left on the same animation set while it waits in the pool.
    taken->setAnimation(kPoolAnimationSet);
    freeCharacterModels_.push_back(std::move(taken));
    // The limit counts free and lent models together: with 4 lent and 3 free, 7 exceeds 6 and one
    // free model is evicted. Lent models are never evicted, so the total can stay above the limit.
    if (freeCharacterModels_.size() + usedCharacterModels_.size() > kCharacterPoolLimit) {
        evictCharacterModel();
    }
    // The caller's pointer is cleared only on success; an unknown pointer is left as it was.
    model = nullptr;
}

void ResourceManager::evictCharacterModel() {
    // The largest count decides which type gives up a model. With counts {0, 3, 2, 1, 1}, the
    // first free model of type 1 goes; if every type-1 model is lent, nothing is evicted.
    const int32_t most =
        *std::max_element(characterModelCount_.begin(), characterModelCount_.end());
    auto found = std::find_if(freeCharacterModels_.begin(), freeCharacterModels_.end(),
                              [this, most](const auto& m) {
                                  return m->skinType() >= 0 && m->skinType() < kSkinTypeCount &&
                                         characterModelCount_[m->skinType()] == most;
                              });
    if (found == freeCharacterModels_.end()) {
        return;
    }
    std::unique_ptr<PooledModel> evicted = std::move(*found);
    freeCharacterModels_.erase(found);
    // Only types inside the count array can match above, so this decrement stays in range. The
    // hierarchy is released before the model is destroyed at the end of the function.
    --characterModelCount_[evicted->skinType()];
    evicted->releaseHierarchy();
}

PooledModel* ResourceManager::acquireFrogModel() {
    std::lock_guard guard(lock_);
    std::unique_ptr<PooledModel> model;
    if (!freeFrogModels_.empty()) {
        model = std::move(freeFrogModels_.front());
        freeFrogModels_.erase(freeFrogModels_.begin());
    } else {
        // Frog models take skin type -1, are not counted and have no pool limit, so free frogs
        // stay pooled until dropModels or destruction.
        model = makeModel(std::u16string(kFrogFileName), -1);
        if (!model) {
            return nullptr;
        }
    }
    usedFrogModels_.push_back(std::move(model));
    return usedFrogModels_.back().get();
}

void ResourceManager::releaseFrogModel(PooledModel*& model) {
    std::lock_guard guard(lock_);
    std::unique_ptr<PooledModel> taken = takeOut(usedFrogModels_, model);
    if (!taken) {
        if (model != nullptr) {
            gLog.log(1, u"ResourceManager::releaseFrogModel: the model is not lent");
        }
        return;
    }
    taken->setAnimation(kPoolAnimationSet);
    freeFrogModels_.push_back(std::move(taken));
    model = nullptr;
}

int32_t ResourceManager::characterModelCount(int32_t skinType) const {
    std::lock_guard guard(lock_);
    return skinType >= 0 && skinType < kSkinTypeCount ? characterModelCount_[skinType] : 0;
}

size_t ResourceManager::freeCharacterModelCount() const {
    std::lock_guard guard(lock_);
    return freeCharacterModels_.size();
}

size_t ResourceManager::freeFrogModelCount() const {
    std::lock_guard guard(lock_);
    return freeFrogModels_.size();
}

void ResourceManager::reloadModel(PooledModel& model) {
    // The current device and caps are set again, because the model may have been made on a device
    // that has since been replaced.
    model.setDevice(device_, deviceCaps_);
    model.loadFromFile(xFilesFolder_ + model.getFileName());
    model.createVertexShaders();
}

void ResourceManager::restoreModels() {
    std::lock_guard guard(lock_);
    // Lent models are reloaded too, so the pointers callers hold stay valid across a device reset.
    for (auto* list :
         {&freeCharacterModels_, &usedCharacterModels_, &freeFrogModels_, &usedFrogModels_}) {
        for (auto& model : *list) {
            reloadModel(*model);
        }
    }
}

void ResourceManager::dropModels() {
    std::lock_guard guard(lock_);
    for (auto* list :
         {&freeCharacterModels_, &usedCharacterModels_, &freeFrogModels_, &usedFrogModels_}) {
        // Clearing the lists destroys the models, so every pointer handed out becomes dangling;
        // the counts restart at zero.
        list->clear();
    }
    characterModelCount_.fill(0);
}

void ResourceManager::invalidateModels() {
    std::lock_guard guard(lock_);
    // releaseAll takes the same recursive lock again. The caches and fixed buffers go first, then
    // each model's hierarchy, while the models stay pooled for restoreModels.
    releaseAll();
    for (auto* list :
         {&freeCharacterModels_, &usedCharacterModels_, &freeFrogModels_, &usedFrogModels_}) {
        for (auto& model : *list) {
            model->releaseHierarchy();
        }
    }
}
