// The control tree: rectangles, hit testing, the Tab walk, key bubbling, hiding with modal
// dialogs, the walks and their counts, state changes, and ownership of children and callbacks.
#include "ui/control.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/fake_control_host.h"
#include "support/spy_control.h"

namespace {

using Journal = SpyControl::Journal;

// Rectangles.

TEST(ControlRect, SettersKeepTheirArgumentOrderAndInclusiveEdges) {
    // Each case applies one setter to a fresh spy control, then checks the resulting rectangle and
    // that every notice the spy logged is its rect notice. WFRect reads left, top, right, bottom,
    // so setRect(10, 20, 30, 40) lands as {20, 10, 40, 30}.
    struct Case {
        const char* what;
        void (*apply)(WFControl&);
        WFRect expected;
    };
    const Case cases[] = {
        {"setRect takes top, left, bottom, right", [](WFControl& c) { c.setRect(10, 20, 30, 40); },
         WFRect{20, 10, 40, 30}},
        {"setBounds takes a rectangle",
         [](WFControl& c) {
             c.setBounds(WFRect{5, 6, 70, 80});
         },
         WFRect{5, 6, 70, 80}},
        {"setWidth counts the right edge in",
         [](WFControl& c) {
             c.setRect(10, 20, 30, 40);
             // Width counts both edges, so the right edge is left + width - 1: 20 + 100 - 1 = 119.
             // Height works the same way: 10 + 7 - 1 = 16.
             c.setWidth(100);
         },
         WFRect{20, 10, 119, 30}},
        {"setHeight counts the bottom edge in",
         [](WFControl& c) {
             c.setRect(10, 20, 30, 40);
             c.setHeight(7);
         },
         WFRect{20, 10, 40, 16}},
        {"setPosition keeps the size",
         [](WFControl& c) {
             c.setRect(10, 20, 30, 45);
             // The 25 x 20 rectangle keeps its size: right = -3 + 25 = 22 and bottom = 200 + 20 =
             // 220.
             c.setPosition(-3, 200);
         },
         WFRect{-3, 200, 22, 220}},
        {"moveTo is setPosition",
         [](WFControl& c) {
             c.setRect(10, 20, 30, 45);
             c.moveTo(7, 9);
         },
         WFRect{7, 9, 32, 29}},
    };
    for (const Case& c : cases) {
        Journal journal;
        SpyControl control("c", &journal);
        c.apply(control);
        EXPECT_EQ(control.rect, c.expected) << c.what;
        // A setter must report its change through the rect notice at least once. Any other logged
        // entry fails the case.
        EXPECT_FALSE(journal.empty()) << c.what;
        for (const std::string& entry : journal) {
            EXPECT_EQ(entry, "c:rect") << c.what;
        }
    }
}

TEST(ControlRect, CentringUsesTheParentsSizeButNotItsPosition) {
    WFControl screen;
    // The screen spans columns 50..1073 and rows 40..807, so a centring that added the parent's
    // corner would land 50 and 40 pixels off.
    screen.setRect(40, 50, 40 + 767, 50 + 1023);  // 1024 x 768, away from the origin
    auto* dialog = new WFControl;
    screen.addChild(dialog);
    dialog->setRect(0, 0, 199, 299);  // 300 x 200
    dialog->centerInParent();
    // Left = (1024 - 300) / 2 = 362 and top = (768 - 200) / 2 = 284. The screen's own corner at
    // 50, 40 is not added.
    EXPECT_EQ(dialog->rect, (WFRect{362, 284, 661, 483}));

    auto* inner = new WFControl;
    dialog->addChild(inner);
    inner->setRect(0, 0, 9, 20);
    inner->centerInRoot();
    // The 21 x 10 control is centred in the root's 1024 x 768, not in its dialog. Left = (1024 -
    // 21) / 2 = 501 after rounding down, top = (768 - 10) / 2 = 379, right 501 + 20 = 521 and
    // bottom 379 + 9 = 388.
    EXPECT_EQ(inner->rect, (WFRect{511 - 10, 383 - 4, 521, 383 + 5}));
}

TEST(ControlRect, PointsOnTheEdgesAreInsideAndUnionsSpanBoth) {
    const WFRect r{20, 10, 40, 30};
    const WFPoint inside[] = {{20, 10}, {40, 30}, {40, 10}, {20, 30}};
    const WFPoint outside[] = {{19, 10}, {41, 30}, {30, 9}, {30, 31}};
    for (WFPoint p : inside) {
        // Edges are inclusive on all four sides, so each corner counts as inside. Moving one pixel
        // past any edge counts as outside.
        EXPECT_TRUE(containsPoint(&p, &r)) << p.x << "," << p.y;
    }
    for (WFPoint p : outside) {
        EXPECT_FALSE(containsPoint(&p, &r)) << p.x << "," << p.y;
    }
    const WFRect a{5, 50, 10, 60}, b{-2, 70, 8, 90};
    WFRect out;
    // unionRect returns its output pointer. It takes the smaller left and top and the larger right
    // and bottom of the two rectangles.
    EXPECT_EQ(unionRect(&out, &a, &b), &out);
    EXPECT_EQ(out, (WFRect{-2, 50, 10, 90}));
}

// Hit testing on a fixture tree: a root with two overlapping panels (the first made topChild),
// a child sticking out of its panel, and a hit-as-unit group.
class HitTest : public ::testing::Test {
protected:
    // first and second overlap on 200..299. first is made topChild, yet second still wins the
    // overlap. sticking runs to column 349, past first's right edge at 299. member sits wholly
    // outside group's own rectangle.
    void SetUp() override {
        root.rect = WFRect{0, 0, 999, 999};
        first = root.add("first", WFRect{100, 100, 299, 299});
        second = root.add("second", WFRect{200, 200, 399, 399});
        root.bringToFront(first);
        sticking = first->add("sticking", WFRect{250, 150, 349, 179});
        group = root.add("group", WFRect{600, 600, 699, 699});
        member = group->add("member", WFRect{700, 600, 749, 649});
    }
    // Hit testing always starts from the root, as the host would.
    WFControl* at(int32_t x, int32_t y) {
        WFPoint p{x, y};
        return root.hitTest(&p);
    }

