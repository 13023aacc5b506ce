// WFScreenGameImpl: the screen a game is played on, alone or over the internet. It wraps the
// client game: each frame it hands it the pick ray and lets it update and draw the table, it
// turns mouse and keys into calls on it, and around the table it offers the row of buttons
// (menu, chat, tutorial, hint, undo), the in-game menu, the prompt boxes, four chat lines, the
// high-score name entry and a dimming layer. Implementation split by topic:
// screen_game_impl.cpp (construction, layout, frame, drawing, input) and
// screen_game_events.cpp (buttons, menu, boxes, forwarded events, chat, leaving).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/math/vec.h"
#include "screens/screen_game.h"
#include "ui/ui_fader.h"

class CLIGameInstance;
class CMNLobbyPlayer;
class GameChatDlg;
class MessageDlg;
class TextEntryDlg;
class WFLabel;
class WFMenu;
class WFMenuButton;

class WFScreenGameImpl : public WFScreenGame {
public:
    static constexpr int32_t kButtonWidth = 50;
    static constexpr int32_t kButtonHeight = 23;
    static constexpr int32_t kChatLineCount = 4;
    static constexpr int32_t kChatLineX = 10;
    static constexpr int32_t kChatLineY = 10;
    static constexpr int32_t kChatLineYWithStats = 24;
    static constexpr int32_t kChatLineGap = 5;
    static constexpr double kChatLineSeconds = 13.0;
    static constexpr int32_t kGameView = 0;
    static constexpr float kDimLevel = 0.5f;
    static constexpr int32_t kPauseSound = 11;
    static constexpr int32_t kResumeSound = 9;
    static constexpr int32_t kChatSound = 7;
    static constexpr int32_t kWheelStep = 20;
    static constexpr int32_t kEscapeChar = 27;
    static constexpr int32_t kTabChar = 9;
    static constexpr int32_t kEndKey = 35;
    static constexpr uint32_t kLoadingColour = 0xC8FFFF00;  // yellow at alpha 200
    static constexpr int32_t kRestartStatusX = 300;
    static constexpr int32_t kRestartStatusY = 200;
    static constexpr int32_t kRestartStatusStep = 40;
    static constexpr uint32_t kYellow = 0xFFFFFF00;
    static constexpr uint32_t kGreen = 0xFF00FF00;
    static constexpr uint32_t kRed = 0xFFFF0000;
    // The leave message's flag: back to the lobby, or the program closes.
    static constexpr int32_t kLeaveToLobby = 0;
    static constexpr int32_t kLeaveProgram = 1;

    WFScreenGameImpl();
    ~WFScreenGameImpl() override;

    // The control's life cycle, drawing and input.
    void oneTimeInit() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void frameMove(float seconds) override;
    void render() override;
    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onLeftButtonUp(WFPoint* point) override;
    void onLeftDoubleClick() override;
    void onMiddleButtonDown(WFPoint* point) override;
    void onMouseWheel(int32_t* amount) override;
    void onKey(int32_t code, bool isChar) override;
    void onAppActivate() override;
    void onAppDeactivate() override;

    // The screen's own operations.
    void onEnter() override;
    void onLeave() override;
    void onPause() override;
    void onResume() override;
    void onBeforeGoBack() override;

    // What the screen manager forwards.
    void startGame() override;
    void onChatLine(int32_t lineIndex, int32_t channel) override;
    void showHighScoreEntry() override;
    void hideHighScoreEntry() override;
    void layoutChatLines() override;
    void refreshChatLines() override;
    void setUndoEnabled(bool enabled) override;
    void setHintEnabled(bool enabled) override;
    void showUndoButton(bool shown) override;
    void showHintButton(bool shown) override;
    void setGamePaused(bool paused) override;
    void setChatButtonState(bool state) override;
    void setTutorialButtonState(bool state) override;
    void hideThinkingPrompt() override;
    void onHintSearchFinished(bool found) override;
    void showLessonButtonPrompt(double seconds) override;
    void hideLessonPrompt() override;
    void setLessonPanelLeft(bool left) override;
    void onGameLoadStarted() override;
    void onGameLoadFinished() override;

    // On entering and after the tutorial: no menu, no box, the table's own view.
    void resetScreen();
    // A game is a network game while the client game's session is logged in.
    bool isNetworkGame() const;
    CLIGameInstance* game() const;

