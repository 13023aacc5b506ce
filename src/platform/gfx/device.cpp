/*
 * Implements the validating graphics device that sits between the game and a Backend. Each call
 * checks its arguments against the state shadow, the object maps and the caps. It logs and refuses
 * anything that fails; otherwise it updates state_ and reports the change to the backend through
 * note. Textures, buffers and state blocks take ids from one counter, nextId_, and each object
 * made adds to refCount_ just as addRef does. Back-buffer calls and draws must come from the
 * constructing thread. A lost or not-yet-reset device swallows clears and draws, while present
 * reports the loss.
 */
#include "platform/gfx/device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gfx/gfx_log.h"

namespace qv::gfx {

namespace {

std::string describe(const char* operation, const std::string& what) {
    return std::string("Device::") + operation + "--> " + what;
}

}  // namespace

// Reads QUILVARINE_FAKE_LOST as a number of polls for which to report the device lost. atoi yields
// 0 for text that is not a number, and zero or negative values turn the simulation off.
int fakeLostFramesFromEnvironment() {
    const char* text = std::getenv("QUILVARINE_FAKE_LOST");
    if (text == nullptr) {
        return 0;
    }
    const int frames = std::atoi(text);
    return frames > 0 ? frames : 0;
}

// The constructing thread becomes the window thread. reset, clear, present, readBackBuffer and
// every draw check against it.
Device::Device(std::unique_ptr<Backend> backend, const PresentParams& params,
               const DeviceCaps& caps, int fakeLostFrames)
    : backend_(std::move(backend)),
      params_(params),
      caps_(caps),
      windowThread_(std::this_thread::get_id()),
      lostFramesLeft_(fakeLostFrames) {
    // A failed first reset is only logged. The device is still built, with default state sized
    // from whatever backBuffer_ holds.
    if (backend_->reset(params_, backBuffer_) < 0) {
        logLine(describe("Device", "the back buffer could not be made"));
    }
    state_ = DeviceState::defaults(backBuffer_.width, backBuffer_.height,
                                   params_.enableAutoDepthStencil);
}

Device::~Device() {
    // The backend is shut down here only while references remain. A count that release or
    // objectReleased already brought to zero does not shut it down a second time here.
    if (refCount_ > 0) {
        backend_->shutDown();
    }
}

uint32_t Device::addRef() {
    std::lock_guard guard(lock_);
    return ++refCount_;
}

uint32_t Device::release() {
    std::lock_guard guard(lock_);
    // Releasing at zero is logged and ignored instead of wrapping the unsigned count.
    if (refCount_ == 0) {
        logLine(describe("release", "the device was released already"));
        return 0;
    }
    if (--refCount_ == 0) {
        backend_->shutDown();
    }
    return refCount_;
}

// Each created object holds one device reference. Its callers already hold lock_.
void Device::objectCreated() {
    ++refCount_;
}

void Device::objectReleased() {
    // The count stops at zero. Reaching zero shuts the backend down, as release does.
    if (refCount_ > 0 && --refCount_ == 0) {
        backend_->shutDown();
    }
}

Result Device::testCooperativeLevel() {
    std::lock_guard guard(lock_);
    // Each poll while fake frames remain uses one up, and using the last one moves the device to
    // needing a reset. Example: QUILVARINE_FAKE_LOST=2 gives kDeviceLost, kDeviceLost, then
    // kDeviceNotReset until reset succeeds.
    if (lostFramesLeft_ > 0) {
        if (--lostFramesLeft_ == 0) {
            needsReset_ = true;
        }
        return kDeviceLost;
    }
    return needsReset_ ? kDeviceNotReset : kOk;
}

Result Device::reset(const PresentParams& params) {
    std::lock_guard guard(lock_);
    if (!onWindowThread("reset")) {
        return kWrongThread;
    }
    // Reset is refused while fake loss lasts, so the game must keep polling testCooperativeLevel
    // until it reports kDeviceNotReset.
    if (lostFramesLeft_ > 0) {
        return kDeviceLost;
    }
    SurfaceDesc desc;
    // The backend fills a local desc, so a failed reset leaves params_, backBuffer_, needsReset_
    // and state_ as they were.
    const Result result = backend_->reset(params, desc);
    if (result < 0) {
        logLine(describe("reset", "the back buffer could not be made"));
        return result;
    }
    params_ = params;
    backBuffer_ = desc;
    needsReset_ = false;
    // A reset brings every state back to its default, as the classic device does.
    state_ = DeviceState::defaults(desc.width, desc.height, params_.enableAutoDepthStencil);
    return kOk;
}

SurfaceDesc Device::backBufferDesc() const {
    std::lock_guard guard(lock_);
    return backBuffer_;
}

// Sums the bytes of every level of every texture against a fixed 512 MiB budget and returns what
// is left, clamped at zero. Buffers are not counted.
uint64_t Device::availableTextureMemory() const {
    std::lock_guard guard(lock_);
    uint64_t used = 0;
    for (const auto& [id, texture] : textures_) {
        for (uint32_t i = 0; i < texture->levelCount(); ++i) {
            used += texture->level(i).bits.size();
        }
    }
    constexpr uint64_t kBudget = 512ull << 20;
    return used < kBudget ? kBudget - used : 0;
}

bool Device::onWindowThread(const char* operation) const {
    if (std::this_thread::get_id() == windowThread_) {
        return true;
    }
    logLine(describe(operation, "refused: called off the window thread"));
    return false;
}

Result Device::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    std::lock_guard guard(lock_);
    if (!onWindowThread("clear")) {
        return kWrongThread;
    }
    // A clear on a lost device, or on one that needs a reset, is dropped but still reports
    // success.
    if (lostFramesLeft_ > 0 || needsReset_) {
        return kOk;
    }
    // Depth is clamped to [0, 1], and the backend limits the clear to the current viewport.
    backend_->clear(flags, argb, std::clamp(z, 0.0f, 1.0f), stencil, state_.viewport);
    return kOk;
}

