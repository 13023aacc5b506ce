// Client game, the heads-up display: the names and states over the characters, the Ruvod
// Adad middle-pile timers, the game-over texts, the count-down and the scoreboard. Window
// thread, inside the scene, after the table's objects.
#include <algorithm>
#include <cmath>

#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/hud_resources.h"
#include "client/hud_texts.h"
#include "client/tutorial_hooks.h"
#include "client/unlit_object.h"
#include "foundation/app_clock.h"
#include "foundation/string_utils.h"
#include "foundation/trace.h"
#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/d3d_font.h"
#include "scene/frog.h"
#include "scene/mesh_drawing.h"

namespace {

// Each constant packs its colour as one 32-bit value; the bracketed numbers give the four bytes
// from the highest down.
constexpr uint32_t kTitleYellow = 0xc8ffff00u;   // (200, 255, 255, 0)
constexpr uint32_t kOpaqueYellow = 0xffffff00u;  // (255, 255, 255, 0)
constexpr uint32_t kScoreWhite = 0xc8ffffffu;    // (200, 255, 255, 255)
constexpr uint32_t kAmbientWhite = 0xffffffffu;
constexpr uint32_t kAmbientBlack = 0xff000000u;
constexpr uint32_t kTimerTextFlags = 6;
constexpr int32_t kAvatarGone = 7;
constexpr int32_t kGoWidth = 100, kGoHeight = 70;
constexpr int32_t kTitleGap = 20;
constexpr int32_t kWinnerGap = 15;
constexpr int32_t kSeriesWinnerGap = 35;
constexpr float kPromptHeight = 0.8f;
constexpr int32_t kScoreTextInset = 4;
constexpr int32_t kGameNameInset = 20;
constexpr float kTimerAlpha = 0.4f;

// Turns a whole number into a UTF-16 string; std::to_string yields only ASCII digits and a minus
// sign, so widening each char one by one is exact, e.g. -12 gives u"-12".
std::u16string decimal(int64_t value) {
    std::u16string out;
    for (char c : std::to_string(value)) {
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

// Diffuse and ambient get the same colour so the text looks the same whether or not the table
// light is on; the other material fields keep their defaults.
qv::gfx::Material plainMaterial(float r, float g, float b, float a) {
    qv::gfx::Material m;
    m.diffuse = {r, g, b, a};
    m.ambient = {r, g, b, a};
    return m;
}

// The height of a bitmap-font line: twice the small font's.
int32_t bitmapLineHeight(CD3DFont* small, const std::u16string& text) {
    // Both measures start at zero, so a missing small font gives a line height of 0 and lines
    // stack on top of each other instead of failing.
    int32_t w = 0, h = 0;
    if (small != nullptr) {
        small->GetTextExtent(text, w, h);
    }
    return 2 * h;
}

}  // namespace

// Returns null when there is no host, so each caller checks the font before measuring with it.
CD3DFont* CLIGameInstance::measureFont() const {
    return host_ != nullptr ? host_->getGdiFont() : nullptr;
}

CD3DFont* CLIGameInstance::smallFont() const {
    return host_ != nullptr ? host_->getSmallFont() : nullptr;
}

std::u16string CLIGameInstance::getEndReasonText() const {
    // The reason carried in a received result message wins over the local endReason, so every
    // client shows the reason that message reports.
    const int32_t reason = resultMessage ? resultMessage->endReason : endReason;
    const std::u16string key = hud::endReasonKey(reason);
    // An unmapped reason shows this fixed English text instead of a missing resource.
    return key.empty() ? u"Unknown end game reason" : gResourceManager.getText(key);
}

std::u16string CLIGameInstance::getWinnerText(const std::u16string& name) const {
    std::u16string text = gResourceManager.getText(u"cliGame.winnerIs");
    // Every occurrence of the placeholder in the resource text is replaced by the name.
    replaceAll(text, u"%*%playerName%*%", name);
    return text;
}

std::u16string CLIGameInstance::getBeatYouText(const std::u16string& name) const {
    std::u16string text = gResourceManager.getText(u"cliGame.playerBeatYou");
    replaceAll(text, u"%*%playerName%*%", name);
    return text;
}

std::u16string CLIGameInstance::getPlayerStateText(int32_t state) const {
    const std::u16string key = hud::playerStateKey(state);
    return key.empty() ? u"Player State Unknown" : gResourceManager.getText(key);
}

// Draws the player's name (with the pile count in Thirteen), a red state line when the state is
// non-zero, and in Ruvod Adad the short name over the frog, each as 3D text turned to face the
// camera.
void CLIGameInstance::renderPlayerStats(CLIPlayer* player) {
    CLIAvatar* avatar = player != nullptr ? player->getAvatar() : nullptr;
    if (avatar == nullptr || avatar->state == kAvatarGone || device_ == nullptr) {
        return;
    }
    const qv::Vec3 p = avatar->position;
    const bool over = gameState == eGameStateOver;
    // During play other players' labels sit at a fixed height of 40, offset from the avatar; at
    // game over the label floats 30 above the avatar and the local player's 70 above, so the
    // placement depends on both.
    qv::Vec3 anchor{p.x - 20, 40, p.z - 30};
    if (over) {
        anchor = {p.x, p.y + 30, p.z};
    } else if (player == localPlayer_) {
        anchor = {p.x, p.y + 70, p.z - 10};
    }
    anchor.z += 1;
    float yaw = 0, pitch = 0;
    if (camera_ != nullptr) {
        camera_->getAnglesTo(anchor, yaw, pitch);
    }
    // During play, or while the display is on hold, labels keep only the yaw and stand upright;
    // only a live game-over view also tilts them towards the camera.
    if (!over || isDisplayOnHold()) {
        pitch = 0;
    }
    // Labels are drawn four times larger during play than at game over.
    const float s = over ? 2.0f : 8.0f;
    // The lambda takes yaw by reference, so after the frog's angles are read further down, the
    // frog label uses the new yaw.
    auto place = [&](const qv::Vec3& at, float scale, float pitchAngle) {
        const qv::Mat4 world = qv::rotationX(pitchAngle) * qv::rotationY(-yaw) *
                               qv::scaling(scale, scale, 1) * qv::translation(at);
        device_->setTransform(qv::gfx::TransformKind::World, toDevice(world));
    };
    CLIUnlitObject* light = tableLight();
    device_->setMaterial(plainMaterial(1, 1, 1, 1));
    device_->setRenderState(qv::gfx::RenderState::Ambient, kAmbientWhite);
    if (light != nullptr) {
        light->setEnabled(true);
    }
    const std::u16string shortName = hud::cutName(player->name);
    std::u16string text = shortName;
    if (options.type == eGameThirteen) {
        // Appended piece by piece: g++ 12 warns (-Wrestrict) of an overlap that cannot happen
        // when a literal is prepended to a temporary string.
        text += u' ';
        text += decimal(getThirteenPileCount(player));
    }
    place(anchor, s, pitch);
    if (nameFont_) {
        gTrace.startSample(u"CLIGameInstance::renderPlayerStats render 3d text");
        nameFont_->Render3DTextBitmap(text, true);
        gTrace.endSample(u"CLIGameInstance::renderPlayerStats render 3d text");
    }
    // The state line sits 40 units above the name and switches the material to red; the frog label
    // sets white again before it is drawn.
    if (player->state != 0 && nameFont_) {
        place({anchor.x, anchor.y + 40, anchor.z}, s, pitch);
        device_->setMaterial(plainMaterial(1, 0, 0, 1));
        nameFont_->Render3DTextBitmap(getPlayerStateText(player->state), true);
    }
    CLIFrog* frog = options.type == eGameRuvodAdad ? player->getFrog() : nullptr;
    if (frog != nullptr && nameFont_) {
        const qv::Vec3 f = frog->position;
        // Frog labels are shifted 3 units left per player index so names over frogs on one square
        // do not print on top of each other, e.g. index 2 moves the label 6 units.
        const qv::Vec3 at{f.x - 3.0f * static_cast<float>(player->index), f.y + 35, f.z};
        float frogPitch = 0;
        if (camera_ != nullptr) {
            camera_->getAnglesTo(at, yaw, frogPitch);
        }
        place(at, 4, frogPitch);
        device_->setMaterial(plainMaterial(1, 1, 1, 1));
        nameFont_->Render3DTextBitmap(shortName, true);
    }
    device_->setRenderState(qv::gfx::RenderState::Ambient, kAmbientBlack);
    if (light != nullptr) {
        light->setEnabled(true);
    }
}

// Draws one countdown number above each middle pile from how long the pile has gone untouched.
// Only Ruvod Adad shows it, and in a tutorial only when the tutorial lets the shot clock show.
void CLIGameInstance::renderMiddlePileTimers() {
    if (options.type != eGameRuvodAdad || device_ == nullptr) {
        return;
    }
    if (tutorialMode && !tutorial::showShotClockCount(tutorial_)) {
        return;
    }
    CD3DFont* font = measureFont();
    CLIUnlitObject* light = tableLight();
    device_->setMaterial(plainMaterial(1, 1, 1, kTimerAlpha));
    device_->setRenderState(qv::gfx::RenderState::Ambient, kAmbientWhite);
    if (light != nullptr) {
        light->setEnabled(false);
    }
    const double now = gCurrentTime.load();
    const double interval = options.middlePileDealSeconds;
    // The timers show only while the frog pile still has cards.
    if (font != nullptr && frogPile && !frogPile->isEmpty()) {
        for (const auto& m : middlePiles) {
            auto* pile = stackOf(m.get());
            if (pile == nullptr) {
                continue;
            }
            double idle = 1;  // outside play the timer rests one second below the interval
            if (gameState == eGameStatePlay) {
                // While paused, the idle time is measured up to the moment of the pause, so the
                // number freezes rather than running on.
                idle = paused ? pauseTime_ - pile->lastTouched : now - pile->lastTouched;
            }
            // The number is drawn at a fixed offset from the pile and turned to face the camera,
            // like the player labels.
            const qv::Vec3 at = pile->position + qv::Vec3{-11, 20, 50};
            float yaw = 0, pitch = 0;
            if (camera_ != nullptr) {
                camera_->getAnglesTo(at, yaw, pitch);
            }
            const qv::Mat4 world = qv::rotationX(pitch) * qv::rotationY(-yaw) *
                                   qv::scaling(4, 4, 1) * qv::translation(at);
            device_->setTransform(qv::gfx::TransformKind::World, toDevice(world));
            font->Render3DText(decimal(hud::middlePileSeconds(interval, idle)), kTimerTextFlags);
        }
    }
    device_->setRenderState(qv::gfx::RenderState::Ambient, kAmbientBlack);
    if (light != nullptr) {
        light->setEnabled(true);
    }
}

void CLIGameInstance::renderGameOver() {
    CD3DFont* large = measureFont();
    CD3DFont* small = smallFont();
    const int32_t width = getBackBufferWidth();
    const int32_t height = getBackBufferHeight();
    // In this presentation step the title is a fixed English text; in every other step it comes
    // from the resources.
    const std::u16string title = presentationStep == 7
                                     ? std::u16string(u"SERIES OVER")
                                     : gResourceManager.getText(u"cliGame.gameOver");
    // Each text is centred by its width in the font it is drawn with; the framework fonts'
    // measures still give the heights the lines are stacked by.
    auto left = [width](CD3DFont* font, const std::u16string& text) {
        // Integer halves: on an 800-pixel buffer, text 200 wide starts at x = 400 - 100 = 300.
        return static_cast<float>(width / 2 - font->GetDrawnTextWidth(text) / 2);
    };
    int32_t tw = 0, th = 0;
    if (large != nullptr) {
        large->GetTextExtent(title, tw, th);
    }
    // The title's centre lies a quarter of the way down, e.g. height 600 and title height 40 give
    // y = 150 - 20 = 130.
    const int32_t titleY = height / 4 - th / 2;
    CD3DFont* titleFont = hud_->font(HudResources::kTitleFont);
    titleFont->DrawText(left(titleFont, title), static_cast<float>(titleY), kTitleYellow, title);
    const int32_t titleBottom = titleY + th;
    CD3DFont* result = hud_->font(HudResources::kResultFont);
    CD3DFont* prompt = hud_->font(HudResources::kPromptFont);
    auto centred = [&](CD3DFont* font, const std::u16string& text, int32_t y, uint32_t colour) {
        font->DrawText(left(font, text), static_cast<float>(y), colour, text);
        // The returned height is taken from the small font, whatever font drew the line, and the
        // caller adds it to place the next line.
        return bitmapLineHeight(small, text);
    };
    auto promptLine = [&](const std::u16string& key) {
        const std::u16string& text = gResourceManager.getText(key);
        const int32_t h = bitmapLineHeight(small, text);
        // Prompts are centred on 80% of the height, e.g. height 600 and line height 30 give y =
        // 480 - 15 = 465.
        const auto y = static_cast<int32_t>(kPromptHeight * static_cast<float>(height)) - h / 2;
        prompt->DrawText(left(prompt, text), static_cast<float>(y), kOpaqueYellow, text);
    };
    if (presentationStep == kPresentationDone) {
        const int32_t lineY = titleBottom + kTitleGap;
        const int32_t h = centred(result, getEndReasonText(), lineY, kTitleYellow);
        // Without a winner (a game nobody finished) the winner line is left out.
        if (winner != nullptr) {
            centred(result, getWinnerText(winner->name), lineY + h + kWinnerGap, kOpaqueYellow);
        }
        showHighScores();
        if (waitingForKey) {
            promptLine(series.isSeriesOver() ? u"cliGame.pressKeyToContinue"
                                             : u"cliGame.pressKeyToStart");
        }
        showSeriesStats();
    } else if (presentationStep == 7) {
        if (winner != nullptr) {
            centred(result, getWinnerText(winner->name), titleBottom + kSeriesWinnerGap,
                    kOpaqueYellow);
        }
        showSeriesStats();
        if (waitingForKey) {
            promptLine(u"cliGame.pressKeyToEndSeries");
        }
    }
}

void CLIGameInstance::renderCountDown() {
    hud::CountDownStep step = hud::kNone;
    const double now = gCurrentTime.load();
    // Returning here also skips the step tracking, so no count-down sound plays while the display
    // is held.
    if (isDisplayOnHold()) {
        return;
    }
    if (gameState == eGameStateCountDown) {
        step = hud::countDownStep(now - countDownStart);
    } else if (gameState == eGameStatePlay && !tutorialMode && now - playStart < 1.0) {
        step = hud::kGo;
    }
    // announcedStep_ remembers the last step, so each step's sound plays once, when the step
    // changes, not on every frame; a negative sound id means that step is silent.
    if (step != announcedStep_) {
        announcedStep_ = step;
        const int32_t sound = hud::countDownSound(step);
        if (sound >= 0 && host_ != nullptr) {
            host_->playSound(sound);
        }
    }
    if (step == hud::kNone) {
        return;
    }
    const std::u16string& text = gResourceManager.getText(hud::countDownKey(step));
    // The go step is centred in a fixed box; other steps are centred by their measured size in the
    // large font, or not offset at all when it is missing.
    int32_t w = kGoWidth, h = kGoHeight;
    if (step != hud::kGo) {
        w = h = 0;
        if (CD3DFont* large = measureFont()) {
            large->GetTextExtent(text, w, h);
        }
    }
    // The text is centred on a third of the screen height.
    hud_->font(HudResources::kTitleFont)
        ->DrawText(static_cast<float>(getBackBufferWidth() / 2 - w / 2),
                   static_cast<float>(getBackBufferHeight() / 3 - h / 2), kTitleYellow, text);
}

void CLIGameInstance::renderBonus() {
    CD3DFont* small = smallFont();
    if (!hud_ || small == nullptr) {
        return;
    }
    hud_->quad(HudResources::kScoreHeader).render();
    hud_->quad(HudResources::kScoreBody).render();
    const int32_t width = getBackBufferWidth();
    // panel is the x where the score panel begins at the right edge of the buffer.
    const int32_t panel = width - HudResources::kPanelWidth;
    auto draw = [small](int32_t x, int32_t y, const std::u16string& text) {
        small->DrawText(static_cast<float>(x), static_cast<float>(y), kScoreWhite, text);
    };
    auto extent = [small](const std::u16string& text, int32_t& w, int32_t& h) {
        w = h = 0;
        small->GetTextExtent(text, w, h);
    };
    int32_t w = 0, h = 0;
    const std::u16string typeName = gResourceManager.getGameTypeName(options.type);
    extent(typeName, w, h);
    // The game name is centred between panel + 20 and the right edge, e.g. width 800 and a
    // 200-wide panel give a centre of (620 + 800) / 2 = 710.
    draw((panel + kGameNameInset + width) / 2 - w / 2, 1, typeName);
    // A shot clock that has run past zero is shown as 0.
    draw(panel + kScoreTextInset, 1, decimal(std::max(getShotClockSecondsLeft(), 0)));

    const int32_t nameX = width - HudResources::kPanelWidth + kScoreTextInset;
    const int32_t bodyTop = HudResources::kScoreRowHeight;
    auto rowY = [bodyTop](int32_t row, int32_t textHeight) {
        // Rows start one row height down, below the header; each text is centred in its row, e.g.
        // a row height of 20 puts row 0's centre at 20 + 10 = 30.
        return bodyTop + static_cast<int32_t>((row + 0.5) * HudResources::kScoreRowHeight) -
               textHeight / 2;
    };
    auto rightAligned = [&](int32_t row, const std::u16string& text) {
        extent(text, w, h);
        draw(width - kScoreTextInset - w, rowY(row, h), text);
    };
    // The widest shortened name sets the third column's x, two blanks past it, so the counts line
    // up in one column for every player.
    int32_t widest = 0;
    for (const auto& p : players) {
        extent(hud::cutName(p->name), w, h);
        widest = std::max(widest, w);
    }
    int32_t blank = 0, blankHeight = 0;
    small->GetCharExtent(u' ', blank, blankHeight);
    const int32_t thirdX = nameX + widest + 2 * blank;
    int32_t row = 0;
    for (const auto& p : players) {
        const std::u16string name = hud::cutName(p->name);
        extent(name, w, h);
        draw(nameX, rowY(row, h), name);
        rightAligned(row, decimal(p->points));
        std::u16string third;
        if (options.type == eGameThirteen) {
            third = decimal(getThirteenPileCount(p.get()));
        } else if (options.type == eGameRuvodAdad) {
            third = decimal(p->progress);
        }
        if (!third.empty()) {
            extent(third, w, h);
            draw(thirdX, rowY(row, h), third);
        }
        ++row;
    }
    // The bonus row follows the last player's row and shows the pot right-aligned, like the
    // points.
    const std::u16string& bonus = gResourceManager.getText(u"cliGame.bonus");
    extent(bonus, w, h);
    draw(nameX, rowY(row, h), bonus);
    rightAligned(row, decimal(pot));
}