    // The in-game menu.
    void onStartNewGame();
    void onQuitToMenu();
    void onQuitConfirmed();
    void onQuitCancelled();
    void onExitGame();
    void onExitConfirmed();
    void onExitCancelled();

    // Undo and hints.
    void onUndoButton();
    void onUndoConfirmed();
    void onUndoCancelled();
    void closeUndoPrompt(bool accepted);
    void onHintButton();
    void onHintConfirmed();
    void onHintCancelled();
    void onKeepHint();
    void onTakeBackHint();
    static std::u16string getUndosLeftText(int32_t count);
    static std::u16string getUndoCostText(int32_t cost);
    static std::u16string getHintsLeftText(int32_t count);
    static std::u16string getHintCostText(int32_t cost);

    // The tutorial's question. The lessons themselves come with the tutorial course, which
    // fills in the hooks below; until then the tutorial button stays hidden.
    void onTutorialButton();
    void onTutorialDeclined();
    virtual void showLessonList() {}
    virtual void leaveTutorial() {}
    virtual void onEndTutorial() {}
    virtual void onQuitTutorialCancelled();
    // The course's share of the frame update (its update, the finished and next-lesson
    // steps) and of the pause (the goal reminder).
    virtual void updateTutorial(float /*seconds*/) {}
    virtual void showGoalReminder() {}
    // Whether the tutorial course is there to be offered.
    virtual bool tutorialAvailable() const { return false; }

    // Chat and the high-score name.
    void showChatDialog();
    void onChatEntered();
    void onHighScoreNameEntered();
    // The restart status of the network game's members, while no game runs.
    void renderRestartStatus();
    static std::u16string getRestartStatusText(const CMNLobbyPlayer& member, uint32_t& colour);
    // Line breaks and control characters from the wire drawn as blanks, so that no name or
    // chat line runs into the next line.
    static std::u16string blankControlCharacters(std::u16string text);

    void dim();
    void undim();

    // The children (the tree owns them).
    WFMenu* menu = nullptr;
    TextEntryDlg* highScoreEntry = nullptr;
    WFMenuButton* menuButton = nullptr;
    WFMenuButton* chatButton = nullptr;
    WFMenuButton* tutorialButton = nullptr;
    WFMenuButton* undoButton = nullptr;
    WFMenuButton* hintButton = nullptr;
    MessageDlg* tutorialQuestionBox = nullptr;
    MessageDlg* quitTutorialBox = nullptr;
    MessageDlg* finishedBox = nullptr;
    MessageDlg* hintBox = nullptr;
    MessageDlg* thinkingBox = nullptr;
    MessageDlg* notFoundBox = nullptr;
    MessageDlg* keepBox = nullptr;
    MessageDlg* exitBox = nullptr;
    MessageDlg* quitBox = nullptr;
    MessageDlg* undoBox = nullptr;
    WFLabel* lessonPrompt = nullptr;
    GameChatDlg* chatDlg = nullptr;
    std::array<WFLabel*, kChatLineCount> chatLines{};

    UIFader dimmer;
    qv::Vec3 rayOrigin;
    qv::Vec3 rayDirection{0, -1, 0};
    qv::Vec3 rayCursor;
    bool loadingText = true;
    bool paused = false;
    bool hintPromptOpen = false;
    bool undoPromptOpen = false;
    bool tutorialQuestionOpen = false;
    bool lessonPanelLeft = false;
    bool lessonListStale = false;
    double chatExpiryTime = 0;
    uint8_t shownChatLines = 0;

private:
    void fetchPickRay();
    void layoutBoxes();
    // The client game's pause state is cleared by the screen itself: no pause sounds then.
    void clearPauseStateQuietly();
    void openBox(MessageDlg* box);
    void closeBox(MessageDlg* box);
    void closeKeepBox();
    std::u16string senderName(int32_t senderId) const;
    bool quietPause_ = false;
    std::thread::id windowThread_;  // the screens are made on the window thread
    // The ray the last press used; a double click reuses it.
    qv::Vec3 pressOrigin_;
    qv::Vec3 pressDirection_{0, -1, 0};
    qv::Vec3 pressCursor_;
};
