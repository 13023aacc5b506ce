// A seat played through the client game's mouse handlers, as the window's input reaches them:
// pick rays straight down onto the table, presses, moves and releases, double clicks and
// stock presses. `frame` steps the game between the parts of a drag; `afterInput`, when set,
// runs after every input event the game handles (a check of the table, say).
#pragma once

#include <cstdint>
#include <functional>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "model/pile.h"

namespace qvtest {

class MousePlayer {
public:
    MousePlayer(CLIGameInstance& game, std::function<void()> frame)
        : game(game), frame(std::move(frame)) {}

    // A point straight above which the pick ray meets this card, or its pile, first. With
    // `exactPicks` the pile must pick this very card there (of a fanned column, the part no
    // later card covers); without, a press there may pick the card on top of it instead.
    bool pointOn(CMNPile* pile, int32_t index, qv::Vec3& at) {
        auto* card = static_cast<CLICard*>(pile->getCardAt(index));
        const qv::Vec3 base = card->getPosition();
        for (float dz : {0.f, 4.f, 8.f, 12.f, 16.f, 20.f, 24.f, 28.f, -4.f, -8.f, -12.f, -16.f}) {
            for (float dx : {0.f, -12.f, 12.f}) {
                const qv::Vec3 p = base + qv::Vec3{dx, 0, dz};
                qv::Vec3 hit;
                CLIObject3D* picked = game.pickObject(above(p), kDown, hit);
                if (picked == card ||
                    (picked == dynamic_cast<CLICardStack*>(pile) &&
                     (!exactPicks || pile->wholePile || cardPicked(pile, p) == index))) {
                    at = p;
                    return true;
                }
            }
        }
        return false;
    }
    void press(const qv::Vec3& at) {
        move(at);
        game.onLeftButtonDown(above(at), kDown, {});
        checked();
    }
    void release(const qv::Vec3& at) {
        move(at);
        game.onLeftButtonUp(above(at), kDown, {});
        checked();
    }
    void move(const qv::Vec3& at) {
        game.onMouseMove(above(at), kDown, {});
        checked();
    }
    // The mouse comes to rest on the point and clicks twice there: no motion between the
    // presses, so the first click puts the cards straight back and the second press's drag
    // has not moved when the double click comes.
    void doubleClick(const qv::Vec3& at) {
        move(at);
        for (int click = 0; click < 2; ++click) {
            game.onLeftButtonDown(above(at), kDown, {});
            checked();
            if (click == 1) {
                game.onLeftDoubleClick(above(at), kDown, {});
                checked();
            }
            game.onLeftButtonUp(above(at), kDown, {});
            checked();
        }
    }
    // Takes the stack from card `index` of the source and drops it on the target over a few
    // frames; false when no point shows the card. A press that plays the card by itself
    // (Golf's columns) or picks up another stack ends there, that stack let go where it was.
    bool drag(CMNPile* source, int32_t index, CMNPile* target) {
        qv::Vec3 at;
        if (!pointOn(source, index, at)) {
            return false;
        }
        const int32_t count = source->getNumCards() - index;
        press(at);
        auto* dragged = dynamic_cast<CLICardStack*>(game.getDraggedObject());
        if (dragged == nullptr || dragged->getNumCards() != count) {
            if (dragged != nullptr) {
                release(at);
            }
            return true;
        }
        frame();
        const qv::Vec3 to = dropPoint(target);
        move((at + to) * 0.5f);
        frame();
        move(to);
        frame();
        release(to);
        return true;
    }
    // A double click on the source's top card, which sends it home if anything takes it.
    bool sendHome(CMNPile* source) {
        qv::Vec3 at;
        if (source->isEmpty() || !pointOn(source, source->getNumCards() - 1, at)) {
            return false;
        }
        doubleClick(at);
        return true;
    }
    void pressStock(CMNPile* stock) {
        const qv::Vec3 at = stock->isEmpty()
                                ? static_cast<CLICardStack*>(stock)->getPosition()
                                : static_cast<CLICard*>(stock->topCard())->getPosition();
        press(at);
        release(at);
    }

    std::function<void()> afterInput;
    bool exactPicks = false;

private:
    void checked() {
        if (afterInput) {
            afterInput();
        }
    }
    static constexpr qv::Vec3 kDown{0, -1, 0};
    static qv::Vec3 above(const qv::Vec3& at) { return at + qv::Vec3{0, 300, 0}; }
    // The card of the pile a press straight above the point picks, as the pile chooses: the
    // nearest the ray meets, a later card at an equal distance lying on top; -1 for none.
    static int32_t cardPicked(CMNPile* pile, const qv::Vec3& at) {
        const qv::Vec3 origin = above(at);
        int32_t picked = -1;
        float best = 0;
        for (int32_t i = 0; i < pile->getNumCards(); ++i) {
            qv::Vec3 point;
            if (static_cast<CLICard*>(pile->getCardAt(i))
                    ->intersectRay(origin.x, origin.y, origin.z, kDown.x, kDown.y, kDown.z,
                                   point)) {
                const qv::Vec3 d = point - origin;
                const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
                if (picked < 0 || distance <= best) {
                    best = distance;
                    picked = i;
                }
            }
        }
        return picked;
    }
    static qv::Vec3 dropPoint(CMNPile* pile) {
        if (pile->isEmpty()) {
            return static_cast<CLICardStack*>(pile)->getPosition();
        }
        return static_cast<CLICard*>(pile->topCard())->getPosition();
    }

    CLIGameInstance& game;
    std::function<void()> frame;
};

}  // namespace qvtest