Result Device::beginScene() {
    std::lock_guard guard(lock_);
    // Scenes cannot nest, so begin and end must alternate. Neither of them checks the window
    // thread.
    if (inScene_) {
        logLine(describe("beginScene", "a scene is open already"));
        return kInvalidCall;
    }
    inScene_ = true;
    backend_->noteSceneBoundary(true);
    return kOk;
}

Result Device::endScene() {
    std::lock_guard guard(lock_);
    if (!inScene_) {
        logLine(describe("endScene", "no scene is open"));
        return kInvalidCall;
    }
    inScene_ = false;
    backend_->noteSceneBoundary(false);
    return kOk;
}

Result Device::present() {
    std::lock_guard guard(lock_);
    if (!onWindowThread("present")) {
        return kWrongThread;
    }
    // Unlike clear and the draws, present reports the loss, so the game sees it and starts polling
    // for a reset.
    if (lostFramesLeft_ > 0 || needsReset_) {
        return kDeviceLost;
    }
    return backend_->present();
}

bool Device::readBackBuffer(std::vector<uint32_t>& argb, SurfaceDesc& desc) {
    std::lock_guard guard(lock_);
    if (!onWindowThread("readBackBuffer")) {
        return false;
    }
    // desc is filled even when the backend's readback fails.
    desc = backBuffer_;
    return backend_->readBack(argb);
}

// Only state that is actually changed is reported. Values recorded into a block reach the backend
// only when the block is applied.
void Device::note(const StateChange& change) {
    backend_->noteStateChange(change);
}

// Between beginStateBlock and endStateBlock a state call is recorded into the block and not
// carried out, as on the classic device.
void Device::setRenderState(RenderState state, uint32_t value) {
    std::lock_guard guard(lock_);
    const auto i = static_cast<size_t>(state);
    // The enum is cast to an index and bounded, so a value beyond the known states is logged and
    // ignored rather than written past the array.
    if (i >= kRenderStateCount) {
        logLine(describe("setRenderState", "unknown state " + std::to_string(i)));
        return;
    }
    if (recording_) {
        // The mask bit is what applyStateBlock later tests to decide which values to replay.
        recording_->mask.render.set(i);
        recording_->values.render[i] = value;
        return;
    }
    state_.render[i] = value;
    note({StateChange::Kind::Render, static_cast<uint32_t>(i), 0, value});
}

uint32_t Device::renderState(RenderState state) const {
    std::lock_guard guard(lock_);
    const auto i = static_cast<size_t>(state);
    // An unknown state reads as 0.
    return i < kRenderStateCount ? state_.render[i] : 0;
}

void Device::setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    std::lock_guard guard(lock_);
    const auto i = static_cast<size_t>(state);
    // Both the stage and the state index are bounded; if either is out of range, the call is
    // dropped.
    if (stage >= kMaxTextureStages || i >= kStageStateCount) {
        logLine(describe("setTextureStageState",
                         "no stage " + std::to_string(stage) + " state " + std::to_string(i)));
        return;
    }
    if (recording_) {
        recording_->mask.stage[stage].set(i);
        recording_->values.stage[stage][i] = value;
        return;
    }
    state_.stage[stage][i] = value;
    note({StateChange::Kind::Stage, stage, static_cast<uint32_t>(i), value});
}

uint32_t Device::textureStageState(uint32_t stage, TextureStageState state) const {
    std::lock_guard guard(lock_);
    const auto i = static_cast<size_t>(state);
    return stage < kMaxTextureStages && i < kStageStateCount ? state_.stage[stage][i] : 0;
}

