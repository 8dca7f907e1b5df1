/*
 * Checks TPersistent::Assign, which hands the work to the source's AssignTo and raises
 * EConvertError naming both classes when nobody accepts, and TComponent ownership, where an owner
 * deletes its components newest first. TLogged writes a "before" line from BeforeDestruction and a
 * "delete" line from its destructor into a shared log, and the tests compare that log exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Classes.h"

namespace {

// Two persistent classes: TSample copies itself into another TSample; TOther knows nobody.
class TSample : public TPersistent {
public:
    UnicodeString ClassName() const override { return L"TSample"; }
    int Value = 0;

protected:
    // Copies Value only into another TSample; any other destination goes to the base AssignTo,
    // which the error test expects to throw.
    void AssignTo(TPersistent* Dest) override {
        auto* dest = dynamic_cast<TSample*>(Dest);
        if (!dest) return TPersistent::AssignTo(Dest);
        dest->Value = Value;
    }
};

class TOther : public TPersistent {
public:
    UnicodeString ClassName() const override { return L"TOther"; }
};

// Returns the EConvertError message, or "(no exception)" so that a missing refusal shows in the
// comparison.
UnicodeString AssignMessage(TPersistent& dest, TPersistent* source) {
    try {
        dest.Assign(source);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return L"(no exception)";
}

}  // namespace

TEST(Persistent, AssignAsksTheSourceToAssignItselfTo) {
    TSample source, dest;
    source.Value = 42;
    dest.Assign(&source);
    EXPECT_EQ(dest.Value, 42);
}

TEST(Persistent, AssignErrorNamesBothClassesExactly) {
    TSample sample;
    TOther other;
    EXPECT_EQ(AssignMessage(sample, nullptr), L"Cannot assign a nil to a TSample");
    // The default AssignTo refuses, naming the source first.
    EXPECT_EQ(AssignMessage(sample, &other), L"Cannot assign a TOther to a TSample");
    // A source that knows only its own class refuses other destinations the same way.
    EXPECT_EQ(AssignMessage(other, &sample), L"Cannot assign a TSample to a TOther");
}

namespace {

using Log = std::vector<std::wstring>;

class TLogged : public TComponent {
public:
    TLogged(TComponent* owner, Log& log, std::wstring name)
        : TComponent(owner), FLog(log), FName(std::move(name)) {}
    ~TLogged() override { FLog.push_back(L"delete " + FName); }
    // The expected logs never contain "(owned)", so by the time an owner destroys a component,
    // that component's Owner() already reads null.
    void BeforeDestruction() override { FLog.push_back(L"before " + FName + (Owner() ? L" (owned)" : L"")); }

private:
    Log& FLog;
    std::wstring FName;
};

}  // namespace

// b, added last, goes first; a.child follows "delete a" because a's own destructor body runs
// before its TComponent base deletes what a owns.
TEST(Component, OwnerDeletesWhatItOwnsLastAddedFirst) {
    Log log;
    auto* owner = new TComponent(nullptr);
    auto* a = new TLogged(owner, log, L"a");
    new TLogged(owner, log, L"b");
    new TLogged(a, log, L"a.child");
    EXPECT_EQ(a->Owner(), owner);
    delete owner;
    // a's own destructor body runs before the base class deletes what a owns.
    const Log expected{L"before b", L"delete b",       L"before a",
                       L"delete a", L"before a.child", L"delete a.child"};
    EXPECT_EQ(log, expected);
}

// A plain delete logs no "before" line: in these logs BeforeDestruction runs only when an owner
// destroys the component.
TEST(Component, AComponentDeletedOnItsOwnLeavesItsOwnersList) {
    Log log;
    auto* owner = new TComponent(nullptr);
    auto* a = new TLogged(owner, log, L"a");
    new TLogged(owner, log, L"b");
    delete a;
    delete owner;  // must not delete a again
    const Log expected{L"delete a", L"before b", L"delete b"};
    EXPECT_EQ(log, expected);
}

// The second DestroyComponents must delete only c, so six entries means a and b were removed from
// the list the first time.
TEST(Component, DestroyComponentsEmptiesTheListAndTheOwnerLivesOn) {
    Log log;
    TComponent owner(nullptr);
    new TLogged(&owner, log, L"a");
    new TLogged(&owner, log, L"b");
    owner.DestroyComponents();
    EXPECT_EQ(log, (Log{L"before b", L"delete b", L"before a", L"delete a"}));
    new TLogged(&owner, log, L"c");
    owner.DestroyComponents();
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(log.back(), L"delete c");
}