    Journal journal;
    SpyControl root{"root", &journal};
    SpyControl* first = nullptr;
    SpyControl* second = nullptr;
    SpyControl* sticking = nullptr;
    SpyControl* group = nullptr;
    SpyControl* member = nullptr;
};

TEST_F(HitTest, LaterSiblingsWinWhateverTopChildSays) {
    EXPECT_EQ(at(250, 250), second);
    EXPECT_EQ(at(150, 150), first);
    // The root covers 0..999 inclusive, so 999 is inside and 1000 hits nothing at all.
    EXPECT_EQ(at(999, 999), &root);  // the right and bottom edges belong to the root
    EXPECT_EQ(at(1000, 5), nullptr);
}

TEST_F(HitTest, AChildIsReachableOnlyInsideItsParent) {
    EXPECT_EQ(at(260, 160), sticking);
    // A child is only searched after the point is found inside its parent. The part of sticking
    // beyond first therefore falls through to the root.
    EXPECT_EQ(at(320, 160), &root);  // inside the child, outside its parent
}

TEST_F(HitTest, SkippedChildrenLetTheParentAnswer) {
    // Disabling, clearing hitTestable, clearing childrenActive and hiding each skip a control in
    // the search. The first three leave its parent or an earlier sibling to answer. Hiding also
    // drops the control's own area.
    second->disable();
    EXPECT_EQ(at(250, 250), first);
    second->enable();
    second->hitTestable = false;
    EXPECT_EQ(at(250, 250), first);
    first->childrenActive = false;
    EXPECT_EQ(at(260, 160), first);
    first->visible = false;
    EXPECT_EQ(at(150, 150), &root);
}

TEST_F(HitTest, AHitAsUnitControlAnswersForItsChildrenAreas) {
    group->hitAsUnit = true;
    // With hitAsUnit set, a hit anywhere in the group's or an enabled member's area reports the
    // group itself.
    EXPECT_EQ(at(650, 650), group);
    EXPECT_EQ(at(720, 620), group);  // the member's area, outside the group's own
    member->disable();
    EXPECT_EQ(at(720, 620), &root);
    group->hitAsUnit = false;
    member->enable();
    EXPECT_EQ(at(720, 620), &root);  // an ordinary parent cuts the member off
}

// Focus walks, keys and hiding, with the test host.
class Focus : public ::testing::Test {
protected:
    // root: a (focusable) | box (not focusable): b, c (focusable) | d (focusable)
    //       dialog (focusable, modal later): e, f (focusable)
    void SetUp() override {
        // The dialog is hidden before each test and the journal cleared. Each test's expected
        // journal therefore holds only the notices its own steps cause.
        root = std::make_unique<SpyControl>("root", &journal, WFRect{0, 0, 1023, 767});
        host.attachRoot(root.get());
        a = root->add("a", WFRect{0, 0, 9, 9});
        box = root->add("box", WFRect{0, 20, 99, 99});
        b = box->add("b", WFRect{0, 20, 9, 29});
        c = box->add("c", WFRect{0, 40, 9, 49});
        d = root->add("d", WFRect{0, 200, 9, 209});
        dialog = root->add("dialog", WFRect{300, 300, 599, 499});
        e = dialog->add("e", WFRect{310, 310, 319, 319});
        f = dialog->add("f", WFRect{330, 310, 339, 319});
        for (SpyControl* s : {a, b, c, d, dialog, e, f}) {
            s->focusable = true;
        }
        dialog->hide();
        journal.clear();
    }
    void focus(WFControl* control) { host.setFocus(control, false, false); }
    // The shift state set here stays on the host until the next tab call changes it.
    void tab(bool shift = false) {
        host.shift = shift;
        host.key(kTabKey, true);
    }