void Device::setTexture(uint32_t stage, TextureId texture) {
    std::lock_guard guard(lock_);
    if (stage >= kMaxTextureStages) {
        logLine(describe("setTexture", "no stage " + std::to_string(stage)));
        return;
    }
    if (recording_) {
        recording_->mask.texture.set(stage);
        recording_->values.texture[stage] = texture;
        return;
    }
    // The texture id is stored without a lookup. A missing texture is caught at draw time by
    // bindTextures.
    state_.texture[stage] = texture;
    note({StateChange::Kind::Texture, stage, 0, texture});
}

TextureId Device::texture(uint32_t stage) const {
    std::lock_guard guard(lock_);
    return stage < kMaxTextureStages ? state_.texture[stage] : 0;
}

void Device::setTransform(TransformKind kind, const Matrix4& matrix) {
    std::lock_guard guard(lock_);
    const auto i = static_cast<size_t>(kind);
    if (i >= kTransformCount) {
        logLine(describe("setTransform", "unknown transform"));
        return;
    }
    if (recording_) {
        recording_->mask.transform.set(i);
        recording_->values.transform[i] = matrix;
        return;
    }
    state_.transform[i] = matrix;
    note({StateChange::Kind::Transform, static_cast<uint32_t>(i), 0, 0});
}

Matrix4 Device::transform(TransformKind kind) const {
    std::lock_guard guard(lock_);
    const auto i = static_cast<size_t>(kind);
    // An unknown transform reads as the identity matrix.
    return i < kTransformCount ? state_.transform[i] : Matrix4::identity();
}

bool Device::setLight(uint32_t index, const Light& light) {
    std::lock_guard guard(lock_);
    if (index >= kMaxLights) {
        logLine(describe("setLight", "light " + std::to_string(index) + " is beyond the last"));
        return false;
    }
    if (recording_) {
        recording_->mask.light.set(index);
        auto& slot = recording_->values.lights[index];
        slot.defined = true;
        slot.light = light;
        return true;
    }
    // Setting a light marks its slot defined, which light() requires before it returns the light.
    state_.lights[index].defined = true;
    state_.lights[index].light = light;
    note({StateChange::Kind::Light, index, 0, 0});
    return true;
}

bool Device::light(uint32_t index, Light& out) const {
    std::lock_guard guard(lock_);
    // An index beyond the last, or a light never set, returns false and leaves out untouched.
    if (index >= kMaxLights || !state_.lights[index].defined) {
        return false;
    }
    out = state_.lights[index].light;
    return true;
}

bool Device::lightEnable(uint32_t index, bool enable) {
    std::lock_guard guard(lock_);
    if (index >= kMaxLights) {
        logLine(describe("lightEnable", "light " + std::to_string(index) + " is beyond the last"));
        return false;
    }
    // The slot is chosen first so that one path serves both recording and live state.
    LightSlot& slot = recording_ ? recording_->values.lights[index] : state_.lights[index];
    if (recording_) {
        recording_->mask.light.set(index);
    }
    // Enabling a light never set gives it the default light, as on the classic device.
    slot.defined = true;
    slot.enabled = enable;
    if (!recording_) {
        note({StateChange::Kind::LightEnable, index, 0, enable ? 1u : 0u});
    }
    return true;
}

bool Device::lightEnabled(uint32_t index) const {
    std::lock_guard guard(lock_);
    // An out-of-range index reads as disabled.
    return index < kMaxLights && state_.lights[index].enabled;
}

void Device::setMaterial(const Material& material) {
    std::lock_guard guard(lock_);
    if (recording_) {
        recording_->mask.material = true;
        recording_->values.material = material;
        return;
    }
    state_.material = material;
    note({StateChange::Kind::Material, 0, 0, 0});
}

Material Device::material() const {
    std::lock_guard guard(lock_);
    return state_.material;
}

bool Device::setViewport(const Viewport& viewport) {
    std::lock_guard guard(lock_);
    // The viewport must be non-empty and lie wholly inside the current back buffer, and the sums
    // are taken in 64 bits so x + width cannot wrap. Example: on a 640x480 buffer, x 600 with
    // width 100 ends at 700 and is refused.
    if (viewport.width == 0 || viewport.height == 0 ||
        static_cast<uint64_t>(viewport.x) + viewport.width > backBuffer_.width ||
        static_cast<uint64_t>(viewport.y) + viewport.height > backBuffer_.height) {
        logLine(describe("setViewport", "refused: the viewport leaves the back buffer"));
        return false;
    }
    // Recorded viewports pass the same check now, and setViewport checks them again when the block
    // is applied.
    if (recording_) {
        recording_->mask.viewport = true;
        recording_->values.viewport = viewport;
        return true;
    }
    state_.viewport = viewport;
    note({StateChange::Kind::Viewport, 0, 0, 0});
    return true;
}

