/*
 * Builds and runs the panel where the player picks the options for one single-player variant and
 * starts it. oneTimeInit creates the description, Play button, picture and three labelled combos
 * once. setGameType then fills the title, text and picture from kVariants and hides the combos for
 * Golf. startOpening begins the panel's sweep with the children inactive, frameMove reactivates
 * them when the sweep ends, and render draws the title only after that. restoreDeviceObjects lays
 * everything out from the back buffer's width, and onPlay reads the combos and hands the game to
 * startSinglePlayerGame.
 */
#include "screens/choose_game_dlg.h"

#include <initializer_list>

#include "app/screen_manager.h"
#include "resources/resource_manager.h"
#include "screens/single_player_start.h"
#include "ui/combo_box.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/menu_button.h"
#include "ui/picture.h"
#include "ui/text_box.h"

namespace {

// One value passed to all three combos' constructors.
constexpr int32_t kComboRows = 4;

// One combo entry: a text key looked up through the resource manager, and the value given to
// addItem with it.
struct Row {
    const char16_t* key;
    int32_t value;
};

struct VariantLook {
    int32_t type;
    const char16_t* title;
    const char16_t* description;
    const char16_t* picture;
};
// Looked up by type, not by position; setGameType falls back to the first entry's picture for a
// type not listed.
constexpr VariantLook kVariants[] = {
    {0, u"chooseGameDlg.playKlondike", u"chooseGameDlg.klondikeDesc", u"gmklondike3.png"},
    {1, u"chooseGameDlg.playFreecell", u"chooseGameDlg.freecellDesc", u"gmfreecell3.png"},
    {2, u"chooseGameDlg.play13InMiddle", u"chooseGameDlg.13InMiddleDesc", u"gmthirteen3.png"},
    {3, u"chooseGameDlg.playGolf", u"chooseGameDlg.golfDesc", u"gmgolf1.png"},
    {4, u"chooseGameDlg.playSpeedFrog", u"chooseGameDlg.speedFrogDesc", u"gmspeedfrog3.png"},
};
// Must equal Golf's type in kVariants, since both setGameType and onPlay test against it.
constexpr int32_t kGolf = 3;

WFLabel* addColouredLabel(WFControl& owner, const char16_t* key) {
    WFLabel* label = addLabel(owner, gResourceManager.getText(key));
    label->textColour = ChooseGameDlg::kLabelColour;
    return label;
}

// The combo joins the tree and is initialised before any item is added; selected is applied only
// after all rows exist.
WFComboBox* addCombo(WFControl& owner, std::initializer_list<Row> rows, int32_t selected) {
    auto* combo = new WFComboBox(kComboRows);
    owner.addChild(combo);
    combo->oneTimeInitTree();
    for (const Row& row : rows) {
        combo->addItem(gResourceManager.getText(row.key), row.value);
    }
    combo->select(selected);
    return combo;
}

}  // namespace

// buttonLabel is read here so oneTimeInit can pass it to the Play button.
ChooseGameDlg::ChooseGameDlg(const std::u16string& title)
    : title(title), buttonLabel(gResourceManager.getText(u"playNowDlg.playNow")) {}

ChooseGameDlg::~ChooseGameDlg() = default;

void ChooseGameDlg::oneTimeInit() {
    description = addPanelDescription(*this, kDescriptionColour);
    // Starts empty until setGameType supplies a variant's description.
    description->setText(std::u16string(), false);

    playButton = addPanelPlayButton(*this, buttonLabel, memberCall(this, &ChooseGameDlg::onPlay));

    auto image = std::make_unique<WFPicture>(false);
    picture = image.get();
    // Ownership passes to the tree on addChild; picture keeps a plain pointer to it.
    addChild(image.release());

    playersLabel = addColouredLabel(*this, u"chooseGameDlg.numberOfPlayers");
    playersCombo = addCombo(*this,
                            {{u"chooseGameDlg.one", 1},
                             {u"chooseGameDlg.two", 2},
                             {u"chooseGameDlg.three", 3},
                             {u"chooseGameDlg.four", 4}},
                            3);
    difficultyLabel = addColouredLabel(*this, u"chooseGameDlg.difficulty");
    difficultyCombo = addCombo(
        *this,
        {{u"chooseGameDlg.easy", 1}, {u"chooseGameDlg.medium", 2}, {u"chooseGameDlg.hard", 3}}, 1);
    durationLabel = addColouredLabel(*this, u"chooseGameDlg.duration");
    durationCombo = addCombo(*this,
                             {{u"chooseGameDlg.oneGame", 1},
                              {u"chooseGameDlg.firstToTwo", 2},
                              {u"chooseGameDlg.unlimited", 3}},
                             2);
    // Each combo's labelKey is the same text key as its visible label.
    playersCombo->labelKey = u"chooseGameDlg.numberOfPlayers";
    difficultyCombo->labelKey = u"chooseGameDlg.difficulty";
    durationCombo->labelKey = u"chooseGameDlg.duration";
}

void ChooseGameDlg::setGameType(int32_t type) {
    gameType = type;
    const VariantLook* look = nullptr;
    // Scans every entry; the types in the table are distinct, so at most one matches.
    for (const VariantLook& variant : kVariants) {
        if (variant.type == type) {
            look = &variant;
        }
    }
    // An unknown type clears the title and shows the first picture, but leaves the description and
    // the combos' visibility as they were.
    if (look == nullptr) {
        title.clear();
        if (picture != nullptr) {
            picture->setImage(kVariants[0].picture);
        }
    } else {
        title = gResourceManager.getText(look->title);
        if (description != nullptr) {
            description->setText(gResourceManager.getText(look->description), false);
        }
        if (picture != nullptr) {
            picture->setImage(look->picture);
        }
        // Golf (3) hides all six option controls; every other listed type shows them again.
        showOptionControls(type != kGolf);
    }
    // Runs for known and unknown types alike.
    focusPlay();
}

