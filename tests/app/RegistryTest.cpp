/*
 * Tests the component registry and reference counting. Creating an unregistered class, or one that
 * lacks the asked interface, throws ComponentError with the matching result. References keep an
 * object alive until the last one is released, and calls through an empty ComPtr throw.
 */
#include <gtest/gtest.h>

#include "components/AudioFile2.h"
#include "components/ComponentRegistry.h"

namespace sonvera {
namespace {

// A minimal object that counts live instances through a shared integer and answers only for
// iid::Unknown, so leaks and early frees show as a wrong count.
class Counted final : public RefCounted<IUnknown> {
public:
    explicit Counted(int *alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    IUnknown *QueryInterface(const Guid &iid) override {
        if (iid != iid::Unknown) return nullptr;
        AddRef();
        return this;
    }

private:
    int *alive_;
};

TEST(Registry, UnknownClassRaisesClassNotRegistered) {
    try {
        CreateInstance<AudioFile2>("{00000000-1111-2222-3333-444444444444}");
        FAIL() << "created an unregistered class";
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.result(), hr::REGDB_E_CLASSNOTREG_);
    }
}

TEST(Registry, MissingInterfaceRaisesNoInterface) {
    int alive = 0;
    const Guid id = "{10000000-0000-0000-0000-000000000001}";
    ComponentRegistry::instance().Register(id, [&alive] { return static_cast<IUnknown *>(new Counted(&alive)); });
    try {
        CreateInstance<AudioFile2>(id);
        FAIL() << "got an interface the object does not have";
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.result(), hr::E_NOINTERFACE_);
    }
    // The object the factory made must be freed even though no interface was handed out.
    EXPECT_EQ(alive, 0) << "the object was released after the failed lookup";
}

TEST(Registry, ReferencesAreCountedAndReleased) {
    int alive = 0;
    {
        ComPtr<IUnknown> first = ComPtr<IUnknown>::adopt(new Counted(&alive));
        ComPtr<IUnknown> second = first;
        // queryInterface adds a reference, so three are held here; after two resets the object is
        // still alive.
        ComPtr<IUnknown> third = queryInterface<IUnknown>(second.get());
        first.reset();
        second.reset();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Registry, CallsThroughAnEmptyReferenceRaiseEPointer) {
    ComPtr<AudioFile2> empty;
    try {
        empty->Close();
        FAIL();
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.result(), hr::E_POINTER_);
        EXPECT_EQ(e.interfaceName(), "AudioFile2");
    }
}

}  // namespace
}  // namespace sonvera