Viewport Device::viewport() const {
    std::lock_guard guard(lock_);
    return state_.viewport;
}

void Device::setVertexFormat(uint32_t vertexFormat) {
    std::lock_guard guard(lock_);
    if (recording_) {
        recording_->mask.vertexFormat = true;
        recording_->values.vertexFormat = vertexFormat;
        return;
    }
    state_.vertexFormat = vertexFormat;
    note({StateChange::Kind::VertexFormat, 0, 0, vertexFormat});
}

uint32_t Device::vertexFormat() const {
    std::lock_guard guard(lock_);
    return state_.vertexFormat;
}

void Device::setStreamSource(VertexBufferId buffer, uint32_t stride) {
    std::lock_guard guard(lock_);
    if (recording_) {
        recording_->mask.stream = true;
        recording_->values.streamSource = buffer;
        recording_->values.streamStride = stride;
        return;
    }
    // The id and stride are stored without checks. The draw calls look the buffer up and validate
    // it when they run.
    state_.streamSource = buffer;
    state_.streamStride = stride;
    note({StateChange::Kind::Stream, 0, stride, buffer});
}

void Device::setIndices(IndexBufferId buffer, uint32_t baseVertexIndex) {
    std::lock_guard guard(lock_);
    if (recording_) {
        recording_->mask.indices = true;
        recording_->values.indices = buffer;
        recording_->values.baseVertexIndex = baseVertexIndex;
        return;
    }
    state_.indices = buffer;
    state_.baseVertexIndex = baseVertexIndex;
    note({StateChange::Kind::Indices, 0, baseVertexIndex, buffer});
}

bool Device::setVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t count) {
    std::lock_guard guard(lock_);
    // The register range is checked in 64 bits before anything is copied, so either all count
    // registers are written or none. values must hold 4 * count floats.
    if (static_cast<uint64_t>(firstRegister) + count > kShaderConstantCount) {
        logLine(describe("setVertexShaderConstant", "refused: registers beyond the last"));
        return false;
    }
    // The same loop writes into either the recorded block or state_; only a recorded write sets
    // bits in the mask.
    DeviceState& target = recording_ ? recording_->values : state_;
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(target.shaderConstants[firstRegister + i].data(), values + 4 * i,
                    4 * sizeof(float));
        if (recording_) {
            recording_->mask.shaderConstant.set(firstRegister + i);
        }
    }
    if (!recording_) {
        // One note covers the whole run of registers, with count as its value.
        note({StateChange::Kind::ShaderConstant, firstRegister, 0, count});
    }
    return true;
}

bool Device::vertexShaderConstant(uint32_t reg, float out[4]) const {
    std::lock_guard guard(lock_);
    if (reg >= kShaderConstantCount) {
        return false;
    }
    std::memcpy(out, state_.shaderConstants[reg].data(), 4 * sizeof(float));
    return true;
}

DeviceState Device::state() const {
    std::lock_guard guard(lock_);
    return state_;
}

void Device::beginStateBlock() {
    std::lock_guard guard(lock_);
    if (recording_) {
        logLine(describe("beginStateBlock", "a block is being recorded already"));
        return;
    }
    // A new block starts with an empty mask, and only setter calls made before endStateBlock mark
    // entries in it.
    recording_ = std::make_unique<StateBlock>();
}

StateBlockId Device::endStateBlock() {
    std::lock_guard guard(lock_);
    if (!recording_) {
        logLine(describe("endStateBlock", "no block is being recorded"));
        return 0;
    }
    // Block ids come from the same counter as texture and buffer ids. An id of 0 is what this
    // returns on failure.
    const StateBlockId id = nextId_++;
    blocks_[id] = std::move(recording_);
    // The block holds a device reference until deleteStateBlock.
    objectCreated();
    return id;
}

StateBlockId Device::createStateBlock(StateBlockKind kind) {
    std::lock_guard guard(lock_);
    auto block = std::make_unique<StateBlock>();
    // maskFor picks which states the kind covers, and capture then reads their values from state_.
    block->mask = maskFor(kind);
    block->capture(state_);
    const StateBlockId id = nextId_++;
    blocks_[id] = std::move(block);
    objectCreated();
    return id;
}

bool Device::captureStateBlock(StateBlockId block) {
    std::lock_guard guard(lock_);
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        logLine(describe("captureStateBlock", "no block " + std::to_string(block)));
        return false;
    }
    // Capturing again keeps the block's mask and refreshes its values from the live state.
    it->second->capture(state_);
    return true;
}