void ChooseGameDlg::showOptionControls(bool shown) {
    for (WFControl* control :
         {static_cast<WFControl*>(playersLabel), static_cast<WFControl*>(playersCombo),
          static_cast<WFControl*>(difficultyLabel), static_cast<WFControl*>(difficultyCombo),
          static_cast<WFControl*>(durationLabel), static_cast<WFControl*>(durationCombo)}) {
        if (control == nullptr) {
            continue;
        }
        if (shown) {
            control->show();
        } else {
            control->hide();
        }
    }
}

void ChooseGameDlg::focusPlay() {
    if (app != nullptr && playButton != nullptr) {
        app->setFocus(playButton, false, false);
    }
}

void ChooseGameDlg::startOpening() {
    // The sweep starts from a rectangle one pixel wide at kLeft; the children stay inactive until
    // frameMove sees it finish.
    panel.startSweep(WFRect{kLeft, kTop, kLeft + 1, kBottom});
    childrenActive = false;
}

void ChooseGameDlg::onShow() {
    focusPlay();
}

void ChooseGameDlg::onPlay() {
    // Without a combo, each value falls back to the number that combo was given to select in
    // oneTimeInit: 3, 1 and 2.
    int32_t players = playersCombo != nullptr ? playersCombo->selectedKey : 3;
    int32_t difficulty = difficultyCombo != nullptr ? difficultyCombo->selectedKey : 1;
    int32_t seriesMode = durationCombo != nullptr ? durationCombo->selectedKey : 2;
    // Golf ignores its hidden combos and plays 1 player, difficulty 2 and series mode 3.
    if (gameType == kGolf) {
        players = kGolfPlayers;
        difficulty = kGolfDifficulty;
        seriesMode = kGolfSeriesMode;
    }
    // A failed start leaves the dialog up and the screen unchanged.
    if (!startSinglePlayerGame(clientGame, {players, gameType, difficulty, seriesMode},
                               u"ChooseGameDlg")) {
        return;
    }
    // The view switches to the game screen only when the tree's root is a screen manager.
    if (auto* manager = dynamic_cast<WFScreenManager*>(root())) {
        manager->showGameScreen(true);
    }
}

void ChooseGameDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

void ChooseGameDlg::frameMove(float /*seconds*/) {
    // stepSweep is called only while sweeping; a true result marks the end, and the children
    // become active again.
    if (panel.sweeping && panel.stepSweep(rect.right)) {
        childrenActive = true;
    }
}

void ChooseGameDlg::render() {
    panel.render();
    if (!panel.sweeping) {
        // The title is held back until the sweep is over.
        SweptPanel::drawTitle(smallBoldFont, rect, title);
    }
}

void ChooseGameDlg::initDeviceObjects() {
    panel.create(device);
}

void ChooseGameDlg::restoreDeviceObjects() {
    // The rectangle is set without onRectChanged, which would lay the dialog out again.
    const int32_t width = app != nullptr ? static_cast<int32_t>(app->backBufferWidth()) : 1024;
    rect = WFRect{kLeft, kTop, width - kRightMargin, kBottom};
    // Zero until initDeviceObjects has created the panel; nothing can be written or laid out
    // before that.
    if (panel.vertices == 0) {
        return;
    }
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    panel.write(l, t, r, b);
    if (playButton != nullptr) {
        // With the fallback rectangle the Play button spans 345,507 to 485,530.
        playButton->setBounds(WFRect{l + 21, b - 43, l + 161, b - 20});
    }
    if (picture != nullptr) {
        picture->setBounds(WFRect{0, 0, 200, 139});
        // The 200 by 139 picture sits 220 pixels left of the right edge and 20 below the top, at
        // 784,170 with the fallback width.
        picture->moveTo(r - 220, t + 20);
    }
    if (description != nullptr) {
        description->setBounds(WFRect{l + 5, t + 15, l + 345, t + 115});
    }
    // The labels and combos are all created together in oneTimeInit, so this one check covers the
    // others dereferenced below.
    if (playersLabel == nullptr || picture == nullptr) {
        return;
    }
    // Each label is moved first and then sized to its text, and its combo is placed 10 pixels past
    // the label's right edge.
    playersLabel->moveTo(r - 292, picture->rect.bottom + 30);
    playersLabel->autoSize();
    playersCombo->moveTo(playersLabel->rect.right + 10, playersLabel->rect.top);
    // Each later row starts 35 pixels below the previous combo's bottom, and its combo shares the
    // players combo's left edge so the three line up.
    difficultyLabel->moveTo(r - 236, playersCombo->rect.bottom + 35);
    difficultyLabel->autoSize();
    difficultyCombo->moveTo(playersCombo->rect.left, difficultyLabel->rect.top);
    durationLabel->moveTo(r - 236, difficultyCombo->rect.bottom + 35);
    durationLabel->autoSize();
    durationCombo->moveTo(playersCombo->rect.left, durationLabel->rect.top);
}

void ChooseGameDlg::deleteDeviceObjects() {
    // Releases what initDeviceObjects created with the device.
    panel.release();
}
