// What the table's cards and piles ask of the client game that holds them: the card back,
// the dragged stack, the drag and move requests a press or release starts, the drop-target
// search and the sounds. The client game implements it; tests fake it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/vec.h"

class CLICardStack;
class CLIObject3D;
class CMNPile;
class CMNPlayer;

class CardTableHost {
public:
    virtual ~CardTableHost() = default;

    // The file name of the card back the player chose.
    virtual std::u16string getCardBackTexture() = 0;
    // The object being dragged; null when none.
    virtual CLIObject3D* getDraggedObject() = 0;
    // The player at this computer; null before a game is set up.
    virtual CMNPlayer* getLocalPlayer() = 0;
    // A networked game: moves are sent to the server.
    virtual bool isNetworkGame() = 0;
    // The tutorial's consent to a stock click; true when no lesson runs.
    virtual bool allowStockClick(CMNPlayer* player) = 0;
    // Takes over a moving stack taken from a pile and puts it in the render list.
    virtual CLICardStack* adoptStack(std::unique_ptr<CMNPile> stack) = 0;
    virtual void beginDrag(CLICardStack* stack, const qv::Vec3& hit, const qv::Vec3& origin,
                           const qv::Vec3& direction) = 0;
    // A golf column's top card goes to the player's target pile on its own.
    virtual void autoMoveTopCard(CLICardStack* pile) = 0;
    // The pile a dropped stack lands on; null when none takes it.
    virtual CLICardStack* getDropTarget(CLICardStack* stack, bool& recentlyTouched) = 0;
    // The first shared pile that is free and takes the stack (a double click's target).
    virtual CLICardStack* findSharedTarget(CLICardStack* stack) = 0;
    virtual void requestMove(CMNPlayer* player, CLICardStack* source, CLICardStack* target,
                             CLICardStack* stack, bool network) = 0;
    // The stack flies from source back to target (its own pile).
    virtual void startAnimatedMove(CLICardStack* source, CLICardStack* target, CLICardStack* stack,
                                   bool noDropTarget) = 0;
    virtual void playSound(int32_t soundId) = 0;
    // The system's double-click time.
    virtual double getDoubleClickSeconds() = 0;
};