bool Device::applyStateBlock(StateBlockId block) {
    std::lock_guard guard(lock_);
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        logLine(describe("applyStateBlock", "no block " + std::to_string(block)));
        return false;
    }
    // A copy, so applying a block while another is recorded records into that one safely.
    const StateBlock b = *it->second;
    // Each masked entry is replayed through its public setter, so it is checked, noted to the
    // backend, or recorded into an open block, just as a direct call would be.
    for (uint32_t i = 0; i < kRenderStateCount; ++i) {
        if (b.mask.render.test(i)) {
            setRenderState(static_cast<RenderState>(i), b.values.render[i]);
        }
    }
    for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
        for (uint32_t i = 0; i < kStageStateCount; ++i) {
            if (b.mask.stage[st].test(i)) {
                setTextureStageState(st, static_cast<TextureStageState>(i), b.values.stage[st][i]);
            }
        }
        // The texture for each stage is set after that stage's states.
        if (b.mask.texture.test(st)) {
            setTexture(st, b.values.texture[st]);
        }
    }
    for (uint32_t i = 0; i < kTransformCount; ++i) {
        if (b.mask.transform.test(i)) {
            setTransform(static_cast<TransformKind>(i), b.values.transform[i]);
        }
    }
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        // Only lights marked defined are replayed. setLight followed by lightEnable restores both
        // the light and its enabled flag.
        if (b.mask.light.test(i) && b.values.lights[i].defined) {
            setLight(i, b.values.lights[i].light);
            lightEnable(i, b.values.lights[i].enabled);
        }
    }
    for (uint32_t i = 0; i < kShaderConstantCount; ++i) {
        if (b.mask.shaderConstant.test(i)) {
            // Constants are replayed one register at a time, so each masked register sends its own
            // note.
            setVertexShaderConstant(i, b.values.shaderConstants[i].data(), 1);
        }
    }
    if (b.mask.material) {
        setMaterial(b.values.material);
    }
    if (b.mask.viewport) {
        // If a reset has shrunk the back buffer, a stored viewport that no longer fits is refused
        // by setViewport, and the rest of the block still applies.
        setViewport(b.values.viewport);
    }
    if (b.mask.vertexFormat) {
        setVertexFormat(b.values.vertexFormat);
    }
    if (b.mask.stream) {
        setStreamSource(b.values.streamSource, b.values.streamStride);
    }
    if (b.mask.indices) {
        setIndices(b.values.indices, b.values.baseVertexIndex);
    }
    // Returns true even when individual setters refused their values.
    return true;
}

bool Device::deleteStateBlock(StateBlockId block) {
    std::lock_guard guard(lock_);
    if (blocks_.erase(block) == 0) {
        logLine(describe("deleteStateBlock", "no block " + std::to_string(block)));
        return false;
    }
    // Deleting a block gives back the reference it took when it was made.
    objectReleased();
    return true;
}

TextureId Device::createTexture(uint32_t width, uint32_t height, uint32_t levels, Format format) {
    std::lock_guard guard(lock_);
    // Refuses formats Texture does not support, zero sizes, and sizes above the caps.
    if (!Texture::formatSupported(format) || width == 0 || height == 0 ||
        width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) {
        logLine(describe("createTexture", "refused " + std::to_string(width) + "x" +
                                              std::to_string(height) + " " + formatName(format)));
        return 0;
    }
    const TextureId id = nextId_++;
    textures_[id] = std::make_unique<Texture>(width, height, levels, format);
    objectCreated();
    return id;
}

bool Device::releaseTexture(TextureId texture) {
    std::lock_guard guard(lock_);
    if (textures_.erase(texture) == 0) {
        logLine(describe("releaseTexture", "no texture " + std::to_string(texture)));
        return false;
    }
    // The backend is told after the texture leaves the map, so it can drop anything it keeps for
    // that id.
    backend_->forgetTexture(texture);
    objectReleased();
    return true;
}

bool Device::lockTexture(TextureId texture, uint32_t level, LockedRect& out) {
    std::lock_guard guard(lock_);
    auto it = textures_.find(texture);
    // An unknown id and a refused level lock are reported by the same log line.
    if (it == textures_.end() || !it->second->lock(level, out)) {
        logLine(describe("lockTexture", "refused texture " + std::to_string(texture) + " level " +
                                            std::to_string(level)));
        return false;
    }
    return true;
}

bool Device::unlockTexture(TextureId texture, uint32_t level) {
    std::lock_guard guard(lock_);
    auto it = textures_.find(texture);
    if (it == textures_.end() || !it->second->unlock(level)) {
        logLine(describe("unlockTexture", "texture " + std::to_string(texture) + " level " +
                                              std::to_string(level) + " is not locked"));
        return false;
    }
    return true;
}

bool Device::textureLevelDesc(TextureId texture, uint32_t level, SurfaceDesc& out) const {
    std::lock_guard guard(lock_);
    auto it = textures_.find(texture);
    // A level index at or beyond the count returns false and leaves out untouched.
    if (it == textures_.end() || level >= it->second->levelCount()) {
        return false;
    }
    out = SurfaceDesc{it->second->format(), it->second->level(level).width,
                      it->second->level(level).height};
    return true;
}