    FakeControlHost host;
    Journal journal;
    std::unique_ptr<SpyControl> root;
    SpyControl *a, *box, *b, *c, *d, *dialog, *e, *f;
};

TEST_F(Focus, TabWalksSiblingsOnEveryLevelAndWrapsAtTheRoot) {
    focus(b);
    tab();
    EXPECT_EQ(host.focusControl(), c);
    // From the last focusable control in box, the walk climbs to the root and carries on after
    // box.
    tab();  // box ends: up to the root, past box
    EXPECT_EQ(host.focusControl(), d);
    tab();  // nothing after d (the dialog is hidden): the root's first receiver
    EXPECT_EQ(host.focusControl(), a);
    tab(true);  // and back the other way: the root's last receiver
    EXPECT_EQ(host.focusControl(), d);
}

TEST_F(Focus, TabDoesNotDescendIntoANonFocusableSibling) {
    focus(a);
    tab();
    // The Tab walk looks only at focusable siblings, so box's focusable children are never reached
    // through box.
    EXPECT_EQ(host.focusControl(), d);  // box is not focusable, so b and c are passed over
    box->focusable = true;
    focus(a);
    tab();
    EXPECT_EQ(host.focusControl(), b);  // a focusable box is entered by the receiver search
}

TEST_F(Focus, TabInsideAModalDialogCyclesThroughTheDialog) {
    dialog->doModal();
    focus(e);
    tab();
    EXPECT_EQ(host.focusControl(), f);
    tab();  // past its last control: the dialog itself
    // Inside a modal, the walk wraps to the dialog itself before starting again at its first
    // control. Shift+Tab runs the same cycle the other way.
    EXPECT_EQ(host.focusControl(), dialog);
    tab();
    EXPECT_EQ(host.focusControl(), e);
    tab(true);
    EXPECT_EQ(host.focusControl(), dialog);
    tab(true);
    EXPECT_EQ(host.focusControl(), f);
}

TEST_F(Focus, KeysBubbleToTheFirstHandlerButNeverLeaveTheModal) {
    root->handledKeys = {27};
    focus(c);
    host.key(27, false);
    // Esc is passed up from c through box to the root, the first control whose handledKeys holds
    // it.
    EXPECT_EQ(journal.back(), "root:key27");

    dialog->doModal();
    focus(e);
    journal.clear();
    host.key(27, false);  // only the root would handle it
    // Bubbling stops at the modal dialog. The dialog hears an outside notice in place of the key,
    // and the root is never reached.
    EXPECT_EQ(journal, (Journal{"dialog:outside"}));

    // A control outside the tree has no way up to the dialog: still a click outside it.
    journal.clear();
    SpyControl loose("loose", &journal);
    // The host is set by hand because this control is not in the host's tree.
    loose.setApp(&host);
    loose.onKey(27, false);
    EXPECT_EQ(journal, (Journal{"dialog:outside"}));
    loose.setApp(nullptr);
}

TEST_F(Focus, HidingAScreenTakesDownBothNestedModalsLevelByLevel) {
    auto* inner = dialog->add("inner", WFRect{400, 400, 499, 449});
    inner->focusable = true;
    dialog->doModal();
    inner->doModal();
    EXPECT_EQ(inner->previousModal, dialog);
    journal.clear();
    root->hide();
    EXPECT_EQ(host.modalTop(), nullptr);
    EXPECT_FALSE(dialog->visible);
    EXPECT_FALSE(inner->visible);
    // Hiding the root takes the modals down innermost first. Focus steps back from inner to the
    // dialog, then from the dialog to the root, and each hide notice follows the blur and focus it
    // causes. The root's own hide notice comes before all of them.
    EXPECT_EQ(journal, (Journal{"root:hide", "inner:blur", "dialog:focus", "inner:hide",
                                "dialog:blur", "root:focus", "dialog:hide"}));
}

TEST_F(Focus, HidingAnInnerDialogLeavesTheOuterModal) {
    auto* inner = dialog->add("inner", WFRect{400, 400, 499, 449});
    dialog->doModal();
    inner->doModal();
    journal.clear();
    EXPECT_EQ(host.focusControl(), inner);
    inner->hide();
    EXPECT_EQ(host.modalTop(), dialog);
    EXPECT_EQ(host.focusControl(), dialog);
    EXPECT_TRUE(dialog->visible);
    // Only the inner level is undone. The dialog stays modal, stays visible and gets the focus
    // back.
    EXPECT_EQ(journal, (Journal{"inner:hide", "inner:blur", "dialog:focus"}));
    journal.clear();
    inner->hide();  // already hidden: nothing
    EXPECT_TRUE(journal.empty());
}

TEST_F(Focus, DoModalBringsToFrontShowsAndTakesTheFocus) {
    focus(a);
    journal.clear();
    dialog->doModal();
    EXPECT_EQ(root->topChild, dialog);
    // The dialog is shown before the focus moves, so a:blur comes between the show and the
    // dialog's focus.
    EXPECT_EQ(journal, (Journal{"dialog:show", "a:blur", "dialog:focus"}));
}

TEST_F(Focus, StateChangesAndTheirNotices) {
    // The pointer rests over d, so enabling it again also tells d the mouse has entered.
    host.moveMouse(5, 205);  // over d
    d->disable();
    journal.clear();
    d->enable();
    d->enable();  // already enabled: nothing
    EXPECT_EQ(journal, (Journal{"d:enable", "d:enter"}));

    focus(d);
    host.setCapture(d);
    journal.clear();
    d->disable();
    EXPECT_EQ(host.captureControl(), nullptr);
    EXPECT_EQ(host.focusControl(), root.get());
    // Disabling first takes away the capture and then the focus. The focus falls back to the root,
    // and only then does d hear it was disabled.
    EXPECT_EQ(journal, (Journal{"d:lost", "d:blur", "root:focus", "d:disable"}));

    journal.clear();
    a->show();  // already visible, still told
    EXPECT_EQ(journal, (Journal{"a:show"}));
}

TEST_F(Focus, ServicesReachTheHost) {
    a->useTextCursor();
    a->useArrowCursor();
    EXPECT_EQ(host.cursorLog, (std::vector<std::string>{"text", "arrow"}));
    std::u16string text = u"kept";
    // A paste that returns false leaves the string it was given untouched.
    EXPECT_FALSE(a->pasteFromClipboard(text));
    EXPECT_EQ(text, u"kept");
}

// Walks.

TEST(ControlWalks, DrawingAndUpdatingSkipWhatIsHidden) {
    Journal journal;
    SpyControl root("root", &journal);
    auto* p = root.add("p", {});
    auto* q = root.add("q", {});
    auto* r = root.add("r", {});
    p->add("p1", {});
    root.bringToFront(p);
    q->visible = false;
    r->childrenActive = false;
    r->add("r1", {});
    root.renderTree();
    // p is topChild and draws after its sibling r. Hidden q is skipped, and r1 is skipped because
    // r's children are inactive. Each after notice follows its children's. The list holds no
    // r:after, so the walk gives r no after pass.
    EXPECT_EQ(journal, (Journal{"root:render", "r:render", "p:render", "p1:render", "p1:after",
                                "p:after", "root:after"}));
    journal.clear();
    root.visible = false;
    root.frameMoveTree(0.02f);  // the root updates even when hidden
    // The update walk goes in child order, not front order, and skips hidden q and inactive r's
    // child. The root itself is moved even though it is hidden.
    EXPECT_EQ(journal, (Journal{"root:move", "p:move", "p1:move", "r:move"}));
}

TEST(ControlWalks, DeviceWalksVisitEveryControlAndCountInitAndRestore) {
    Journal journal;
    SpyControl root("root", &journal);
    auto* hidden = root.add("hidden", {});
    hidden->visible = false;
    hidden->childrenActive = false;
    hidden->add("deep", {});
    const int32_t before = gLoadProgress.load();
    root.initDeviceObjectsTree();
    root.restoreDeviceObjectsTree();
    // Three controls times two walks make 6 steps. The hidden and inactive ones count as well.
    EXPECT_EQ(gLoadProgress.load() - before, 6);
    EXPECT_EQ(journal, (Journal{"root:init", "hidden:init", "deep:init", "root:restore",
                                "hidden:restore", "deep:restore"}));
    root.invalidateDeviceObjectsTree();
    root.deleteDeviceObjectsTree();
    // Invalidating and deleting leave the progress counter where it was.
    EXPECT_EQ(gLoadProgress.load() - before, 6);
}

TEST(ControlWalks, OneTimeInitSkipsInitialisedSubtrees) {
    Journal journal;
    SpyControl root("root", &journal);
    auto* done = root.add("done", {});
    done->add("under", {});
    auto* fresh = root.add("fresh", {});
    fresh->add("leaf", {});
    // A control already marked done is skipped together with its whole subtree, so under is never
    // told. The second walk logs nothing, which shows the walk marks every control it visits.
    done->oneTimeInitDone = true;
    root.oneTimeInitTree();
    EXPECT_EQ(journal, (Journal{"root:once", "fresh:once", "leaf:once"}));
    journal.clear();
    root.oneTimeInitTree();
    EXPECT_TRUE(journal.empty());
}

// The loading thread walks the tree while the window thread reads the counter for the bar.
TEST(ControlWalks, ConcurrentLoadProgressIsReadWhileTheLoadingThreadWalks) {
    WFControl root;
    // One root, 20 children and 20 grandchildren give 41 controls. Init plus restore is 2 steps
    // each, 82 in all.
    for (int i = 0; i < 20; ++i) {
        auto* child = new WFControl;
        root.addChild(child);
        child->addChild(new WFControl);
    }
    const int32_t before = gLoadProgress.load();
    std::thread loader([&root] {
        root.initDeviceObjectsTree();
        root.restoreDeviceObjectsTree();
    });
    int32_t seen = 0;
    // The reader spins until the loader's total shows up. Each read must be no smaller than the
    // one before, so the counter only ever rises while it is read.
    while (seen < before + 82) {
        const int32_t now = gLoadProgress.load();
        EXPECT_GE(now, seen);
        seen = now;
        std::this_thread::yield();
    }
    loader.join();
    EXPECT_EQ(gLoadProgress.load() - before, 82);
}

// Ownership.

struct Counted : WFControl {
    explicit Counted(std::vector<int>* log, int id) : log(log), id(id) {}
    // Each control logs its id when it is destroyed, so the order of deaths can be checked.
    ~Counted() override { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

TEST(ControlOwnership, ChildrenDieLastFirstAndMoveBetweenParents) {
    std::vector<int> deaths;
    auto parent = std::make_unique<Counted>(&deaths, 0);
    WFControl other;
    int fontStandIn = 0;
    // The int's address is used only as a value, to check that addChild hands the new parent's
    // large font down to the child.
    other.setLargeFont(reinterpret_cast<CD3DFont*>(&fontStandIn));
    auto* one = new Counted(&deaths, 1);
    auto* two = new Counted(&deaths, 2);
    auto* three = new Counted(&deaths, 3);
    parent->addChild(one);
    parent->addChild(two);
    parent->addChild(three);
    parent->bringToFront(two);
    // Moving two out of parent also clears parent's topChild, which pointed at it.
    other.addChild(two);  // leaves its old parent first
    EXPECT_EQ(two->parent, &other);
    EXPECT_EQ(parent->topChild, nullptr);
    EXPECT_EQ(parent->children.size(), 2u);
    EXPECT_EQ(two->largeFont, reinterpret_cast<CD3DFont*>(&fontStandIn));
    EXPECT_TRUE(two->isDescendantOf(&other));
    EXPECT_FALSE(two->isDescendantOf(two));
    EXPECT_EQ(parent->removeChild(two), nullptr);  // not its child (any more)
    parent.reset();
    // The parent's own destructor body logs 0 before its children go. The two children it still
    // owns die last-added first, 3 then 1. two now belongs to other and dies with it later.
    EXPECT_EQ(deaths, (std::vector<int>{0, 3, 1}));
}

struct Target {
    int calls = 0;
    void hit() { ++calls; }
};

struct CountedCallback : WFCallback {
    explicit CountedCallback(int* deaths) : deaths(deaths) {}
    // Counts its own destruction, to show when the holder deletes it.
    ~CountedCallback() override { ++*deaths; }
    void invoke() override {}
    int* deaths;
};

TEST(Callbacks, AMemberCallbackCallsItsTargetAndTheHolderOwnsIt) {
    Target target;
    std::unique_ptr<WFCallback> held;
    // The holder takes the callback. Each invoke calls the bound member function on the target.
    setHeldCallback(held, new WFMemberCallback<Target>(&target, &Target::hit));
    held->invoke();
    held->invoke();
    EXPECT_EQ(target.calls, 2);

    int deaths = 0;
    auto* first = new CountedCallback(&deaths);
    setHeldCallback(held, first);
    // Setting the pointer the holder already has must not delete it. Otherwise held would be left
    // pointing at a dead callback.
    setHeldCallback(held, first);  // the same one again is kept
    EXPECT_EQ(deaths, 0);
    setHeldCallback(held, new CountedCallback(&deaths));
    // A different callback replaces the held one, and the old one is deleted then and there.
    EXPECT_EQ(deaths, 1);
    held.reset();
    EXPECT_EQ(deaths, 2);
}

}  // namespace
