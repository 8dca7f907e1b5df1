// Object model of the framework layer:
//   TObject     - root class with a virtual ClassName used in error messages
//   TPersistent - the Assign / AssignTo copy protocol
//   TComponent  - owner-managed lifetime (an owner deletes what it owns)
#pragma once

#include <vector>

#include "Types.h"

class TObject {
public:
    virtual ~TObject() = default;
    // The class's name as the framework reports it ("TBitmap", "KtTextMargins", ...).
    virtual UnicodeString ClassName() const { return L"TObject"; }
};

class TPersistent : public TObject {
public:
    UnicodeString ClassName() const override { return L"TPersistent"; }

    // Copies Source into this object by asking Source to AssignTo(this). A null source or a
    // source that does not know this class raises EConvertError.
    virtual void Assign(TPersistent* Source);

protected:
    // Default: refuse. Classes override it to copy themselves into destinations they know.
    virtual void AssignTo(TPersistent* Dest);
    // Raises EConvertError "Cannot assign a <source> to a <this>" ("nil" for a null source).
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    // Deletes every owned component, last added first, then leaves the owner's list.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    UnicodeString ClassName() const override { return L"TComponent"; }

    TComponent* Owner() const { return FOwner; }
    // Runs just before an owner deletes this component, while the whole object still exists
    // (forms fire OnDestroy here).
    virtual void BeforeDestruction() {}
    // Deletes the owned components now, last added first, each after its BeforeDestruction
    // (by then it is off the list and its Owner() is null).
    void DestroyComponents();

private:
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;  // owned
};