uint32_t Device::textureLevelCount(TextureId texture) const {
    std::lock_guard guard(lock_);
    auto it = textures_.find(texture);
    // An unknown texture reports 0 levels.
    return it == textures_.end() ? 0 : it->second->levelCount();
}

// Copies a whole level in one call: the byte count must equal the level's size exactly. The level
// is unlocked again whether or not the copy was made.
bool Device::writeTexture(TextureId texture, uint32_t level, const void* data, uint32_t bytes) {
    std::lock_guard guard(lock_);
    LockedRect rect;
    if (!lockTexture(texture, level, rect)) {
        return false;
    }
    // lockTexture succeeded, so the id is in textures_ and operator[] finds it rather than
    // inserting.
    const Texture::Level& l = textures_[texture]->level(level);
    const bool fits = bytes == l.bits.size();
    if (fits) {
        std::memcpy(rect.bits, data, bytes);
    } else {
        logLine(describe("writeTexture", "refused: " + std::to_string(bytes) +
                                             " bytes for a level of " +
                                             std::to_string(l.bits.size())));
    }
    unlockTexture(texture, level);
    return fits;
}

VertexBufferId Device::createVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t vertexFormat) {
    std::lock_guard guard(lock_);
    // vertexFormat 0 is accepted as a buffer with no declared format; any other value must
    // describe a valid layout.
    if (bytes == 0 || (vertexFormat != 0 && !vertexLayout(vertexFormat).valid)) {
        logLine(describe("createVertexBuffer", "refused " + std::to_string(bytes) + " bytes"));
        return 0;
    }
    const VertexBufferId id = nextId_++;
    buffers_[id] = std::make_unique<Buffer>(bytes, usage, vertexFormat, Format::Unknown);
    objectCreated();
    return id;
}

IndexBufferId Device::createIndexBuffer(uint32_t bytes, uint32_t usage, Format format) {
    std::lock_guard guard(lock_);
    // Only 16-bit index buffers are made, matching the uint16_t indices the draws read.
    if (bytes == 0 || format != Format::Index16) {
        logLine(describe("createIndexBuffer",
                         std::string("refused: only 16-bit indices, got ") + formatName(format)));
        return 0;
    }
    const IndexBufferId id = nextId_++;
    // Vertex and index buffers share buffers_ and are told apart by indexFormat: Unknown for
    // vertices, Index16 for indices.
    buffers_[id] = std::make_unique<Buffer>(bytes, usage, 0, format);
    objectCreated();
    return id;
}

// Takes no lock; every caller already holds lock_.
Buffer* Device::findBuffer(uint32_t id) const {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : it->second.get();
}

bool Device::releaseBuffer(uint32_t buffer) {
    std::lock_guard guard(lock_);
    if (buffers_.erase(buffer) == 0) {
        logLine(describe("releaseBuffer", "no buffer " + std::to_string(buffer)));
        return false;
    }
    // Unlike releaseTexture, this does not notify the backend.
    objectReleased();
    return true;
}

bool Device::lockBuffer(uint32_t buffer, uint32_t offset, uint32_t size, void** out,
                        uint32_t /*flags*/) {
    std::lock_guard guard(lock_);
    // Draws read the memory while they are made, so discard and no-overwrite need no copy.
    Buffer* b = findBuffer(buffer);
    // flags are ignored. A failed lookup or lock is logged, with the buffer's size when the buffer
    // exists.
    if (b == nullptr || !b->lock(offset, size, out)) {
        logLine(
            describe("lockBuffer", "refused buffer " + std::to_string(buffer) + " at " +
                                       std::to_string(offset) + "+" + std::to_string(size) +
                                       (b ? " of " + std::to_string(b->size()) : std::string())));
        return false;
    }
    return true;
}

bool Device::unlockBuffer(uint32_t buffer) {
    std::lock_guard guard(lock_);
    Buffer* b = findBuffer(buffer);
    if (b == nullptr || !b->unlock()) {
        logLine(describe("unlockBuffer", "buffer " + std::to_string(buffer) + " is not locked"));
        return false;
    }
    return true;
}

bool Device::writeBuffer(uint32_t buffer, uint32_t offset, const void* data, uint32_t bytes) {
    std::lock_guard guard(lock_);
    void* target = nullptr;
    // bytes 0 is refused here because lock would treat size 0 as the rest of the buffer.
    if (bytes == 0 || !lockBuffer(buffer, offset, bytes, &target, 0)) {
        return false;
    }
    std::memcpy(target, data, bytes);
    // Unlocking also bumps the buffer's version, which marks its contents as changed.
    return unlockBuffer(buffer);
}

