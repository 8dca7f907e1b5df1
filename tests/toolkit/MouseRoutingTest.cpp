// Mouse routing as sequences of host events and the hooks and closures they run, in order.
//
// The scene, in host coordinates:
//   R  (0, 0, 100, 100)  the root
//   A  (10, 10) 30 x 30  with A1 at (15, 15) 5 x 5 of A's content, i.e. host (25, 25)
//   B  (30, 30) 30 x 30  overlaps A at (30..39, 30..39) and lies above it
//   C  (70, 70) 20 x 20
// A hook shows as "A:down L 5,5", a closure as "A.OnMouseDown L 5,5".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "TreeFixtures.h"
#include "toolkit/WdgControls.h"

using namespace fixtures;
using kt::KtWidget;

namespace {

// Only R is deleted in the destructor. A test that detaches a widget deletes that widget itself.
// log is declared before N, so it is built before any widget takes its address and outlives N.
struct Scene {
    CallLog log;
    RecordingWidget* R;
    RecordingWidget *A, *A1, *B, *C;
    RecordingWidget N{"N", &log};  // a listener outside the tree

    Scene() : R(new RecordingWidget("R", &log)) {
        R->SetBounds(0, 0, 100, 100);
        // Add places the child at coordinates inside its parent's content and returns it. A1 at
        // (15, 15) in A therefore sits at host (25, 25).
        A = R->Add(new RecordingWidget("A", &log), 10, 10, 30, 30);
        A1 = A->Add(new RecordingWidget("A1", &log), 15, 15, 5, 5);
        B = R->Add(new RecordingWidget("B", &log), 30, 30, 30, 30);
        C = R->Add(new RecordingWidget("C", &log), 70, 70, 20, 20);
    }
    ~Scene() { delete R; }
};

// Act runs a closure between events, either to change the scene or to check state at that point.
enum Kind { Down, Move, Up, Act };

// button matters only for Down and Up, and act only for Act.
struct Step {
    Kind kind;
    TMouseButton button;
    TShiftState shift;
    int x, y;
    std::function<void(Scene&)> act;
};

const TShiftState kNone{};
const TShiftState kLeft{ssLeft};
const TShiftState kLeftRight{ssLeft, ssRight};

// The shift state of a press reports the pressed button as held: ssLeft for a left press, ssRight
// otherwise.
Step down(TMouseButton b, int x, int y) {
    return {Down, b, b == mbLeft ? kLeft : TShiftState{ssRight}, x, y, {}};
}
// A move carries no button; mbLeft only fills the field.
Step move(TShiftState s, int x, int y) { return {Move, mbLeft, s, x, y, {}}; }
// A release reports the buttons still held afterwards.
Step up(TMouseButton b, int x, int y, TShiftState s = kNone) { return {Up, b, s, x, y, {}}; }
// The button, shift and position fields are ignored for an Act step.
Step act(std::function<void(Scene&)> f) { return {Act, mbLeft, kNone, 0, 0, std::move(f)}; }

// setup runs on the fresh scene before the first step; expected is compared with the whole log, in
// order.
struct Case {
    const char* name;
    std::function<void(Scene&)> setup;
    std::vector<Step> steps;
    CallLog expected;
};

// Every event enters at the root in host coordinates. Finding the child and converting the
// position is left to the widget code under test.
void Play(Scene& s, const Step& st) {
    switch (st.kind) {
        case Down: s.R->MouseDown(st.button, st.shift, st.x, st.y); break;
        case Move: s.R->MouseMove(st.shift, st.x, st.y); break;
        case Up: s.R->MouseUp(st.button, st.shift, st.x, st.y); break;
        case Act: st.act(s); break;
    }
}

// A new Scene per case, so no capture, hover or listener carries over from one case to the next.
void RunCase(const Case& c) {
    SCOPED_TRACE(c.name);
    Scene s;
    if (c.setup) c.setup(s);
    for (const Step& st : c.steps) Play(s, st);
    EXPECT_EQ(s.log, c.expected);
}

// The first move over the tree enters R before any child is entered.
const CallLog kRootEnter = {"R:enter", "R.OnMouseEnter"};

// Concatenates the parts in the order given.
CallLog Join(std::initializer_list<CallLog> parts) {
    CallLog all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Positions are traced by subtracting each widget's offset. At (35, 35) B lies above A, so B sees
// 5,5. With B passed over, A sees 25,25 (35 - 10). A left release at (95, 5) that still follows
// A's capture reaches it as 85,-5.
TEST(MouseRouting, PressAndRelease) {
    const Case cases[] = {
        {"overlap: the later child takes press, move and release",
         {},
         {move(kNone, 35, 35), down(mbLeft, 35, 35), up(mbLeft, 35, 35)},
         Join({kRootEnter,
               {"B:enter", "B.OnMouseEnter", "B:move 5,5", "B.OnMouseMove 5,5", "B:down L 5,5",
                "B.OnMouseDown L 5,5", "B:up L 5,5", "B.OnMouseUp L 5,5", "B.OnClick"}})},
        {"an invisible child is passed over",
         [](Scene& s) { s.B->Visible = false; },
         {down(mbLeft, 35, 35), up(mbLeft, 35, 35)},
         {"A:down L 25,25", "A.OnMouseDown L 25,25", "A:up L 25,25", "A.OnMouseUp L 25,25", "A.OnClick"}},
        {"a disabled child is passed over",
         [](Scene& s) { s.B->Enabled = false; },
         {down(mbLeft, 35, 35)},
         {"A:down L 25,25", "A.OnMouseDown L 25,25"}},
        {"a mouse-transparent child is passed over, down to the parent itself",
         [](Scene& s) { s.C->MouseTransparent = true; },
         {down(mbLeft, 75, 75), up(mbLeft, 75, 75)},
         {"R:down L 75,75", "R.OnMouseDown L 75,75", "R:up L 75,75", "R.OnMouseUp L 75,75", "R.OnClick"}},
        {"a disabled root makes the whole tree deaf",
         [](Scene& s) { s.R->Enabled = false; },
         {move(kNone, 15, 15), down(mbLeft, 15, 15), up(mbLeft, 15, 15)},
         {}},
        {"right press and release: no click, and the chain stays for the next left release",
         {},
         {down(mbRight, 15, 15), up(mbRight, 15, 15), up(mbLeft, 95, 5)},
         {"A:down R 5,5", "A.OnMouseDown R 5,5", "A:up R 5,5", "A.OnMouseUp R 5,5", "A:up L 85,-5",
          "A.OnMouseUp L 85,-5", "A.OnClick"}},
        {"press on the parent, release over a child: nobody is clicked and the capture goes",
         {},
         {down(mbLeft, 95, 5), up(mbLeft, 15, 15), up(mbLeft, 95, 5)},
         {"R:down L 95,5", "R.OnMouseDown L 95,5", "A:up L 5,5", "A.OnMouseUp L 5,5", "R:up L 95,5",
          "R.OnMouseUp L 95,5"}},
        {"a right click elsewhere while the left is held moves the capture",
         {},
         {down(mbLeft, 15, 15), down(mbRight, 75, 75), up(mbRight, 75, 75, kLeft), up(mbLeft, 0, 0)},
         {"A:down L 5,5", "A.OnMouseDown L 5,5", "C:down R 5,5", "C.OnMouseDown R 5,5", "C:up R 5,5",
          "C.OnMouseUp R 5,5", "C:up L -70,-70", "C.OnMouseUp L -70,-70", "C.OnClick"}},
        {"a right click on the captured child itself keeps its capture",
         {},
         {down(mbLeft, 15, 15), down(mbRight, 16, 16), up(mbRight, 16, 16, kLeft), up(mbLeft, 0, 0)},
         {"A:down L 5,5", "A.OnMouseDown L 5,5", "A:down R 6,6", "A.OnMouseDown R 6,6", "A:up R 6,6",
          "A.OnMouseUp R 6,6", "A:up L -10,-10", "A.OnMouseUp L -10,-10", "A.OnClick"}},
        {"scroll origin shifts the content: the widget's own corner reaches A1 at 0,0",
         [](Scene& s) { s.A->ScrollOrigin = TRect(15, 15, 0, 0); },
         {down(mbLeft, 10, 10)},
         {"A1:down L 0,0", "A1.OnMouseDown L 0,0"}},
        {"the listener learns which child took each press",
         [](Scene& s) { s.R->Listener = &s.N; },
         {down(mbLeft, 15, 15), down(mbLeft, 95, 5), act([](Scene& s) { s.R->Enabled = false; }),
          down(mbLeft, 15, 15)},
         {"A:down L 5,5", "A.OnMouseDown L 5,5", "N:notify A", "R:down L 95,5", "R.OnMouseDown L 95,5",
          "N:notify -"}},
        {"a captured child that became invisible drops its release and keeps the chain",
         {},
         {down(mbLeft, 15, 15), act([](Scene& s) { s.A->Visible = false; }), up(mbLeft, 15, 15),
          act([](Scene& s) {
              // A dropped the release because it is now invisible, so the whole chain still points
              // at it.
              EXPECT_EQ(s.R->Capture, s.A);
              EXPECT_EQ(s.A->Capture, s.A);
          }),
          move(kNone, 95, 5),
          act([](Scene& s) {
              // The move carried no ssLeft, so it released the chain before R took the move
              // itself.
              EXPECT_EQ(s.R->Capture, nullptr);
              EXPECT_EQ(s.A->Capture, nullptr);
          })},
         Join({{"A:down L 5,5", "A.OnMouseDown L 5,5"}, kRootEnter, {"R:move 95,5", "R.OnMouseMove 95,5"}})},
    };
    // Each case runs on its own fresh scene through RunCase.
    for (const Case& c : cases) RunCase(c);
}

// A press on A at (15, 15) pins the later left-held moves to A. A move at (75, 75) therefore
// reaches A as 65,65 rather than reaching C.
TEST(MouseRouting, MovesCaptureAndHover) {
    const Case cases[] = {
        {"dragging out of a pressed child: it keeps the moves and its hover, the release clicks it",
         {},
         {down(mbLeft, 15, 15), move(kLeft, 75, 75), move(kLeft, 0, 0), up(mbLeft, 75, 75), up(mbLeft, 15, 15)},
         Join({{"A:down L 5,5", "A.OnMouseDown L 5,5"},
               kRootEnter,
               {"A:enter", "A.OnMouseEnter", "A:move 65,65", "A.OnMouseMove 65,65", "A:move -10,-10",
                "A.OnMouseMove -10,-10", "A:up L 65,65", "A.OnMouseUp L 65,65", "A.OnClick",
                // the capture is gone: a second release reaches A only by hit test, without a click
                "A:up L 5,5", "A.OnMouseUp L 5,5"}})},
        {"a move without ssLeft releases the chain; a later release clicks nobody",
         {},
         {down(mbLeft, 15, 15), move(kNone, 15, 15), up(mbLeft, 95, 5)},
         Join({{"A:down L 5,5", "A.OnMouseDown L 5,5"},
               kRootEnter,
               {"A:enter", "A.OnMouseEnter", "A:move 5,5", "A.OnMouseMove 5,5", "R:up L 95,5",
                "R.OnMouseUp L 95,5"}})},
        {"a press on the parent does not pin the moves: the child under the pointer gets them",
         {},
         {down(mbLeft, 95, 5), move(kLeft, 15, 15)},
         Join({{"R:down L 95,5", "R.OnMouseDown L 95,5"},
               kRootEnter,
               {"A:enter", "A.OnMouseEnter", "A:move 5,5", "A.OnMouseMove 5,5"}})},
        {"moving to a sibling: the old one is left, deepest first, before the new one is entered",
         {},
         {move(kNone, 27, 27), move(kNone, 75, 75)},
         Join({kRootEnter,
               {"A:enter", "A.OnMouseEnter", "A1:enter", "A1.OnMouseEnter", "A1:move 2,2",
                "A1.OnMouseMove 2,2", "A1:leave", "A1.OnMouseLeave", "A:leave", "A.OnMouseLeave", "C:enter",
                "C.OnMouseEnter", "C:move 5,5", "C.OnMouseMove 5,5"}})},
        {"the parent's own moves: entered once, moved each time",
         {},
         {move(kNone, 95, 5), move(kNone, 96, 5)},
         Join({kRootEnter, {"R:move 95,5", "R.OnMouseMove 95,5", "R:move 96,5", "R.OnMouseMove 96,5"}})},
        {"wsBubbleMouseMove: the parent's closure, not its hook, follows the child's handling",
         [](Scene& s) { s.R->Style << kt::wsBubbleMouseMove; },
         {move(kNone, 15, 15)},
         Join({kRootEnter,
               {"A:enter", "A.OnMouseEnter", "A:move 5,5", "A.OnMouseMove 5,5", "R.OnMouseMove 15,15"}})},
        {"leaving a widget releases its capture",
         {},
         {down(mbRight, 95, 5), act([](Scene& s) {
              // Hovered is set by hand so that MouseLeave has a hover to leave. The right press
              // left R holding its own capture; the leave releases it, so the left release that
              // follows logs no R.OnClick.
              s.R->Hovered = true;
              s.R->MouseLeave();
          }),
          up(mbLeft, 95, 5)},
         {"R:down R 95,5", "R.OnMouseDown R 95,5", "R:leave", "R.OnMouseLeave", "R:up L 95,5",
          "R.OnMouseUp L 95,5"}},
    };
    for (const Case& c : cases) RunCase(c);
}

// Takes w out of the tree and deletes it, as an owner that drops part of a scene does. Every
// Capture left above it must already be gone: the root's next event would otherwise follow a
// freed widget.
void DetachAndDelete(Scene& s, RecordingWidget* w) {
    // Detaching alone must clear R's capture. The check runs before the delete, so a failure is
    // reported while the widget still exists.
    w->SetParent(nullptr);
    EXPECT_EQ(s.R->Capture, nullptr);
    delete w;
}

// Each detach case is combined with each follow-up event, three times four, and every combination
// gets a fresh scene.
TEST(MouseRouting, DetachingAndDeletingAPressedWidgetLeavesTheRootUsable) {
    struct Detach {
        const char* name;
        int pressX, pressY;  // where the press lands: A, or A1 inside A
        // Selects A or A1 from whichever Scene the loop builds, since the widgets differ from
        // scene to scene.
        RecordingWidget* Scene::*detached;
        CallLog press;
    };
    const Detach detaches[] = {
        {"the pressed child", 15, 15, &Scene::A, {"A:down L 5,5", "A.OnMouseDown L 5,5"}},
        {"the pressed grandchild's parent", 27, 27, &Scene::A, {"A1:down L 2,2", "A1.OnMouseDown L 2,2"}},
        {"the pressed grandchild itself", 27, 27, &Scene::A1, {"A1:down L 2,2", "A1.OnMouseDown L 2,2"}},
    };
    // The first event at the root after the deletion, each on its own: every one of them used to
    // touch the freed widget through the root's Capture.
    const std::vector<Step> nextEvents[] = {
        {move(kNone, 95, 5)},
        {move(kLeft, 95, 5)},
        {down(mbLeft, 95, 5), up(mbLeft, 95, 5)},
        {act([](Scene& s) {
            s.R->Hovered = true;
            s.R->MouseLeave();
        })},
    };
    for (const Detach& d : detaches) {
        for (std::size_t i = 0; i < std::size(nextEvents); ++i) {
            SCOPED_TRACE(testing::Message() << d.name << ", next event #" << i);
            Scene s;
            // The press goes straight to the root, not through Play. The log is checked and
            // cleared, so only what happens after the deletion is inspected.
            s.R->MouseDown(mbLeft, kLeft, d.pressX, d.pressY);
            ASSERT_EQ(s.log, d.press);
            s.log.clear();
            // Reads the selected member of this scene, A or A1.
            DetachAndDelete(s, s.*d.detached);
            for (const Step& st : nextEvents[i]) Play(s, st);
            // Only the root itself answers: nothing was left pointing into the deleted branch.
            for (const std::string& entry : s.log) EXPECT_EQ(entry.rfind("R", 0), 0u) << entry;
            // Each follow-up event reaches at least one of the root's own hooks, so an empty log
            // would mean the event went nowhere.
            EXPECT_FALSE(s.log.empty());
            EXPECT_EQ(s.R->Capture, nullptr);
        }
    }
}

// Each case detaches or moves a widget in the middle of a press or hover, then routes one more
// event to see where it lands.
TEST(MouseRouting, MovingAWidgetOutOfItsPlace) {
    const Case cases[] = {
        {"the levels that led to a detached grandchild let go: the moves are no longer pinned to A",
         {},
         {down(mbLeft, 27, 27), act([](Scene& s) {
              // Detaching A1 also clears A's capture, so the left-held move at (35, 35) reaches B
              // by hit test.
              DetachAndDelete(s, s.A1);
              EXPECT_EQ(s.A->Capture, nullptr);
          }),
          move(kLeft, 35, 35)},
         Join({{"A1:down L 2,2", "A1.OnMouseDown L 2,2"},
               kRootEnter,
               {"B:enter", "B.OnMouseEnter", "B:move 5,5", "B.OnMouseMove 5,5"}})},
        {"a press held elsewhere is kept: the release still clicks A",
         {},
         {down(mbLeft, 15, 15), act([](Scene& s) {
              // C was not in the capture chain, so R still points at A. The release at (95, 5)
              // reaches A as 85,-5 and clicks it.
              s.C->SetParent(nullptr);
              delete s.C;
              EXPECT_EQ(s.R->Capture, s.A);
          }),
          up(mbLeft, 95, 5)},
         {"A:down L 5,5", "A.OnMouseDown L 5,5", "A:up L 85,-5", "A.OnMouseUp L 85,-5", "A.OnClick"}},
        {"a press the root took itself is kept when a child leaves",
         {},
         {down(mbLeft, 95, 5), act([](Scene& s) {
              // The root holds its own press, so removing a child leaves that press alone, and R's
              // release still clicks R.
              s.A->SetParent(nullptr);
              delete s.A;
          }),
          up(mbLeft, 95, 5)},
         {"R:down L 95,5", "R.OnMouseDown L 95,5", "R:up L 95,5", "R.OnMouseUp L 95,5", "R.OnClick"}},
        {"a pressed child moved under a sibling takes no release from its old parent",
         {},
         {down(mbLeft, 15, 15), act([](Scene& s) {
              // Under C, A keeps its (10, 10) offset, which puts it at host (80, 80). The release
              // at (15, 15) therefore lands on R itself.
              s.A->SetParent(s.C);
              EXPECT_EQ(s.R->Capture, nullptr);  // A is no child of R any more
              EXPECT_EQ(s.A->Capture, nullptr);
          }),
          up(mbLeft, 15, 15)},
         {"A:down L 5,5", "A.OnMouseDown L 5,5", "R:up L 15,15", "R.OnMouseUp L 15,15"}},
        {"a hovered grandchild is left when detached; its ancestors keep their hover",
         {},
         {move(kNone, 27, 27), act([](Scene& s) {
              // Only the detached widget is left. A stays hovered, so the next move reaches A as
              // 5,5 without a fresh enter.
              s.A1->SetParent(nullptr);
              EXPECT_FALSE(s.A1->Hovered);
              EXPECT_TRUE(s.A->Hovered);
              EXPECT_TRUE(s.R->Hovered);
              delete s.A1;
          }),
          move(kNone, 15, 15)},
         Join({kRootEnter,
               {"A:enter", "A.OnMouseEnter", "A1:enter", "A1.OnMouseEnter", "A1:move 2,2",
                "A1.OnMouseMove 2,2", "A1:leave", "A1.OnMouseLeave", "A:move 5,5", "A.OnMouseMove 5,5"}})},
        {"a hovered branch taken out and put back is left deepest first, then entered afresh",
         {},
         {move(kNone, 27, 27), act([](Scene& s) {
              // Put back, A becomes R's top-most child, and the following move at (27, 27) enters
              // A and A1 again.
              s.A->SetParent(nullptr);
              s.A->SetParent(s.R);
          }),
          move(kNone, 27, 27)},
         Join({kRootEnter,
               {"A:enter", "A.OnMouseEnter", "A1:enter", "A1.OnMouseEnter", "A1:move 2,2",
                "A1.OnMouseMove 2,2",
                // out of the tree
                "A1:leave", "A1.OnMouseLeave", "A:leave", "A.OnMouseLeave",
                // back in, as its parent's top-most child
                "A:enter", "A.OnMouseEnter", "A1:enter", "A1.OnMouseEnter", "A1:move 2,2",
                "A1.OnMouseMove 2,2"}})},
    };
    for (const Case& c : cases) RunCase(c);
}

// The scene with a second child of A, A2 at (25, 0) of A's content (host (35, 10)), a button at
// host (45, 2) and a radio button at host (60, 2), each 10 x 10; every widget is found by its name.
struct HookScene : Scene {
    // A2 at (25, 0) in A lies at host (35, 10). It sits beside A1 inside A, so a move of A leaves
    // two hovered children.
    RecordingWidget* A2;
    kt::WdgButton* Button = new kt::WdgButton;
    kt::WdgRadioButton* Radio = new kt::WdgRadioButton;
    std::map<std::string, KtWidget*> Named;

    // A2 is built in the initialiser list, which is possible because the Scene base, and with it
    // A, is complete by then.
    HookScene() : A2(A->Add(new RecordingWidget("A2", &log), 25, 0, 5, 5)) {
        Button->SetBounds(45, 2, 10, 10);
        Button->SetParent(R);
        Radio->SetBounds(60, 2, 10, 10);
        Radio->SetParent(R);
        Named = {{"R", R}, {"A", A}, {"A1", A1}, {"A2", A2}, {"B", B},
                 {"C", C}, {"Button", Button}, {"Radio", Radio}};
    }

    // w's leave closure logs, then runs the hook's action.
    void OnLeave(RecordingWidget* w, std::function<void()> action) {
        // Replaces the leave closure only. The recorded hook still logs "A:leave" on its own,
        // before this closure runs.
        w->OnMouseLeave = [this, w, action](KtWidget*) {
            log.push_back(w->Name + ".OnMouseLeave");
            action();
        };
    }
    // A move made from a hook; a refusal is logged.
    void TryMove(KtWidget* w, KtWidget* parent) {
        // SetParent refuses a move by throwing Exception. Catching it lets the hook log "refused"
        // and lets the move in progress go on.
        try {
            w->SetParent(parent);
        } catch (const Exception&) {
            log.push_back("refused");
        }
    }
    // Sets the flags without routing any event and without logging, so a later SetParent finds a
    // hovered branch to leave.
    void Hover(std::initializer_list<KtWidget*> widgets) {
        for (KtWidget* w : widgets) w->Hovered = true;
    }

    // Returns "-" for null and "?" for a widget that is not in Named. It is a linear search
    // because the map is keyed by name.
    std::string NameOf(const KtWidget* w) const {
        for (const auto& [name, widget] : Named)
            if (widget == w) return name;
        return w ? "?" : "-";
    }

    // Each widget stands once in its parent's child list and in no other, none is its own
    // ancestor, and each capture names the widget itself or one of its children.
    void ExpectSound() const {
        for (const auto& [name, w] : Named) {
            SCOPED_TRACE(name);
            int listed = 0;
            for (const auto& [other, o] : Named)
                if (o->Children) listed += static_cast<int>(std::count(o->Children->begin(), o->Children->end(), w));
            EXPECT_EQ(listed, w->Parent ? 1 : 0);
            std::size_t depth = 0;
            // The walk stops once depth passes Named.size(), so a cycle of parents still ends and
            // is reported by the check below.
            for (const KtWidget* p = w->Parent; p && depth <= Named.size(); p = p->Parent) ++depth;
            EXPECT_LT(depth, Named.size()) << "a loop of parents";
            // A capture may name the widget itself or one of its direct children, and nothing
            // else.
            EXPECT_TRUE(!w->Capture || w->Capture == w || w->Capture->Parent == w);
        }
    }
};

TEST(MouseRouting, HooksThatMoveWidgetsDuringAMoveLeaveTheTreeSound) {
    struct HookCase {
        const char* name;
        std::function<void(HookScene&)> arrange;
        std::function<void(HookScene&)> move;
        // Pairs of widget name and expected parent name, where "-" means no parent.
        std::vector<std::pair<std::string, std::string>> parents;  // widget, expected parent
        CallLog log;                                               // what the move ran
        std::function<void(HookScene&)> check = {};
    };
    const CallLog leaveA = {"A:leave", "A.OnMouseLeave"};
    const HookCase cases[] = {
        {"moving the moving widget again is refused",
         [](HookScene& s) {
             // With A and A1 hovered, moving A under B leaves A1 and then A. A's leave hook then
             // tries to move A again, which is refused, and A still ends under B.
             s.Hover({s.A, s.A1});
             s.OnLeave(s.A, [&s] { s.TryMove(s.A, s.C); });
         },
         [](HookScene& s) { s.A->SetParent(s.B); },
         {{"A", "B"}, {"A1", "A"}},
         {"A1:leave", "A1.OnMouseLeave", "A:leave", "A.OnMouseLeave", "refused"}},
        {"putting the new parent under the moving widget is refused",
         [](HookScene& s) {
             // B would end up inside the very branch that is being moved under B, so the move is
             // refused.
             s.Hover({s.A});
             s.OnLeave(s.A, [&s] { s.TryMove(s.B, s.A1); });
         },
         [](HookScene& s) { s.A->SetParent(s.B); },
         {{"A", "B"}, {"B", "R"}},
         Join({leaveA, {"refused"}})},
        {"moving anything into the leaving branch is refused; moving it elsewhere is not",
         [](HookScene& s) {
             // C into A1 is refused because A1 lies in the leaving branch; C into B is allowed,
             // giving one "refused".
             s.Hover({s.A});
             s.OnLeave(s.A, [&s] {
                 s.TryMove(s.C, s.A1);
                 s.TryMove(s.C, s.B);
             });
         },
         [](HookScene& s) { s.A->SetParent(s.B); },
         {{"A", "B"}, {"C", "B"}},
         Join({leaveA, {"refused"}})},
        {"a child that moves itself out while its parent's children are left",
         [](HookScene& s) {
             // A1 moves itself to C from its own leave closure. A2 is still left after it, then A.
             s.Hover({s.A, s.A1, s.A2});
             s.OnLeave(s.A1, [&s] { s.A1->SetParent(s.C); });
         },
         [](HookScene& s) { s.A->SetParent(s.B); },
         {{"A", "B"}, {"A1", "C"}, {"A2", "A"}},
         Join({{"A1:leave", "A1.OnMouseLeave", "A2:leave", "A2.OnMouseLeave"}, leaveA})},
        {"a hovered sibling moved out by a hook is left once",
         [](HookScene& s) {
             // A2 has already been moved out by the time its turn comes, yet it is left exactly
             // once.
             s.Hover({s.A, s.A1, s.A2});
             s.OnLeave(s.A1, [&s] { s.A2->SetParent(s.C); });
         },
         [](HookScene& s) { s.A->SetParent(s.B); },
         {{"A", "B"}, {"A1", "A"}, {"A2", "C"}},
         Join({{"A1:leave", "A1.OnMouseLeave", "A2:leave", "A2.OnMouseLeave"}, leaveA})},
        {"a child that moves itself out while the routing leaves its parent",
         [](HookScene& s) {
             // A real move at (27, 27) hovers R, A and A1. The move to (75, 75) then leaves them.
             // A1, moved under C during its leave, sits at host (85, 85), so C itself takes the
             // move as 5,5.
             s.R->MouseMove(kNone, 27, 27);
             s.OnLeave(s.A1, [&s] { s.A1->SetParent(s.C); });
         },
         [](HookScene& s) { s.R->MouseMove(kNone, 75, 75); },
         {{"A1", "C"}, {"A2", "A"}},
         Join({{"A1:leave", "A1.OnMouseLeave"}, leaveA,
               {"C:enter", "C.OnMouseEnter", "C:move 5,5", "C.OnMouseMove 5,5"}})},
        {"a hook's own error leaves the moving widget in its new place",
         [](HookScene& s) {
             // The hook's own SetParent fails. That exception escapes the outer SetParent, which
             // still leaves A under B.
             s.Hover({s.A});
             s.OnLeave(s.A, [&s] { s.A->SetParent(s.C); });
         },
         [](HookScene& s) { EXPECT_THROW(s.A->SetParent(s.B), Exception); },
         {{"A", "B"}, {"A1", "A"}},
         leaveA},
        {"a pressed button that is moved is no longer pressed",
         [](HookScene& s) {
             // A hover then a press at (50, 5) lands inside the button's (45, 2) 10 x 10
             // rectangle.
             s.R->MouseMove(kNone, 50, 5);
             s.R->MouseDown(mbLeft, kLeft, 50, 5);
             ASSERT_TRUE(s.Button->Pressed);
         },
         [](HookScene& s) { s.Button->SetParent(s.C); },
         {{"Button", "C"}},
         {},
         [](HookScene& s) {
             // Moving the button cleared its pressed state and R's capture. Placed at (5, 5) in C,
             // it spans host (75, 75) to (85, 85), so the move at (80, 80) hovers it.
             EXPECT_FALSE(s.Button->Pressed);
             EXPECT_EQ(s.R->Capture, nullptr);
             // A plain hover in the new place shows Hovered, not Sunken.
             s.Button->SetBounds(5, 5, 10, 10);
             s.R->MouseMove(kNone, 80, 80);
             EXPECT_TRUE(s.Button->Hovered);
             auto frame = MakeBitmap32(200, 200);
             s.Button->PaintSelf(frame.get(), TRect(0, 0, 10, 10));
             EXPECT_EQ(s.Button->State, 2);
         }},
        {"a pressed radio button that is moved is not checked by the release",
         [](HookScene& s) { s.R->MouseDown(mbLeft, kLeft, 65, 5); },
         [](HookScene& s) { s.Radio->SetParent(s.C); },
         {{"Radio", "C"}},
         {},
         [](HookScene& s) {
             // Placed at (5, 5) in C, the radio button takes the release at (80, 80). Because the
             // press was dropped by the move, that release does not check it.
             EXPECT_FALSE(s.Radio->Pressed);
             s.Radio->SetBounds(5, 5, 10, 10);
             s.R->MouseUp(mbLeft, kNone, 80, 80);
             EXPECT_FALSE(s.Radio->IsChecked());
         }},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        HookScene s;
        c.arrange(s);
        // The log is cleared after arrange, so only what the move itself ran is compared.
        s.log.clear();
        c.move(s);
        EXPECT_EQ(s.log, c.log);
        for (const auto& [widget, parent] : c.parents) EXPECT_EQ(s.NameOf(s.Named[widget]->Parent), parent) << widget;
        // Runs after every case, so each case must also leave the tree consistent.
        s.ExpectSound();
        if (c.check) c.check(s);
    }
}

TEST(MouseRouting, CaptureChainOperations) {
    Scene s;
    // A1 spans host (25, 25) to (30, 30), so the press lands on it. Each level points to the next,
    // and the last level points to itself.
    s.R->MouseDown(mbLeft, kLeft, 27, 27);  // R -> A -> A1, which holds it itself
    EXPECT_EQ(s.R->Capture, s.A);
    EXPECT_EQ(s.A->Capture, s.A1);
    EXPECT_EQ(s.A1->Capture, s.A1);
    EXPECT_EQ(s.R->CapturedChild(), s.A);
    EXPECT_EQ(s.A1->CapturedChild(), nullptr);
    EXPECT_TRUE(s.A1->HasCapture());

    // Another target at the top releases the whole old chain.
    s.R->SetCapture(s.C);
    // SetCapture(s.C) at the root has released every level of the old chain below it.
    EXPECT_EQ(s.A->Capture, nullptr);
    EXPECT_EQ(s.A1->Capture, nullptr);
    EXPECT_EQ(s.R->Capture, s.C);

    // Clears the chain from the root down.
    s.R->ReleaseCaptureChain();
    EXPECT_FALSE(s.R->HasCapture());

    // ChildAt: top-most eligible child, null where only the parent is.
    EXPECT_EQ(s.R->ChildAt(35, 35), s.B);
    // Once B is mouse-transparent, the point falls to A, the next child beneath it.
    s.B->MouseTransparent = true;
    EXPECT_EQ(s.R->ChildAt(35, 35), s.A);
    // (95, 5) lies inside R but outside every child, which gives null.
    EXPECT_EQ(s.R->ChildAt(95, 5), nullptr);
    EXPECT_EQ(s.A1->ChildAt(0, 0), nullptr);  // no child list at all
}

}  // namespace