uint32_t Device::bufferSize(uint32_t buffer) const {
    std::lock_guard guard(lock_);
    const Buffer* b = findBuffer(buffer);
    return b ? b->size() : 0;
}

const uint8_t* Device::bufferData(uint32_t buffer) const {
    std::lock_guard guard(lock_);
    const Buffer* b = findBuffer(buffer);
    return b ? b->data() : nullptr;
}

bool Device::bindTextures(DrawCall& call, const char* operation) {
    for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
        // Id 0 marks an unbound stage and is skipped. Every bound id must exist and have level 0
        // unlocked, or the whole draw is refused.
        const TextureId id = state_.texture[st];
        if (id == 0) {
            continue;
        }
        auto it = textures_.find(id);
        if (it == textures_.end()) {
            logLine(describe(operation, "refused: stage " + std::to_string(st) +
                                            " names the missing texture " + std::to_string(id)));
            return false;
        }
        if (it->second->isLocked(0)) {
            logLine(describe(operation, "refused: texture " + std::to_string(id) + " is locked"));
            return false;
        }
        // The draw carries the Texture pointer, so the backend needs no lookup of its own.
        call.textures[st] = BoundTexture{id, it->second.get()};
    }
    return true;
}

Result Device::submit(DrawCall& call, uint32_t stride, const char* operation) {
    // The layout comes from the device's current vertex format, not from the buffer's own format.
    call.vertexFormat = state_.vertexFormat;
    call.layout = vertexLayout(state_.vertexFormat);
    call.stride = stride;
    if (!call.layout.valid) {
        logLine(describe(operation,
                         "refused: unknown vertex format " + std::to_string(state_.vertexFormat)));
        return kInvalidCall;
    }
    // A stride shorter than one vertex is refused; longer strides are allowed and skip the extra
    // bytes.
    if (stride < call.layout.size) {
        logLine(describe(operation, "refused: stride " + std::to_string(stride) +
                                        " is shorter than the vertex format's " +
                                        std::to_string(call.layout.size)));
        return kInvalidCall;
    }
    // Empty draws succeed without binding textures or reaching the backend.
    if (call.primitiveCount == 0 || call.vertexCount == 0) {
        return kOk;
    }
    if (!bindTextures(call, operation)) {
        return kInvalidCall;
    }
    // Textures are checked before the loss test, so a bad binding is still reported while the
    // device is lost.
    if (lostFramesLeft_ > 0 || needsReset_) {
        return kOk;  // a lost device swallows draws
    }
    backend_->draw(call, state_);
    return kOk;
}

Result Device::drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    std::lock_guard guard(lock_);
    if (!onWindowThread("drawPrimitive")) {
        return kWrongThread;
    }
    const Buffer* vb = findBuffer(state_.streamSource);
    // An index buffer bound as the stream is told apart by its indexFormat and refused.
    if (vb == nullptr || vb->indexFormat() != Format::Unknown) {
        logLine(describe("drawPrimitive",
                         "refused: no vertex buffer " + std::to_string(state_.streamSource)));
        return kInvalidCall;
    }
    const uint32_t stride = state_.streamStride;
    DrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = vertexCountFor(type, primitiveCount);
    call.vertexBuffer = state_.streamSource;
    call.startVertex = startVertex;
    // The end is computed in 64 bits. Example: start 10 with 6 vertices at stride 32 needs (10 +
    // 6) * 32 = 512 bytes of buffer.
    const uint64_t end = (static_cast<uint64_t>(startVertex) + call.vertexCount) * stride;
    // A stride of 0 is refused here because submit would not catch it for layouts of size 0. A
    // locked buffer is refused because it may be mid-write.
    if (stride == 0 || end > vb->size() || vb->locked()) {
        logLine(describe("drawPrimitive", "refused: vertices " + std::to_string(startVertex) + "+" +
                                              std::to_string(call.vertexCount) + " of stride " +
                                              std::to_string(stride) + " leave buffer of " +
                                              std::to_string(vb->size()) +
                                              " bytes or it is locked"));
        return kInvalidCall;
    }
    call.vertices = vb->data() + static_cast<size_t>(startVertex) * stride;
    // vertices already points at startVertex, so the backend reads vertices 0 through vertexCount
    // - 1.
    call.vertexSpan = call.vertexCount;
    return submit(call, stride, "drawPrimitive");
}

Result Device::drawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                    uint32_t startIndex, uint32_t primitiveCount) {
    std::lock_guard guard(lock_);
    if (!onWindowThread("drawIndexedPrimitive")) {
        return kWrongThread;
    }
    const Buffer* vb = findBuffer(state_.streamSource);
    // The index buffer comes from setIndices; both buffers must exist and have the right kinds.
    const Buffer* ib = findBuffer(state_.indices);
    if (vb == nullptr || vb->indexFormat() != Format::Unknown || ib == nullptr ||
        ib->indexFormat() != Format::Index16) {
        logLine(describe("drawIndexedPrimitive",
                         "refused: missing vertex buffer " + std::to_string(state_.streamSource) +
                             " or index buffer " + std::to_string(state_.indices)));
        return kInvalidCall;
    }
    const uint32_t stride = state_.streamStride;
    DrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = vertexCountFor(type, primitiveCount);
    call.vertexBuffer = state_.streamSource;
    call.indexBuffer = state_.indices;
    call.startIndex = startIndex;
    call.baseVertex = state_.baseVertexIndex;
    // Each index takes two bytes. Example: startIndex 3 with 6 indices needs bytes up to (3 + 6) *
    // 2 = 18.
    const uint64_t indexEnd = (static_cast<uint64_t>(startIndex) + call.vertexCount) * 2;
    // baseVertexIndex moves where index 0 points in the vertex buffer.
    const uint64_t baseOffset = static_cast<uint64_t>(state_.baseVertexIndex) * stride;
    if (stride == 0 || indexEnd > ib->size() || baseOffset > vb->size() || vb->locked() ||
        ib->locked()) {
        logLine(describe("drawIndexedPrimitive", "refused: indices " + std::to_string(startIndex) +
                                                     "+" + std::to_string(call.vertexCount) +
                                                     " leave the index buffer of " +
                                                     std::to_string(ib->size()) + " bytes"));
        return kInvalidCall;
    }
    call.vertices = vb->data() + baseOffset;
    // vertexSpan counts whole vertices from the base to the end of the buffer. Example: a
    // 1000-byte buffer with base offset 200 and stride 32 gives 800 / 32 = 25.
    call.vertexSpan = static_cast<uint32_t>((vb->size() - baseOffset) / stride);
    call.indices = reinterpret_cast<const uint16_t*>(ib->data()) + startIndex;
    // Every index is checked against the span before the draw, so the backend reads only vertices
    // inside the buffer.
    for (uint32_t i = 0; i < call.vertexCount; ++i) {
        if (call.indices[i] >= call.vertexSpan) {
            logLine(describe(
                "drawIndexedPrimitive",
                "refused: index " + std::to_string(call.indices[i]) + " leaves the vertex buffer"));
            return kInvalidCall;
        }
    }
    (void)minIndex;
    (void)numVertices;
    return submit(call, stride, "drawIndexedPrimitive");
}

Result Device::drawPrimitiveUp(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               uint32_t stride) {
    std::lock_guard guard(lock_);
    if (!onWindowThread("drawPrimitiveUp")) {
        return kWrongThread;
    }
    // Only a null pointer can be checked here; the memory behind vertices is the caller's.
    if (vertices == nullptr) {
        logLine(describe("drawPrimitiveUp", "refused: no vertices"));
        return kInvalidCall;
    }
    DrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = vertexCountFor(type, primitiveCount);
    call.vertices = static_cast<const uint8_t*>(vertices);
    // The span is exactly the vertices the primitives use; the caller must supply that many at the
    // given stride.
    call.vertexSpan = call.vertexCount;
    // Drawing from user memory unbinds the stream, as on the classic device.
    state_.streamSource = 0;
    state_.streamStride = 0;
    return submit(call, stride, "drawPrimitiveUp");
}

Result Device::drawIndexedPrimitiveUp(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                      uint32_t primitiveCount, const uint16_t* indices,
                                      const void* vertices, uint32_t stride) {
    std::lock_guard guard(lock_);
    if (!onWindowThread("drawIndexedPrimitiveUp")) {
        return kWrongThread;
    }
    if (vertices == nullptr || indices == nullptr) {
        logLine(describe("drawIndexedPrimitiveUp", "refused: no vertices or indices"));
        return kInvalidCall;
    }
    DrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.vertexCount = vertexCountFor(type, primitiveCount);
    call.vertices = static_cast<const uint8_t*>(vertices);
    // The caller's vertices are taken to cover positions 0 up to minIndex + numVertices - 1.
    call.vertexSpan = minIndex + numVertices;
    call.indices = indices;
    for (uint32_t i = 0; i < call.vertexCount; ++i) {
        // Each index must fall in [minIndex, minIndex + numVertices), or the whole draw is
        // refused.
        if (indices[i] < minIndex || indices[i] >= call.vertexSpan) {
            logLine(describe(
                "drawIndexedPrimitiveUp",
                "refused: index " + std::to_string(indices[i]) + " outside the vertices given"));
            return kInvalidCall;
        }
    }
    state_.streamSource = 0;
    state_.streamStride = 0;
    // The index buffer is unbound too, so a later indexed draw from buffers needs setIndices
    // again.
    state_.indices = 0;
    return submit(call, stride, "drawIndexedPrimitiveUp");
}

}  // namespace qv::gfx
